#pragma once
#include <exception>
#include <functional>

namespace kit {

// Receives every exception that escapes a message handler, an action or a control hook of the kit,
// at the dialog procedure, so that nothing unwinds through the platform's code. One hook for the
// process. The default writes the fault to stderr and posts the quit message (exit code 0).
using FaultHook = std::function<void(std::exception_ptr)>;

// An empty hook restores the default.
void SetFaultHook(FaultHook hook);

// A hook that throws ends the process (std::terminate).
//
// For code that calls into the program from a platform callback of its own (a window procedure
// of a subclassed control, say): call it from a catch (...) there.
void ReportFault(std::exception_ptr fault) noexcept;

}  // namespace kit
