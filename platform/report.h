// The one reporter behind MessageBoxA off Windows: standard error by default, or a sink that a host
// or a test installs to capture what would have been shown.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32_base.h"

namespace platform {

struct Report {
    std::string text;
    std::string caption;
    UINT type = 0;
};

using ReportSink = std::function<void(const Report& report)>;

// An empty sink restores standard error. Safe to call while other threads report.
void SetReportSink(ReportSink sink);

// Calls that the system's documentation forbids (a reserved flag that is not zero, a file buffer walked
// by the caller and used before it was handed back, a critical section made twice, deleted unmade or
// deleted while held, thread creation flags this platform does not carry out) do nothing here, or what
// the system would do, and are kept in this list for a test to look at.
void ReportMisuse(std::string what);
// Everything reported since the last call, oldest first; the list is then empty.
std::vector<std::string> TakeMisuses();

} // namespace platform
