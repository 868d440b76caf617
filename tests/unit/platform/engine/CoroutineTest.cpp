/*
 * Checks in which frame, and in which order within a frame, suspended coroutines resume, and what
 * ends them early. Runner's coroutines log marks tagged with the frame number, and the tests step
 * the engine by hand and compare the log, so an early, late or doubled resume shows up. The count
 * is 0 until the first stepped frame, which is 1. The last tests end coroutines from outside,
 * through the element or StopCoroutine.
 */
#include <gtest/gtest.h>

#include "platform/engine/Coroutine.h"
#include "unit/platform/engine/Fixture.h"

namespace lv::test {
namespace {

struct Runner : Behaviour {
  std::vector<std::string> marks;
  bool flag = false;
  void mark(const std::string& m) { marks.push_back(m + "@" + std::to_string(Time::frameCount())); }

  CoroutineTask Seconds(float s) {
    mark("start");
    co_await Wait::Seconds(s);
    mark("done");
  }
  CoroutineTask Realtime(float s) {
    co_await Wait::Realtime(s);
    mark("real");
  }
  CoroutineTask Frames() {
    co_await Wait::NextFrame();
    mark("next");
    co_await Wait::NextFrame();
    mark("next");
  }
  CoroutineTask UntilFlag() {
    co_await Wait::Until([this] { return flag; });
    mark("flag");
  }
  CoroutineTask Child() {
    co_await Wait::NextFrame();
    mark("child");
  }
  CoroutineTask Parent() {
    co_await Child();
    mark("parent");
  }
  CoroutineTask Forever() {
    for (;;) {
      co_await Wait::NextFrame();
      mark("tick");
    }
  }
};

struct SecondsCase {
  float wait;
  double frame;
  int resumeFrame;  // the first frame whose time reaches the wait
};

class WaitSeconds : public EngineTest, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(WaitSeconds, ResumesInTheFirstFrameThatReachesIt) {
  const auto c = GetParam();
  Runner* r = nullptr;
  scene("S", [&](Element& root) { r = root.add<Runner>(); });
  // The body runs up to its first co_await before a frame is stepped, hence start@0.
  r->StartCoroutine(r->Seconds(c.wait));
  // Three frames more than needed, so a slightly late resume shows as a wrong frame number and not
  // just as a missing mark.
  engine->advanceFrames(c.resumeFrame + 3, c.frame);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"start@0", "done@" + std::to_string(c.resumeFrame)}));
}

// With 0.3 s frames the time is 0.9 after frame 3 and 1.2 after frame 4, so a 1 s wait ends in
// frame 4. Sixty frames of 1/60 must count as a full second despite rounding in the sum, and a
// wait of 0 still costs one frame.
INSTANTIATE_TEST_SUITE_P(FrameLengths, WaitSeconds,
                         ::testing::Values(SecondsCase{1.0f, 0.1, 10}, SecondsCase{1.0f, 0.3, 4},
                                           SecondsCase{1.0f, 1.0 / 60, 60}, SecondsCase{0.5f, 2.0, 1},
                                           SecondsCase{0.0f, 0.1, 1}));

TEST_F(EngineTest, ScaledAndRealtimeWaitsDifferUnderTimeScale) {
  Runner* r = nullptr;
  scene("S", [&](Element& root) { r = root.add<Runner>(); });
  // Each 0.25 s frame now adds 0.125 s of scaled time: the realtime wait reaches 1 s in frame 4,
  // the scaled one in frame 8.
  Time::setTimeScale(0.5f);
  r->StartCoroutine(r->Seconds(1));
  r->StartCoroutine(r->Realtime(1));
  engine->advanceFrames(4, 0.25);
  engine->advanceFrames(4, 0.25);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"start@0", "real@4", "done@8"}));
}

TEST_F(EngineTest, NextFrameUntilAndNestedTasks) {
  Runner* r = nullptr;
  scene("S", [&](Element& root) { r = root.add<Runner>(); });
  frame();
  r->StartCoroutine(r->Frames());
  r->StartCoroutine(r->UntilFlag());
  // Parent goes on in the same frame in which Child finishes, so both marks carry frame 2.
  r->StartCoroutine(r->Parent());
  frame();
  frame();
  r->flag = true;
  frame();
  EXPECT_EQ(r->marks, (std::vector<std::string>{"next@2", "child@2", "parent@2", "next@3", "flag@4"}));
}

TEST_F(EngineTest, FixedAndEndOfFrameWaits) {
  struct Fixed : Behaviour {
    std::vector<std::string> order;
    void FixedUpdate() override { order.push_back("FixedUpdate"); }
    void LateUpdate() override { order.push_back("LateUpdate"); }
    CoroutineTask Run() {
      co_await Wait::FixedUpdate();
      order.push_back("fixed-wait");
      co_await Wait::EndOfFrame();
      order.push_back("end-of-frame");
    }
  };
  Fixed* f = nullptr;
  scene("S", [&](Element& root) { f = root.add<Fixed>(); });
  frame(0.01);
  // Drops what the first frame logged, so the expected order covers the second frame alone.
  f->order.clear();
  f->StartCoroutine(f->Run());
  frame(0.01);  // t = 0.02: one tick
  EXPECT_EQ(f->order, (std::vector<std::string>{"FixedUpdate", "fixed-wait", "LateUpdate", "end-of-frame"}));
}

TEST_F(EngineTest, CoroutinesStopOnDeactivationAndDestroyButNotOnDisable) {
  Runner* r = nullptr;
  scene("S", [&](Element& root) { r = root.AddChild("R")->add<Runner>(); });
  r->StartCoroutine(r->Forever());
  frame();
  r->setEnabled(false);
  frame();
  EXPECT_EQ(r->marks.size(), 2u) << "disabling the behaviour alone keeps it running";
  r->setEnabled(true);
  r->element()->SetActive(false);
  frame();
  EXPECT_EQ(r->marks.size(), 2u);
  EXPECT_EQ(r->runningCoroutines(), 0u);
  r->element()->SetActive(true);  // does not restart
  frame();
  EXPECT_EQ(r->marks.size(), 2u);
  EXPECT_EQ(r->StartCoroutine(r->Forever()) != nullptr, true);
  r->element()->SetActive(false);
  EXPECT_EQ(r->StartCoroutine(r->Forever()), nullptr) << "refused on an inactive element";
  r->element()->SetActive(true);
  // A coroutine must be live at the moment of Destroy; the one started earlier ended with the
  // deactivation.
  r->StartCoroutine(r->Forever());
  Weak<Runner> weak(r);
  Destroy(r->element());
  frame();
  frame();  // a coroutine of a freed behaviour would be resumed here (ASan)
  EXPECT_FALSE(weak);
}

TEST_F(EngineTest, StopCoroutineStopsOnlyThatOne) {
  Runner* r = nullptr;
  scene("S", [&](Element& root) { r = root.add<Runner>(); });
  Coroutine* a = r->StartCoroutine(r->Forever());
  r->StartCoroutine(r->Frames());
  // Stopped before its first resume, so no tick is logged, while Frames runs on to its end.
  r->StopCoroutine(a);
  engine->advanceFrames(3, 0.1);
  EXPECT_EQ(r->marks, (std::vector<std::string>{"next@1", "next@2"}));
}

}  // namespace
}  // namespace lv::test
