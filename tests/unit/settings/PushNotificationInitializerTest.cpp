// The push starter over a fake SDK: when the device's push user id is stored and when it is
// registered with the game server ("ONE_S"), once per run unless it changes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ClientAction.h"
#include "core/EventManager.h"
#include "net/Requester.h"
#include "platform/engine/Element.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/sdk/PushNotifications.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "settings/PushNotificationInitializer.h"

namespace lv {
namespace {

// A provider that records what it is told and keeps the callbacks it is given. Nothing happens by
// itself: a test plays the device by calling Report or prompt.
struct FakePush : PushProvider {
  std::vector<std::string> initialized;
  // Starts at a value other than the expected None, so the check proves that the starter set it.
  PushInFocusDisplay mode = PushInFocusDisplay::Notification;
  bool hasOpenedHandler = false;
  std::vector<std::function<void(const PushSubscriptionChange&)>> observers;
  std::function<void(bool)> prompt;

  void Initialize(const std::string& appId) override { initialized.push_back(appId); }
  bool IsInitialized() const override { return !initialized.empty(); }
  void SetNotificationOpenedHandler(std::function<void(const PushOpenedResult&)> h) override {
    hasOpenedHandler = static_cast<bool>(h);
  }
  void SetInFocusDisplaying(PushInFocusDisplay m) override { mode = m; }
  void AddSubscriptionObserver(std::function<void(const PushSubscriptionChange&)> o) override {
    observers.push_back(std::move(o));
  }
  void PromptForPushNotifications(std::function<void(bool)> answered) override {
    prompt = std::move(answered);
  }
  PushSubscriptionState GetSubscriptionState() const override { return {}; }

  // Plays a change from no id to the given one and calls the observers at once, so their effects
  // can be checked right after it returns.
  void Report(const std::string& id) {
    for (auto& o : observers) o({{"", false}, {id, true}});
  }
};

// One captured request with its three possible outcomes. The test calls one of them to play the
// server's answer, a refusal or a lost connection.
struct Sent {
  Json data;
  RequestReply reply;
  RequestError error;
  RequestLost lost;
};

struct PushStarter : ::testing::Test {
  std::unique_ptr<Engine> engine;
  FakePush* sdk = nullptr;
  PushNotificationInitializer* starter = nullptr;
  std::vector<Sent> sent;
  bool loggedIn = false;

