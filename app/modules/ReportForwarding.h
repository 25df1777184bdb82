#pragma once
// The two ends of a lent module's report lines (ModuleEntry.h's ReportLineEntry).
#include "ModuleEntry.h"
#include "core/WorkReport.h"

#include <string>

// The borrower's end: a line of the lender's report, passed on to this module's own report.
inline void forwardReport(const char* text) {
    std::string line = text;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    auto parsed = work_report::parse(line);
    if (!parsed) return;
    using Kind = work_report::Line::Kind;
    switch (parsed->kind) {
    case Kind::progress:
        work_report::progress(parsed->fraction);
        break;
    case Kind::alive:
        work_report::alive();
        break;
    case Kind::temporary:
        work_report::temporary(parsed->text);
        break;
    case Kind::result:
    case Kind::failed:
        break; // the borrower reports its own outcome
    }
}

// The lender's end: its report goes to the borrower from now on.
inline void reportThrough(ReportLineEntry report) {
    if (report) work_report::install([report](const std::string& line) { report(line.c_str()); });
}
