#include "core/ForegroundEffectHandler.h"
#include "platform/engine/Graphic.h"
#include "unit/core/CoreFixture.h"

namespace lv {
namespace {

constexpr double kFrame = 1.0 / 60;

// --- the fade cover

class CoverTest : public test::CoreEngineTest {
 protected:
  void SetUp() override {
    test::CoreEngineTest::SetUp();
    root = Load("Cover", [this](Element& r) {
      base = r.AddChild("PanelBase");
      base->stretch();
      base->AddChild("Screen")->stretch();
      cover = base->AddChild("Foreground");
      cover->stretch();
      cover->add<RaycastArea>()->color = Color::Black();
      handler = r.AddChild("Fx")->add<ForegroundEffectHandler>();
      handler->panelBase = base;
      handler->panelForeground = cover;
    });
    engine->advance(kFrame);
  }
  Element* root = nullptr;
  Element* base = nullptr;
  Element* cover = nullptr;
  ForegroundEffectHandler* handler = nullptr;
};

TEST_F(CoverTest, ShowsOnTopFadesAwayAndGoesBack) {
  EXPECT_EQ(ForegroundEffectHandler::Instance(), handler);
  EXPECT_FALSE(cover->activeSelf());  // first run: put away
  handler->ActivatePanel();
  EXPECT_EQ(cover->parent(), root);
  EXPECT_EQ(root->child(root->childCount() - 1), cover);
  handler->FadeOutPanels();
  EXPECT_FLOAT_EQ(handler->coverAlpha(), 1);
  engine->advanceFor(0.5, kFrame);
  EXPECT_NEAR(handler->coverAlpha(), 0.5f, 0.05f);  // linear
  engine->advanceFor(0.55, kFrame);
  EXPECT_FALSE(cover->activeSelf());
  EXPECT_EQ(cover->parent(), base);
}

TEST_F(CoverTest, FadeOutDuringAFadeInStartsOpaque) {
  handler->ActivatePanel();
  handler->FadeInPanels();
  EXPECT_FLOAT_EQ(handler->coverAlpha(), 0);
  engine->advanceFor(0.3, kFrame);
  handler->FadeOutPanels();
  EXPECT_FLOAT_EQ(handler->coverAlpha(), 1);
  engine->advanceFor(1.05, kFrame);
  EXPECT_FLOAT_EQ(handler->coverAlpha(), 0);
  EXPECT_FALSE(cover->activeSelf());
}

TEST_F(CoverTest, FadeInAfterAFadeOutIsNotHiddenByTheOldEnd) {
  handler->ActivatePanel();
  handler->FadeOutPanels();
  engine->advanceFor(0.5, kFrame);
  handler->FadeInPanels();
  engine->advanceFor(1.2, kFrame);
  EXPECT_TRUE(cover->activeSelf());
  EXPECT_FLOAT_EQ(handler->coverAlpha(), 1);
}

TEST_F(CoverTest, ASecondCoverRemovesItself) {
  Element* other = root->AddChild("Fx2");
  other->add<ForegroundEffectHandler>();
  engine->advance(kFrame);
  EXPECT_EQ(ForegroundEffectHandler::Instance(), handler);
  EXPECT_EQ(root->find("Fx2"), nullptr);
}

}  // namespace
}  // namespace lv
