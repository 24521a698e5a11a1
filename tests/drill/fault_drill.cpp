// Test build of the console only: "&Testar" with one of these relay numbers raises a fault first.
//   9001  a division and a remainder by zero (settled with 0: the test goes on as usual)
//   9002  an argument fault of INETSEND (reported; the test then goes on)
//   9003  two argument faults in a row (two reports; the file keeps the second)
//   9004  an exception (reported; the test is abandoned)
//   9005  an access violation (reported; the program ends)
//   9006  an argument fault of INETSEND, and one of INETRECV from a timer while its report is open
//   9007  an access violation, and an argument fault of INETRECV from a timer while its report is open
//   9008  an access violation whose report throws once its window has been closed
#include <cstdint>
#include <exception>
#include <stdexcept>

#include "app/call_level.h"
#include "app/fault_handler.h"
#include "app/relay_testing.h"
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

void BeforeRelayCommandSent(long long relay) {
  switch (relay) {
    case 9001:
      kit::CheckedDivide(relay, 0);
      kit::CheckedRemainder(relay, 0);
      return;
    case 9002: kit::RaiseOperationFault("INETSEND", kit::BaseFault(kit::kGenArgument, 3012, "INETSEND")); return;
    case 9003:
      kit::RaiseOperationFault("INETSEND", kit::BaseFault(kit::kGenArgument, 3012, "INETSEND"));
      kit::RaiseOperationFault("INETRECV", kit::BaseFault(kit::kGenArgument, 3012, "INETRECV"));
      return;
    case 9004: throw std::runtime_error("fault drill");
    case 9005: AccessViolation(relay, 9005); return;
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
