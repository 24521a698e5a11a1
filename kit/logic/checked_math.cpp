/*
 * Division helpers that send a zero divisor to the fault handler and keep the one overflowing
 * quotient in range.
 */
#include "kit/logic/checked_math.h"

#include <climits>
#include <variant>

#include "kit/logic/fault.h"

namespace kit {

namespace {

long long ZeroDivisor(std::uint16_t subcode, const char* operation) {
  FaultAnswer answer = RaiseFault(BaseFault(kGenZeroDivisor, subcode, operation));
  // A handler answer that holds a number becomes the result, and any other answer gives 0.
  if (const long long* n = std::get_if<long long>(&answer)) return *n;
  return 0;
}

}  // namespace

long long CheckedDivide(long long dividend, long long divisor) {
  if (divisor == 0) return ZeroDivisor(kSubDivide, "/");
  if (divisor == -1 && dividend == LLONG_MIN) return LLONG_MAX;
  return dividend / divisor;
}

long long CheckedRemainder(long long dividend, long long divisor) {
  if (divisor == 0) return ZeroDivisor(kSubRemainder, "%");
  // Any remainder by -1 is 0, and returning early keeps LLONG_MIN % -1 from overflowing.
  if (divisor == -1) return 0;
  return dividend % divisor;
}

}  // namespace kit
