// Shared helpers for the engine tests: an engine on a stepped clock and a behaviour that
// records its lifecycle calls.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

namespace lv::test {

using Log = std::vector<std::string>;

// Writes "tag:event" lines into a log owned by the caller, which must outlive the behaviour, since
// OnDisable and OnDestroy write to it too. The per-frame calls are logged only on request, so
// lifecycle expectations stay independent of the number of frames.
class Recorder : public Behaviour {
 public:
  Recorder(Log* log, std::string tag, bool frameEvents = false)
      : log_(log), tag_(std::move(tag)), frames_(frameEvents) {}
  void Awake() override { note("Awake"); }
  void OnEnable() override { note("OnEnable"); }
  void Start() override { note("Start"); }
  void Update() override {
    if (frames_) note("Update");
  }
  void FixedUpdate() override {
    // Counted even when frame events are not logged.
    ++fixedCount;
    if (frames_) note("FixedUpdate");
  }
  void LateUpdate() override {
    if (frames_) note("LateUpdate");
  }
  void OnDisable() override { note("OnDisable"); }
  void OnDestroy() override { note("OnDestroy"); }
  void OnApplicationPause(bool p) override { note(p ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { note("Quit"); }
  int fixedCount = 0;

 private:
  void note(const char* what) { log_->push_back(tag_ + ":" + what); }
  Log* log_;
  std::string tag_;
  bool frames_;
};

struct EngineTest : ::testing::Test {
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine;
  Log log;
  void SetUp() override {
    EngineOptions o;
    o.clock = clock;
    engine = std::make_unique<Engine>(std::move(o));
  }
  // Ends the engine while log still exists. Members are destroyed in reverse order, so without
  // this log would go first, and a Recorder noting its end would write to a dead vector.
  void TearDown() override { engine.reset(); }
  // Loads a scene built by fn and returns its root.
  Element& scene(const std::string& name, SceneBuilder fn) {
    SceneManager::Register(name, std::move(fn));
    SceneManager::LoadScene(name);
    // Relies on LoadScene having built the scene by the time it returns.
    return *SceneManager::sceneRoot();
  }
  void frame(double dt = 1.0 / 60) { engine->advance(dt); }
  // Leaves the log empty, so the next comparison sees new entries only.
  Log take() { return std::exchange(log, {}); }
};

}  // namespace lv::test
