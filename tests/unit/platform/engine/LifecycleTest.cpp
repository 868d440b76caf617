/*
 * Runs a whole engine frame by frame and checks the order in which scenes, elements and behaviours
 * wake, start, update, disable and die. Many tests build a small tree through scene() or a
 * registered builder, attach Recorder components that append entries such as "root:Awake" to the
 * shared log, run frames, and compare the log with an exact list. take() hands over the entries so
 * far and empties the log, so a comparison covers only what happened since the previous take().
 * Destroy() acts at the end of a frame, so a Weak handle, not the raw pointer, tells afterwards
 * whether an object is gone.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/MainThread.h"
#include "platform/engine/Prefab.h"
#include "unit/platform/engine/Fixture.h"

namespace lv::test {
namespace {

TEST_F(EngineTest, SceneLoadRunsAwakeForTheWholeTreeThenStartBeforeFirstUpdate) {
  Element* child = nullptr;
  scene("S", [&](Element& root) {
    root.add<Recorder>(&log, "root", true);
    child = root.AddChild("Child");
    child->add<Recorder>(&log, "child", true);
  });
  EXPECT_EQ(take(), (Log{"root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"}));
  frame(0.01);  // shorter than a fixed tick
  EXPECT_EQ(take(), (Log{"root:Start", "child:Start", "root:Update", "child:Update", "root:LateUpdate",
                         "child:LateUpdate"}));
  // The clock now stands at 0.03, past the 0.02 tick, so one FixedUpdate pass over the tree
  // precedes Update.
  frame(0.02);
  EXPECT_EQ(take(), (Log{"root:FixedUpdate", "child:FixedUpdate", "root:Update", "child:Update",
                         "root:LateUpdate", "child:LateUpdate"}));
}

// Awake has to wait until the scene builder returns. If add() woke the component at once, "Later"
// would not exist yet and found would stay null.
TEST_F(EngineTest, AwakeSeesSiblingsBuiltAfterIt) {
  struct Finder : Behaviour {
    Element* found = nullptr;
    void Awake() override { found = element()->parent()->find("Later"); }
  };
  Finder* f = nullptr;
  scene("S", [&](Element& root) {
    f = root.AddChild("First")->add<Finder>();
    root.AddChild("Later");
  });
  ASSERT_NE(f->found, nullptr);
}

TEST_F(EngineTest, ActivationAndDeactivationOrder) {
  Element& root = scene("S", [](Element&) {});
  Element* panel = root.AddChild("Panel");
  // Deactivated before anything is added, so that both recorders are attached without waking.
  panel->SetActive(false);
  auto* p = panel->add<Recorder>(&log, "panel");
  panel->AddChild("Row")->add<Recorder>(&log, "row");
  EXPECT_TRUE(log.empty()) << "nothing wakes under an inactive element";

  panel->SetActive(true);
  EXPECT_EQ(take(), (Log{"panel:Awake", "panel:OnEnable", "row:Awake", "row:OnEnable"}));
  frame();
  EXPECT_EQ(take(), (Log{"panel:Start", "row:Start"}));

  panel->SetActive(false);
  EXPECT_EQ(take(), (Log{"panel:OnDisable", "row:OnDisable"}));
  panel->SetActive(true);  // no second Awake or Start
  frame();
  EXPECT_EQ(take(), (Log{"panel:OnEnable", "row:OnEnable"}));

  // The second call changes nothing, so only one OnDisable is logged.
  p->setEnabled(false);
  p->setEnabled(false);
  EXPECT_EQ(take(), (Log{"panel:OnDisable"}));
  root.SetActive(false);  // only the row was still enabled
  EXPECT_EQ(take(), (Log{"row:OnDisable"}));
}

// Awake depends on the element being active, while OnEnable and Start also need the behaviour's
// own enabled flag. The flag is cleared while the element is inactive, so activation yields Awake
// alone.
TEST_F(EngineTest, DisabledBehaviourAwakesButStartsOnlyWhenEnabled) {
  Element& root = scene("S", [](Element&) {});
  Element* e = root.AddChild("E");
  e->SetActive(false);
  auto* r = e->add<Recorder>(&log, "r");
  r->setEnabled(false);
  e->SetActive(true);
  frame();
  EXPECT_EQ(take(), (Log{"r:Awake"}));
  r->setEnabled(true);
  frame();
  EXPECT_EQ(take(), (Log{"r:OnEnable", "r:Start"}));
}

TEST_F(EngineTest, DestroyHappensAtTheEndOfTheFrame) {
  struct Killer : Behaviour {
    Element* victim = nullptr;
    bool victimAliveAfterDestroy = false;
    // Clearing victim after the call makes this a one-shot, and keeps later updates from using a
    // pointer that dangles once the frame ends.
    void Update() override {
      if (!victim) return;
      Destroy(victim);
      // Read right after Destroy(): the element and its child must both still be reachable within
      // the same Update.
      victimAliveAfterDestroy = victim->alive() && victim->find("Row") != nullptr;
      victim = nullptr;
    }
  };
  Element& root = scene("S", [](Element&) {});
  Element* panel = root.AddChild("Panel");
  panel->add<Recorder>(&log, "panel");
  panel->AddChild("Row")->add<Recorder>(&log, "row");
  Weak<Element> weakPanel(panel);
  auto* k = root.AddChild("Killer")->add<Killer>();
  frame();
  take();
  k->victim = panel;
  frame();
  EXPECT_TRUE(k->victimAliveAfterDestroy);
  // Teardown makes two passes over the subtree: every OnDisable first, then every OnDestroy,
  // parents before children in both.
  EXPECT_EQ(take(), (Log{"panel:OnDisable", "row:OnDisable", "panel:OnDestroy", "row:OnDestroy"}));
  EXPECT_FALSE(weakPanel);
  EXPECT_EQ(root.find("Panel"), nullptr);
}

TEST_F(EngineTest, DestroyWithADelay) {
  Element& root = scene("S", [](Element&) {});
  Element* popup = root.AddChild("Popup");
  popup->add<Recorder>(&log, "popup");
  Weak<Element> w(popup);
  Destroy(popup, 0.5f);
  // Four frames reach 0.4 s, short of the 0.5 s delay, and two more reach 0.6 s. The frame that
  // lands on 0.5 is not checked, so rounding in the summed time cannot decide the result.
  engine->advanceFrames(4, 0.1);
  EXPECT_TRUE(w);
  engine->advanceFrames(2, 0.1);
  EXPECT_FALSE(w);
  EXPECT_EQ(log.back(), "popup:OnDestroy");
}

TEST_F(EngineTest, DestroyedComponentLeavesItsElement) {
  Element& root = scene("S", [](Element&) {});
  Element* e = root.AddChild("E");
  auto* r = e->add<Recorder>(&log, "r");
  frame();
  take();
  Destroy(r);
  // Removal is deferred for components too, so lookup still finds r until the frame ends. After
  // that r may only be compared, not dereferenced.
  EXPECT_EQ(e->get<Recorder>(), r);
  frame();
  EXPECT_EQ(take(), (Log{"r:OnDisable", "r:OnDestroy"}));
  EXPECT_EQ(e->get<Recorder>(), nullptr);
  EXPECT_TRUE(e->components().empty());
}

TEST_F(EngineTest, SceneLoadTearsDownTheOldSceneAndKeepsSurvivors) {
  Element* service = nullptr;
  // The builders capture locals by reference and run at each LoadScene, so those locals must
  // outlive the last load.
  SceneManager::Register("A", [&](Element& root) {
    root.AddChild("Screen")->add<Recorder>(&log, "a");
    service = root.AddChild("Service");
    service->add<Recorder>(&log, "service");
    // Moves the service under the persistent root while the scene is still being built, which
    // takes it out of the tree that the next load tears down.
    SceneManager::DontDestroyOnLoad(service);
  });
  SceneManager::Register("B", [&](Element& root) { root.AddChild("Screen")->add<Recorder>(&log, "b"); });
  SceneManager::LoadScene("A");
  frame();
  take();
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "A");
  EXPECT_EQ(service->parent(), SceneManager::persistentRoot());

  SceneManager::LoadScene("B");
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "B");
  // Outside a frame the load completes within the call, old scene first. The service has no entry
  // here, nor a second Start below, because it was neither disabled nor woken again.
  EXPECT_EQ(take(), (Log{"a:OnDisable", "a:OnDestroy", "b:Awake", "b:OnEnable"}));
  frame();
  EXPECT_EQ(take(), (Log{"b:Start"}));
  EXPECT_TRUE(service->alive());
  EXPECT_EQ(SceneManager::Find("Service"), service);

  // An unregistered name returns false and leaves the current scene in place.
  EXPECT_FALSE(SceneManager::LoadScene("Missing"));
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "B");
}

TEST_F(EngineTest, LoadSceneAsyncHappensAtTheStartOfTheNextFrame) {
  SceneManager::Register("A", [&](Element& root) { root.add<Recorder>(&log, "a", true); });
  SceneManager::Register("B", [&](Element& root) { root.add<Recorder>(&log, "b"); });
  SceneManager::LoadScene("A");
  frame();
  take();
  auto op = SceneManager::LoadSceneAsync("B");
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "A");
  frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "B");
  // Recorder "a" also logs updates, so the lack of an "a:Update" shows that A was torn down before
  // the update pass. B arrives early enough to get its Start in the same frame.
  EXPECT_EQ(take(), (Log{"a:OnDisable", "a:OnDestroy", "b:Awake", "b:OnEnable", "b:Start"}));

  auto held = SceneManager::LoadSceneAsync("A");
  // Holds the load back over any number of frames. Once the flag is set again, the next frame
  // performs it.
  held->allowSceneActivation = false;
  frame();
  frame();
  EXPECT_FALSE(held->isDone);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "B");
  held->allowSceneActivation = true;
  frame();
  EXPECT_TRUE(held->isDone);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "A");
}

TEST_F(EngineTest, LoadSceneFromInsideUpdateIsSafe) {
  struct Loader : Behaviour {
    int updates = 0;
    void Update() override {
      ++updates;
      SceneManager::LoadScene("B");
      // Still running on a torn-down behaviour: its memory lives until the end of the frame.
      element()->setName("Gone");
    }
  };
  SceneManager::Register("A", [](Element& root) { root.add<Loader>(); });
  SceneManager::Register("B", [&](Element& root) { root.add<Recorder>(&log, "b", true); });
  SceneManager::LoadScene("A");
  frame(0.005);
  EXPECT_EQ(SceneManager::GetActiveSceneName(), "B");
  frame(0.005);
  // B arrives while the Update pass is running, so in the first frame it gets Start and LateUpdate
  // but no Update. The second frame is a normal one. Two frames of 0.005 stay below the 0.02 tick,
  // hence no FixedUpdate.
  EXPECT_EQ(take(), (Log{"b:Awake", "b:OnEnable", "b:Start", "b:LateUpdate", "b:Update", "b:LateUpdate"}));
}

TEST_F(EngineTest, PauseAndQuitReachEnabledBehaviours) {
  scene("S", [&](Element& root) {
    root.add<Recorder>(&log, "on");
    root.AddChild("Off")->add<Recorder>(&log, "off")->setEnabled(false);
  });
  frame();
  take();
  engine->inject(InputEvent{.type = InputEvent::Type::Pause});
  frame();
  // The injected Pause event waits for a frame to handle it, whereas this direct call reaches the
  // behaviours at once.
  engine->SendApplicationPause(false);
  EXPECT_EQ(take(), (Log{"on:Pause", "on:Resume"}));
  engine->inject(InputEvent{.type = InputEvent::Type::Quit});
  frame();
  EXPECT_TRUE(engine->quitRequested());
  engine->shutdown();
  // "off" was never enabled, so it gets neither Quit nor OnDisable, but it still receives
  // OnDestroy.
  EXPECT_EQ(take(), (Log{"on:Quit", "on:OnDisable", "on:OnDestroy", "off:OnDestroy"}));
}

// A reply arriving after its screen was destroyed must not touch it (ASan would report it).
TEST_F(EngineTest, DeferredCallbacksToDestroyedBehavioursDoNothing) {
  struct Screen : Behaviour {
    int replies = 0;
    void OnReply(int n) { replies += n; }
  };
  Element& root = scene("S", [](Element&) {});
  Element* e = root.AddChild("Screen");
  auto* s = e->add<Screen>();
  // Bind ties a callback to its target and drops the call once the target is gone. It accepts a
  // member function or, as below, a callable that receives the target as its first argument.
  auto bound = Bind(s, &Screen::OnReply);
  auto boundLambda = Bind(s, [](Screen* self, int n) { self->replies += 10 * n; });
  Weak<Screen> weak(s);
  bound(1);
  boundLambda(1);
  // The member function adds 1 and the lambda adds 10 * 1, giving 11.
  EXPECT_EQ(s->replies, 11);

  std::thread worker([bound]() mutable { RunOnMainThread([bound]() mutable { bound(100); }); });
  // Joining before the frame guarantees that the reply is already queued when the frame drains the
  // queue.
  worker.join();
  Destroy(e);
  frame();  // destroyed at the end of this frame; the queued reply ran first
  EXPECT_FALSE(weak);
  std::thread late([bound, boundLambda]() mutable {
    RunOnMainThread([bound, boundLambda]() mutable {
      bound(1000);
      boundLambda(1000);
    });
  });
  late.join();
  frame();  // runs the late reply against freed memory if Bind did not guard it
  EXPECT_EQ(weak.get(), nullptr);
}

TEST_F(EngineTest, MainThreadQueueRunsInOrderAtFrameStart) {
  std::vector<int> seen;
  struct Probe : Behaviour {
    std::vector<int>* seen;
    explicit Probe(std::vector<int>* s) : seen(s) {}
    void Update() override { seen->push_back(-1); }
  };
  scene("S", [&](Element& root) { root.add<Probe>(&seen); });
  frame();
  seen.clear();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &seen] {
      // Values encode thread and position: thread 2 posts 2000 to 2249, so the ranges cannot
      // overlap. Workers only enqueue; the push_back runs on the main thread, which is why seen
      // needs no lock.
      for (int i = 0; i < 250; ++i) RunOnMainThread([&seen, v = t * 1000 + i] { seen.push_back(v); });
    });
  for (auto& th : threads) th.join();
  RunOnMainThread([&] { RunOnMainThread([&] { seen.push_back(-2); }); });  // queued while draining
  frame();
  // Four threads with 250 posts each, plus the -1 from Probe. The nested post is not among them,
  // because work queued during a drain waits for the next frame.
  ASSERT_EQ(seen.size(), 1001u);
  EXPECT_EQ(seen.back(), -1) << "queue drained before Update";
  for (int t = 0; t < 4; ++t) {  // each thread's posts keep their order
    // Starts below 0 so that thread 0's first value, 0, passes the comparison. The range test
    // skips Probe's -1.
    int last = -1;
    for (int v : seen)
      if (v >= t * 1000 && v < t * 1000 + 1000) {
        EXPECT_GT(v, last);
        last = v;
      }
  }
  seen.clear();
  frame();
  EXPECT_EQ(seen, (std::vector<int>{-2, -1}));
}

TEST_F(EngineTest, InstantiateBuildsAPrefabBeforeWakingIt) {
  struct Row : Behaviour {
    Element* label = nullptr;
    void Awake() override { label = element()->find("Label"); }
  };
  // Row is added before its label on purpose: Awake finds the label only if waking waits until the
  // whole prefab is built.
  Prefab rowPrefab = [](Element& r) {
    r.add<Row>();
    r.AddChild("Label");
  };
  Element& root = scene("S", [](Element&) {});
  Element* list = root.AddChild("List");
  Element* a = Instantiate(rowPrefab, *list, "Row");
  Element* b = Instantiate(rowPrefab, *list, "Row");
  EXPECT_NE(a->get<Row>()->label, nullptr);
  // The search starts at the instance's own element, so b gets its own label and not the one under
  // a.
  EXPECT_EQ(b->get<Row>()->label, b->find("Label"));
  EXPECT_EQ(list->childCount(), 2u);
}

}  // namespace
}  // namespace lv::test
