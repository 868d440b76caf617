// The push layer's desktop provider against the dev server's push-notification service and a
// notification server on a session bus of the test's own: the device's topic and its record,
// the subscription reported once, messages shown only while the window is in the background,
// a notification opened, and a cut stream taken up again without losing or repeating anything.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/SceneManager.h"
#include "platform/sdk/DesktopPush.h"
#include "platform/services/Files.h"
#include "platform/services/JsonUtil.h"
#include "support/DevServer.h"
#include "support/ServerEngine.h"
#include "support/SessionBus.h"
#include "support/TempDir.h"

namespace lv::test {
namespace {

constexpr const char* kAppId = "00000000-0000-4000-8000-000000000001";

struct DesktopPushTest : ServerEngineTest {
  TempDir dir;
  bool focused = false;

  void SetUp() override { StartServerAndEngine("--seed 5 --push-keepalive 200"); }
  void TearDown() override { StopEngineAndServer(); }

  std::unique_ptr<DesktopPushProvider> Provider(const std::string& busAddress = "",
                                                double coalesceSeconds = 5) {
    DesktopPushProvider::Options o;
    o.pushUrl = server->http() + "/push/";
    o.stateFile = dir / "push" / "subscription.json";
    o.reconnectMinSeconds = 0.05;
    o.isFocused = [this] { return focused; };
    o.notifier.busAddress = busAddress;
    o.notifier.coalesceSeconds = coalesceSeconds;
    return std::make_unique<DesktopPushProvider>(o);
  }

  bool PumpUntil(const std::function<bool()>& done, double realSeconds = 10) {
    return ServerEngineTest::PumpUntil(done, realSeconds, std::chrono::milliseconds(5));
  }
  void Publish(const std::string& topic, const std::string& title, const std::string& message,
               const std::string& tag = "") {
    nlohmann::json body{{"topic", topic}, {"title", title}, {"message", message}};
    if (!tag.empty()) body["tags"] = nlohmann::json::array({tag});
    ASSERT_TRUE(server->Admin("push-message", body).contains("message"));
  }
};

TEST_F(DesktopPushTest, MakesATopicOnceAndReportsTheSubscriptionOnce) {
  std::vector<PushSubscriptionChange> changes;
  auto first = Provider();
  first->AddSubscriptionObserver([&](const PushSubscriptionChange& c) { changes.push_back(c); });
  first->Initialize(kAppId);
  const std::string topic = first->GetSubscriptionState().userId;
  EXPECT_TRUE(DesktopPushProvider::IsTopic(topic));
  EXPECT_EQ(topic.size(), 32u);
  ASSERT_TRUE(PumpUntil([&] { return !changes.empty(); }));
  EXPECT_EQ(changes[0].from.userId, topic);
  EXPECT_FALSE(changes[0].from.subscribed);
  EXPECT_TRUE(changes[0].to.subscribed);
  EXPECT_EQ(server->AdminGet("push?topic=" + topic)["subscribers"], 1);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "push" / "subscription.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "the topic is what lets anyone read the notifications";
  first->Initialize(kAppId);  // the second start-up of a run changes nothing
  first->Shutdown();
  EXPECT_TRUE(PumpUntil([&] { return server->AdminGet("push?topic=" + topic)["subscribers"] == 0; }));

  // The next run keeps the topic and has nothing to report.
  changes.clear();
  auto next = Provider();
  next->AddSubscriptionObserver([&](const PushSubscriptionChange& c) { changes.push_back(c); });
  next->Initialize(kAppId);
  EXPECT_EQ(next->GetSubscriptionState().userId, topic);
  ASSERT_TRUE(PumpUntil([&] { return next->counts().streamsOpened == 1; }));
  engine->advanceFrames(3, 0.02);
  EXPECT_TRUE(changes.empty());
  next->Shutdown();

  // Another application makes a topic of its own.
  auto other = Provider();
  other->AddSubscriptionObserver([&](const PushSubscriptionChange& c) { changes.push_back(c); });
  other->Initialize("11111111-2222-4333-8444-555555555555");
  EXPECT_NE(other->GetSubscriptionState().userId, topic);
  EXPECT_TRUE(PumpUntil([&] { return changes.size() == 1; }));
}

TEST_F(DesktopPushTest, ShowsANotificationOnlyWhileTheWindowIsInTheBackground) {
  SessionBus bus;
  ASSERT_FALSE(bus.address().empty()) << "dbus-run-session did not start";
  NotificationServer notifications(bus.address());
  ASSERT_TRUE(notifications.ready());
  auto push = Provider(bus.address());
  std::vector<PushOpenedResult> opened;
  push->SetNotificationOpenedHandler([&](const PushOpenedResult& r) { opened.push_back(r); });
  push->SetInFocusDisplaying(PushInFocusDisplay::None);
  push->Initialize(kAppId);
  const std::string topic = push->GetSubscriptionState().userId;
  ASSERT_TRUE(PumpUntil([&] { return push->counts().connected; }));

  struct Case {
    bool focused;
    PushInFocusDisplay mode;
    bool shown;
  };
  const Case cases[] = {
      {true, PushInFocusDisplay::None, false},
      {false, PushInFocusDisplay::None, true},
      {true, PushInFocusDisplay::Notification, true},
  };
  int messages = 0;
  size_t shown = 0;
  for (const Case& c : cases) {
    focused = c.focused;
    push->SetInFocusDisplaying(c.mode);
    const std::string title = "Request " + std::to_string(++messages);
    Publish(topic, title, "Player named Ayşe wants to play with you one on one.");
    ASSERT_TRUE(PumpUntil([&] { return push->counts().messages == messages; })) << title;
    if (c.shown) {
      ASSERT_TRUE(notifications.WaitFor(++shown)) << title;
      const auto n = notifications.received().back();
      EXPECT_EQ(n.summary, title);
      EXPECT_EQ(n.body, "Player named Ayşe wants to play with you one on one.");
      EXPECT_EQ(n.appName, "Lettrovex");
      EXPECT_EQ(n.actions, (std::vector<std::string>{"default", "Open"}));
    }
  }
  EXPECT_EQ(push->counts().keptInFocus, 1);
  EXPECT_TRUE(PumpUntil([&] { return push->notificationsAccepted() == 2; }));
  EXPECT_EQ(notifications.received().size(), 2u);

  // The player clicks the first notification shown ("Request 2").
  notifications.Click(notifications.received()[0].id);
  ASSERT_TRUE(PumpUntil([&] { return !opened.empty(); }));
  EXPECT_EQ(opened[0].title, "Request 2");
  push->Shutdown();
}

TEST_F(DesktopPushTest, TakesACutStreamUpAgainWithoutLosingOrRepeatingAMessage) {
  auto push = Provider();
  focused = true;  // counted, not shown: no bus needed here
  push->SetInFocusDisplaying(PushInFocusDisplay::None);
  push->Initialize(kAppId);
  const std::string topic = push->GetSubscriptionState().userId;
  ASSERT_TRUE(PumpUntil([&] { return push->counts().connected; }));
  Publish(topic, "one", "1");
  ASSERT_TRUE(PumpUntil([&] { return push->counts().messages == 1; }));

  // Cut, and a message published before the client is back.
  ASSERT_EQ(server->Admin("push-drop", {{"topic", topic}})["dropped"], 1);
  Publish(topic, "two", "2");
  ASSERT_TRUE(PumpUntil([&] { return push->counts().streamsOpened == 2 && push->counts().messages >= 2; }));
  Publish(topic, "three", "3");
  ASSERT_TRUE(PumpUntil([&] { return push->counts().messages >= 3; }));
  engine->advanceFrames(5, 0.02);
  EXPECT_EQ(push->counts().messages, 3) << "the second stream started after the last message seen";

  // The server away for a while: the provider keeps trying and comes back by itself.
  ASSERT_TRUE(server->Restart());
  Publish(topic, "four", "4");  // kept by the new server until the client subscribes
  EXPECT_TRUE(PumpUntil([&] { return push->counts().messages == 4; }, 20));
  push->Shutdown();
}

// A flood of pushes makes a handful of notifications: one per kind at once, then the rest of the
// stretch as one, the latest with their count.
TEST_F(DesktopPushTest, AFloodOfPushesIsCoalescedIntoOneNotificationPerKindWithTheCount) {
  SessionBus bus;
  ASSERT_FALSE(bus.address().empty()) << "dbus-run-session did not start";
  NotificationServer notifications(bus.address());
  ASSERT_TRUE(notifications.ready());
  auto push = Provider(bus.address(), 3.0);  // longer than the 31 publications take
  push->Initialize(kAppId);
  const std::string topic = push->GetSubscriptionState().userId;
  ASSERT_TRUE(PumpUntil([&] { return push->counts().connected; }));
  for (int i = 1; i <= 30; ++i)
    Publish(topic, "Ada " + std::to_string(i), "hi " + std::to_string(i), "message");
  Publish(topic, "Received A Duel Request", "Bora", "duel");
  ASSERT_TRUE(PumpUntil([&] { return push->counts().messages == 31; }));
  ASSERT_TRUE(notifications.WaitFor(3));
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  PumpUntil([&] { return std::chrono::steady_clock::now() >= end; }, 3);
  const auto shown = notifications.received();
  ASSERT_EQ(shown.size(), 3u);
  std::vector<std::string> titles;
  for (const auto& n : shown) titles.push_back(n.summary);
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{"(29) Ada 30", "Ada 1", "Received A Duel Request"}));
  EXPECT_EQ(shown.back().summary, "(29) Ada 30") << "the held ones come last, as one";
  EXPECT_EQ(shown.back().body, "hi 30");
  push->Shutdown();
}

