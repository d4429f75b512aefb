#pragma once
// The run-time error report: the run leaves graphics mode, the text screen shows the error line
// and under it, in plain words, what the user can do; then the backend ends the run (EndRun),
// the window once the user has read it.
#include <string_view>

#include "platform/machine.h"

namespace kestora {

// Shows `error` and `advice` on a cleared text screen, each broken between words at the screen's
// width, and ends the run with exit code `code`; `error` is also the line EndRun reports.
[[noreturn]] void EndRunWithReport(Machine& io, int code, std::string_view error,
                                   std::string_view advice);

}  // namespace kestora
