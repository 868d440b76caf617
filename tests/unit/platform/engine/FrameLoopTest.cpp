// Frames on demand: when the loop wants its next frame (from timers, waits, tweens and
// behaviours), and the real loop on the real clock: it sleeps while nothing is due, a post from
// another thread wakes it at once (data on a socket it watches wakes it too, but runs nothing),
// and frames that are due follow at the target rate, no faster.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "Fixture.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Tween.h"

namespace lv::test {
namespace {

constexpr double kNever = FrameDemand::kNever;

// A behaviour that does what a case asks in Start.
class Starter : public Behaviour {
 public:
  explicit Starter(std::function<void(Starter&)> f) : f_(std::move(f)) {}
  void Start() override { f_(*this); }
  // Waits again and again, so the wait is still there whenever the test looks.
  CoroutineTask Waiting(std::function<WaitAwaiter()> wait) {
    for (;;) co_await wait();
  }
  CoroutineTask WaitingOnce(float seconds) { co_await Wait::Seconds(seconds); }

 private:
  std::function<void(Starter&)> f_;
};

class Animator : public Behaviour {
 public:
  void Update() override {}
};

class QuietUpdater : public Behaviour {
 public:
  void Update() override {}
  bool NeedsEveryFrame() const override { return false; }
};

class Ticker : public Behaviour {
 public:
  void FixedUpdate() override {}
};

TEST_F(EngineTest, TheNextFrameIsDueWhenTheEarliestThingWaitingNeedsIt) {
  struct Case {
    const char* what;
    float timeScale;
    std::function<void(Element&)> build;
    double due;  // seconds after the frame that set it up (0.1 s long)
  } cases[] = {
      {"nothing", 1, [](Element&) {}, kNever},
      {"a timer", 1, [](Element& r) { r.add<Starter>([](Starter& s) { s.Invoke("t", 2, [] {}); }); }, 2},
      {"a repeating timer", 1,
       [](Element& r) { r.add<Starter>([](Starter& s) { s.InvokeRepeating("t", 0.5f, 1, [] {}); }); }, 0.5},
      {"a scaled timer at half speed", 0.5f,
       [](Element& r) { r.add<Starter>([](Starter& s) { s.Invoke("t", 1, [] {}); }); }, 2},
      {"a scaled timer while time stands still", 0,
       [](Element& r) { r.add<Starter>([](Starter& s) { s.Invoke("t", 1, [] {}); }); }, kNever},
      {"Wait::Seconds", 1,
       [](Element& r) {
         r.add<Starter>([](Starter& s) { s.StartCoroutine(s.Waiting([] { return Wait::Seconds(1.5f); })); });
       },
       1.5},
      {"Wait::Realtime at half speed", 0.5f,
       [](Element& r) {
         r.add<Starter>([](Starter& s) { s.StartCoroutine(s.Waiting([] { return Wait::Realtime(1); })); });
       },
       1},
      {"Wait::NextFrame", 1,
       [](Element& r) {
         r.add<Starter>([](Starter& s) { s.StartCoroutine(s.Waiting([] { return Wait::NextFrame(); })); });
       },
       0},
      {"Wait::Until", 1,
       [](Element& r) {
         r.add<Starter>([](Starter& s) {
           s.StartCoroutine(s.Waiting([] { return Wait::Until([] { return false; }); }));
         });
       },
       0},
      {"Wait::UntilWoken", 1,
       [](Element& r) {
         r.add<Starter>([](Starter& s) {
           s.StartCoroutine(s.Waiting([] { return Wait::UntilWoken([] { return false; }); }));
         });
       },
       kNever},
      {"Wait::FixedUpdate", 1,
       [](Element& r) {
         r.add<Starter>([](Starter& s) { s.StartCoroutine(s.Waiting([] { return Wait::FixedUpdate(); })); });
       },
       0.02},
      {"a behaviour with FixedUpdate", 1, [](Element& r) { r.add<Ticker>(); }, 0.02},
      {"a behaviour that animates in Update", 1, [](Element& r) { r.add<Animator>(); }, 0},
      {"an animating behaviour that is disabled", 1, [](Element& r) { r.add<Animator>()->setEnabled(false); },
       kNever},
      {"a behaviour whose Update only reacts", 1, [](Element& r) { r.add<QuietUpdater>(); }, kNever},
      {"a playing tween", 1, [](Element& r) { DOScale(&r, 2, 1); }, 0},
      {"a paused tween", 1, [](Element& r) { DOScale(&r, 2, 1)->Pause(); }, kNever},
      {"a delayed call", 1, [](Element&) { DelayedCall(3, [] {}); }, 3},
      {"a delayed call on unscaled time at half speed", 0.5f,
       [](Element&) {
         DelayedCall(
             3, [] {}, true);
       },
       3},
      {"a task posted on the main thread", 1,
       [](Element& r) { r.add<Starter>([](Starter&) { RunOnMainThread([] {}); }); }, 0},
      {"a frame asked for (before the frame)", 1, [](Element&) { Engine::current()->RequestFrame(0.7); },
       0.6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Time::setTimeScale(c.timeScale);
    scene("S", c.build);
    frame(0.1);  // Start runs; tweens and delayed calls start counting
    if (c.due == 0) {
      EXPECT_EQ(engine->secondsUntilNextFrame(), 0);
    } else if (c.due >= kNever) {
      EXPECT_GE(engine->secondsUntilNextFrame(), kNever);
    } else {
      EXPECT_NEAR(engine->secondsUntilNextFrame(), c.due, 1e-6);
    }
    MainThreadQueue::instance().clear();
  }
}

TEST_F(EngineTest, AFrameAskedForIsForgottenOnceItRan) {
  scene("S", [](Element&) {});
  frame(0.1);
  engine->RequestFrame(0.5);
  EXPECT_NEAR(engine->secondsUntilNextFrame(), 0.5, 1e-9);
  frame(0.2);
  EXPECT_NEAR(engine->secondsUntilNextFrame(), 0.3, 1e-9) << "not reached yet";
  frame(0.3);
  EXPECT_GE(engine->secondsUntilNextFrame(), kNever);
}

TEST_F(EngineTest, AWaitThatEndedNoLongerHoldsTheLoop) {
  Starter* s = nullptr;
  scene("S", [&](Element& r) {
    s = r.add<Starter>([](Starter& self) { self.StartCoroutine(self.WaitingOnce(0.25f)); });
  });
  frame(0.1);
  EXPECT_NEAR(engine->secondsUntilNextFrame(), 0.25, 1e-6);
  engine->advanceFor(0.3, 0.05);
  EXPECT_EQ(s->runningCoroutines(), 0u);
  EXPECT_GE(engine->secondsUntilNextFrame(), kNever);
}

// The loop on the real clock with the null backend.
struct RealLoop : ::testing::Test {
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    EngineOptions o;
    o.targetFrameRate = 50;
    engine = std::make_unique<Engine>(std::move(o));
    // A lost wake-up must fail the test, not hang it.
    SceneManager::Register("S", [this](Element& root) {
      root.add<Starter>([this](Starter& s) {
        s.Invoke("failsafe", 20, [this] {
          failsafe = true;
          Application::Quit(3);
        });
      });
    });
    SceneManager::LoadScene("S");
  }
  void TearDown() override { engine.reset(); }
  bool failsafe = false;
};

TEST_F(RealLoop, SleepsWhileNothingIsDueAndAPostFromAnotherThreadWakesItAtOnce) {
  std::int64_t framesBeforePost = -1;
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RunOnMainThread([&] {
      framesBeforePost = Time::frameCount();  // runs between frames, as soon as it is posted
      Application::Quit(0);
    });
  });
  const int code = engine->run();
  poster.join();
  EXPECT_FALSE(failsafe) << "the post did not wake the loop";
  EXPECT_EQ(code, 0);
  // The first frames start the scene; then nothing is due for 300 ms (15 frames at 50 per s).
  EXPECT_GE(framesBeforePost, 1);
  EXPECT_LE(framesBeforePost, 3);
}

