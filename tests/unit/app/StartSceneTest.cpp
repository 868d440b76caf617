#include "app/StartScene.h"
#include "core/GlobalData.h"
#include "platform/engine/Behaviour.h"
#include "unit/core/CoreFixture.h"

namespace lv {
namespace {

struct Marker : Behaviour {
  explicit Marker(std::vector<std::string>* log) : log_(log) {}
  void Awake() override { log_->push_back("awake:" + SceneManager::GetActiveSceneName()); }
  std::vector<std::string>* log_;
};

using StartScene = test::CoreEngineTest;

TEST_F(StartScene, WakesItsObjectsThenLoadsLoginInTheBackground) {
  std::vector<std::string> log;
  SceneManager::Register("Login", [&](Element&) { log.push_back("login built"); });
  RegisterStartScene([&](Element& root) { root.AddChild("GlobalState")->add<Marker>(&log); });
  SceneManager::LoadScene(kStartSceneName);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), kStartSceneName);
  EXPECT_EQ(log, (std::vector<std::string>{"awake:Start"}));  // woken, nothing loaded yet
  engine->advance(0.016);                                     // first run: the load is requested
  engine->advance(0.016);  // the background load happens at the start of a frame
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "Login");
  EXPECT_EQ(log.back(), "login built");
  ASSERT_NE(GlobalData::Instance(), nullptr);  // the global state came along
  EXPECT_TRUE(GlobalData::Instance()->alive());
}

TEST_F(StartScene, StaysWhenNoLoginSceneExists) {
  RegisterStartScene();
  SceneManager::LoadScene(kStartSceneName);
  engine->advanceFrames(3, 0.016);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), kStartSceneName);
}

}  // namespace
}  // namespace lv
