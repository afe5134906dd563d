#pragma once
// Tells the data layer the exact type of every column of the catalogue, so a
// date stored as text opens as a date field and a code that merely ends in
// "DATE" (ADJUNCT_REPAIR_DATE) stays text.

namespace schema {

void installColumnTypeProvider();

} // namespace schema
