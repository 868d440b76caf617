// The shortest decimal text that reads back as the same double (std::to_chars without a
// format). libc++ before 14 (the browser build's) has no floating-point std::to_chars; there
// ShortestGeneral stands in, built on printf (compiled everywhere, so that the tests hold it to
// the library's texts).
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace lv {

inline std::to_chars_result ShortestGeneral(char* first, char* last, double value) {
  // The fewest significant digits that read back exactly, then the shorter of the fixed and
  // the scientific text of those digits (fixed on a tie), as the library writes them.
  char text[32];
  int n = std::snprintf(text, sizeof text, "%g", value);
  if (std::isfinite(value)) {
    for (int digits = 1; digits <= 17; ++digits) {
      n = std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
      if (digits == 17 || std::strtod(text, nullptr) == value) {
        const int exponent = std::atoi(std::strchr(text, 'e') + 1);
        char fixed[400];
        const int m = std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, digits - 1 - exponent), value);
        if (m > 0 && m <= n && m < static_cast<int>(sizeof fixed)) {
          std::memcpy(text, fixed, static_cast<size_t>(m));
          n = m;
        }
        break;
      }
    }
  }
  if (n <= 0 || n > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<size_t>(n));
  return {first + n, std::errc()};
}

inline std::to_chars_result ToChars(char* first, char* last, double value) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
  return ShortestGeneral(first, last, value);
#else
  return std::to_chars(first, last, value);
#endif
}

}  // namespace lv
