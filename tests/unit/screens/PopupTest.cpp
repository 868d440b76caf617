/*
 * Takes the question, confirmation and loading popups through opening, fading, answering and
 * closing on an engine stepped by hand. SetUp builds all three under one root, runs the frame in
 * which they hide themselves and then fetches their instances. A test opens a popup with
 * ShowPanel, steps time past the fade and answers with an injected touch or by calling the click
 * method directly. The results are read from the fader state the popups share: shown or not, alpha
 * and interactable.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Button.h"
#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/PanelHandler.h"
#include "screens/PanelHandlerYesNoPopup.h"
#include "screens/PopupConfirm.h"
#include "screens/PopupLayouts.h"
#include "screens/PopupLoading.h"
#include "unit/core/CoreFixture.h"

namespace lv {
namespace {

constexpr double kFrame = 1.0 / 60;

class PopupTest : public test::CoreEngineTest {
 protected:
  void SetUp() override {
    test::CoreEngineTest::SetUp();
    root = Load("Popups", [](Element& r) {
      r.AddChild("Screen")->stretch();
      BuildPopups(r);
    });
    engine->advance(kFrame);  // first run: the popups hide themselves
    yesNo = PanelHandlerYesNoPopup::Instance();
    confirm = PopupConfirm::Instance();
    loading = PopupLoading::Instance();
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a null
    // popup.
    ASSERT_NE(yesNo, nullptr);
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(loading, nullptr);
  }
  Button* ButtonOf(Element* popupRoot, const char* name) {
    // The result of find is used unchecked, so the name must be that of an element under
    // Panel/Window.
    return popupRoot->find(std::string("Panel/Window/") + name)->get<Button>();
  }
  // Taps the button the way a finger does: down and up at its centre on the screen.
  void Tap(Button* button) {
    const Rect r = engine->screenRect(*button->element());
    const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
    // Both events are queued before the one frame below, so press and release are handled
    // together. The touch goes through the engine's input, so a popup that is not interactable can
    // refuse it, unlike a direct call of the click method.
    engine->inject(InputEvent::Pointer(InputEvent::Type::PointerDown, centre));
    engine->inject(InputEvent::Pointer(InputEvent::Type::PointerUp, centre));
    engine->advance(kFrame);
  }
  static float Alpha(PanelFader* p) { return p->group()->alpha; }
  static bool Interactable(PanelFader* p) { return p->group()->interactable; }

  Element* root = nullptr;
  PanelHandlerYesNoPopup* yesNo = nullptr;
  PopupConfirm* confirm = nullptr;
  PopupLoading* loading = nullptr;
};

TEST_F(PopupTest, StartHiddenAndNotInteractable) {
  // The list type is spelled out because the three pointers have different classes and could not
  // be deduced to one.
  for (PanelFader* p : std::initializer_list<PanelFader*>{yesNo, confirm, loading}) {
    EXPECT_FALSE(p->isShown());
    EXPECT_FALSE(Interactable(p));
  }
}

TEST_F(PopupTest, QuestionTakesTouchesOnlyAfterItsFadeInAndRunsTheActionOnce) {
  int yes = 0;
  yesNo->ShowPanel("Quit Game", "Sure?", "Yes", "No", [&] { ++yes; });
  EXPECT_EQ(yesNo->textFieldTitle->text, "Quit Game");
  EXPECT_EQ(yesNo->textFieldNegative->text, "No");
  EXPECT_TRUE(yesNo->isShown());
  // No frame has passed since ShowPanel, so the popup is already shown but still fully
  // transparent.
  EXPECT_FLOAT_EQ(Alpha(yesNo), 0);
  Button* positive = ButtonOf(yesNo->element(), "ButtonPositive");
  Tap(positive);  // still fading in
  EXPECT_EQ(yes, 0);
  // 0.6 seconds takes the fade past its end, so the popup has settled.
  engine->advanceFor(0.6, kFrame);
  EXPECT_FLOAT_EQ(Alpha(yesNo), 1);
  ASSERT_TRUE(Interactable(yesNo));
  Tap(positive);
  EXPECT_EQ(yes, 1);
  EXPECT_FALSE(Interactable(yesNo));  // refuses touches as soon as the fade-out begins
  Tap(positive);                      // second tap during the fade-out
  EXPECT_EQ(yes, 1);
  engine->advanceFor(0.6, kFrame);
  EXPECT_FALSE(yesNo->isShown());
}

TEST_F(PopupTest, NegativeAnswerOnlyCloses) {
  int yes = 0;
  yesNo->ShowPanel("T", "B", "Yes", "No", [&] { ++yes; });
  engine->advanceFor(0.6, kFrame);
  Tap(ButtonOf(yesNo->element(), "ButtonNegative"));
  engine->advanceFor(0.6, kFrame);
  EXPECT_EQ(yes, 0);
  EXPECT_FALSE(yesNo->isShown());
}

TEST_F(PopupTest, ReplacedQuestionRunsOnlyTheSecondAction) {
  std::vector<std::string> ran;
  yesNo->ShowPanel("First", "1", "Yes", "No", [&] { ran.push_back("first"); });
  engine->advanceFor(0.2, kFrame);
  // Comes 0.2 seconds into the first fade-in. The new question replaces both the texts and the
  // stored action, so the first action must never run.
  yesNo->ShowPanel("Second", "2", "Yes", "No", [&] { ran.push_back("second"); });
  EXPECT_EQ(yesNo->textFieldTitle->text, "Second");
  EXPECT_FLOAT_EQ(Alpha(yesNo), 0);  // the fade-in starts over
  engine->advanceFor(0.6, kFrame);
  Tap(ButtonOf(yesNo->element(), "ButtonPositive"));
  engine->advanceFor(0.6, kFrame);
  EXPECT_EQ(ran, (std::vector<std::string>{"second"}));
}

TEST_F(PopupTest, OpeningDuringAFadeOutKeepsThePopupOpen) {
  yesNo->ShowPanel("First", "1", "Yes", "No", [] {});
  engine->advanceFor(0.6, kFrame);
  // Called directly, without a touch, to start the fade-out that the next ShowPanel interrupts.
  yesNo->ButtonClickNegative();
  engine->advanceFor(0.2, kFrame);  // half-way out
  yesNo->ShowPanel("Second", "2", "Yes", "No", [] {});
  engine->advanceFor(1.0, kFrame);  // the old fade-out's end must not hide it
  EXPECT_TRUE(yesNo->isShown());
  EXPECT_FLOAT_EQ(Alpha(yesNo), 1);
  EXPECT_TRUE(Interactable(yesNo));
}

TEST_F(PopupTest, SkipAnimationOpensAndClosesAtOnce) {
  const struct {
    const char* name;
    PanelFader* popup;
    std::function<void()> open, close;
  } cases[] = {
      {"question", yesNo, [&] { yesNo->ShowPanel("T", "B", "Y", "N", [] {}); },
       [&] { yesNo->ButtonClickPositive(); }},
      {"confirmation", confirm, [&] { confirm->ShowPanel("T", "B", "OK"); },
       [&] { confirm->ButtonClickOk(); }},
      {"loading", loading, [&] { loading->ShowPanel("Loading"); }, [&] { loading->FadeOutPanels(); }},
  };
  for (const auto& c : cases) {
    // No frame is run in this loop. With the flag set before opening, both opening and closing
    // must be complete when the calls return.
    c.popup->skipAnimation = true;
    c.open();
    EXPECT_TRUE(c.popup->isShown()) << c.name;
    EXPECT_FLOAT_EQ(Alpha(c.popup), 1) << c.name;
    EXPECT_TRUE(Interactable(c.popup)) << c.name;
    c.close();
    EXPECT_FALSE(c.popup->isShown()) << c.name;
  }
}

TEST_F(PopupTest, ConfirmationRunsItsOptionalActionThenCloses) {
  confirm->ShowPanel("Error", "No such word", "Okay");  // no action: just closes
  engine->advanceFor(0.6, kFrame);
  Button* ok = ButtonOf(confirm->element(), "ButtonOk");
  Tap(ok);
  engine->advanceFor(0.6, kFrame);
  EXPECT_FALSE(confirm->isShown());

  int runs = 0;
  confirm->ShowPanel("Error", "Again", "Okay", [&] { ++runs; });
  EXPECT_EQ(confirm->textFieldBody->text, "Again");
  engine->advanceFor(0.6, kFrame);
  Tap(ok);
  // This tap lands in the fade-out begun by the first one, so the action must not run again.
  Tap(ok);
  engine->advanceFor(0.6, kFrame);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(confirm->isShown());
}

TEST_F(PopupTest, ConfirmationOpenedAgainByItsActionStaysOpen) {
  int second = 0;
  confirm->ShowPanel("1", "first", "Okay",
                     [&] { confirm->ShowPanel("2", "second", "Okay", [&] { ++second; }); });
  engine->advanceFor(0.6, kFrame);
  confirm->ButtonClickOk();
  engine->advanceFor(0.6, kFrame);
  EXPECT_TRUE(confirm->isShown());
  EXPECT_EQ(confirm->textFieldTitle->text, "2");
  confirm->ButtonClickOk();
  // Counted without running a frame, so the action runs within the click and does not wait for the
  // end of the fade.
  EXPECT_EQ(second, 1);
}

TEST_F(PopupTest, LoadingLogoTurnsAtFiftyDegreesPerSecondAtAnyFrameRate) {
  loading->ShowPanel("Loading dictionary");
  EXPECT_EQ(loading->textInfo->text, "Loading dictionary");
  // Each rate covers two seconds, which at 50 degrees per second is 100 degrees: 20 frames at 1/10
  // and 288 at 1/144.
  for (double dt : {1.0 / 10, 1.0 / 30, 1.0 / 60, 1.0 / 144}) {
    // Set back for each rate, so the turns do not add up across the loop.
    loading->imageLogo->rt.localRotation = 0;
    const float before = 0;
    // Rounded rather than cut off, because 2.0 / dt may come out just below a whole number and
    // would then lose a frame.
    const int frames = static_cast<int>(std::lround(2.0 / dt));
    engine->advanceFrames(frames, dt);
    EXPECT_NEAR(loading->imageLogo->rt.localRotation - before, 100.0f, 0.5f) << "dt " << dt;
    EXPECT_FLOAT_EQ(loading->euler[0], 0);
    EXPECT_FLOAT_EQ(loading->euler[1], 0);
  }
  loading->HidePanel();
  EXPECT_FALSE(loading->isShown());
}

TEST_F(PopupTest, LoadingMessageReplacedWhileShownRestartsTheFade) {
  loading->ShowPanel("Logging in");
  engine->advanceFor(0.3, kFrame);
  EXPECT_GT(Alpha(loading), 0.3f);
  loading->ShowPanel("Loading menu");
  EXPECT_EQ(loading->textInfo->text, "Loading menu");
  // The fade begins again from nothing instead of going on from the alpha it had reached.
  EXPECT_FLOAT_EQ(Alpha(loading), 0);
  engine->advanceFor(0.6, kFrame);
  EXPECT_FLOAT_EQ(Alpha(loading), 1);
}

TEST_F(PopupTest, FadeInMovesThePopupInFrontOfItsSiblings) {
  loading->ShowPanel("x");
  // The last child is the one in front, so each popup has to move to the end of the root's
  // children when it opens.
  EXPECT_EQ(root->child(root->childCount() - 1), loading->element());
  yesNo->ShowPanel("T", "B", "Y", "N", [] {});
  EXPECT_EQ(root->child(root->childCount() - 1), yesNo->element());
}

}  // namespace
}  // namespace lv
