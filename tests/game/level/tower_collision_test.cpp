// The tower collider on small fixture armies without stickmen (so that nothing but the tower box
// touches what is put in front of it): which layers each kind of tower reports, the cool-down,
// the end of the level, and two towers meeting.
#include "game/level/tower_collision.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/army/stickman_army.h"
#include "game/flow/event_manager.h"
#include "support/army_scene.h"

namespace {

using engine::Vec3;
using game::StickmanArmy;
using game::TowerCollision;
using nlohmann::json;
using testing_support::ArmyObject;
using testing_support::ArmyScene;

// An army without stickmen: five empty tower slots (the box stands 5.25 high) and a sphere too
// small to touch anything. The player's army is a PlayerStickmanArmy; any other army is an
// enemy's tower to the collider.
json EmptyArmy(const std::string& type, const json& fields = json::object(), const std::string& name = "Army",
               const Vec3& at = {0, 0, 0}) {
  json f = {{"startTowerAmount", 0},
            {"startGroundAmount", 0},
            {"defaultRadius", 0.01},
            {"radiusOffset", 0},
            {"hitResponseDelay", 0.5}};
  for (auto& [k, v] : fields.items()) f[k] = v;
  json army = ArmyObject(f, type, name);
  army["position"] = {at.x, at.y, at.z};
  for (auto& child : army["children"])
    if (child["name"] == "TowerBox")
      child["layer"] = type == "PlayerStickmanArmy" ? "TowerCollider" : "EnemyTowerCollider";
  return army;
}

// Something on `layer`, parked far below the track until a test moves it into a tower box.
json ParkedThing(const std::string& name, const std::string& layer, float yScale = 1, bool trigger = false) {
  return {{"name", name},
          {"layer", layer},
          {"position", {0, -50, 0}},
          {"scale", {1, yScale, 1}},
          {"components", {{{"type", "BoxCollider"}, {"isTrigger", trigger}, {"size", {0.2, 0.2, 0.2}}}}}};
}

const json kFinish = {{"name", "Finish"}, {"position", {0, 0, 100}}};

struct Fixture {
  ArmyScene s;
  StickmanArmy* army = nullptr;
  TowerCollision* tower = nullptr;

