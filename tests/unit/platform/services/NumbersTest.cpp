// Decimal numbers in settings and replies are read the same whatever the process's locale.
#include <gtest/gtest.h>

#include <locale>

#include "platform/services/Numbers.h"

namespace lv {
namespace {

TEST(ParseDecimal, ReadsTheWholeTextAsADecimalNumberOrNothing) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"0", true, 0},      {"-1.5", true, -1.5},
      {".5", true, 0.5},   {"5.", true, 5},
      {"1e3", true, 1000}, {"2.5E-2", true, 0.025},
      {"1e+2", true, 100}, {"123456789012345", true, 123456789012345.0},
      {"", false, 0},      {"+1", false, 0},
      {" 1", false, 0},    {"1 ", false, 0},
      {"0x10", false, 0},  {"inf", false, 0},
      {"nan", false, 0},   {"1e", false, 0},
      {"1e+", false, 0},   {"-", false, 0},
      {".", false, 0},     {"1.2.3", false, 0},
      {"1,5", false, 0},   {"1e400", false, 0},
      {"--1", false, 0},
  };
  for (const Case& c : cases) {
    double v = -7;
    EXPECT_EQ(ParseDecimal(c.text, &v), c.ok) << '"' << c.text << '"';
    EXPECT_DOUBLE_EQ(v, c.ok ? c.value : -7) << '"' << c.text << '"';
  }
}

TEST(ParseDecimal, IgnoresALocaleWithADecimalComma) {
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  const std::locale before = std::locale::global(std::locale(std::locale::classic(), new Comma));
  double v = 0;
  const bool point = ParseDecimal("2.5", &v);
  const bool comma = ParseDecimal("2,5", &v);
  std::locale::global(before);
  EXPECT_TRUE(point);
  EXPECT_DOUBLE_EQ(v, 2.5);
  EXPECT_FALSE(comma);
}

}  // namespace
}  // namespace lv
