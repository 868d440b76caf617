/*
 * Checks the easing curves on their own, then runs tweens and sequences through engine frames and
 * reads the values they leave on elements. A new tween's first frame only starts it and adds no
 * elapsed time, so n frames of 0.25 s amount to (n - 1) * 0.25 s of progress; the frame counts
 * below rest on this. Tweens take their start value from the target when they begin, which is why
 * tests reset the target between runs. DOKill, DOComplete and IsTweening find tweens by target,
 * and finished tweens leave the engine's list.
 */
#include <gtest/gtest.h>

#include "platform/engine/CanvasGroup.h"
#include "platform/engine/Graphic.h"
#include "platform/engine/Tween.h"
#include "unit/platform/engine/Fixture.h"

namespace lv::test {
namespace {

constexpr float kTol = 1e-4f;

struct EaseCase {
  Ease ease;
  float t, want;
};

class Easing : public ::testing::TestWithParam<EaseCase> {};

TEST_P(Easing, KnownPoints) {
  const auto c = GetParam();
  EXPECT_NEAR(EaseValue(c.ease, c.t), c.want, kTol);
}

// The points follow from the formulas: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375, and InOutQuad
// at 0.75 is 1 - 2 * 0.25 * 0.25 = 0.875.
INSTANTIATE_TEST_SUITE_P(
    Curves, Easing,
    ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::InQuad, 0.5f, 0.25f},
                      EaseCase{Ease::OutQuad, 0.5f, 0.75f}, EaseCase{Ease::OutQuad, 0.25f, 0.4375f},
                      EaseCase{Ease::InOutQuad, 0.25f, 0.125f}, EaseCase{Ease::InOutQuad, 0.75f, 0.875f},
                      EaseCase{Ease::OutCubic, 0.5f, 0.875f}, EaseCase{Ease::InOutSine, 0.5f, 0.5f},
                      EaseCase{Ease::OutBounce, 1.0f, 1.0f}, EaseCase{Ease::InExpo, 0.0f, 0.0f}));

TEST(EasingBounds, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number, so its values must be contiguous and InOutBounce must stay the last
  // one for the loop to cover them all.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 0), 0, 1e-3) << e;
    EXPECT_NEAR(EaseValue(static_cast<Ease>(e), 1), 1, 1e-3) << e;
  }
  EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);  // overshoots
}

struct Tinted : Graphic {};

// Keeps the fill in a plain field, so a test can set the start value and read back what the tween
// wrote.
struct Bar : Behaviour, FillTarget {
  float fill = 0;
  float tweenFill() const override { return fill; }
  void setTweenFill(float f) override { fill = f; }
};

struct TweenTest : EngineTest {
  Element* root = nullptr;
  Element* item = nullptr;
  void SetUp() override {
    EngineTest::SetUp();
    root = &scene("S", [](Element&) {});
    item = root->AddChild("Item");
    // Runs before any tween exists, so it does not use up a tween's starting frame.
    frame(0.005);
  }
  // Frames that do not cross a fixed tick boundary are irrelevant here; 0.25 s frames.
  void frames(int n, double dt = 0.25) { engine->advanceFrames(n, dt); }
};

TEST_F(TweenTest, FadeUsesOutQuadByDefaultAndStartsCountingNextFrame) {
  auto* group = item->add<CanvasGroup>();
  int completed = 0;
  DOFade(group, 0, 1)->OnComplete([&] { ++completed; });
  std::vector<float> seen;
  for (int i = 0; i < 5; ++i) {
    frame(0.25);
    seen.push_back(group->alpha);
  }
  // Fading from 1 to 0 with OutQuad leaves (1 - t) squared: t = 0.25 gives 0.5625 and t = 0.5
  // gives 0.25. The leading 1 is the starting frame.
  const std::vector<float> want{1, 0.5625f, 0.25f, 0.0625f, 0};
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(seen[i], want[i], kTol) << i;
  EXPECT_EQ(completed, 1);
  // Further frames must not complete the tween a second time.
  frames(4);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(engine->tweens().count(), 0u);
}

TEST_F(TweenTest, DelayTakesTheStartValueWhenTheDelayEnds) {
  auto* g = item->add<Tinted>();
  g->color = {1, 0, 0, 1};
  DOColor(g, {0, 0, 1, 1}, 1)->SetDelay(0.5f)->SetEase(Ease::Linear);
  frame(0.25);
  g->color = {0, 1, 0, 1};  // changed during the delay: becomes the start
  frames(2);                // delay over
  EXPECT_NEAR(g->color.g, 1, kTol);
  frames(2);
  // Halfway from green to blue. A start value taken at creation would have been red, and green
  // would read 0 here.
  EXPECT_NEAR(g->color.g, 0.5f, kTol);
  EXPECT_NEAR(g->color.b, 0.5f, kTol);
  frames(2);
  EXPECT_NEAR(g->color.b, 1, kTol);
}

