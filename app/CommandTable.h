#pragma once
// The application layer: the one place that knows every window. It builds
// the main window's command table with the window factories, and hands the
// lower folders the openers of the windows that sit above them: the
// start-up reminder window of the main window and the member list's
// per-member windows.

#include "shell/mainwindow/MainCommands.h"

#include <QList>

namespace app {

// Every command row of the main menu, in menu order, with its window factory.
QList<shell::MainCommand> commandTable();

// Hands the command table and the openers to the shell and the member list.
// Runs once at start-up, before the main window is made (tests call it too).
void installOpeners();

} // namespace app
