// An engine on a stepped clock with every single-instance registration forgotten, so each
// test starts as a fresh run.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "support/TempDir.h"

namespace lv::test {

// A folder for one test under the tests' temporary root, emptied first.
inline std::filesystem::path TestFolder(const std::string& name) {
  auto dir = TestTmpRoot() / "core" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Turns the client log on into a file for the lifetime of the capture.
struct LogCapture {
  std::filesystem::path file =
      TestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()) / "log.txt";
  LogCapture() { log::Init(log::LogOptions{true, file.string(), "debug"}); }
  ~LogCapture() { log::Init(log::LogOptions{}); }
  std::string Text() const {
    log::Flush();
    return files::ReadFile(file).value_or("");
  }
  int Count(const std::string& text) const {
    const std::string s = Text();
    int n = 0;
    for (auto pos = s.find(text); pos != std::string::npos; pos = s.find(text, pos + 1)) ++n;
    return n;
  }
};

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