  void Load(const std::vector<json>& objects) {
    s.Load(objects);
    army = s.First<StickmanArmy>();
    tower = army ? army->Object().GetComponentInChildren<TowerCollision>() : nullptr;
    ASSERT_TRUE(tower);
  }
  bool BoxOn() const { return tower->TowerCollider()->Enabled(); }
  // Puts `thing` into the box, in front of the tower at mid height, and runs a physics step.
  void Touch(const std::string& thing) {
    s.Find(thing)->SetPosition(army->Object().Position() + Vec3(0, 2, 0.35f));
    s.Frames(2);
  }
  void Remove(const std::string& thing) { s.Find(thing)->SetPosition({0, -50, 0}); }
};

// Whether the army's hit response is in place: it takes the busy flag when it starts.
bool HitResponseBuilt() {
  ArmyScene s;
  s.Load({EmptyArmy("StickmanArmy")});
  StickmanArmy* army = s.First<StickmanArmy>();
  army->StartHitResponse(0.1f);
  return army->bWaitingToFinish;
}

// --- what each tower reports ----------------------------------------------------------------------

TEST(TowerCollision, EachTowerReportsItsOwnLayersAndIgnoresTheRest) {
  struct Case {
    const char* army;
    const char* layer;
    bool trigger;
    bool reported;
    bool restrictsInput;
    bool step;
    bool earlyExit;
  };
  const std::vector<Case> cases = {
      // the player's tower
      {"PlayerStickmanArmy", "Obstacle", false, true, true, false, false},
      {"PlayerStickmanArmy", "EnemyTowerCollider", true, true, true, false, false},
      {"PlayerStickmanArmy", "EnemyStickman", true, true, true, false, false},
      {"PlayerStickmanArmy", "StepObstacle", false, true, false, true, false},
      {"PlayerStickmanArmy", "EndLevelStepObstacle", false, true, false, true, false},
      {"PlayerStickmanArmy", "Default", false, false, false, false, false},
      {"PlayerStickmanArmy", "Ground", false, false, false, false, false},
      {"PlayerStickmanArmy", "PlayerStickman", true, false, false, false, false},
      {"PlayerStickmanArmy", "TowerCollider", true, false, false, false, false},
      {"PlayerStickmanArmy", "Coin", true, false, false, false, false},
      // an enemy's tower
      {"StickmanArmy", "TowerCollider", true, true, false, false, false},
      {"StickmanArmy", "Obstacle", false, true, false, false, false},
      {"StickmanArmy", "StepObstacle", false, true, false, true, true},
      {"StickmanArmy", "EndLevelStepObstacle", false, false, false, false, false},
      {"StickmanArmy", "PlayerStickman", true, false, false, false, false},
      {"StickmanArmy", "EnemyStickman", true, false, false, false, false},
      {"StickmanArmy", "EnemyTowerCollider", true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.army) + " meets " + c.layer);
    Fixture f;
    f.Load({EmptyArmy(c.army), ParkedThing("Thing", c.layer, 0.5f, c.trigger), kFinish});
    f.s.Frames(2);
    ASSERT_TRUE(f.BoxOn());
    f.Touch("Thing");
    EXPECT_EQ(f.BoxOn(), !c.reported) << "a report switches the box off";
    EXPECT_EQ(f.army->bRestrictInput, c.restrictsInput);
    EXPECT_EQ(f.army->bStepObstacleAhead, c.step);
    EXPECT_FLOAT_EQ(f.army->aheadStepHeight, c.step ? 0.5f : 0.0f) << "the step's height is its y scale";
    EXPECT_EQ(f.army->bEarlyExit, c.earlyExit);
  }
}

TEST(TowerCollision, AHitOnThePlayersTowerHandsTheArmyToItsHitResponseAfterTheDelay) {
  const bool responseBuilt = HitResponseBuilt();
  Fixture f;
  f.Load({EmptyArmy("PlayerStickmanArmy", {{"hitResponseDelay", 0.4}}), ParkedThing("Door", "Obstacle"), kFinish});
  f.army->bWaitingToFinish = true;  // a move between ground and tower is under way
  f.Touch("Door");
  f.Remove("Door");
  EXPECT_TRUE(f.army->bRestrictInput);
  EXPECT_FLOAT_EQ(f.tower->HitDelay(), 0.4f);
  if (!responseBuilt) {
    // Until the army answers hits, what the collider itself does: the move's busy flag is cleared
    // so that the response can take over.
    EXPECT_FALSE(f.army->bWaitingToFinish);
    return;
  }
  EXPECT_TRUE(f.army->bWaitingToFinish) << "the response has taken over";
  f.s.Seconds(0.3f);
  EXPECT_TRUE(f.army->bRestrictInput) << "still waiting out the delay";
  f.s.Seconds(0.2f);
  EXPECT_FALSE(f.army->bWaitingToFinish) << "nothing to repair: the response ends after 0.4 s";
  EXPECT_FALSE(f.army->bRestrictInput);
}

// --- the cool-down --------------------------------------------------------------------------------

TEST(TowerCollision, TheBoxStaysOffForTheHitDelayAndReportsNothingMeanwhile) {
  Fixture f;
  f.Load({EmptyArmy("PlayerStickmanArmy", {{"hitResponseDelay", 0.5}}), ParkedThing("Door", "Obstacle"),
          ParkedThing("Step", "StepObstacle", 0.7f), kFinish});
  f.Touch("Door");
  f.Remove("Door");
  f.army->bRestrictInput = false;  // as the hit response would, to see whether the box reports again
  f.Touch("Step");                 // a second obstacle within the delay
  f.s.Seconds(0.35f);
  EXPECT_FALSE(f.BoxOn());
  EXPECT_FALSE(f.army->bStepObstacleAhead) << "not reported while the box is off";
  f.s.Seconds(0.2f);
  EXPECT_TRUE(f.army->bStepObstacleAhead) << "a step still in the box is met once the box is back";
  EXPECT_FLOAT_EQ(f.army->aheadStepHeight, 0.7f);
  EXPECT_FALSE(f.army->bRestrictInput) << "the step does not restrict input";
}

