#pragma once
#include <exception>

#include "kit/logic/fault.h"
#include "kit/win.h"

namespace kit {

// The kit's one way for an exception into the fault handler (kit/logic/fault.h): every message
// handler, action and control hook of the kit runs under a catch at the platform callback that
// called it, which passes the exception here, so nothing unwinds through the platform's code.
// The handler gets the exception as a fault record with the chain where it was thrown; the step
// that threw is abandoned. Inside a FaultsDropped scope the exception is dropped. Without a
// handler the fault goes to stderr and the quit message is posted.
void ReportFault(std::exception_ptr fault) noexcept;

// The fault record of an exception: a FaultException's own record; otherwise severity 2,
// subsystem "C++", the exception's type and text as the description, no substitute.
Error ExceptionFault(std::exception_ptr fault);

// The fault record of a processor or system exception (access violation and the like):
// severity 2, subsystem "WINDOWS", the low 16 bits of the exception code as sub code.
Error HardwareFault(const EXCEPTION_RECORD& record);

// True for an exception code that the platform raises for a hardware or system fault; false for
// codes that programs raise themselves (the C++ runtime's, a debugger's).
bool IsHardwareFault(DWORD code);

}  // namespace kit
