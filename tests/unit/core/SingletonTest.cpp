/*
 * Checks how long single services live: created on demand or taken from a scene, kept or lost
 * across scene loads, and unavailable after the engine quits until another engine starts. Removal
 * of objects takes effect by the end of a frame, so the tests advance the engine before looking at
 * the outcome. The last test covers the event bus, itself such a service, when a listener's owner
 * has been destroyed.
 */
#include "core/EventManager.h"
#include "core/Singleton.h"
#include "unit/core/CoreFixture.h"

namespace lv {
namespace {

class Service : public Singleton<Service> {
 public:
  // Counts OnAwake calls per object, so the test can show that the surviving instance was woken
  // just once.
  int awakes = 0;
  void OnAwake() override { ++awakes; }
};

using SingletonTest = test::CoreEngineTest;

TEST_F(SingletonTest, CreatesANamedObjectThatSurvivesSceneLoads) {
  Load("A", [](Element&) {});
  // The scene is empty, so this request creates the service on an element of its own, named after
  // the type with a suffix.
  EventManager* bus = EventManager::Instance();
  ASSERT_NE(bus, nullptr);
  EXPECT_EQ(bus->element()->name(), "EventManager (Singleton)");
  EXPECT_EQ(EventManager::Instance(), bus);
  Load("B", [](Element&) {});
  engine->advance(0.1);
  EXPECT_EQ(EventManager::Instance(), bus);
  EXPECT_TRUE(bus->alive());
}

TEST_F(SingletonTest, TakesTheOneFoundInTheSceneAndADuplicateRemovesItself) {
  Service* first = nullptr;
  Element* root = Load("A", [&](Element& r) { first = r.AddChild("Services")->add<Service>(); });
  ASSERT_EQ(Service::Instance(), first);
  Element* second = root->AddChild("More");
  // The duplicate is freed with its element during the next frame, so the test keeps no pointer to
  // the component and looks the element up by name afterwards.
  second->add<Service>();
  engine->advance(0.1);
  EXPECT_EQ(Service::Instance(), first);
  EXPECT_EQ(root->find("More"), nullptr);  // removed at the end of the frame
  EXPECT_EQ(first->awakes, 1);
  EXPECT_FALSE(Service::ShuttingDown());  // a duplicate going away does not end the service
}

TEST_F(SingletonTest, NoneAfterTheSceneInstanceIsDestroyed) {
  Load("A", [&](Element& r) { r.AddChild("Services")->add<Service>(); });
  ASSERT_NE(Service::Instance(), nullptr);
  // An instance placed in a scene goes away with that scene, unlike one created on demand. Later
  // requests return null and do not create a replacement.
  Load("B", [](Element&) {});
  engine->advance(0.1);
  // The capture has to exist before the request whose warning it counts.
  test::LogCapture capture;
  EXPECT_EQ(Service::Instance(), nullptr);
  EXPECT_EQ(capture.Count("[Singleton] Instance 'Service' already destroyed. Returning null."), 1);
}

TEST_F(SingletonTest, NoneAfterQuitWithOneWarningPerRequest) {
  Load("A", [](Element&) {});
  ASSERT_NE(EventManager::Instance(), nullptr);
  int calls = 0;
  EventManager::StartListening("S_QUIT", EventListener(&calls, "k", [&] { ++calls; }));
  // Quitting comes after the listener is registered, so a trigger that still reached it would
  // raise calls above zero.
  engine->shutdown();
  test::LogCapture capture;
  EXPECT_EQ(EventManager::Instance(), nullptr);
  EXPECT_EQ(EventManager::Instance(), nullptr);
  EXPECT_EQ(capture.Count("[Singleton] Instance 'EventManager' already destroyed. Returning null."), 2);
  // The static operations of the bus quietly do nothing.
  EventManager::TriggerEvent("S_QUIT");
  EventManager::StopListening("S_QUIT", EventListener(&calls, "k", {}));
  EXPECT_EQ(calls, 0);
}

TEST_F(SingletonTest, SingleInstanceKeepsTheFirstLiveOne) {
  struct Screen : Behaviour {
    // Claiming in Awake lets the first screen, S1, register. S2 finds the place taken and is
    // removed with its element.
    void Awake() override { SingleInstance<Screen>::Claim(this); }
  };
  Screen* first = nullptr;
  Element* root = Load("A", [&](Element& r) {
    first = r.AddChild("S1")->add<Screen>();
    r.AddChild("S2")->add<Screen>();
  });
  engine->advance(0.1);
  EXPECT_EQ(SingleInstance<Screen>::Get(), first);
  EXPECT_EQ(root->find("S2"), nullptr);
  // A new scene's screen registers itself once the old one is gone.
  Screen* next = nullptr;
  Load("B", [&](Element& r) { next = r.AddChild("S1")->add<Screen>(); });
  engine->advance(0.1);
  EXPECT_EQ(SingleInstance<Screen>::Get(), next);
}

TEST_F(SingletonTest, ALaterEngineIsANewRun) {
  ASSERT_NE(EventManager::Instance(), nullptr);
  // The old engine must be gone before the new one is built, so that the new start ends the state
  // in which requests return null.
  engine.reset();  // quits: the service is gone for this run
  EngineOptions o;
  o.clock = clock;
  engine = std::make_unique<Engine>(std::move(o));
  ASSERT_TRUE(engine->start());
  EventManager* bus = EventManager::Instance();
  ASSERT_NE(bus, nullptr);
  EXPECT_TRUE(bus->alive());
}

struct Listener : Behaviour {
  int calls = 0;
  void OnMsg() { ++calls; }
};

TEST_F(SingletonTest, ListenerOfADestroyedBehaviourIsNotCalled) {
  Listener* gone = nullptr;
  Load("A", [&](Element& r) { gone = r.AddChild("Chat")->add<Listener>(); });
  // The listener is tied to the behaviour, which lets the bus notice that its owner has died.
  EventManager::StartListening("S_MSG", EventListener::Of(gone, &Listener::OnMsg));
  EventManager::TriggerEvent("S_MSG");
  EXPECT_EQ(gone->calls, 1);
  Load("B", [](Element&) {});
  engine->advance(0.1);                    // the chat screen is freed without having stopped listening
  EventManager::TriggerEvent("S_MSG", 1);  // must not touch freed memory (ASan)
  // The entry is skipped when triggered but not taken off the list, so the count is still 1. The
  // test does not read gone here, because it points to freed memory.
  EXPECT_EQ(EventManager::ListenerCount("S_MSG"), 1u);
}

}  // namespace
}  // namespace lv
