/*
 * Takes a bare screen with one root panel through its first frame, a fade in and a fade out,
 * reading the canvas group's alpha and interactable flag between steps.
 */
#include "platform/engine/CanvasGroup.h"
#include "screens/PanelHandler.h"
#include "unit/core/CoreFixture.h"

namespace lv {
namespace {

constexpr double kFrame = 1.0 / 60;
using PanelHandlerTest = test::CoreEngineTest;

// --- the screen base

struct Screen : PanelHandler {};

TEST_F(PanelHandlerTest, NotInteractableWhenFirstStartedThenFadesInAndOut) {
  Screen* screen = nullptr;
  Load("Screens", [&](Element& r) {
    Element* s = r.AddChild("Screen");
    screen = s->add<Screen>();
    screen->panelBase = s->AddChild("Root");
    screen->panelBase->add<CanvasGroup>();
  });
  engine->advance(kFrame);
  EXPECT_FALSE(screen->group()->interactable);
  screen->FadeInPanels();
  // 0.25 seconds is half of the fade, where out-quad gives 1 - 0.5 * 0.5 = 0.75, between the two
  // bounds below.
  engine->advanceFor(0.25, kFrame);
  const float half = screen->group()->alpha;
  EXPECT_GT(half, 0.5f);  // out-quad: ahead of linear half-way
  EXPECT_LT(half, 1.0f);
  EXPECT_FALSE(screen->group()->interactable);
  engine->advanceFor(0.3, kFrame);
  EXPECT_TRUE(screen->group()->interactable);
  screen->FadeOutPanels();
  engine->advanceFor(0.6, kFrame);
  EXPECT_FALSE(screen->panelBase->activeSelf());
}

}  // namespace
}  // namespace lv