  void SetUp() override {
    sent.clear();
    ResetAllSingletonsForTesting();
    Prefs().DeleteKey(PushNotificationInitializer::kPushUserIdKey);
    auto fake = std::make_unique<FakePush>();
    // Ownership moves to PushNotifications two lines down. The plain pointer stays usable until
    // Shutdown in TearDown.
    sdk = fake.get();
    PushNotifications::SetProvider(std::move(fake));
    auto& h = PushNotificationInitializer::hooks();
    // Replaces the way to the server, so a registration ends up in the sent list. Both hooks must
    // be set before start().
    h.request = [this](const std::string& code, Json data, RequestReply cb, RequestError err,
                       RequestLost lost) {
      EXPECT_EQ(code, "ONE_S");
      sent.push_back({std::move(data), std::move(cb), std::move(err), std::move(lost)});
    };
    // Reads the flag at each call, so a test can sign the player in half-way through.
    h.isLoggedIn = [this] { return loggedIn; };
  }
  void TearDown() override {
    // The engine goes first, then the provider. The hooks are cleared as well because they capture
    // this fixture, which is gone after the test.
    engine.reset();
    PushNotifications::Shutdown();
    PushNotificationInitializer::hooks() = {};
    Prefs().DeleteKey(PushNotificationInitializer::kPushUserIdKey);
  }
  void start() {
    engine = std::make_unique<Engine>(EngineOptions{.clock = std::make_shared<SteppedClock>()});
    ASSERT_TRUE(engine->start());
    SceneManager::Register("A", [](Element&) {});
    SceneManager::LoadScene("A");
    // The fixture never adds the starter itself, it only fetches the instance that exists once the
    // engine runs and a scene is loaded.
    starter = PushNotificationInitializer::Instance();
    engine->advance(0.02);
  }
  // Fires the event on which the starter checks whether an id still has to be registered.
  void fillPlayer() { EventManager::TriggerEvent(ClientAction::UPDATE_TOP_PANEL().Value); }
  // at() throws if that request was never made, instead of reading past the end.
  void confirm(size_t i) { sent.at(i).reply(Json{{"data", Json::object()}}); }
};

TEST_F(PushStarter, StartsTheSdkWithTheAppIdAndLeavesInFrontNotificationsToTheGame) {
  start();
  ASSERT_FALSE(sdk->initialized.empty());
  EXPECT_EQ(sdk->initialized.back(), CurrentSettings().pushAppId);
  EXPECT_EQ(sdk->mode, PushInFocusDisplay::None);
  EXPECT_TRUE(sdk->hasOpenedHandler);
  EXPECT_EQ(sdk->observers.size(), 1u);
}

TEST_F(PushStarter, AStoredIdIsRegisteredOncePerRunAfterTheSignIn) {
  // Stored before start(), as an earlier run would have left it.
  Prefs().SetString(PushNotificationInitializer::kPushUserIdKey, "keptFromTheLastRun0123456789abcd");
  start();
  fillPlayer();
  EXPECT_TRUE(sent.empty()) << "no player yet";
  loggedIn = true;
  fillPlayer();
  fillPlayer();  // a second fill while the first registration is on its way
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].data, (Json{{"onesignal", "keptFromTheLastRun0123456789abcd"}}));
  // The flag turns true only with the server's answer. The second fill sent nothing although it
  // was still false, so a request on its way also holds back another.
  EXPECT_FALSE(starter->isPushIDSent);
  confirm(0);
  EXPECT_TRUE(starter->isPushIDSent);
  fillPlayer();
  starter->CheckIfPushIDSent();
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(PushStarter, ARegistrationRefusedOrLostIsTriedAgainAtTheNextFill) {
  const std::pair<const char*, std::function<void(Sent&)>> cases[] = {
      {"refused", [](Sent& s) { s.error("This push id cannot be used."); }},
      {"answer lost with the connection", [](Sent& s) { s.lost(); }},
  };
  for (const auto& [name, outcome] : cases) {
    SCOPED_TRACE(name);
    // The framework has already run SetUp once, so each case takes that world down and builds a
    // new one. The last one built is left for the framework's own TearDown.
    TearDown();
    SetUp();
    Prefs().SetString(PushNotificationInitializer::kPushUserIdKey, "someDeviceTopic0123456789abcdefg");
    loggedIn = true;
    start();
    fillPlayer();
    ASSERT_EQ(sent.size(), 1u);
    outcome(sent[0]);
    EXPECT_FALSE(starter->isPushIDSent);
    // Neither outcome sends anything by itself. The next fill makes the second request.
    fillPlayer();
    EXPECT_EQ(sent.size(), 2u);
  }
}

TEST_F(PushStarter, ASubscriptionChangeStoresTheIdAndRegistersItForASignedInPlayer) {
  struct Case {
    const char* name;
    bool loggedIn;
    const char* confirmedBefore;  // id the server confirmed earlier in the run, or null
    const char* reported;
    bool sends;
  };
  const Case cases[] = {
      {"signed out: stored, nothing sent", false, nullptr, "newTopicAAAAAAAAAAAAAAAAAAAAAAAA", false},
      {"signed in: sent at once", true, nullptr, "newTopicAAAAAAAAAAAAAAAAAAAAAAAA", true},
      {"an empty id is never sent", true, nullptr, "", false},
      {"the id already confirmed: nothing new", true, "sameTopicBBBBBBBBBBBBBBBBBBBBBBB",
       "sameTopicBBBBBBBBBBBBBBBBBBBBBBB", false},
      {"another id after a confirmation: sent again", true, "oldTopicCCCCCCCCCCCCCCCCCCCCCCCC",
       "newTopicDDDDDDDDDDDDDDDDDDDDDDDD", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // SetUp does not reset this flag, so each case has to set it or it would keep the value of the
    // case before.
    loggedIn = c.loggedIn;
    start();
    if (c.confirmedBefore) {
      sdk->Report(c.confirmedBefore);
      ASSERT_EQ(sent.size(), 1u);
      confirm(0);
      // Drops the first registration so that the count below covers only the second report. In the
      // last case the old id is sent and confirmed, then the new one must give exactly one more
      // request.
      sent.clear();
    }
    sdk->Report(c.reported);
    // The id is stored in every case, also when it is empty or the player is signed out. Only the
    // sending depends on the case.
    EXPECT_EQ(PushNotificationInitializer::StoredPushId(), c.reported);
    ASSERT_EQ(sent.size(), c.sends ? 1u : 0u);
    if (c.sends) {
      EXPECT_EQ(sent[0].data["onesignal"], c.reported);
    }
  }
}

TEST_F(PushStarter, ThePermissionPromptsAnswerRegistersASignedInPlayer) {
  // The prompt's answer is only a yes or no, so the id to register has to come from the store.
  Prefs().SetString(PushNotificationInitializer::kPushUserIdKey, "promptTopic0123456789abcdefghijk");
  start();
  starter->activate();
  ASSERT_TRUE(sdk->prompt);
  // Signed in only after the prompt was opened, so the sign-in has to be looked up when the answer
  // comes.
  loggedIn = true;
  sdk->prompt(true);
  EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
}  // namespace lv
