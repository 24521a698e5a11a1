#pragma once

namespace kit {

// Every division of the system's own arithmetic goes through these two. A zero divisor raises
// the "Zero divisor" fault (generic code 5; sub code 1340 for "/", 1341 for "%") and the result
// is the handler's answer, 0 unless a handler answers otherwise. The one quotient that does not
// fit, LLONG_MIN / -1, gives LLONG_MAX instead of overflowing.
long long CheckedDivide(long long dividend, long long divisor);
long long CheckedRemainder(long long dividend, long long divisor);

}  // namespace kit
