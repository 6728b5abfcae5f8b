// Rounding halves to even, whatever the floating-point rounding mode and
// wherever the C library lacks roundeven (msvcrt has none).
#pragma once

#include <cmath>

namespace rtl {

// The whole number nearest to value; a half goes to the even neighbour.
// NaN and infinities come back unchanged.
template <typename Float>
Float RoundHalfEven(Float value) {
  // value - trunc(value) is exact, and so is halving a value with a half in it.
  if (std::fabs(value - std::trunc(value)) == Float(0.5)) return 2 * std::round(value / 2);
  return std::round(value);
}

}  // namespace rtl
