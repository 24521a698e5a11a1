// Test build of the console only: "&Testar" with one of these relay numbers raises a fault first.
//   9001  a division and a remainder by zero (settled with 0: the test goes on as usual)
//   9002  an argument fault of INETSEND (reported; the test then goes on)
//   9003  two argument faults in a row (two reports; the file keeps the second)
//   9004  an exception (reported; the test is abandoned)
//   9005  an access violation (reported; the program ends)
#include <cstdint>
#include <stdexcept>

#include "app/relay_test.h"
#include "kit/logic/checked_math.h"
#include "kit/logic/fault.h"

void BeforeRelayCommandSent(long long relay) {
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
