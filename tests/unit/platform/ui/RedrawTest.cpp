// The drawing backends draw a frame only when it would show something new: every kind of change
// a player could see is drawn, a frame without one is not, and what stays on the surface after
// skipped frames is the latest picture.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/SdlBackends.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Text.h"

namespace lv {
namespace {

// Builds an 8 x 8 sprite of one colour. Each call makes a new Sprite, so two calls with the same
// colour give equal pixels under different pointers.
SpritePtr Solid(Uint32 argb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, argb);
  return std::make_shared<Sprite>("solid", s);
}

// The raw pointers refer to objects of the current engine and its scene. SetUp replaces them all,
// so a pointer copied before a rebuild must not be used after it.
struct Redraw : ::testing::Test {
  std::unique_ptr<Engine> engine;
  OffscreenBackend* backend = nullptr;
  Element *box = nullptr, *clipped = nullptr, *label = nullptr;
  Image *image = nullptr, *inner = nullptr, *pie = nullptr, *photo = nullptr;
  Text* text = nullptr;
  CanvasGroup* group = nullptr;

  void SetUp() override {
    EngineOptions o;
    o.clock = std::make_shared<SteppedClock>();
    auto b = std::make_unique<OffscreenBackend>(240, 400);
    // The raw pointer is taken before the move, since b is null afterwards and ownership goes on
    // to the engine.
    backend = b.get();
    o.backend = std::move(b);
    engine = std::make_unique<Engine>(std::move(o));
    ASSERT_TRUE(engine->start());
    // The builder runs inside LoadScene and fills in the fixture's pointers, so they hold nothing
    // usable until that call returns.
    SceneManager::Register("S", [this](Element& root) {
      group = root.add<CanvasGroup>();
      box = root.AddChild("Box");
      box->setSizeDelta({100, 100});
      image = box->add<Image>(Solid(0xff2040a0));
      Element* window = root.AddChild("Window");
      window->setAnchoredPosition({0, 200}).setSizeDelta({120, 60});
      window->add<Image>();
      window->add<Mask>();
      clipped = window->AddChild("Inner");
      clipped->setSizeDelta({40, 40});
      inner = clipped->add<Image>(Solid(0xff00ff00));
      Element* p = root.AddChild("Pie");
      p->setAnchoredPosition({0, -200}).setSizeDelta({60, 60});
      pie = p->add<Image>(Solid(0xffffffff));
      pie->type = Image::Type::Filled;
      pie->fillMethod = Image::FillMethod::Radial360;
      pie->fillAmount = 0.5f;
      Element* round = root.AddChild("Photo");
      round->setAnchoredPosition({150, -200}).setSizeDelta({60, 60});
      photo = round->add<Image>(Solid(0xffa02040));
      photo->round = true;
      label = root.AddChild("Label");
      label->setAnchoredPosition({0, 300}).setSizeDelta({200, 40});
      text = label->add<Text>("Harf", 24);
    });
    SceneManager::LoadScene("S");
    // The first frame of a new scene is drawn here, so each test starts from a surface that
    // already shows the scene.
    engine->advance(1.0 / 60);
  }
  void TearDown() override { engine.reset(); }
  // Counts frames really drawn, not frames advanced. The tests rest on the difference between the
  // two.
  std::int64_t drawn() const { return backend->framesDrawn(); }
  // The ARGB pixel at screen coordinates of the last frame on the surface.
  Uint32 Pixel(int x, int y) const {
    SDL_Surface* s = backend->surface();
    // Rows are pitch bytes apart, which may be more than width * 4, so the offset is worked out in
    // bytes before the cast. Alpha is forced to 0xff so that comparisons look at the colour alone.
    return *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4) |
           0xff000000u;
  }
};

