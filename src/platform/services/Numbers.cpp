#include "platform/services/Numbers.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace lv {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the number's form at the start of s; 0 when it does not start with one.
std::size_t DecimalForm(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    const std::size_t start = j;
    while (j < s.size() && IsDigit(s[j])) ++j;
    if (j > start) i = j;
  }
  return i;
}
}  // namespace

bool ParseDecimal(std::string_view text, double* value) {
  if (text.empty() || DecimalForm(text) != text.size()) return false;
  // The classic locale reads '.' whatever the process's locale is (std::from_chars would, too,
  // but not every standard library has it for double).
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  double d = 0;
  in >> d;
  if (in.fail() || !std::isfinite(d)) return false;
  *value = d;
  return true;
}

}  // namespace lv
