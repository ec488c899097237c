// A stickman's contacts: which touches knock it out, on each side, and whom they take along.
#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_query.h"
#include "support/army_scene.h"

namespace {

using game::Stickman;
using game::StickmanArmy;
using testing_support::ArmyObject;
using testing_support::ArmyScene;
using testing_support::json;
using testing_support::StickmanOn;

// Counts the stickman-hit events by army id.
struct TestContactHitLog : engine::Component {
  STICKSTACK_COMPONENT(TestContactHitLog)
  std::vector<int> ids;
  // The event belongs to EventManager and not to a scene, so each subscription is paired with an
  // Unsubscribe in OnDisable; a handler left behind would point to a component that is gone.
  void OnEnable() override { game::EventManager::StickmanHit.Subscribe(this, &TestContactHitLog::OnHit); }
  void OnDisable() override { game::EventManager::StickmanHit.Unsubscribe(this, &TestContactHitLog::OnHit); }
  // Keeps only the army's id. Which list and which slot the stickman stood in is checked in the
  // death tests.
  void OnHit(char16_t, int, int id) { ids.push_back(id); }
};

// Stands at z 30, well beyond the enemy army at z 10, because the tests pass its collider to
// OnTriggerEnter themselves. What a stickman makes of it is decided by the layer and the tag given
// here.
json Thing(const std::string& name, const std::string& layer, const std::string& tag = "Untagged") {
  return {{"name", name},
          {"layer", layer},
          {"tag", tag},
          {"position", {0, 0, 30}},
          {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}}}}};
}

// A player army and a second army whose stickmen are made enemy stickmen by hand (the enemy army
// itself is not needed to test a stickman's side), two ground stickmen each, and a thing of every
// kind a stickman can touch.
struct Sides {
  ArmyScene s;
  StickmanArmy* player = nullptr;
  StickmanArmy* enemy = nullptr;
  TestContactHitLog* hits = nullptr;
  Sides() {
    // Of the plain StickmanArmy type; its stickmen become enemies only by the tag and layer set
    // below.
    json enemyArmy = ArmyObject({{"startGroundAmount", 2}}, "StickmanArmy", "EnemyArmy");
    enemyArmy["position"] = {0, 0, 10};
    s.Load({ArmyObject({{"startGroundAmount", 2}}, "PlayerStickmanArmy"), enemyArmy, Thing("Door", "Obstacle"),
            Thing("Step", "StepObstacle"), Thing("EndStep", "EndLevelStepObstacle"),
            Thing("Bomb", "Default", "Kamikaze"), Thing("Sign", "Default")});
    // Finds the player army as well, which is a StickmanArmy too. The indexes rely on the order of
    // the objects in Load, so the player army has to stay in front.
    auto armies = s.Scene().FindAll<StickmanArmy>();
    player = armies[0];
    enemy = armies[1];
    for (int i = 0; i < 2; ++i) {
      // Tag and layer are changed together, as a real enemy stickman carries both.
      Stickman* e = Enemy(i);
      e->Object().SetTag("EnemyStickman");
      e->Object().SetLayer(engine::Physics::NameToLayer("EnemyStickman"));
    }
    // Added only after loading, so the log starts empty for each Sides.
    hits = s.Find("Sign")->AddComponent<TestContactHitLog>();
  }
  // Looks the stickman up by its present slot. A fall empties the slot, so a test has to take the
  // pointer before it knocks the stickman out.
  Stickman* Player(int i) { return StickmanOn(player->stickmanOnGround, static_cast<size_t>(i)); }
  Stickman* Enemy(int i) { return StickmanOn(enemy->stickmanOnGround, static_cast<size_t>(i)); }
  engine::Collider& ColliderOf(const std::string& name) { return *s.Find(name)->GetComponent<engine::Collider>(); }
  engine::Collider& ColliderOf(Stickman* st) { return *st->Object().GetComponent<engine::Collider>(); }
  // Counts entries whose whole text is equal; each comparison adds 0 or 1.
  int Logged(const std::string& text) {
    int n = 0;
    for (auto& e : s.Engine().log.Entries()) n += e.text == text;
    return n;
  }
};

