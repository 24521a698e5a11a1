#pragma once
#include <string>

#include "kit/logic/fault.h"

// Makes DEFERROR the process's fault handler (faults raised by the program's steps, exceptions
// that reach the kit, hardware faults, a terminate) and fixes the log folder from the current
// directory. Once, at start, before MAIN.
void ERRORSYS();

// A zero divisor: 0, nothing written or shown. Anything else: the report goes to Error.log in
// the log folder and into the report window; when the operator has closed it the quit request
// is posted and the answer is false. A fault raised while a report window is open is written to
// the file only and answered false; that window stays until the operator closes it.
kit::FaultAnswer DEFERROR(const kit::Error& fault);

// The report window: modal, owned as HDialog::OwnerNow() says, until the operator closes it.
void ERRORPREVIEW(const std::string& text);

// The build identification after "HwGUI 2.17 " on the report's version line.
std::string BuildIdentification();