TEST_F(TweenTest, KillStopsWhereItIsCompleteJumpsToTheEnd) {
  auto* bar = item->add<Bar>();
  int completes = 0, kills = 0;
  auto t = DOFillAmount(bar, 1, 1)->SetEase(Ease::Linear)->OnComplete([&] { ++completes; })->OnKill([&] {
    ++kills;
  });
  frames(3);  // 0.5
  // Kill without completing runs OnKill but not OnComplete, and leaves the fill at its current
  // value.
  t->Kill();
  frames(4);
  EXPECT_NEAR(bar->fill, 0.5f, kTol);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(t->IsActive());

  bar->fill = 0;
  DOFillAmount(bar, 1, 1)->OnComplete([&] { ++completes; });
  frames(2);
  // The true argument finishes the tween first: the fill jumps to 1 and OnComplete runs. The
  // return value is the number of tweens affected.
  EXPECT_EQ(DOKill(bar, true), 1);
  EXPECT_NEAR(bar->fill, 1, kTol);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(IsTweening(bar));
}

TEST_F(TweenTest, KillAndCompleteEveryTweenOfATargetOnly) {
  Element* other = root->AddChild("Other");
  DOAnchorPos(item, {100, 0}, 1);
  DOScale(item, 2, 1);
  DOScale(other, 3, 1);
  frames(2);
  EXPECT_TRUE(IsTweening(item));
  // Both the move and the scale on item are finished, and the tween on other keeps running.
  EXPECT_EQ(DOComplete(item), 2);
  EXPECT_NEAR(item->rt.anchoredPosition.x, 100, kTol);
  EXPECT_NEAR(item->rt.localScale.x, 2, kTol);
  EXPECT_FALSE(IsTweening(item));
  EXPECT_TRUE(IsTweening(other));
  const float otherScale = other->rt.localScale.x;
  EXPECT_EQ(DOKill(other), 1);
  frames(2);
  EXPECT_FLOAT_EQ(other->rt.localScale.x, otherScale);
}

TEST_F(TweenTest, MovesInWorldAndLocalSpace) {
  item->setAnchors({0, 0}, {0, 0}).setPivot({0, 0});
  DOMove(item, {300, 500}, 1);
  frames(5);
  EXPECT_NEAR(item->position().x, 300, kTol);
  EXPECT_NEAR(item->position().y, 500, kTol);
  DOLocalMove(item, {0, 0}, 0.5f)->SetEase(Ease::Linear);
  // Four frames give 0.75 s, more than the 0.5 s the move needs.
  frames(4);
  EXPECT_NEAR(item->localPosition().x, 0, kTol);
}

struct RotCase {
  float from, to;
  RotateMode mode;
  float midway;  // halfway, linear
};

class Rotation : public TweenTest, public ::testing::WithParamInterface<RotCase> {};

TEST_P(Rotation, FastTakesTheShortWayBeyond360TurnsFully) {
  const auto c = GetParam();
  item->rt.localRotation = c.from;
  DORotate(item, c.to, 1, c.mode)->SetEase(Ease::Linear);
  frames(3);
  EXPECT_NEAR(item->rt.localRotation, c.midway, kTol);
}

// Fast reduces the turn to the shorter arc: 350 to 10 is +20, so halfway is 360, and 10 to 350 is
// -20, so halfway is 0. A full 360 is no turn at all. FastBeyond360 takes the difference as given,
// so 0 to -720 passes -360. Angles are not wrapped back into one turn.
INSTANTIATE_TEST_SUITE_P(Modes, Rotation,
                         ::testing::Values(RotCase{350, 10, RotateMode::Fast, 360},
                                           RotCase{10, 350, RotateMode::Fast, 0},
                                           RotCase{0, 360, RotateMode::Fast, 0},
                                           RotCase{0, 360, RotateMode::FastBeyond360, 180},
                                           RotCase{0, -720, RotateMode::FastBeyond360, -360}));

TEST_F(TweenTest, EndlessIncrementalRotationKeepsTurning) {
  DORotate(item, -360, 1, RotateMode::FastBeyond360)
      ->SetEase(Ease::Linear)
      ->SetLoops(-1, LoopType::Incremental);
  frames(11);  // 2.5 s
  // Each loop continues from where the last one ended: two full turns make -720, and half a turn
  // adds -180.
  EXPECT_NEAR(item->rt.localRotation, -900, 1e-2);
  DOKill(item);
}

