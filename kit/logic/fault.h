#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kit/logic/call_chain.h"

namespace kit {

// The runtime's fault record (the platform class ERROR; the name is taken by a wingdi.h macro).
// The four numbers are 16 bits without sign: a negative value stored reads as 65536 plus it.
struct Error {
  std::uint16_t SEVERITY = 2;
  std::uint16_t GENCODE = 0;
  std::string SUBSYSTEM;
  std::uint16_t SUBCODE = 0;
  std::string DESCRIPTION;
  std::string FILENAME;
  std::string OPERATION;
  std::uint16_t OSCODE = 0;
  bool CANSUBSTITUTE = false;
};

inline constexpr std::uint16_t kGenArgument = 1;
inline constexpr std::uint16_t kGenZeroDivisor = 5;
inline constexpr std::uint16_t kSubDivide = 1340;
inline constexpr std::uint16_t kSubRemainder = 1341;

// "Argument error" for 1, "Zero divisor" for 5, empty for codes nothing here raises.
std::string StandardDescription(std::uint16_t gencode);

// A fault of a base operation's argument check or of an arithmetic step: severity 2, "BASE",
// the standard description, no file name, OS code 0, a substitute permitted.
Error BaseFault(std::uint16_t gencode, std::uint16_t subcode, std::string_view operation);

// The handler's answer, which a fault that permits a substitute takes as the failing
// operation's result: a number (0 after a division by zero) or false.
using FaultAnswer = std::variant<bool, long long>;
using FaultHandler = std::function<FaultAnswer(const Error&)>;

// One handler for the process; an empty one restores the default, which settles a zero
// divisor with 0 and answers false to everything else.
void SetFaultHandler(FaultHandler handler);
bool HasFaultHandler();

// Hands the fault to the handler, on this thread, and gives its answer. The handler reads the
// chain of the fault from FaultChain(): the live chain, or `chain` for a fault caught after
// its levels have unwound. Inside a FaultsDropped scope the handler is not called: RaiseFault
// throws a FaultException instead, for that scope's catch to drop.
FaultAnswer RaiseFault(const Error& fault);
FaultAnswer RaiseFault(const Error& fault, std::vector<CallLevel> chain);
// Calls the handler now, FaultsDropped or not: for a fault the raiser cannot survive.
FaultAnswer HandleFault(const Error& fault, std::vector<CallLevel> chain);
// During a handler: the chain of the fault being handled, innermost first. Empty otherwise.
const std::vector<CallLevel>& FaultChain();

// A platform operation that rejects an argument: raises `fault` with the operation itself as the
// innermost level (its name, no module, line 0).
FaultAnswer RaiseOperationFault(const char* operation, const Error& fault);

// A fault that travels as an exception: one raised inside a FaultsDropped scope, or one that
// permits no substitute.
struct FaultException : std::exception {
  explicit FaultException(Error e) : error(std::move(e)) {}
  const char* what() const noexcept override { return "fault"; }
  Error error;
};

// While one lives, every fault raised on this thread is dropped by the code that holds it
// instead of reaching the handler.
class FaultsDropped {
 public:
  FaultsDropped() noexcept;
  ~FaultsDropped();
  FaultsDropped(const FaultsDropped&) = delete;
  FaultsDropped& operator=(const FaultsDropped&) = delete;
  static bool Active() noexcept;
};

}  // namespace kit
