// Frame time: the clock the engine reads (real, or stepped by tests) and the per-frame values
// that game code reads through Time::deltaTime() and friends.
//
// Scaled time (time, deltaTime, fixed ticks, timers, Wait::Seconds, tweens) follows timeScale;
// unscaledTime / realtimeSinceStartup / Wait::Realtime do not.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace lv {

// Seconds since an arbitrary origin; monotonic.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;
};

class RealClock : public Clock {
 public:
  RealClock() : origin_(std::chrono::steady_clock::now()) {}
  double now() const override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - origin_).count();
  }

 private:
  std::chrono::steady_clock::time_point origin_;
};

// A clock that only moves when told to; tests step frames with it.
class SteppedClock : public Clock {
 public:
  double now() const override { return now_; }
  void advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0;
};

// Values of the current frame. Readable anywhere on the main thread while an Engine exists.
class Time {
 public:
  static float deltaTime();  // fixedDeltaTime inside FixedUpdate
  static float unscaledDeltaTime();
  static float time();  // scaled seconds since start (fixedTime inside FixedUpdate)
  static float unscaledTime();
  static float fixedTime();
  static float fixedDeltaTime();
  static void setFixedDeltaTime(float seconds);
  static double realtimeSinceStartup();  // reads the clock now
  static std::int64_t frameCount();
  static float timeScale();
  static void setTimeScale(float scale);
  // Fixed ticks catch up at most this much scaled time per frame (a long stall does not
  // produce thousands of ticks). deltaTime itself is never clamped.
  static float maximumDeltaTime();
  static void setMaximumDeltaTime(float seconds);
  static bool inFixedTimeStep();
};

// What the timers, waits and tweens need next, for the frame loop's sleep.
struct FrameDemand {
  static constexpr double kNever = 1e300;
  bool everyFrame = false;   // something must run in the next frame
  bool fixedTick = false;    // something waits for the next fixed tick
  double scaled = kNever;    // earliest deadline in scaled time (Time::time)
  double unscaled = kNever;  // earliest deadline in unscaled time (Time::unscaledTime)
};

// The engine's time state (one per Engine).
struct TimeState {
  std::shared_ptr<Clock> clock;
  double startReal = 0;
  double frameStartReal = 0;
  double unscaledTime = 0;
  double unscaledDelta = 0;
  double time = 0;
  double delta = 0;
  double fixedTime = 0;
  double fixedDelta = 0.02;
  double maximumDelta = 1.0 / 3.0;
  double timeScale = 1;
  std::int64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace lv
