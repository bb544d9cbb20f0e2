#pragma once
// The report table of the last sample analysis, kept for the whole run of the program: the
// sampling run fills it, the symbol-rate estimate reads it until the next sample.

#include "ts/ReportTable.h"

namespace tervane::ts::ui {

ReportTable& programReportTable();

} // namespace tervane::ts::ui
