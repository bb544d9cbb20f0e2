#include "ts/ui/ProgramReportTable.h"

namespace tervane::ts::ui {

ReportTable& programReportTable() {
    static ReportTable table; // about 7 MB, made on first use, never moved
    return table;
}

} // namespace tervane::ts::ui
