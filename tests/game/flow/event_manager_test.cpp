/*
 * Tests the static events of EventManager: small components subscribe, a static raise function is
 * called, and the handlers leave their marks in a shared journal, in counters or in the engine's
 * log. The event lists are static and outlive the engine that a test creates, so whatever a test
 * subscribes by hand it also has to take off again. The listeners that subscribe in OnEnable and
 * unsubscribe in OnDisable leave the list with their scene. The last test reaches the same raises
 * by name, through the registered operations.
 */
#include "game/flow/event_manager.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/scene/operations.h"
#include "game/register.h"

namespace {

using game::EventManager;

// Names of the objects whose handler ran, in call order. The tests share it, so the fixture's
// constructor empties it before each one.
std::vector<std::string> g_journal;

// Subscribes while enabled, as the game's components do.
struct TestListener : engine::Component {
  STICKSTACK_COMPONENT(TestListener)
  void OnEnable() override { EventManager::OnSceneStart.Subscribe(this, &TestListener::OnSceneStart); }
  void OnDisable() override { EventManager::OnSceneStart.Unsubscribe(this, &TestListener::OnSceneStart); }
  void OnSceneStart() {
    g_journal.push_back(Object().Name());
    // Disabling the others runs their OnDisable, which unsubscribes them while the raise that
    // called this handler is still under way.
    if (removeOthersWhenCalled)
      for (TestListener* other : removeOthersWhenCalled->FindAll<TestListener>())
        if (other != this) other->SetEnabled(false);
  }
  // Null for a listener that only records itself. Set to a scene, it makes this listener disable
  // the other listeners found there.
  engine::Scene* removeOthersWhenCalled = nullptr;
};

// Does not subscribe itself, unlike the other components here. A test can therefore subscribe it
// twice, or destroy it while it is still on the list.
struct TestHitCounter : engine::Component {
  STICKSTACK_COMPONENT(TestHitCounter)
  int armyId = 0;
  // `seen` counts each delivery, `acted` only those meant for this army.
  int acted = 0, seen = 0;
  void OnHit(char16_t c, int index, int id) {
    ++seen;
    // The event goes to all subscribers and the receiver filters by id: with armyId 9, a hit for
    // id 9 raises both counters, a hit for id 3 only `seen`.
    if (id == armyId && c == u'T' && index == 0) ++acted;
  }
};

struct TestStartCounter : engine::Component {
  STICKSTACK_COMPONENT(TestStartCounter)
  int starts = 0;
  void OnEnable() override { EventManager::StartGame.Subscribe(this, &TestStartCounter::OnStartGame); }
  void OnDisable() override { EventManager::StartGame.Unsubscribe(this, &TestStartCounter::OnStartGame); }
  void OnStartGame() { ++starts; }
};

// Writes to the log instead of the journal, so that its line can be ordered against the one the
// raise itself logs.
struct TestLogOnStart : engine::Component {
  STICKSTACK_COMPONENT(TestLogOnStart)
  void OnEnable() override { EventManager::OnSceneStart.Subscribe(this, &TestLogOnStart::Handler); }
  void OnDisable() override { EventManager::OnSceneStart.Unsubscribe(this, &TestLogOnStart::Handler); }
  void Handler() { engine::GetLog().Info("handler"); }
};

class EventManagerTest : public ::testing::Test {
 protected:
  EventManagerTest() : engine_(Options()) { g_journal.clear(); }
  // Called from the initialiser list before engine_ is constructed, so it is static and depends on
  // no member.
  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.contentDir = "";
    o.echoLog = false;
    return o;
  }
  engine::Engine engine_;
};

TEST_F(EventManagerTest, SceneStartWithoutSubscribersOnlyLogs) {
  EventManager::OnSceneStartEvent();
  EXPECT_EQ(engine_.log.Count("event debug"), 1u);
  EXPECT_TRUE(g_journal.empty());
}

TEST_F(EventManagerTest, SceneStartLogsOnceAfterEveryHandler) {
  engine::Scene& s = engine_.NewEmptyScene();
  s.CreateObject("a")->AddComponent<TestListener>();
  s.CreateObject("b")->AddComponent<TestListener>();
  s.CreateObject("c")->AddComponent<TestLogOnStart>();
  EventManager::OnSceneStartEvent();
  EXPECT_EQ(g_journal, (std::vector<std::string>{"a", "b"}));  // subscription order
  auto& log = engine_.log.Entries();
  // Fatal if wrong, because the checks below index the first two entries.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].text, "handler");
  EXPECT_EQ(log[1].text, "event debug");
}

TEST_F(EventManagerTest, HandlerRemovedDuringRaiseRunsInThatRaiseOnly) {
  engine::Scene& s = engine_.NewEmptyScene();
  // "first" subscribed earlier, so it disables "second" before that one's turn. The raise must
  // still call "second", and only the next raise leaves it out.
  s.CreateObject("first")->AddComponent<TestListener>()->removeOthersWhenCalled = &s;
  s.CreateObject("second")->AddComponent<TestListener>();
  EventManager::OnSceneStartEvent();
  EXPECT_EQ(g_journal, (std::vector<std::string>{"first", "second"}));
  g_journal.clear();
  EventManager::OnSceneStartEvent();
  EXPECT_EQ(g_journal, (std::vector<std::string>{"first"}));
}

