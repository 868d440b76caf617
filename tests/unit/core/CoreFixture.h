// An engine on a stepped clock with every single-instance registration forgotten, so each
// test starts as a fresh run.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

namespace lv::test {

struct CoreEngineTest : ::testing::Test {
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine;

  void SetUp() override {
    ResetAllSingletonsForTesting();
    EngineOptions o;
    o.clock = clock;
    engine = std::make_unique<Engine>(std::move(o));
    ASSERT_TRUE(engine->start());
  }
  void TearDown() override {
    engine.reset();
    ResetAllSingletonsForTesting();
  }
  // Registers and loads a scene built by fn; returns its root.
  Element* Load(const std::string& name, std::function<void(Element&)> fn) {
    SceneManager::Register(name, std::move(fn));
    SceneManager::LoadScene(name);
    return SceneManager::sceneRoot();
  }
};

}  // namespace lv::test
