// A dev server and an engine on a stepped clock with an empty scene loaded, for tests of a
// platform provider that talks to the server while the engine's frames run.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "support/DevServer.h"

namespace lv::test {

struct ServerEngineTest : ::testing::Test {
  std::unique_ptr<DevServer> server;
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine;

  // Starts the server with `serverOptions`, then the engine (a caller that goes on checks
  // HasFatalFailure()).
  void StartServerAndEngine(const std::string& serverOptions) {
    server = std::make_unique<DevServer>(serverOptions);
    ASSERT_GT(server->port(), 0);
    EngineOptions o;
    o.clock = clock;
    engine = std::make_unique<Engine>(std::move(o));
    ASSERT_TRUE(engine->start());
    SceneManager::Register("Empty", [](Element&) {});
    SceneManager::LoadScene("Empty");
  }
  void StopEngineAndServer() {
    engine.reset();
    server.reset();
  }

  // Runs 20 ms frames, `pause` of real time apart, until `done` or `realSeconds` have passed.
  bool PumpUntil(const std::function<bool()>& done, double realSeconds = 10,
                 std::chrono::milliseconds pause = std::chrono::milliseconds(2)) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (std::chrono::steady_clock::now() < end) {
      engine->advance(0.02);
      if (done()) return true;
      std::this_thread::sleep_for(pause);
    }
    return false;
  }
};

}  // namespace lv::test
