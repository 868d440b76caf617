#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "core/ClientAction.h"
#include "core/EventManager.h"
#include "platform/engine/Behaviour.h"
#include "unit/core/CoreFixture.h"

namespace lv {
namespace {

// A listener object that records how often it was called.
struct Counter {
  int calls = 0;
  void Hit() { ++calls; }
  void Other() { calls += 100; }
};

TEST(EventManager, EventWithoutListenersNeverStoresAPayload) {
  EventManager::TriggerEvent("EM_NOBODY", 42);
  EXPECT_FALSE(EventManager::itemForEvent("EM_NOBODY").has_value());
  EXPECT_FALSE(EventManager::HasEvent("EM_NOBODY"));
}

TEST(EventManager, ListenersRunInOrderAndPayloadIsReplaced) {
  std::vector<int> order;
  EventManager::StartListening("EM_ORDER", EventListener(&order, "1", [&] { order.push_back(1); }));
  EventManager::StartListening("EM_ORDER", EventListener(&order, "2", [&] { order.push_back(2); }));
  EventManager::TriggerEvent("EM_ORDER", std::string("first"));
  EventManager::TriggerEvent("EM_ORDER", std::string("second"));
  EventManager::TriggerEvent("EM_ORDER");  // without a payload: the last one stays
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2, 1, 2}));
  ASSERT_NE(EventManager::itemForEvent<std::string>("EM_ORDER"), nullptr);
  EXPECT_EQ(*EventManager::itemForEvent<std::string>("EM_ORDER"), "second");
  EXPECT_EQ(EventManager::itemForEvent<int>("EM_ORDER"), nullptr);  // another type
}

TEST(EventManager, EntryOutlivesItsLastListener) {
  Counter chat, friends;
  EventManager::StartListening("EM_MSG", EventListener::Of(&chat, &Counter::Hit));
  EventManager::StartListening("EM_MSG", EventListener::Of(&friends, &Counter::Hit));
  EventManager::StopListening("EM_MSG", EventListener::Of(&chat, &Counter::Hit));
  EventManager::TriggerEvent("EM_MSG", 7);
  EXPECT_EQ(chat.calls, 0);
  EXPECT_EQ(friends.calls, 1);
  EventManager::StopListening("EM_MSG", EventListener::Of(&friends, &Counter::Hit));
  EventManager::TriggerEvent("EM_MSG", 8);
  EXPECT_EQ(friends.calls, 1);
  ASSERT_NE(EventManager::itemForEvent<int>("EM_MSG"), nullptr);
  EXPECT_EQ(*EventManager::itemForEvent<int>("EM_MSG"), 8);
}

TEST(EventManager, RemovingAnUnknownListenerChangesNothing) {
  Counter a, b;
  EventManager::StartListening("EM_KEEP", EventListener::Of(&a, &Counter::Hit));
  EventManager::StopListening("EM_KEEP", EventListener::Of(&b, &Counter::Hit));    // other object
  EventManager::StopListening("EM_KEEP", EventListener::Of(&a, &Counter::Other));  // other member
  EventManager::StopListening("EM_NEVER", EventListener::Of(&a, &Counter::Hit));   // other event
  EXPECT_EQ(EventManager::ListenerCount("EM_KEEP"), 1u);
  EXPECT_FALSE(EventManager::HasEvent("EM_NEVER"));
  EventManager::TriggerEvent("EM_KEEP");
  EXPECT_EQ(a.calls, 1);
}

TEST(EventManager, ListenerRemovedDuringDeliveryIsNotCalled) {
  Counter second;
  EventListener secondListener = EventListener::Of(&second, &Counter::Hit);
  EventManager::StartListening("EM_DISABLE", EventListener(&second, "remover", [&] {
                                 EventManager::StopListening("EM_DISABLE", secondListener);
                               }));
  EventManager::StartListening("EM_DISABLE", secondListener);
  EventManager::TriggerEvent("EM_DISABLE");
  EXPECT_EQ(second.calls, 0);
}

TEST(EventManager, ASubscriptionHearsItsEventUntilItEnds) {
  Counter c;
  {
    Subscription held = EventManager::Subscribe("EM_HELD", EventListener::Of(&c, &Counter::Hit));
    EventManager::TriggerEvent("EM_HELD");
    Subscription moved = std::move(held);  // the hold moves; the listener stays once
    EXPECT_EQ(EventManager::ListenerCount("EM_HELD"), 1u);
    EventManager::TriggerEvent("EM_HELD");
    held = EventManager::Subscribe("EM_HELD", EventListener::Of(&c, &Counter::Other));
    held = Subscription();  // a reassignment ends the hold it replaces
    EXPECT_EQ(EventManager::ListenerCount("EM_HELD"), 1u);
    moved.Stop();
    moved.Stop();  // a second Stop removes nothing more
  }
  EXPECT_EQ(EventManager::ListenerCount("EM_HELD"), 0u);
  EventManager::TriggerEvent("EM_HELD");
  EXPECT_EQ(c.calls, 2);
}

// A screen that subscribes on enable and never unsubscribes itself.
struct ForgetfulScreen : Behaviour {
  int calls = 0;
  Subscription pushes;
  void OnEnable() override {
    pushes = EventManager::Subscribe("EM_SCREEN", EventListener::Of(this, &ForgetfulScreen::Hit));
  }
  void Hit() { ++calls; }
};

using EventManagerInEngine = test::CoreEngineTest;

TEST_F(EventManagerInEngine, ADestroyedSubscriberLeavesNoSubscription) {
  ForgetfulScreen* screen = nullptr;
  Element* root = Load("Lobby", [&](Element& r) { screen = r.AddChild("Screen")->add<ForgetfulScreen>(); });
  ASSERT_NE(screen, nullptr);
  EventManager::TriggerEvent("EM_SCREEN");
  EXPECT_EQ(screen->calls, 1);
  Destroy(root->find("Screen"));
  engine->advance(0.02);
  EXPECT_EQ(EventManager::ListenerCount("EM_SCREEN"), 0u);

  // A scene change takes the screen's subscription with it too.
  Load("Lobby", [&](Element& r) { r.AddChild("Screen")->add<ForgetfulScreen>(); });
  EXPECT_EQ(EventManager::ListenerCount("EM_SCREEN"), 1u);
  Load("Other", [](Element&) {});
  engine->advance(0.02);
  EXPECT_EQ(EventManager::ListenerCount("EM_SCREEN"), 0u);
}

TEST(ClientAction, UpdateTopPanelName) {
  EXPECT_EQ(ClientAction::UPDATE_TOP_PANEL().Value, "UPDATE_TOP");
  ClientAction custom("X");
  custom.Value = "Y";
  EXPECT_EQ(static_cast<const std::string&>(custom), "Y");
}

}  // namespace
}  // namespace lv
