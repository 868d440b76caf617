#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/art/SpriteFactory.h"
#include "platform/render/Sprite.h"
#include "support/TempDir.h"

namespace lv {
namespace {

// Fraction of pixels that are not fully transparent.
double Coverage(const Sprite& s) {
  SDL_Surface* surf = s.surface();
  long opaque = 0;
  for (int y = 0; y < surf->h; ++y)
    for (int x = 0; x < surf->w; ++x) {
      const Uint32 v =
          *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surf->pixels) + y * surf->pitch + x * 4);
      if ((v >> 24) != 0) ++opaque;
    }
  return static_cast<double>(opaque) / (surf->w * surf->h);
}

TEST(Art, EveryNamedSpriteIsDrawnAndVisible) {
  SpriteLibrary::Instance().Clear();
  ASSERT_GT(art::BuildArt(1.5f), 60);
  std::vector<std::string> names = {"tile",       "tile_board",     "block_1", "logo_loading",
                                    "logo_title", "button_primary", "panel",   "bar_top",
                                    "bar_bottom", "background",     "badge",   "input"};
  for (const char* k : {"2L", "3L", "2W", "3W"})
    for (const auto& lang : art::kBoardLanguages) names.push_back(std::string("block_") + k + "_" + lang);
  for (const auto& lang : art::kBoardLanguages) names.push_back("flag_" + lang);
  for (int i = 0; i < 10; ++i) names.push_back("avatar_" + std::to_string(i));
  for (const auto& icon : art::kIconNames) names.push_back("icon_" + icon);
  for (const auto& n : names) {
    SCOPED_TRACE(n);
    auto s = SpriteLibrary::Instance().Get(n);
    ASSERT_NE(s, nullptr);
    EXPECT_GT(Coverage(*s), 0.05);
  }
  // Nine-slice sprites keep their corners out of the stretched middle.
  auto panel = SpriteLibrary::Instance().Get("panel");
  EXPECT_GT(panel->border.l, 0);
  EXPECT_LT(panel->border.l * 2, panel->pixelWidth());
  EXPECT_TRUE(art::WriteContactSheet((test::TestTmpRoot() / "art_sheet.png").string()));
}

TEST(Art, BonusLabelsFitTheirLanguage) {
  struct Case {
    const char *key, *lang, *label;
  } cases[] = {{"L2", "en", "DL"}, {"W3", "en", "TW"}, {"W2", "tr", "K²"}, {"L3", "tr", "H³"},
               {"W2", "fr", "MD"}, {"W3", "it", "TP"}, {"W2", "az", "S²"}, {"L2", "xx", "DL"}};
  for (const auto& c : cases) EXPECT_EQ(art::BonusLabel(c.key, c.lang), c.label) << c.key << " " << c.lang;
}

}  // namespace
}  // namespace lv
