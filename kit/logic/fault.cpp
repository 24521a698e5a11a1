/*
 * Routes faults to one process-wide handler, or to a fixed default answer when none is set, and
 * builds the standard base-operation fault. RaiseFault first checks this thread's FaultsDropped
 * depth and throws instead of answering; HandleFault publishes the fault's chain for FaultChain
 * while the handler runs and restores the outer chain afterwards, even when the handler throws.
 */
#include "kit/logic/fault.h"

#include <utility>

namespace kit {

namespace {

FaultAnswer DefaultAnswer(const Error& fault) {
  if (fault.GENCODE == kGenZeroDivisor) return 0LL;
  return false;
}

FaultHandler& Handler() {
  // Built on first call, so a handler set during static initialization is not lost.
  static FaultHandler handler;
  return handler;
}

thread_local const std::vector<CallLevel>* handledChain = nullptr;
// A depth, not a flag: with two nested scopes it reads 2, and closing the inner one leaves 1,
// still active.
thread_local int dropping = 0;

}  // namespace

std::string StandardDescription(std::uint16_t gencode) {
  switch (gencode) {
    case kGenArgument: return "Argument error";
    case kGenZeroDivisor: return "Zero divisor";
    default: return {};
  }
}

Error BaseFault(std::uint16_t gencode, std::uint16_t subcode, std::string_view operation) {
  Error e;
  e.SEVERITY = 2;
  e.GENCODE = gencode;
  e.SUBSYSTEM = "BASE";
  e.SUBCODE = subcode;
  e.DESCRIPTION = StandardDescription(gencode);
  e.OPERATION = std::string(operation);
  e.CANSUBSTITUTE = true;
  return e;
}

void SetFaultHandler(FaultHandler handler) { Handler() = std::move(handler); }

bool HasFaultHandler() { return static_cast<bool>(Handler()); }

FaultAnswer RaiseFault(const Error& fault) { return RaiseFault(fault, CallChain()); }

FaultAnswer RaiseFault(const Error& fault, std::vector<CallLevel> chain) {
  if (FaultsDropped::Active()) throw FaultException(fault);
  return HandleFault(fault, std::move(chain));
}

FaultAnswer HandleFault(const Error& fault, std::vector<CallLevel> chain) {
  // A fault raised while the handler runs has a chain of its own; the outer one comes back after.
  const std::vector<CallLevel>* outer = handledChain;
  // Points at the local parameter, so it is valid only for this call.
  handledChain = &chain;
  struct Restore {
    const std::vector<CallLevel>* outer;
    ~Restore() { handledChain = outer; }
  } restore{outer};
  const FaultHandler& handler = Handler();
  return handler ? handler(fault) : DefaultAnswer(fault);
}

const std::vector<CallLevel>& FaultChain() {
  static const std::vector<CallLevel> none;
  return handledChain ? *handledChain : none;
}

FaultAnswer RaiseOperationFault(const char* operation, const Error& fault) {
  ProcLevel level(operation, "", 0);
  return RaiseFault(fault);
}

FaultsDropped::FaultsDropped() noexcept { ++dropping; }
FaultsDropped::~FaultsDropped() { --dropping; }
bool FaultsDropped::Active() noexcept { return dropping > 0; }

}  // namespace kit
