#include "tests/drill/fault_drill.h"

#include <cstdint>
#include <exception>
#include <stdexcept>

#include "app/call_level.h"
#include "app/fault_handler.h"
#include "kit/fault.h"
#include "kit/logic/checked_math.h"
#include "kit/logic/fault.h"

namespace {

// Runs in the report window's own message loop, which the first report has opened by then.
void CALLBACK RaiseWhileReportOpen(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  try {
    kit::RaiseOperationFault("INETRECV", kit::BaseFault(kit::kGenArgument, 3012, "INETRECV"));
  } catch (...) {
    kit::ReportFault(std::current_exception());
  }
}

void AccessViolation(long long relay, long long base) {
  // An address the compiler cannot see is null, so the store really happens.
  auto* p = reinterpret_cast<volatile int*>(static_cast<std::uintptr_t>(relay - base));
  *p = 1;
}

}  // namespace

void FaultDrill(long long relay) {
  switch (relay) {
    case 9001:
      kit::CheckedDivide(relay, 0);
      kit::CheckedRemainder(relay, 0);
      return;
    case 9002:
      kit::RaiseOperationFault("INETSEND", kit::BaseFault(kit::kGenArgument, 3012, "INETSEND"));
      return;
    case 9003:
      kit::RaiseOperationFault("INETSEND", kit::BaseFault(kit::kGenArgument, 3012, "INETSEND"));
      kit::RaiseOperationFault("INETRECV", kit::BaseFault(kit::kGenArgument, 3012, "INETRECV"));
      return;
    case 9004:
      throw std::runtime_error("fault drill");
    case 9005:
      AccessViolation(relay, 9005);
      return;
    case 9006:
      SetTimer(nullptr, 0, 300, RaiseWhileReportOpen);
      kit::RaiseOperationFault("INETSEND", kit::BaseFault(kit::kGenArgument, 3012, "INETSEND"));
      return;
    case 9007:
      SetTimer(nullptr, 0, 300, RaiseWhileReportOpen);
      AccessViolation(relay, 9007);
      return;
    case 9008:
      kit::SetFaultHandler([](const kit::Error& fault) -> kit::FaultAnswer {
        DEFERROR(fault);
        throw std::runtime_error("fault drill: the report failed");
      });
      AccessViolation(relay, 9008);
      return;
  }
}