// A socket the loop reads itself: its data makes the sleeping loop call readNow on the main
// thread, and what readNow posts runs at once, before any frame; a call that posts nothing
// wakes no frame either.
TEST_F(RealLoop, ASocketTheLoopReadsItselfRunsWhatItsReaderPostsAtOnce) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0);
  const auto mainId = std::this_thread::get_id();
  std::vector<char> ran;
  int calls = 0;
  bool offMain = false;
  std::int64_t framesAtPost = -1;
  MainThreadQueue::instance().watch(fds[0], [&] {
    ++calls;
    offMain = offMain || std::this_thread::get_id() != mainId;
    char byte = 0;
    while (read(fds[0], &byte, 1) == 1) {
      if (byte == 0) continue;  // a ping: nothing to run
      RunOnMainThread([&, byte] {
        if (framesAtPost < 0) framesAtPost = Time::frameCount();
        ran.push_back(byte);
        if (byte == 'b') Application::Quit(0);
      });
    }
  });
  std::thread peer([&] {
    const char ping = 0, reply[2] = {'a', 'b'};
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(write(fds[1], &ping, 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(write(fds[1], reply, 2), 2);
  });
  const int code = engine->run();
  peer.join();
  MainThreadQueue::instance().unwatch(fds[0]);
  close(fds[0]);
  close(fds[1]);
  EXPECT_FALSE(failsafe) << "the reader's post did not wake the loop";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ran, (std::vector<char>{'a', 'b'}));
  EXPECT_GE(calls, 2);
  EXPECT_FALSE(offMain) << "readNow ran on another thread";
  // The first frames start the scene; the ping woke no frame, and the posts ran between frames.
  EXPECT_GE(framesAtPost, 1);
  EXPECT_LE(framesAtPost, 3);
}

