#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/engine/ToChars.h"

namespace lv {
namespace {

std::string Shortest(double value) {
  char buffer[64];
  const auto [end, ec] = ShortestGeneral(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : "error";
}

// The stand-in for libc++ 13 writes the library's own text: the times the chat and friends
// lists send back to the server must read back as the very same numbers.
TEST(ToChars, StandInWritesTheLibrarysShortestText) {
  const double cases[] = {0.0,
                          -0.0,
                          0.1,
                          1.0 / 3.0,
                          100.0,
                          1e7,
                          123456789.0,
                          1735000000.123,
                          1735000000.1234567,
                          1e21,
                          1e-7,
                          -2.5e-300,
                          std::numeric_limits<double>::denorm_min(),
                          std::numeric_limits<double>::max(),
                          std::nextafter(1.0, 2.0)};
  for (double value : cases) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    ASSERT_EQ(ec, std::errc());
    EXPECT_EQ(Shortest(value), std::string(buffer, end)) << value;
    EXPECT_EQ(std::strtod(Shortest(value).c_str(), nullptr), value) << value;
  }
}

TEST(ToChars, StandInRefusesAShortBuffer) {
  char buffer[4];
  EXPECT_EQ(ShortestGeneral(buffer, buffer + sizeof buffer, 1735000000.5).ec, std::errc::value_too_large);
  const auto [end, ec] = ShortestGeneral(buffer, buffer + sizeof buffer, 0.25);
  ASSERT_EQ(ec, std::errc());
  EXPECT_EQ(std::string(buffer, end), "0.25");
}

}  // namespace
}  // namespace lv
