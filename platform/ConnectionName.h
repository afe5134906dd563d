#pragma once
// The name of the program's one database connection, spelled once: the data
// layer's default connection, core's qz::QZCardDatabase and shell's
// kDatabaseName are all this name.

namespace platform {

inline constexpr char kProgramConnectionName[] = "QZCardDatabase";

} // namespace platform
