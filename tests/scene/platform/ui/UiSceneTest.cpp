#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/engine/Element.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/SdlBackends.h"
#include "platform/ui/InputField.h"
#include "scene/platform/ui/UiTestScene.h"
#include "support/TempDir.h"

namespace lv {
namespace {

using Json = nlohmann::ordered_json;

std::string TempDir() {
  const auto dir = test::TestTmpRoot() / "ui_scene";
  std::filesystem::create_directories(dir);
  return dir.string();
}

SDL_Color PixelAt(SDL_Surface* s, int x, int y) {
  SDL_Color c{};
  Uint32 v = 0;
  const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  std::memcpy(&v, p, s->format->BytesPerPixel);
  SDL_GetRGBA(v, s->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

TEST(UiScene, HeadlessScreenshotHasTheColoursWhereTheyBelong) {
  UiTestScene scene;
  const std::string file = TempDir() + "/shot.png";
  std::string error;
  ASSERT_TRUE(scene.engine->screenshot(file, &error)) << error;
  SDL_Surface* shot = IMG_Load(file.c_str());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 480);
  EXPECT_EQ(shot->h, 800);
  struct Case {
    const char* what;
    int x, y;  // screen pixels, y down
    int r, g, b;
  } cases[] = {
      {"background", 5, 5, 51, 102, 153},
      {"green box", 100, 100, 0, 255, 0},
      {"blue inside the mask", 300, 300, 0, 0, 255},
      {"blue clipped right of the mask", 425, 300, 51, 102, 153},
      {"blue clipped below the mask", 300, 470, 51, 102, 153},
      {"mask graphic hidden", 395, 205, 0, 0, 255},
      {"half-transparent white over black", 100, 300, 128, 128, 128},
      // Pie at screen (250..330, 70..150): only the upper-right quarter is filled.
      {"pie, upper right", 310, 90, 255, 255, 255},
      {"pie, lower right", 310, 130, 51, 102, 153},
      {"pie, upper left", 270, 90, 51, 102, 153},
      // Bar at (360..440, 70..150): the left half.
      {"bar, left half", 370, 110, 255, 255, 255},
      {"bar, right half", 430, 110, 51, 102, 153},
      // Round picture at (410..470, 490..550).
      {"round, centre", 440, 520, 255, 0, 0},
      {"round, edge middle", 412, 520, 255, 0, 0},
      {"round, top-left corner", 413, 493, 51, 102, 153},
      {"round, bottom-right corner", 467, 547, 51, 102, 153},
      // Stripes one pixel apart, drawn round at half their size: grey, not black or white.
      {"round stripes, middle", 440, 440, 128, 128, 128},
      {"round stripes, beside the middle", 441, 452, 128, 128, 128},
  };
  for (const auto& c : cases) {
    const SDL_Color p = PixelAt(shot, c.x, c.y);
    EXPECT_NEAR(p.r, c.r, 3) << c.what;
    EXPECT_NEAR(p.g, c.g, 3) << c.what;
    EXPECT_NEAR(p.b, c.b, 3) << c.what;
  }
  // The button label is drawn: white glyph pixels in the middle of the pink button.
  int white = 0;
  for (int y = 700; y < 760; ++y)
    for (int x = 90; x < 150; ++x) {
      const SDL_Color p = PixelAt(shot, x, y);
      white += (p.r > 230 && p.g > 230 && p.b > 230) ? 1 : 0;
    }
  EXPECT_GT(white, 30);
  SDL_FreeSurface(shot);
}

TEST(UiScene, AWideScreenLetterBoxesTheCanvas) {
  UiTestScene scene;
  scene.offscreen->resize(960, 800);  // twice as wide: the 480 x 800 canvas sits in the middle
  scene.frames(2);
  const std::string file = TempDir() + "/wide.png";
  ASSERT_TRUE(scene.engine->screenshot(file, nullptr));
  SDL_Surface* shot = IMG_Load(file.c_str());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->w, 960);
  struct Case {
    const char* what;
    int x, y, r, g, b;
  } cases[] = {{"left bar", 100, 400, 11, 24, 40},
               {"right bar", 860, 400, 11, 24, 40},
               {"canvas background", 250, 5, 51, 102, 153},
               {"green box, moved by the bar's width", 240 + 100, 100, 0, 255, 0}};
  for (const auto& c : cases) {
    const SDL_Color p = PixelAt(shot, c.x, c.y);
    EXPECT_NEAR(p.r, c.r, 3) << c.what;
    EXPECT_NEAR(p.g, c.g, 3) << c.what;
    EXPECT_NEAR(p.b, c.b, 3) << c.what;
  }
  SDL_FreeSurface(shot);
}

TEST(UiScene, RaycastsStopAtTheMaskEdge) {
  UiTestScene scene(false);
  auto& events = scene.engine->events();
  Element* blue = SceneManager::Find("Masked/Blue");
  ASSERT_NE(blue, nullptr);
  struct Case {
    const char* what;
    Vec2 screen;
    const char* hit;
  } cases[] = {{"inside mask and child", {300, 300}, "Blue"},
               {"child outside the mask", {425, 300}, "Background"},
               {"below the mask", {300, 470}, "Background"}};
  for (const auto& c : cases) {
    Element* hit = events.RaycastFirst(c.screen);
    ASSERT_NE(hit, nullptr) << c.what;
    EXPECT_EQ(hit->name(), c.hit) << c.what;
  }
}

}  // namespace
}  // namespace lv
