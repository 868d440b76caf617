#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "UiTestScene.h"
#include "app/automation/Automation.h"
#include "platform/engine/Element.h"
#include "platform/engine/EventSystem.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/SdlBackends.h"
#include "platform/ui/InputField.h"

namespace lv {
namespace {

using Json = nlohmann::ordered_json;

std::string TempDir() {
  const char* t = std::getenv("LETTROVEX_TEST_TMP");
  std::string dir = std::string(t ? t : "/tmp") + "/ui_scene";
  std::filesystem::create_directories(dir);
  return dir;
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

struct Driven {
  UiTestScene scene;
  std::shared_ptr<automation::QueueChannel> channel = std::make_shared<automation::QueueChannel>();
  Driven() { automation::Start(*scene.engine, channel, false); }
  // Sends one command and runs frames until it is answered.
  Json run(const std::string& line, int maxFrames = 2000) {
    const size_t before = channel->answers.size();
    channel->push(line);
    for (int i = 0; i < maxFrames && channel->answers.size() == before; ++i) scene.frames(1);
    if (channel->answers.size() == before) return Json{{"ok", false}, {"error", "no answer"}};
    EXPECT_EQ(channel->answers.size(), before + 1) << line;
    return Json::parse(channel->answers.back());
  }
};

TEST(Automation, CommandsOnTheTestScene) {
  Driven d;
  EXPECT_EQ(d.run("scene")["scene"], "UiTest");

  Json tree = d.run("tree")["tree"];
  std::vector<std::string> names;
  for (const auto& c : tree["children"]) names.push_back(c["name"]);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Hidden"), 0) << "inactive elements are left out";
  EXPECT_EQ(std::count(names.begin(), names.end(), "Twin"), 2);
  Json hidden = d.run("tree --all Hidden")["tree"];
  EXPECT_EQ(hidden["active"], false);

  Json ok = d.run("tree OkButton")["tree"];
  EXPECT_EQ(ok["rect"], Json::parse("[40,700,160,60]"));
  EXPECT_EQ(ok["interactable"], true);
  EXPECT_EQ(ok["children"][0]["text"], "OK");
  EXPECT_EQ(d.run("tree OffButton")["tree"]["interactable"], false);
  EXPECT_EQ(d.run("tree Twin[1]")["tree"]["path"], "Twin[1]");

  EXPECT_EQ(d.run("tap OkButton")["ok"], true);
  EXPECT_EQ(d.scene.clicks, 1);
  EXPECT_EQ(d.run("tap Twin[1]")["ok"], true);
  EXPECT_EQ(d.scene.clicks, 21);
  EXPECT_EQ(d.run("tap OffButton")["ok"], true);
  EXPECT_EQ(d.scene.clicks, 21) << "a disabled button ignores taps";

  EXPECT_EQ(d.run("type Name Ada Lovelace")["ok"], true);
  EXPECT_EQ(d.run("endedit Name")["ok"], true);
  EXPECT_EQ(d.run("tree Name/Text")["tree"]["text"], "Ada Lovelace");
  EXPECT_EQ(d.run("type Name \"  x\"")["ok"], true);
  EXPECT_EQ(d.run("cancel Name")["ok"], true);
  EXPECT_EQ(
      d.scene.log,
      "change:Ada Lovelace end:Ada Lovelace change:Ada Lovelace  x change:Ada Lovelace cancel:Ada Lovelace ");

  EXPECT_EQ(d.run("key back")["ok"], true);
  EXPECT_EQ(d.scene.backPresses, 1);

  EXPECT_EQ(d.run("waitfor Name/Text text=Ada Lovelace 1")["ok"], true);
  EXPECT_EQ(d.run("waitfor Green visible")["ok"], true);
  EXPECT_EQ(d.run("waitfor Hidden hidden")["ok"], true);
  EXPECT_EQ(d.run("waitfor Green hidden 0.5")["error"], "timeout");
  EXPECT_EQ(d.run("wait 0.25")["ok"], true);

  automation::RegisterState("clicks", [&] { return Json(d.scene.clicks); });
  Json state = d.run("state")["state"];
  EXPECT_EQ(state["scene"], "UiTest");
  EXPECT_EQ(state["language"], "en");
  EXPECT_EQ(state["clicks"], 21);

  const std::string file = TempDir() + "/auto.png";
  Json shot = d.run("screenshot " + file);
  EXPECT_EQ(shot["file"], file);
  EXPECT_TRUE(std::filesystem::exists(file));

  // Errors answer and the client keeps running.
  struct Bad {
    const char* line;
    const char* error;
  } bad[] = {{"fly away", "unknown command: fly"},
             {"tap Nowhere/At/All", "no element at Nowhere/At/All"},
             {"tap Hidden", "element is not active: Hidden"},
             {"type Green hello", "not an input field: Green"},
             {"tap", "tap: missing argument"},
             {"wait soon", "wait: not a number of seconds: soon"},
             {"waitfor Green purple", "waitfor: unknown condition: purple"},
             {"key home", "unknown key: home"},
             {"screenshot /dev/full", "cannot write /dev/full: No space left on device"}};
  for (const auto& b : bad) {
    Json a = d.run(b.line);
    EXPECT_EQ(a["ok"], false) << b.line;
    EXPECT_EQ(a["error"], b.error) << b.line;
  }
  EXPECT_FALSE(d.scene.engine->quitRequested());
  EXPECT_EQ(d.run("quit")["ok"], true);
  EXPECT_TRUE(d.scene.engine->quitRequested());
}

TEST(Automation, ScreenshotOnANonDrawingBackendIsAnError) {
  UiTestScene scene(false);
  auto channel = std::make_shared<automation::QueueChannel>();
  automation::Start(*scene.engine, channel, false);
  channel->push("screenshot /tmp/never.png");
  scene.frames(3);
  ASSERT_EQ(channel->answers.size(), 1u);
  EXPECT_EQ(Json::parse(channel->answers[0])["error"], "backend null does not draw");
}

TEST(Automation, SplitsQuotedArguments) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"tap A/B", {"tap", "A/B"}},
      {"  type  \"T (Singleton)/Field\" \"a \\\"b\\\"\"", {"type", "T (Singleton)/Field", "a \"b\""}},
      {"type F \"\"", {"type", "F", ""}},
      {"", {}}};
  for (const auto& c : cases) EXPECT_EQ(automation::SplitCommand(c.line), c.words) << c.line;
}

}  // namespace
}  // namespace lv
