#include <gtest/gtest.h>

#include "engine/engine.h"

namespace {

std::vector<std::string> g_events;

struct TestLateComponent : engine::Component {
  STICKSTACK_COMPONENT(TestLateComponent)
  void OnEnable() override { g_events.push_back("late:enable"); }
  void OnDisable() override { g_events.push_back("late:disable"); }
  void OnDestroy() override { g_events.push_back("late:destroy"); }
};

// Adds a component to its own object as it is disabled, and makes a new object as it is destroyed.
struct TestSpawnerComponent : engine::Component {
  STICKSTACK_COMPONENT(TestSpawnerComponent)
  void OnDisable() override { Object().AddComponent<TestLateComponent>(); }
  void OnDestroy() override { GetScene().CreateObject("made late")->AddComponent<TestLateComponent>(); }
};

class Teardown : public ::testing::Test {
 protected:
  Teardown() { g_events.clear(); }
  static engine::EngineOptions Quiet() {
    engine::EngineOptions o;
    o.contentDir = "";
    o.echoLog = false;
    return o;
  }
  engine::Engine engine_{Quiet()};
};

TEST_F(Teardown, WhatHooksAddWhileASceneGoesIsDisabledAndDestroyedToo) {
  engine::Scene& s = engine_.NewEmptyScene();
  s.CreateObject("spawner")->AddComponent<TestSpawnerComponent>();
  engine_.NewEmptyScene("next");  // tears the first one down
  const auto count = [](const std::string& e) { return std::count(g_events.begin(), g_events.end(), e); };
  EXPECT_EQ(count("late:enable"), 2);
  EXPECT_EQ(count("late:disable"), 2);
  EXPECT_EQ(count("late:destroy"), 2);
}

TEST_F(Teardown, AComponentAddedToAnObjectBeingDestroyedGoesWithIt) {
  engine::Scene& s = engine_.NewEmptyScene();
  engine::SceneObject* o = s.CreateObject("spawner");
  o->AddComponent<TestSpawnerComponent>();
  engine::Ref<engine::SceneObject> ref(o);
  s.Destroy(o);
  s.FlushDestroyed();
  EXPECT_FALSE(ref);
  const auto count = [](const std::string& e) { return std::count(g_events.begin(), g_events.end(), e); };
  EXPECT_EQ(count("late:disable"), 1);  // the one added to the dying object
  EXPECT_EQ(count("late:destroy"), 1);
  EXPECT_NE(s.Find("made late"), nullptr);  // made by OnDestroy: a live object of the scene
}

}  // namespace
