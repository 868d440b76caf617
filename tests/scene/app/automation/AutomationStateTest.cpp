// The automation door's "state" answer with the client's scenes registered: what it carries
// about the player and the counts, and that asking makes nothing.
#include <gtest/gtest.h>

#include <memory>

#include "app/automation/Automation.h"
#include "app/scenes/LoginScene.h"
#include "core/GlobalData.h"
#include "core/Singleton.h"
#include "data/DataPlayer.h"
#include "net/SocketController.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/sdk/PushNotifications.h"
#include "platform/services/Settings.h"
#include "support/ClientWiring.h"
#include "words/Dictionary.h"

namespace lv {
namespace {

using Json = automation::Json;

struct AutomationStateTest : ::testing::Test {
  std::shared_ptr<SteppedClock> clock = std::make_shared<SteppedClock>();
  std::unique_ptr<Engine> engine;
  // Taken when the fixture is constructed, before SetUp clears the push address, so TearDown can
  // put the original settings back.
  Settings savedSettings = CurrentSettings();

  void SetUp() override {
    ResetAllSingletonsForTesting();
    // The global state starts the push SDK as it wakes: no push service for a scene test.
    Settings s = CurrentSettings();
    s.pushUrl.clear();
    SetCurrentSettings(s);
    EngineOptions o;
    o.clock = clock;
    engine = std::make_unique<Engine>(std::move(o));
    ASSERT_TRUE(engine->start());
    app::RegisterClientScenes();
    // The scene holds nothing but GlobalData, which the state answer reads the player from. One
    // frame runs before the instance is checked.
    SceneManager::Register("Boot", [](Element& root) { root.AddChild("GlobalData")->add<GlobalData>(); });
    SceneManager::LoadScene("Boot");
    engine->advance(0.02);
    ASSERT_NE(GlobalData::Instance(), nullptr);
  }
  void TearDown() override {
    // The engine goes before the singletons are reset, so what it tears down can still reach them.
    engine.reset();
    ResetAllSingletonsForTesting();
    test::ResetClientWiring();
    PushNotifications::Shutdown();
    SetCurrentSettings(savedSettings);
    // These counts are static members and outlive the engine. Without the reset a later test would
    // start with the 2, 1 and 5 set here.
    GlobalData::countDuelInviteRequests = GlobalData::countFriendshipInviteRequests = 0;
    GlobalData::countUnreadMessages = 0;
  }
};

TEST_F(AutomationStateTest, CarriesThePlayerAndTheCountsAndMakesNothing) {
  DataPlayer& me = *GlobalData::Instance()->player;
  me.pid = "p-7";
  me.pn = "Ayşe";
  me.level = 4;
  me.gold = 320;
  me.gem = 12;
  me.energy = 3;
  me.recycle = 1;
  me.letters = {"A", "Ş"};
  GlobalData::countDuelInviteRequests = 2;
  GlobalData::countFriendshipInviteRequests = 1;
  GlobalData::countUnreadMessages = 5;
  // Taken just before the question and compared afterwards: a manager created on the persistent
  // root by merely asking would raise the number.
  const size_t survivors = engine->persistentRoot()->childCount();

  // The snapshot is const, and operator[] on a const nlohmann value has no defined result for a
  // missing key. Check with contains() before reading a key that may be absent.
  const Json state = automation::CollectState();

  // Whole objects are compared, so an added or renamed field fails here too. The inner letters
  // list holds plain strings, not pairs, so nlohmann builds an array from it and not an object.
  EXPECT_EQ(state["player"], (Json{{"pid", "p-7"},
                                   {"name", "Ayşe"},
                                   {"level", 4},
                                   {"gold", 320},
                                   {"gem", 12},
                                   {"energy", 3},
                                   {"recycle", 1},
                                   {"letters", {"A", "Ş"}}}));
  EXPECT_EQ(state["counts"], (Json{{"countDuelInviteRequests", 2},
                                   {"countFriendshipInviteRequests", 1},
                                   {"countUnreadMessages", 5}}));
  EXPECT_EQ(state["scene"], "Boot");
  EXPECT_EQ(state["words"], Json::object()) << "no word list has been made";
  EXPECT_EQ(Dictionary::Existing(), nullptr) << "asking made none";
  EXPECT_EQ(engine->persistentRoot()->childCount(), survivors);

  me.pid.reset();
  // The state is collected again because the earlier snapshot still holds p-7.
  EXPECT_TRUE(automation::CollectState()["player"]["pid"].is_null()) << "signed out";
}

}  // namespace
}  // namespace lv
