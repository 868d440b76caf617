// Decimal numbers in text, read the same way on every platform and in every locale.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

namespace lv {

// The whole of `text` as a decimal number: [-]digits[.digits][(e|E)[+|-]digits], digits on at
// least one side of the point. No spaces, no '+' in front, no hexadecimal, infinity or NaN.
// False (and *value untouched) for anything else and for numbers beyond a double's range.
bool ParseDecimal(std::string_view text, double* value);

// a + b held at the 32-bit range instead of overflowing: counts that a server can set to any
// value (read as INT32_MAX, say) stay sane when a push then adds one.
constexpr int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + int64_t{b};
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

// a - b, held the same way.
constexpr int32_t SaturatingSub(int32_t a, int32_t b) {
  const int64_t diff = int64_t{a} - int64_t{b};
  if (diff > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (diff < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(diff);
}

}  // namespace lv
