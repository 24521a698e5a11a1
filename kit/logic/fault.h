#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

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
FaultAnswer RaiseFault(const Error& fault);

}  // namespace kit