TEST(StickmanContacts, APlayerStickmanFallsToObstaclesAndStepsButNotToAnythingElse) {
  // A fall and a dance are separate: on the end step the stickman counts as dead for its army and
  // dances as well.
  struct Case {
    const char* thing;
    bool falls;
    bool dances;
  };
  for (const Case& c : {Case{"Door", true, false}, Case{"Step", true, false}, Case{"EndStep", true, true},
                        Case{"Bomb", false, false}, Case{"Sign", false, false}}) {
    // A new scene for each case, since a fall changes the army and the log for whatever comes
    // after it.
    Sides f;
    Stickman* st = f.Player(0);
    // Has to be read before the touch: a fallen stickman's ground index is -1, which as a size_t
    // would index far outside the list.
    const int slot = st->GetGroundIndex();
    st->OnTriggerEnter(f.ColliderOf(c.thing));
    EXPECT_EQ(st->bIsDead, c.falls) << c.thing;
    EXPECT_EQ(st->HitEndLevelStep(), c.dances) << c.thing;
    // Exactly one event with the army's own id for a fall, and none at all for a thing that does
    // not matter.
    EXPECT_EQ(f.hits->ids, c.falls ? std::vector<int>{f.player->Object().Id()} : std::vector<int>{}) << c.thing;
    // The slot is emptied but stays in the list, so it can still be indexed after the fall.
    EXPECT_EQ(f.player->stickmanOnGround[static_cast<size_t>(slot)].Get() == nullptr, c.falls) << c.thing;
    EXPECT_EQ(st->Object().Tag(), c.falls ? "Untagged" : "PlayerStickman") << c.thing;
  }
}

TEST(StickmanContacts, AnEnemyStickmanFallsToObstaclesStepsAndKamikazesButNotToEndStepsOrItsOwnKind) {
  struct Case {
    const char* thing;
    bool falls;
  };
  // Bomb and Sign are on the same layer, Default, so it is the tag "Kamikaze" alone that makes the
  // bomb deadly here. EndStep is the case that turns out differently from the player's side.
  for (const Case& c :
       {Case{"Door", true}, Case{"Step", true}, Case{"Bomb", true}, Case{"EndStep", false}, Case{"Sign", false}}) {
    Sides f;
    Stickman* st = f.Enemy(0);
    st->OnTriggerEnter(f.ColliderOf(c.thing));
    EXPECT_EQ(st->bIsDead, c.falls) << c.thing;
    EXPECT_EQ(f.hits->ids, c.falls ? std::vector<int>{f.enemy->Object().Id()} : std::vector<int>{}) << c.thing;
    // An enemy keeps its tag: the end of its death tells it apart from a player stickman.
    EXPECT_EQ(st->Object().Tag(), "EnemyStickman") << c.thing;
  }
  Sides f;
  // Both are looked up again afterwards, which works because neither has left its slot.
  f.Enemy(0)->OnTriggerEnter(f.ColliderOf(f.Enemy(1)));
  EXPECT_FALSE(f.Enemy(0)->bIsDead);
  EXPECT_FALSE(f.Enemy(1)->bIsDead);
}

TEST(StickmanContacts, APlayerAndAnEnemyStickmanTakeEachOtherDownWhicheverHearsOfItFirst) {
  for (bool playerFirst : {true, false}) {
    Sides f;
    // Slots 1 and 0 differ on purpose, so that the checks at the end cannot confuse the two
    // armies' lists.
    Stickman* p = f.Player(1);
    Stickman* e = f.Enemy(0);
    const std::string playerName = p->Object().Name();
    // The physics engine tells both; the second hears of it when the first has fallen already.
    if (playerFirst) {
      p->OnTriggerEnter(f.ColliderOf(e));
      e->OnTriggerEnter(f.ColliderOf(p));
    } else {
      e->OnTriggerEnter(f.ColliderOf(p));
      p->OnTriggerEnter(f.ColliderOf(e));
    }
    EXPECT_TRUE(p->bIsDead);
    EXPECT_TRUE(e->bIsDead);
    // Only the first to hear of the touch writes a line: its call takes both down, and the second
    // call finds its stickman dead already. With the player first that is one "Hit Enemy" and no
    // "Hit Player", with the enemy first the reverse.
    EXPECT_EQ(f.Logged("Hit Enemy"), playerFirst ? 1 : 0);
    EXPECT_EQ(f.Logged("Hit Player :" + playerName), playerFirst ? 0 : 1);
    // One event each, to each one's own army.
    std::vector<int> ids = f.hits->ids;
    // Which army hears first depends on who was touched first, so both lists are sorted before
    // comparing. A second event for either side would still show as an extra id.
    std::sort(ids.begin(), ids.end());
    std::vector<int> expected = {f.player->Object().Id(), f.enemy->Object().Id()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected) << playerFirst;
    EXPECT_FALSE(f.player->stickmanOnGround[1]);
    EXPECT_FALSE(f.enemy->stickmanOnGround[0]);
  }
}

