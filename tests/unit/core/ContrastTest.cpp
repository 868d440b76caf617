#include <gtest/gtest.h>

#include "core/LVColor.h"

namespace lv {
namespace {

using C = LVColor::Color32;

// The ratio against figures worked out by hand from the guidelines' formula.
TEST(ContrastTest, RatioFollowsTheGuidelinesFormula) {
  struct Case {
    C a, b;
    double ratio;
  };
  const Case cases[] = {
      {{0, 0, 0, 255}, {255, 255, 255, 255}, 21.0},
      {{255, 255, 255, 255}, {0, 0, 0, 255}, 21.0},  // order does not matter
      {{128, 128, 128, 255}, {128, 128, 128, 255}, 1.0},
      {{119, 119, 119, 255}, {255, 255, 255, 255}, 4.48},  // the grey just short of body text
      {{242, 0, 97, 255}, {255, 255, 255, 255}, 4.24},     // white on the theme's Main
      {{255, 182, 39, 255}, {255, 255, 255, 255}, 1.75},   // white on yellow: unreadable
  };
  for (const Case& c : cases) EXPECT_NEAR(LVColor::ContrastRatio(c.a, c.b), c.ratio, 0.01);
}

// Every ink is readable on every ground it is written on: 4.5:1 for body text, 3:1 for large.
TEST(ContrastTest, EveryTextOfThePaletteReadsOnItsGround) {
  ASSERT_FALSE(LVColor::TextPairs().empty());
  for (const LVColor::TextPair& p : LVColor::TextPairs()) {
    const double need = p.large ? LVColor::kLargeContrast : LVColor::kBodyContrast;
    EXPECT_GE(LVColor::ContrastRatio(p.text, p.ground), need) << p.where;
  }
}

}  // namespace
}  // namespace lv
