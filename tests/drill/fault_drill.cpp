#include "tests/drill/fault_drill.h"

#include <cstdint>
#include <stdexcept>

#include "app/call_level.h"
#include "kit/logic/checked_math.h"
#include "kit/logic/fault.h"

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
    case 9005: {
      // An address the compiler cannot see is null, so the store really happens.
      auto* p = reinterpret_cast<volatile int*>(static_cast<std::uintptr_t>(relay - 9005));
      *p = 1;
      return;
    }
  }
}