TEST_F(EventManagerTest, DoubleSubscriptionRunsTwiceAndOneRemovalLeavesOne) {
  engine::Scene& s = engine_.NewEmptyScene();
  auto* counter = s.CreateObject("army")->AddComponent<TestHitCounter>();
  counter->armyId = 7;
  // Taken as the baseline for the last check, so that the test does not depend on what else is on
  // the static list.
  const size_t before = EventManager::StickmanHit.Count();
  EventManager::StickmanHit.Subscribe(counter, &TestHitCounter::OnHit);
  EventManager::StickmanHit.Subscribe(counter, &TestHitCounter::OnHit);
  EventManager::StickmanHitEvent(u'T', 0, 7);
  // One raise, two entries for the same receiver and method, so two calls.
  EXPECT_EQ(counter->acted, 2);
  EventManager::StickmanHit.Unsubscribe(counter, &TestHitCounter::OnHit);
  EventManager::StickmanHitEvent(u'T', 0, 7);
  // One entry is left after a single removal: 2 + 1 = 3.
  EXPECT_EQ(counter->acted, 3);
  EventManager::StickmanHit.Unsubscribe(counter, &TestHitCounter::OnHit);
  EventManager::StickmanHit.Unsubscribe(counter, &TestHitCounter::OnHit);  // not subscribed: no effect
  EXPECT_EQ(EventManager::StickmanHit.Count(), before);
}

TEST_F(EventManagerTest, RemovingFromAnEmptyListLeavesItEmpty) {
  engine::Scene& s = engine_.NewEmptyScene();
  auto* counter = s.CreateObject("army")->AddComponent<TestHitCounter>();
  ASSERT_EQ(EventManager::OnPrepareEndLevel.Count(), 0u);
  // A local event, so its list has certainly never held an entry.
  game::GameEvent<char16_t, int, int> empty;
  empty.Unsubscribe(counter, &TestHitCounter::OnHit);
  EXPECT_EQ(empty.Count(), 0u);
}

TEST_F(EventManagerTest, HitReachesEveryArmyAndOnlyTheOwnerActs) {
  engine::Scene& s = engine_.NewEmptyScene();
  std::vector<TestHitCounter*> armies;
  // None of the ids equals a subscription position (0, 1, 2), so a mix-up of index and id would
  // show.
  for (int id : {3, 9, 12}) {
    auto* a = s.CreateObject("army")->AddComponent<TestHitCounter>();
    a->armyId = id;
    EventManager::StickmanHit.Subscribe(a, &TestHitCounter::OnHit);
    armies.push_back(a);
  }
  EventManager::StickmanHitEvent(u'T', 0, 9);
  for (auto* a : armies) {
    EXPECT_EQ(a->seen, 1);
    EXPECT_EQ(a->acted, a->armyId == 9 ? 1 : 0);
    EventManager::StickmanHit.Unsubscribe(a, &TestHitCounter::OnHit);
  }
}

TEST_F(EventManagerTest, AfterASceneChangeOnlyTheNewScenesHandlersRemain) {
  engine::Scene& first = engine_.NewEmptyScene("first");
  first.CreateObject("old1")->AddComponent<TestListener>();
  first.CreateObject("old2")->AddComponent<TestListener>();
  EXPECT_EQ(EventManager::OnSceneStart.Count(), 2u);
  // Nothing here unsubscribes the old listeners; the change of scene has to do it, and the count
  // below drops from 2 to the new one alone.
  engine::Scene& second = engine_.NewEmptyScene("second");
  second.CreateObject("new")->AddComponent<TestListener>();
  EXPECT_EQ(EventManager::OnSceneStart.Count(), 1u);
  EventManager::OnSceneStartEvent();
  EXPECT_EQ(g_journal, (std::vector<std::string>{"new"}));
}

TEST_F(EventManagerTest, AReceiverDestroyedWithoutRemovingItselfIsSkipped) {
  engine::Scene& s = engine_.NewEmptyScene();
  auto* counter = s.CreateObject("army")->AddComponent<TestHitCounter>();
  counter->armyId = 1;
  EventManager::StickmanHit.Subscribe(counter, &TestHitCounter::OnHit);
  s.Destroy(&counter->Object());
  // Completes the destruction without running a frame, so the raise below meets an entry whose
  // receiver is gone.
  s.FlushDestroyed();
  EventManager::StickmanHitEvent(u'T', 0, 1);  // must not reach freed memory
  game::GameEvent<char16_t, int, int>& ev = EventManager::StickmanHit;
  // The raise skips the dead receiver but does not prune it, so its entry still counts.
  EXPECT_EQ(ev.Count(), 1u);
  // Clean the static list for the other tests: the stale entry can be removed by its key.
  ev.Unsubscribe(counter, &TestHitCounter::OnHit);
  EXPECT_EQ(ev.Count(), 0u);
}

// Input scripts and recordings reach the raises by name, through the game's registration, as they
// reach any component's operations.
TEST_F(EventManagerTest, TheRaisesWithoutArgumentsAreCallableByName) {
  // Has to come before the calls by name, which look the operations up in what is registered here.
  game::RegisterAll();
  engine::Scene& s = engine_.NewEmptyScene();
  auto* counter = s.CreateObject("counter")->AddComponent<TestStartCounter>();
  std::string reason;
  EXPECT_TRUE(engine::CallOperation(&s, "EventManager.StartGameEvent", reason)) << reason;
  EXPECT_EQ(counter->starts, 1);
  EXPECT_TRUE(engine::CallOperation(&s, "EventManager.OnSceneStartEvent", reason)) << reason;
  // The raise logs this line itself, so the call by name ran the real function.
  EXPECT_EQ(engine_.log.Count("event debug"), 1u);
  for (const char* raise : {"OnWinEvent", "OnLoseEvent", "SpawnEndLevelCoins"})
    EXPECT_NE(engine::FindStaticOperation("EventManager", raise), nullptr) << raise;
  // A raise that takes arguments cannot be called without them.
  EXPECT_FALSE(engine::CallOperation(&s, "EventManager.NotifyUIEvent", reason));
  EXPECT_EQ(reason, "EventManager has no operation \"NotifyUIEvent\" without arguments");
}

}  // namespace