TEST_F(TweenTest, RestartAndYoyoLoops) {
  DOAnchorPos(item, {100, 0}, 1)->SetEase(Ease::Linear)->SetLoops(2, LoopType::Restart);
  frames(6);  // 1.25 s: second loop, a quarter in
  EXPECT_NEAR(item->rt.anchoredPosition.x, 25, kTol);
  frames(4);
  EXPECT_NEAR(item->rt.anchoredPosition.x, 100, kTol);
  EXPECT_FALSE(IsTweening(item));

  // The first tween left x at 100. Without this reset the next one would have no distance to
  // cover.
  item->rt.anchoredPosition = {};
  int done = 0;
  DOAnchorPos(item, {100, 0}, 1)->SetEase(Ease::Linear)->SetLoops(2, LoopType::Yoyo)->OnComplete([&] {
    ++done;
  });
  frames(6);
  // The second yoyo loop runs backwards, so a quarter into it x is 100 - 25.
  EXPECT_NEAR(item->rt.anchoredPosition.x, 75, kTol);
  frames(4);
  EXPECT_NEAR(item->rt.anchoredPosition.x, 0, kTol);
  // OnComplete belongs to the tween as a whole and does not run once per loop.
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, PunchShakesAndReturnsToTheStart) {
  item->rt.localScale = {1, 1};
  DOPunchScale(item, {0.5f, 0.5f}, 1, 1, 1);  // one swing: out and back
  frame(0.25);
  engine->advanceFrames(2, 0.25);
  EXPECT_NEAR(item->rt.localScale.x, 1 + 0.5f * 1 * 0.5f, kTol);  // peak of sin, half decayed
  engine->advanceFrames(2, 0.25);
  EXPECT_NEAR(item->rt.localScale.x, 1, kTol);

  // Both extremes start at 0, the resting angle. Fifty frames of 0.025 s outlast the 1 s punch, so
  // every swing is sampled.
  float minRot = 0, maxRot = 0;
  DOPunchRotation(item, 30, 1, 4, 0.5f);
  for (int i = 0; i < 50; ++i) {
    frame(0.025);
    minRot = std::min(minRot, item->rt.localRotation);
    maxRot = std::max(maxRot, item->rt.localRotation);
  }
  frames(1);
  EXPECT_GT(maxRot, 10);
  EXPECT_LT(minRot, -3);       // swings to the other side...
  EXPECT_GT(minRot, -maxRot);  // ...but less, with elasticity 0.5
  EXPECT_NEAR(item->rt.localRotation, 0, kTol);

  DOPunchRotation(item, 30, 1, 4, 0);
  minRot = 0;
  for (int i = 0; i < 50; ++i) {
    frame(0.025);
    minRot = std::min(minRot, item->rt.localRotation);
  }
  EXPECT_GE(minRot, 0);  // no elasticity: never past the start
}

TEST_F(TweenTest, SequenceAppendIntervalInsertJoinAndCallbacks) {
  std::vector<std::string> events;
  auto* group = item->add<CanvasGroup>();
  auto s = NewSequence();
  // The timeline is scale and fade from 0 to 0.5, a pause until 1, the callback at 1, and the
  // second scale until 1.5. Insert places the move at 0 without shifting the rest, and its 2 s
  // length sets the total duration.
  s->Append(DOScale(item, 2, 0.5f)->SetEase(Ease::Linear))
      ->Join(DOFade(group, 0, 0.5f)->SetEase(Ease::Linear))
      ->AppendInterval(0.5f)
      ->AppendCallback([&] { events.push_back("mid"); })
      ->Append(DOScale(item, 1, 0.5f)->SetEase(Ease::Linear))
      ->Insert(0, DOAnchorPos(item, {40, 0}, 2)->SetEase(Ease::Linear))
      ->OnComplete([&] { events.push_back("done"); });
  EXPECT_FLOAT_EQ(s->Duration(), 2);
  frames(2);  // 0.25
  EXPECT_NEAR(item->rt.localScale.x, 1.5f, kTol);
  EXPECT_NEAR(group->alpha, 0.5f, kTol);
  // The inserted move has covered 0.25 of its 2 s, and 40 * 0.125 is 5.
  EXPECT_NEAR(item->rt.anchoredPosition.x, 5, kTol);
  frames(2);  // 0.75: in the interval
  EXPECT_NEAR(item->rt.localScale.x, 2, kTol);
  EXPECT_TRUE(events.empty());
  frames(2);  // 1.25: callback passed, scaling down
  EXPECT_EQ(events, (std::vector<std::string>{"mid"}));
  EXPECT_NEAR(item->rt.localScale.x, 1.5f, kTol);
  frames(4);
  EXPECT_EQ(events, (std::vector<std::string>{"mid", "done"}));
  EXPECT_NEAR(item->rt.localScale.x, 1, kTol);
  EXPECT_NEAR(item->rt.anchoredPosition.x, 40, kTol);
  EXPECT_EQ(engine->tweens().count(), 0u);
}