TEST(StickmanContacts, AnEnemyThatTouchesAPlayerTaggedObjectWithoutAStickmanStillFalls) {
  Sides f;
  engine::SceneObject* decoy = f.s.Find("Sign");
  // The tag now promises a player stickman, but the object has only a box and the hit log. The
  // enemy's contact must cope with finding no Stickman to take along.
  decoy->SetTag("PlayerStickman");
  Stickman* enemy = f.Enemy(0);
  enemy->OnTriggerEnter(f.ColliderOf("Sign"));
  EXPECT_EQ(f.Logged("Hit Player :Sign"), 1);
  EXPECT_TRUE(enemy->bIsDead);
}

TEST(StickmanContacts, LooseRevivedAndDeadStickmenIgnoreEveryTouch) {
  Sides f;
  Stickman* dead = f.Player(0);
  // This raises an event of its own, which is why the events are counted only afterwards.
  dead->Hit();
  Stickman* loose = f.Player(1);
  // The tag alone makes it loose here: the stickman is still in its army's ground slot, and its
  // touches are ignored all the same.
  loose->Object().SetTag("Stickman");
  const size_t eventsBefore = f.hits->ids.size();
  for (const char* thing : {"Door", "Step", "EndStep", "Bomb"}) {
    loose->OnTriggerEnter(f.ColliderOf(thing));
    dead->OnTriggerEnter(f.ColliderOf(thing));
  }
  // An enemy's touch is ignored in both directions: the loose stickman stays up, and so does the
  // enemy.
  loose->OnTriggerEnter(f.ColliderOf(f.Enemy(0)));
  EXPECT_FALSE(loose->bIsDead);
  EXPECT_FALSE(f.Enemy(0)->bIsDead);
  EXPECT_EQ(f.hits->ids.size(), eventsBefore);
}

TEST(StickmanContacts, AnObstacleThatRunsIntoAnArmyKnocksOutTheStickmanItTouches) {
  // Through the physics engine: a door on the obstacle layer sweeps into the tower's foot.
  ArmyScene s;
  // A kinematic body, moved by the test and not by gravity. The box is 0.8 high around y 0.4, so
  // it reaches from the ground to 0.8, low enough to pass under the upper stickmen.
  json door = {{"name", "Door"},
               {"layer", "Obstacle"},
               {"position", {0, 0.4f, 3}},
               {"components",
                {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
                 {{"type", "BoxCollider"}, {"size", {0.5, 0.8, 0.2}}}}}};
  s.Load({ArmyObject({{"startTowerAmount", 3}, {"groundPosInnerRadius", 2}}), door});
  StickmanArmy* army = s.First<StickmanArmy>();
  Stickman* foot = StickmanOn(army->stickmanOnTower, 0);
  engine::SceneObject* d = s.Find("Door");
  // 60 steps of 0.1 would carry the door from z 3 to z -3, right through the tower; the loop ends
  // as soon as the foot falls.
  for (int i = 0; i < 60 && !foot->bIsDead; ++i) {
    // Each step is shorter than the door is deep (0.1 against 0.2), so its successive positions
    // overlap and it cannot jump over the foot. The frame after it lets the physics see every
    // position.
    d->Translate({0, 0, -0.1f});
    s.Frames(1);
  }
  EXPECT_TRUE(foot->bIsDead);
  EXPECT_FALSE(army->stickmanOnTower[0]);
  // Besides emptying the slot, the army records which tower index was hit.
  EXPECT_EQ(army->towerStickmanHitIndexes, std::set<int32_t>{0});
  // Only the foot: the others stand higher than the door reaches.
  EXPECT_FALSE(StickmanOn(army->stickmanOnTower, 2)->bIsDead);
}

}  // namespace