TEST_F(Redraw, EveryVisibleChangeIsDrawnAndAFrameWithoutOneIsNot) {
  // Each change gets the fixture as an argument and reads its pointers when called, because SetUp
  // has replaced them by then. The two picture cases assign a sprite of the same colour as the old
  // one, so a new Sprite object alone has to count as a change.
  struct Case {
    const char* what;
    std::function<void(Redraw&)> change;
  } cases[] = {
      {"a text's string", [](Redraw& t) { t.text->text = "Harf!"; }},
      {"a text's colour",
       [](Redraw& t) {
         t.text->color = {1, 0, 0, 1};
       }},
      {"a text's size", [](Redraw& t) { t.text->fontSize = 25; }},
      {"an image's colour",
       [](Redraw& t) {
         t.image->color = {1, 1, 1, 0.5f};
       }},
      {"an image's picture", [](Redraw& t) { t.image->sprite = Solid(0xff2040a0); }},
      {"an image's fill", [](Redraw& t) { t.pie->fillAmount = 0.6f; }},
      {"a round photo's picture", [](Redraw& t) { t.photo->sprite = Solid(0xffa02040); }},
      {"a round photo's colour",
       [](Redraw& t) {
         t.photo->color = {1, 1, 1, 0.5f};
       }},
      {"a move", [](Redraw& t) { t.box->rt.anchoredPosition.x += 1; }},
      {"a turn", [](Redraw& t) { t.box->rt.localRotation = 10; }},
      {"a scale",
       [](Redraw& t) {
         t.box->rt.localScale = {1.1f, 1.1f};
       }},
      {"a hidden element", [](Redraw& t) { t.label->SetActive(false); }},
      {"a disabled graphic", [](Redraw& t) { t.image->setEnabled(false); }},
      {"a group's alpha", [](Redraw& t) { t.group->alpha = 0.7f; }},
      {"the draw order", [](Redraw& t) { t.box->SetAsLastSibling(); }},
      {"a child moved within its mask", [](Redraw& t) { t.clipped->rt.anchoredPosition.x = 30; }},
      {"a mask resized", [](Redraw& t) { t.clipped->parent()->rt.sizeDelta.x = 80; }},
      {"the screen's size", [](Redraw& t) { t.backend->resize(300, 400); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The engine is rebuilt for each case so that one change cannot carry over into the next. The
    // first pass also discards the engine gtest's own SetUp made, and the last engine is left to
    // gtest's TearDown.
    TearDown();
    SetUp();
    // The count already includes the frame drawn in SetUp, so the checks compare against it and
    // not against zero.
    const auto before = drawn();
    engine->advance(1.0 / 60);
    EXPECT_EQ(drawn(), before) << "nothing changed";
    c.change(*this);
    engine->advance(1.0 / 60);
    // Exactly one more: the change is drawn in the very next frame, and the frame after that adds
    // nothing.
    EXPECT_EQ(drawn(), before + 1);
    engine->advance(1.0 / 60);
    EXPECT_EQ(drawn(), before + 1) << "nothing changed since";
  }
}

TEST_F(Redraw, TheSurfaceKeepsTheLatestPictureThroughSkippedFrames) {
  box->setSizeDelta({480, 100});  // the box crosses the whole canvas at its centre row
  engine->advance(1.0 / 60);
  // Column 5 lies near the left edge, where the widened box reaches but the 100-wide one would
  // not.
  const Uint32 blue = Pixel(5, 200);
  // The image's colour multiplies the sprite's, so black turns every channel of 0x2040a0 to 0 and
  // the expected pixel is 0xff000000.
  image->color = {0, 0, 0, 1};
  // The first of the three frames has the new colour to draw and the other two have nothing new,
  // so the pixels read below have outlived skipped frames.
  engine->advanceFrames(3, 1.0 / 60);
  EXPECT_NE(Pixel(5, 200), blue);
  EXPECT_EQ(Pixel(5, 200), 0xff000000u);
  std::string error;
  const std::string shot = std::string(::testing::TempDir()) + "redraw.png";
  EXPECT_TRUE(engine->screenshot(shot, &error)) << error;
}

}  // namespace
}  // namespace lv