// A service that opens every stream and then breaks it is not asked again at the shortest wait
// for ever: without a message (or a long time open) the wait doubles as after a refused stream.
TEST_F(DesktopPushTest, AStreamThatOpensAndThenFailsDoesNotResetTheBackoff) {
  for (const char* fault : {"close", "long-line", "deep"}) {
    auto push = Provider();
    push->Initialize(kAppId);
    const std::string topic = push->GetSubscriptionState().userId;
    ASSERT_TRUE(PumpUntil([&] { return push->counts().connected; })) << fault;
    ASSERT_TRUE(server->Admin("push-fault", {{"topic", topic}, {"fault", fault}}).value("ok", false))
        << fault;
    const int before = server->AdminGet("push?topic=" + topic)["streams"].get<int>();
    ASSERT_EQ(server->Admin("push-drop", {{"topic", topic}})["dropped"], 1) << fault;
    // Waits of 0.1, 0.2, 0.4 and 0.8 s: five streams at most in 1.5 s (thirty at 0.05 s each).
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    PumpUntil([&] { return std::chrono::steady_clock::now() >= end; }, 3);
    const int streams = server->AdminGet("push?topic=" + topic)["streams"].get<int>() - before;
    EXPECT_GE(streams, 2) << fault << ": it tries again";
    EXPECT_LE(streams, 6) << fault;
    push->Shutdown();
    ASSERT_TRUE(server->Admin("push-fault", {{"topic", topic}, {"fault", ""}}).value("ok", false));
  }
}

}  // namespace
}  // namespace lv::test