TEST_F(RealLoop, DataOnAWatchedSocketRunsNothingButThePostThatFollowsRunsOnceInOrder) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  MainThreadQueue::instance().watch(fds[0]);
  std::vector<int> ran;
  std::int64_t framesAtFirstPost = -1;
  std::thread reader([&] {
    const char byte = 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(write(fds[1], &byte, 1), 1);  // readiness without a post (a ping, say)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(write(fds[1], &byte, 1), 1);  // a reply: its post follows at once
    RunOnMainThread([&] {
      framesAtFirstPost = Time::frameCount();
      ran.push_back(1);
    });
    RunOnMainThread([&] {
      ran.push_back(2);
      Application::Quit(0);
    });
  });
  const int code = engine->run();
  reader.join();
  MainThreadQueue::instance().unwatch(fds[0]);
  close(fds[0]);
  close(fds[1]);
  EXPECT_FALSE(failsafe) << "the post did not wake the loop";
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  // The first frames start the scene; the socket's data alone woke no frame.
  EXPECT_GE(framesAtFirstPost, 1);
  EXPECT_LE(framesAtFirstPost, 3);
}

TEST_F(RealLoop, FramesThatAreDueFollowAtTheTargetRateAndNoFaster) {
  DOScale(engine->sceneRoot(), 2, 10);  // animates throughout
  const auto start = std::chrono::steady_clock::now();
  engine->sceneRoot()->add<Starter>([](Starter& s) { s.Invoke("stop", 0.4f, [] { Application::Quit(0); }); });
  engine->run();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(failsafe);
  // At most one frame per 20 ms (plus the first); a busy loop would run thousands.
  EXPECT_LE(Time::frameCount(), static_cast<std::int64_t>(seconds * 50) + 2);
  EXPECT_GE(Time::frameCount(), 3) << "an animation keeps frames coming";
}

}  // namespace
}  // namespace lv::test