TEST(TowerCollision, TheDelayIsTheArmysAtTheMomentOfTheContact) {
  Fixture f;
  f.Load({EmptyArmy("PlayerStickmanArmy", {{"hitResponseDelay", 2}}), ParkedThing("Door", "Obstacle"), kFinish});
  EXPECT_FLOAT_EQ(f.tower->HitDelay(), 2) << "taken at the build";
  f.army->hitResponseDelay = 0.25f;  // changed later, by a fight or the tuning panel
  f.Touch("Door");
  f.Remove("Door");
  EXPECT_FLOAT_EQ(f.tower->HitDelay(), 0.25f);
  f.s.Seconds(0.3f);
  EXPECT_TRUE(f.BoxOn());
}

TEST(TowerCollision, ABeatenArmysBoxStaysOff) {
  Fixture f;
  f.Load({EmptyArmy("StickmanArmy"), ParkedThing("Door", "Obstacle")});
  f.Touch("Door");
  f.Remove("Door");
  f.army->bIsAlive = false;  // the army lost its last stickman during the cool-down
  f.s.Seconds(1);
  EXPECT_FALSE(f.BoxOn());
}

TEST(TowerCollision, TheWinAndTheLoseSwitchTheBoxOffForGood) {
  for (const bool win : {true, false}) {
    for (const bool coolingDown : {true, false}) {
      SCOPED_TRACE(std::string(win ? "win" : "lose") + (coolingDown ? ", during a cool-down" : ", armed"));
      Fixture f;
      f.Load({EmptyArmy("PlayerStickmanArmy"), ParkedThing("Door", "Obstacle"), ParkedThing("Step", "StepObstacle"),
              kFinish});
      if (coolingDown) {
        f.Touch("Door");
        f.Remove("Door");
      }
      if (win) {
        game::EventManager::OnWinEvent();
      } else {
        game::EventManager::OnLoseEvent();
      }
      EXPECT_FALSE(f.BoxOn());
      f.Touch("Step");
      f.s.Seconds(1);
      EXPECT_FALSE(f.BoxOn()) << "the cool-down does not switch it back on";
      EXPECT_FALSE(f.army->bStepObstacleAhead) << "nothing is reported any more";
    }
  }
}

// --- two towers -----------------------------------------------------------------------------------

TEST(TowerCollision, TwoTowersThatMeetEachStartTheirOwnArmysResponse) {
  Fixture f;
  // The boxes overlap by a little; the armies' own tower slots stay clear of each other's box.
  f.Load({EmptyArmy("PlayerStickmanArmy", {{"hitResponseDelay", 0.5}}),
          EmptyArmy("StickmanArmy", {}, "Enemy", {0.55f, 0, 0}), kFinish});
  auto* enemy = f.s.Find("Enemy")->GetComponent<StickmanArmy>();
  auto* enemyTower = f.s.Find("Enemy")->GetComponentInChildren<TowerCollision>();
  ASSERT_NE(enemy, f.army);
  f.s.Frames(2);
  EXPECT_FALSE(f.BoxOn()) << "the player's tower met the enemy's";
  EXPECT_FALSE(enemyTower->TowerCollider()->Enabled()) << "the enemy's tower met the player's";
  EXPECT_TRUE(f.army->bRestrictInput);
  EXPECT_FALSE(enemy->bRestrictInput) << "an enemy's tower leaves input alone";
}

}  // namespace
