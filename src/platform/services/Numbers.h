// Decimal numbers in text, read the same way on every platform and in every locale.
#pragma once

#include <string_view>

namespace lv {

// The whole of `text` as a decimal number: [-]digits[.digits][(e|E)[+|-]digits], digits on at
// least one side of the point. No spaces, no '+' in front, no hexadecimal, infinity or NaN.
// False (and *value untouched) for anything else and for numbers beyond a double's range.
bool ParseDecimal(std::string_view text, double* value);

}  // namespace lv
