// Hooks of a type declared with a higher execution order run after the others of their phase,
// whatever the order the components were created in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

std::vector<std::string>* g_calls = nullptr;

struct Early : engine::Component {
  STICKSTACK_COMPONENT(Early)
  void LateUpdate() override { g_calls->push_back(Object().Name()); }
};

struct Late : engine::Component {
  STICKSTACK_COMPONENT(Late)
  void LateUpdate() override { g_calls->push_back(Object().Name()); }
  static void Reflect(engine::TypeBuilder<Late>& b) { b.ExecutionOrder(100); }
};

// Adds an Early component during its own late hook, to show that a list changed mid-loop is put
// back in order for the next frame and nobody runs twice.
struct Spawner : engine::Component {
  STICKSTACK_COMPONENT(Spawner)
  bool done = false;
  void LateUpdate() override {
    g_calls->push_back(Object().Name());
    if (done) return;
    done = true;
    GetScene().CreateObject("spawned")->AddComponent<Early>();
  }
  static void Reflect(engine::TypeBuilder<Spawner>& b) { b.ExecutionOrder(200); }
};

TEST(ExecutionOrder, HigherOrderRunsLastInItsPhaseWhateverTheCreationOrder) {
  std::vector<std::string> calls;
  g_calls = &calls;
  engine::EngineOptions o;
  o.contentDir = "";
  o.echoLog = false;
  engine::Engine e(o);
  engine::Scene& s = e.NewEmptyScene();
  s.CreateObject("spawner")->AddComponent<Spawner>();
  s.CreateObject("late")->AddComponent<Late>();
  s.CreateObject("a")->AddComponent<Early>();
  s.CreateObject("b")->AddComponent<Early>();

  e.Frame(1 / 60.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "late", "spawner"}));
  calls.clear();
  e.Frame(1 / 60.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "spawned", "late", "spawner"}));
  g_calls = nullptr;
}

}  // namespace
