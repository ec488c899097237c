#pragma once
// An engine on the game's shipped content with every component type registered, and scenes made
// of JSON objects, for tests of the army, its stickmen and the player's input.
//
//   ArmyScene s;
//   s.Load({ArmyObject({{"startTowerAmount", 2}})});   // the scene-start build runs
//   auto* army = s.First<game::StickmanArmy>();
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/register.h"
#include "engine/engine.h"
#include "game/army/stickman_army.h"
#include "game/flow/event_manager.h"
#include "game/stickman/stickman.h"
#include "runner/session.h"
#include "support/temp_dir.h"

namespace testing_support {

using nlohmann::json;

// An army object of `type` with its containers, rigid body, sphere and tower box, on the shipped
// stickman and crown templates. `fields` are set on the army component over these.
inline json ArmyObject(const json& fields = json::object(), const std::string& type = "StickmanArmy",
                       const std::string& name = "Army") {
  json army = {{"type", type},
               {"stickmanTemplate", "templates/stickman.json"},
               {"crownTemplate", "templates/crown.json"},
               {"groundParent", "Ground"},
               {"towerParent", "Tower"},
               {"crownParent", "Crown"},
               {"stickmenParent", "Stickmen"}};
  for (auto& [k, v] : fields.items()) army[k] = v;
  return {{"name", name},
          {"components",
           {army,
            {{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
            {{"type", "SphereCollider"}, {"isTrigger", true}}}},
          {"children",
           {{{"name", "Ground"}},
            {{"name", "Tower"}},
            {{"name", "Stickmen"}},
            {{"name", "Crown"}},
            {{"name", "TowerBox"},
             {"layer", "TowerCollider"},
             {"components",
              {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {0.6, 1, 0.3}}, {"center", {0, 0.5, 0.35}}},
               {{"type", "TowerCollision"}}}}},
            {{"name", "CrownEffect"}, {"active", false}}}}};
}

class ArmyScene {
 public:
  static constexpr float kDt = 1.0f / 60.0f;

  ArmyScene() {
    engine::EngineOptions o;
    o.contentDir = STICKSTACK_CONTENT_DIR;
    o.echoLog = false;
    o.seed = 7;
    engine_ = std::make_unique<engine::Engine>(o);
    game::RegisterAll();
  }
  ~ArmyScene() { engine_.reset(); }  // the scene goes before the folder
  ArmyScene(const ArmyScene&) = delete;
  ArmyScene& operator=(const ArmyScene&) = delete;

  // Loads a scene of `objects` and, unless asked not to, raises the scene-start event (the armies
  // build) before the first frame.
  void Load(const std::vector<json>& objects, bool sceneStart = true) {
    const std::string file = dir_.Write("scenes/Test.json", json{{"objects", json(objects)}}.dump());
    ASSERT_TRUE(engine_->LoadSceneFile(file)) << Warnings();
    if (sceneStart) game::EventManager::OnSceneStartEvent();
  }

  // Runs `n` frames of kDt.
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine_->Frame(kDt);
  }
  // Runs frames until `seconds` of game time have passed.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds / kDt + 0.5f)); }

  engine::Engine& Engine() { return *engine_; }
  engine::Scene& Scene() { return *engine_->ActiveScene(); }
  // Both are null when the scene failed to load, so that a test stops at its own ASSERT.
  engine::SceneObject* Find(const std::string& name) {
    return engine_->ActiveScene() ? Scene().Find(name) : nullptr;
  }
  template <class T>
  T* First() {
    return engine_->ActiveScene() ? Scene().FindFirst<T>() : nullptr;
  }

  std::string Warnings() const {
    std::string out;
    for (auto& e : engine_->log.Entries())
      if (e.level == engine::LogLevel::Warning) out += e.text + "\n";
    return out;
  }

 private:
  TempDir dir_;
  std::unique_ptr<engine::Engine> engine_;
};

// The Stickman on an entry of one of the army's lists, or nullptr.
inline game::Stickman* StickmanOn(const game::StickmanArmy::ObjectList& list, size_t i) {
  return i < list.size() && list[i] ? list[i]->GetComponent<game::Stickman>() : nullptr;
}

// Names of the animator triggers that are set (waiting to be consumed) on a stickman.
inline std::vector<std::string> PendingTriggers(const game::Stickman& s) {
  std::vector<std::string> out;
  if (engine::Animator* a = s.StickmanAnimator())
    for (auto& p : a->Parameters())
      if (p.set) out.push_back(p.name);
  return out;
}

// The animation state last asked of a stickman: the trigger still waiting, or else the state the
// animator has gone to.
inline std::string AnimState(const game::Stickman& s) {
  auto pending = PendingTriggers(s);
  if (!pending.empty()) return pending.back();
  return s.StickmanAnimator() ? s.StickmanAnimator()->CurrentState() : std::string();
}

inline int CountOccupied(const game::StickmanArmy::ObjectList& list) {
  int n = 0;
  for (auto& e : list) n += e ? 1 : 0;
  return n;
}

}  // namespace testing_support
