/*
 * Steps the engine with chosen frame lengths and checks the clock, the number of fixed ticks, and
 * the named timers started by Invoke and InvokeRepeating. Scaled time drives both ticks and
 * timers, so exact frame lengths decide what is due in which frame.
 */
#include <gtest/gtest.h>

#include "unit/platform/engine/Fixture.h"

namespace lv::test {
namespace {

struct FixedCase {
  double frame;
  int frames;
  int expectedTicks;
};

class FixedTicks : public EngineTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedTicks, ArePacedByTheClock) {
  const auto c = GetParam();
  Recorder* r = nullptr;
  scene("S", [&](Element& root) { r = root.add<Recorder>(&log, "r"); });
  engine->advanceFrames(c.frames, c.frame);
  // The recorder counts fixed ticks even though it was added without per-frame logging.
  EXPECT_EQ(r->fixedCount, c.expectedTicks);
}

// With a 0.02 s tick, 8 frames of 0.005 s make 0.04 s and 2 ticks, and 60 frames of 1/60 s make 1
// s and 50 ticks. A 2 s frame would hold 100 ticks without the cap.
INSTANTIATE_TEST_SUITE_P(FrameLengths, FixedTicks,
                         ::testing::Values(FixedCase{0.005, 8, 2},   // none in most short frames
                                           FixedCase{0.02, 10, 10},  // one per frame
                                           FixedCase{1.0 / 60, 60, 50},
                                           FixedCase{0.1, 3, 15},  // several per long frame
                                           FixedCase{0.3, 1, 15},
                                           FixedCase{2.0, 1, 17}));  // capped by maximumDeltaTime

TEST_F(EngineTest, TimeValuesFollowTimeScale) {
  struct Probe : Behaviour {
    std::vector<float> fixedDeltas;
    float fixedTimeSeen = -1;
    // During a fixed tick the clock reports the tick's own step and time, not those of the frame.
    void FixedUpdate() override {
      fixedDeltas.push_back(Time::deltaTime());
      fixedTimeSeen = Time::time();
    }
  };
  Probe* p = nullptr;
  scene("S", [&](Element& root) { p = root.add<Probe>(); });
  frame(0.5);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f);
  EXPECT_FLOAT_EQ(Time::time(), 0.5f);
  EXPECT_EQ(Time::frameCount(), 1);
  // Half speed turns the next 0.5 s frame into 0.25 s of scaled time: 0.5 + 0.25 = 0.75, while
  // unscaled time reaches 1.0.
  Time::setTimeScale(0.5f);
  frame(0.5);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.25f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.5f);
  EXPECT_FLOAT_EQ(Time::time(), 0.75f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.0f);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0, 1e-9);
  ASSERT_FALSE(p->fixedDeltas.empty());
  EXPECT_FLOAT_EQ(p->fixedDeltas.back(), 0.02f);
  // The last multiple of 0.02 that fits into 0.75 s.
  EXPECT_NEAR(p->fixedTimeSeen, 0.74f, 1e-4);
  const auto ticks = p->fixedDeltas.size();
  Time::setTimeScale(0);
  frame(1);
  EXPECT_EQ(p->fixedDeltas.size(), ticks) << "no fixed ticks while time stands still";
  EXPECT_FLOAT_EQ(Time::time(), 0.75f);
}

struct Timed : Behaviour {
  std::vector<std::string> calls;
};

TEST_F(EngineTest, InvokeFiresOnceAfterItsDelayAndCanBeCancelled) {
  Timed* t = nullptr;
  scene("S", [&](Element& root) { t = root.add<Timed>(); });
  t->Invoke("a", 1.0f, [t] { t->calls.push_back("a@" + std::to_string(Time::time())); });
  t->Invoke("b", 1.0f, [t] { t->calls.push_back("b"); });
  EXPECT_TRUE(t->IsInvoking("a"));
  EXPECT_TRUE(t->IsInvoking());
  t->CancelInvoke("b");
  EXPECT_FALSE(t->IsInvoking("b"));
  // Nine frames end at 0.9 s, and the tenth reaches the 1 s delay.
  engine->advanceFrames(9, 0.1);
  EXPECT_TRUE(t->calls.empty());
  frame(0.1);
  ASSERT_EQ(t->calls.size(), 1u);
  // Only the prefix is compared, so a small rounding error above 1 in the summed time does not
  // matter.
  EXPECT_EQ(t->calls[0].substr(0, 4), "a@1.");
  EXPECT_FALSE(t->IsInvoking());
  engine->advanceFrames(20, 0.1);
  EXPECT_EQ(t->calls.size(), 1u);
}

TEST_F(EngineTest, InvokeRepeatingCatchesUpInALongFrameAndStopsOnCancel) {
  Timed* t = nullptr;
  scene("S", [&](Element& root) { t = root.add<Timed>(); });
  int n = 0;
  t->InvokeRepeating("tick", 0.5f, 1.0f, [&] { ++n; });
  frame(0.4);
  EXPECT_EQ(n, 0);
  frame(0.1);  // t = 0.5
  EXPECT_EQ(n, 1);
  frame(3.2);  // t = 3.7: due at 1.5, 2.5, 3.5
  EXPECT_EQ(n, 4);
  t->CancelInvoke();
  frame(5);
  EXPECT_EQ(n, 4);
  EXPECT_FALSE(t->IsInvoking("tick"));
}

TEST_F(EngineTest, TimersFireInDueOrderAndSurviveDeactivationButNotDestruction) {
  Timed* t = nullptr;
  Timed* other = nullptr;
  scene("S", [&](Element& root) {
    t = root.AddChild("T")->add<Timed>();
    other = root.AddChild("O")->add<Timed>();
  });
  std::vector<std::string> order;
  t->Invoke("late", 0.3f, [&] { order.push_back("late"); });
  other->Invoke("early", 0.1f, [&] { order.push_back("early"); });
  t->InvokeRepeating("rep", 0.2f, 0.2f, [&] { order.push_back("rep"); });
  t->element()->SetActive(false);
  frame(0.45);
  // All four fall due within one 0.45 s frame, at 0.1, 0.2, 0.3 and 0.4 s. They run by due time
  // across both owners, and t's timers fire although its element is inactive.
  EXPECT_EQ(order, (std::vector<std::string>{"early", "rep", "late", "rep"}));
  Destroy(t->element());
  frame(0.01);  // destroyed at the end of this frame; nothing due in it
  order.clear();
  // The repeating timer would next be due at 0.6 s, well inside this frame, had it outlived its
  // owner.
  frame(1);
  EXPECT_TRUE(order.empty());
}

TEST_F(EngineTest, ZeroDelayInvokeFromATimerWaitsForTheNextFrame) {
  Timed* t = nullptr;
  scene("S", [&](Element& root) { t = root.add<Timed>(); });
  int n = 0;
  // A std::function is needed because the callback names itself. It is captured by reference, so
  // it must outlive the timers. If a zero delay could fire in the same pass, this would loop
  // without end.
  std::function<void()> again = [&] {
    ++n;
    t->Invoke("again", 0, again);
  };
  t->Invoke("again", 0, again);
  frame();
  EXPECT_EQ(n, 1);
  frame();
  EXPECT_EQ(n, 2);
}

}  // namespace
}  // namespace lv::test