TEST_F(TweenTest, SequenceKillVersusComplete) {
  std::vector<std::string> events;
  // Resets the scale and builds the same 2 s sequence again, so that both ways of ending it start
  // from equal conditions.
  auto make = [&] {
    item->rt.localScale = {1, 1};
    auto s = NewSequence();
    s->Append(DOScale(item, 2, 1))
        ->AppendCallback([&] { events.push_back("cb"); })
        ->Append(DOScale(item, 3, 1));
    s->OnComplete([&] { events.push_back("done"); });
    return s;
  };
  auto a = make();
  frames(2);
  a->Kill();
  // Brings the total past the sequence's 2 s, so the callbacks would have run if it were still
  // alive.
  frames(8);
  EXPECT_TRUE(events.empty());
  EXPECT_LT(item->rt.localScale.x, 2);

  auto b = make();
  frames(2);
  b->Kill(true);
  // Completing plays the rest of the timeline in order, so the callback still to come runs before
  // OnComplete.
  EXPECT_EQ(events, (std::vector<std::string>{"cb", "done"}));
  EXPECT_NEAR(item->rt.localScale.x, 3, kTol);
}

TEST_F(TweenTest, EndlessIncrementalSequenceMovesOnward) {
  auto s = NewSequence();
  s->Append(DOAnchorPos(item, {100, 0}, 1)->SetEase(Ease::Linear))
      ->Append(DOAnchorPos(item, {100, 100}, 1)->SetEase(Ease::Linear));
  // One pass moves by (100, 100) in 2 s, and each further loop is shifted by that amount. At 3 s,
  // x has finished its part of the second loop, giving (200, 100). At 6 s three loops are done,
  // giving (300, 300).
  s->SetLoops(-1, LoopType::Incremental);
  frames(13);  // 3 s: one loop and a half
  EXPECT_NEAR(item->rt.anchoredPosition.x, 200, kTol);
  EXPECT_NEAR(item->rt.anchoredPosition.y, 100, kTol);
  frame(3);  // a long frame passes a whole loop: 6 s
  EXPECT_NEAR(item->rt.anchoredPosition.x, 300, kTol);
  EXPECT_NEAR(item->rt.anchoredPosition.y, 300, kTol);
  s->Kill();
}

TEST_F(TweenTest, RestartingSequenceRewindsItsChildren) {
  auto s = NewSequence();
  s->Append(DOScale(item, 2, 1)->SetEase(Ease::Linear))->Append(DOScale(item, 1, 1)->SetEase(Ease::Linear));
  s->SetLoops(2);
  frames(7);  // 1.5
  EXPECT_NEAR(item->rt.localScale.x, 1.5f, kTol);
  frames(4);  // 2.5: second loop, first half
  // Same value as before but on the way up: the second loop starts again at scale 1, not where the
  // first left off.
  EXPECT_NEAR(item->rt.localScale.x, 1.5f, kTol);
  frames(6);
  EXPECT_NEAR(item->rt.localScale.x, 1, kTol);
}

TEST_F(TweenTest, TweensOfADestroyedElementEndWithoutCallbacks) {
  int calls = 0;
  // Both callbacks share one counter, so 0 at the end rules out OnComplete as well as OnKill when
  // the target is destroyed.
  DOScale(item, 2, 1)->OnComplete([&] { ++calls; })->OnKill([&] { ++calls; });
  auto s = NewSequence();
  s->Append(DOAnchorPos(item, {10, 0}, 1));
  frames(2);
  Destroy(item);
  frames(8);  // a setter into the freed element would be caught by ASan
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(IsTweening(item));
}

TEST_F(TweenTest, TimeScaleAndUnscaledTweens) {
  Element* other = root->AddChild("Other");
  DOAnchorPos(item, {100, 0}, 1)->SetEase(Ease::Linear);
  DOAnchorPos(other, {100, 0}, 1)->SetEase(Ease::Linear)->SetUpdate(true);
  frame(0.25);
  Time::setTimeScale(0);
  frames(2);
  // The scaled tween spent its only moving frame on starting, so it is still at 0. SetUpdate(true)
  // makes the other follow unscaled time, and two frames bring it to 0.5 s.
  EXPECT_NEAR(item->rt.anchoredPosition.x, 0, kTol);
  EXPECT_NEAR(other->rt.anchoredPosition.x, 50, kTol);
}

TEST_F(TweenTest, DelayedCallRunsOnce) {
  int n = 0;
  DelayedCall(0.5f, [&] { ++n; });
  // Two frames count as 0.25 s, and the third reaches the 0.5 s delay.
  frames(2);
  EXPECT_EQ(n, 0);
  frames(1);
  EXPECT_EQ(n, 1);
  frames(4);
  EXPECT_EQ(n, 1);
}

}  // namespace
}  // namespace lv::test
