#include "kit/logic/fault.h"

#include <utility>

namespace kit {

namespace {

FaultAnswer DefaultAnswer(const Error& fault) {
  if (fault.GENCODE == kGenZeroDivisor) return 0LL;
  return false;
}

FaultHandler& Handler() {
  static FaultHandler handler;
  return handler;
}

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

FaultAnswer RaiseFault(const Error& fault) {
  const FaultHandler& handler = Handler();
  return handler ? handler(fault) : DefaultAnswer(fault);
}

}  // namespace kit
