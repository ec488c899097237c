// The routines that move stickmen between the ground rings and the tower's foot: what each one
// refuses, what it changes at once and at the end, and the busy flag.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/capsule_collider.h"
#include "game/combat/player_stickman_army.h"
#include "support/army_scene.h"

namespace {

using game::Stickman;
using game::StickmanArmy;
using testing_support::AnimState;
using testing_support::ArmyObject;
using testing_support::ArmyScene;
using testing_support::CountOccupied;
using testing_support::json;
using testing_support::PendingTriggers;
using testing_support::StickmanOn;

constexpr float kMove = 0.25f;  // addStickmanDuration in these tests

// Entries of `more` are written after the defaults, so a test can add fields or override any of
// the three set here. The default is an empty object, over which the loop does nothing.
json Army(int tower, int ground, json more = json::object()) {
  json fields = {{"startTowerAmount", tower}, {"startGroundAmount", ground}, {"addStickmanDuration", kMove}};
  for (auto& [k, v] : more.items()) fields[k] = v;
  return ArmyObject(fields);
}

// Everything a refusal must leave alone.
struct Snapshot {
  // Held as copies, not references, so what a routine does to the army's lists afterwards cannot
  // reach an earlier snapshot.
  StickmanArmy::ObjectList tower, ground;
  int towerEmpty, groundEmpty;
  bool busy;
  explicit Snapshot(const StickmanArmy& a)
      : tower(a.stickmanOnTower),
        ground(a.stickmanOnGround),
        towerEmpty(a.towerEmptySlotCnt),
        groundEmpty(a.groundEmptySlotCnt),
        busy(a.bWaitingToFinish) {}
  // Only the lists, the two counters and the busy flag are compared. Positions, stickman indexes
  // and animation states are not, so a test that cares about those has to check them itself.
  bool operator==(const Snapshot& o) const {
    return tower == o.tower && ground == o.ground && towerEmpty == o.towerEmpty && groundEmpty == o.groundEmpty &&
           busy == o.busy;
  }
};

// Accepts any of four states, so the check on a stickman lifted off the foot does not depend on
// which of them it ended up in.
bool IsCarryOrTopState(const std::string& state) {
  return state == "CarryIdle1" || state == "CarryIdle2" || state == "CarryIdle3" || state == "TowerTopIdle";
}

void ExpectNear(const engine::Vec3& a, const engine::Vec3& b, const std::string& what, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

// Every stickman of the army is listed at most once, on the tower or on the ground, and each
// listed one knows its entry.
void ExpectListedOnce(const StickmanArmy& army, const std::string& when) {
  // One record serves both lists, so a stickman on the tower and on the ground at once is caught
  // as well as one entered twice in the same list. Do not call this while a climber is on its way
  // in a normal move: the old foot then stands in entries 0 and 1 and the check would fail.
  std::vector<const engine::SceneObject*> seen;
  for (const auto* list : {&army.stickmanOnTower, &army.stickmanOnGround})
    for (size_t i = 0; i < list->size(); ++i) {
      const engine::SceneObject* o = (*list)[i].Get();
      if (!o) continue;
      EXPECT_EQ(std::count(seen.begin(), seen.end(), o), 0) << o->Name() << " listed twice " << when;
      seen.push_back(o);
      const Stickman* st = o->GetComponent<Stickman>();
      // A stickman carries a separate index for each list, so the one to compare depends on the
      // list it was found in.
      const bool onTower = list == &army.stickmanOnTower;
      EXPECT_EQ(onTower ? st->GetTowerIndex() : st->GetGroundIndex(), static_cast<int>(i)) << o->Name() << " " << when;
    }
}

// --- one ground stickman up ------------------------------------------------------------------------

TEST(ArmyTransfers, AMoveUpIsRefusedWithoutATowerAGroundStickmanOrAFreeSlotAndWhenBusyOrAtTheEnd) {
  // Each case breaks a single condition and keeps the others valid, so a refusal can only come
  // from the condition named in `why`.
  struct Case {
    const char* why;
    int tower, ground;
    bool busy, endLevel;
  };
  for (const Case& c : {Case{"empty tower", 0, 3, false, false}, Case{"no ground stickman", 2, 0, false, false},
                        Case{"busy", 2, 3, true, false}, Case{"end of level", 2, 3, false, true}}) {
    ArmyScene s;
    s.Load({Army(c.tower, c.ground)});
    StickmanArmy* army = s.First<StickmanArmy>();
    army->bWaitingToFinish = c.busy;
    army->bIsPlayingEndLevel = c.endLevel;
    // Taken after the flags are set, so in the busy case a refusal must also leave the flag set:
    // it belongs to whoever is already moving.
    const Snapshot before(*army);
    army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutine());
    // Checked twice: directly after the start, because a routine runs up to its first wait inside
    // StartRoutine, and again after 0.5 s, twice the length of a move, in case something was only
    // postponed.
    EXPECT_TRUE(Snapshot(*army) == before) << c.why;
    s.Seconds(0.5f);
    EXPECT_TRUE(Snapshot(*army) == before) << c.why;
  }
}

TEST(ArmyTransfers, AMoveUpOntoAFullTowerIsRefused) {
  ArmyScene s;
  s.Load({Army(2, 2, {{"groundPositionAmountInCircle", 1}})});  // three tower slots
  StickmanArmy* army = s.First<StickmanArmy>();
  // The first climb takes the tower from two to three and so fills it. One ground stickman is left
  // and the busy flag is clear again, which leaves the full tower as the only ground for refusing
  // the second climb.
  army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutine());
  // Two frames beyond the duration let the routine take its last steps before the state is read.
  s.Seconds(kMove + 2 * ArmyScene::kDt);
  ASSERT_EQ(army->towerEmptySlotCnt, 0);
  const Snapshot before(*army);
  army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutine());
  EXPECT_TRUE(Snapshot(*army) == before);
  EXPECT_EQ(army->GetGroundListCount(), 1);
}

TEST(ArmyTransfers, AMoveUpLiftsTheTowerAtOnceAndTheClimberBecomesItsFoot) {
  ArmyScene s;
  s.Load({Army(3, 2)});
  StickmanArmy* army = s.First<StickmanArmy>();
  // The animation on arrival depends on this: under a moving army the climber ends in CarryRun,
  // under a standing one in CarryIdle3, as the next test shows.
  army->StartMoving();
  // A copy of the list as it was, needed because the move shifts the entries: who stood at k is
  // looked up here and expected at k + 1.
  const auto formerTower = army->stickmanOnTower;
  const engine::Ref<engine::SceneObject> climberObject = army->stickmanOnGround[0];
  Stickman* climber = StickmanOn(army->stickmanOnGround, 0);

  army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutine());
  EXPECT_TRUE(army->bWaitingToFinish);
  // The whole lift happens inside StartRoutine, before any frame has run: list entry, index and
  // position all go up by one slot, and only the climber's own way takes time.
  for (size_t k = 0; k < 3; ++k) {
    Stickman* t = formerTower[k]->GetComponent<Stickman>();
    EXPECT_EQ(army->stickmanOnTower[k + 1], formerTower[k]) << k;
    EXPECT_EQ(t->GetTowerIndex(), static_cast<int>(k + 1));
    ExpectNear(t->Object().Position(), army->towerPositions[k + 1]->Position(), "lifted " + std::to_string(k));
    EXPECT_TRUE(t->StickmanCollider()->Enabled());
  }
  // Until the climber arrives the old foot stands in entries 0 and 1, and the climber in neither list.
  EXPECT_EQ(army->stickmanOnTower[0], formerTower[0]);
  EXPECT_FALSE(army->stickmanOnGround[0]);
  // The two counters change at different times. Of 15 ground slots two were taken, so 13 were
  // empty and the climber's leaving makes 14 at once. The tower's count is still 5 here and drops
  // to 4 only when the climber arrives.
  EXPECT_EQ(army->groundEmptySlotCnt, 14);
  EXPECT_EQ(army->towerEmptySlotCnt, 5);
  // The collider is off while the climber is on its way and must be on again at the foot, which is
  // checked after the arrival.
  EXPECT_FALSE(climber->StickmanCollider()->Enabled());

  s.Seconds(kMove + 2 * ArmyScene::kDt);
  EXPECT_FALSE(army->bWaitingToFinish);
  EXPECT_EQ(army->stickmanOnTower[0], climberObject);
  EXPECT_EQ(climber->GetTowerIndex(), 0);
  EXPECT_EQ(climber->GroundOrTower(), u'T');
  EXPECT_FALSE(climber->Weapon()->ActiveSelf());
  EXPECT_TRUE(climber->StickmanCollider()->Enabled());
  ExpectNear(climber->Object().Position(), army->Object().Position(), "the climber at the army's origin");
  EXPECT_EQ(climber->Object().Rotation(), engine::IdentityQuat());
  EXPECT_EQ(army->towerEmptySlotCnt, 4);
  EXPECT_EQ(army->GetTowerListCount(), 4);
  EXPECT_EQ(army->GetGroundListCount(), 1);
  EXPECT_EQ(AnimState(*climber), "CarryRun");
  EXPECT_TRUE(IsCarryOrTopState(AnimState(*formerTower[0]->GetComponent<Stickman>())));
}

TEST(ArmyTransfers, AClimberOfAStandingArmyIdlesUnderTheLoad) {
  ArmyScene s;
  s.Load({Army(1, 1)});
  StickmanArmy* army = s.First<StickmanArmy>();
  Stickman* climber = StickmanOn(army->stickmanOnGround, 0);
  army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutine());
  s.Seconds(kMove + 2 * ArmyScene::kDt);
  EXPECT_EQ(AnimState(*climber), "CarryIdle3");
}

TEST(ArmyTransfers, TheClimberFollowsARunningArmyToItsFoot) {
  ArmyScene s;
  json army = Army(1, 2, {{"longitudinalSpeed", 3}});
  army["components"][0]["type"] = "PlayerStickmanArmy";
  // The finish lies at z 500, far beyond what the army can cover during this test.
  s.Load({army, {{"name", "Finish"}, {"position", {0, 0, 500}}}});
  auto* player = s.First<game::PlayerStickmanArmy>();
  player->StartMoving();
  Stickman* climber = StickmanOn(player->stickmanOnGround, 0);
  player->StartRoutine(player->AddStickmanFromGroundToTowerReverseRoutine());
  s.Seconds(kMove + 2 * ArmyScene::kDt);
  // At speed 3 the army covers about 0.75 in the 0.25 s of the move, so passing 0.5 shows that it
  // really ran while the stickman climbed.
  EXPECT_GT(player->Object().Position().z, 0.5f);
  EXPECT_EQ(player->stickmanOnTower[0].Get(), &climber->Object());
  // Placed on the army's origin on arrival and carried with the army since.
  EXPECT_NEAR(climber->Object().Position().z, player->Object().Position().z, 1e-4f);
}

TEST(ArmyTransfers, ADeadOrFightingClimberEndsTheMoveWithTheBusyFlagStillSet) {
  for (bool dead : {true, false}) {
    ArmyScene s;
    s.Load({Army(2, 2)});
    StickmanArmy* army = s.First<StickmanArmy>();
    Stickman* st = StickmanOn(army->stickmanOnGround, 0);
    (dead ? st->bIsDead : st->bChoosenForCombat) = true;
    Snapshot before(*army);
    army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutine());
    // The expected state is the earlier one with only the busy flag changed: the routine has
    // claimed the flag but lifted nobody and touched neither list. This differs from a refusal,
    // which leaves the flag as it found it.
    before.busy = true;
    EXPECT_TRUE(Snapshot(*army) == before);
    s.Seconds(0.5f);
    EXPECT_TRUE(army->bWaitingToFinish);
  }
}

// Until a climber arrives, the former foot stands in entries 0 and 1. A climber destroyed on its
// way must not leave it there: the slide closes the empty foot as it closes a knocked-out one's.
TEST(ArmyTransfers, AClimberDestroyedOnItsWayLeavesTheFootToTheSlideAndNobodyListedTwice) {
  ArmyScene s;
  s.Load({Army(3, 2, {{"towerSlideDuration", 0.1}})});
  StickmanArmy* army = s.First<StickmanArmy>();
  const auto formerTower = army->stickmanOnTower;
  const engine::Ref<engine::SceneObject> climber = army->stickmanOnGround[0];
  army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutine());
  // Long enough for the tower to be lifted, too short for the climber to arrive. The destruction
  // must fall between the two, while the old foot is listed twice.
  s.Frames(3);
  s.Scene().Destroy(climber.Get());
  s.Frames(2);
  ASSERT_FALSE(climber);
  EXPECT_FALSE(army->stickmanOnTower[0]) << "the foot the climber never took is empty";
  EXPECT_TRUE(army->bWaitingToFinish) << "the slide holds the busy flag";
  ExpectListedOnce(*army, "during the slide");

  s.Seconds(1.0f);
  EXPECT_FALSE(army->bWaitingToFinish);
  // After the lift the three stood in entries 1 to 3, with the foot also in 0. Once entry 0 is
  // cleared the slide brings them down to 0 to 2, so the tower ends exactly as it began.
  for (size_t k = 0; k < 3; ++k) EXPECT_EQ(army->stickmanOnTower[k], formerTower[k]) << k;
  EXPECT_FALSE(army->stickmanOnTower[3]);
  EXPECT_EQ(army->GetTowerListCount(), 3);
  EXPECT_EQ(army->towerEmptySlotCnt, static_cast<int>(army->stickmanOnTower.size()) - 3);
  EXPECT_EQ(army->GetGroundListCount(), 1);
  EXPECT_EQ(army->groundEmptySlotCnt, static_cast<int>(army->stickmanOnGround.size()) - 1);
  EXPECT_TRUE(army->towerStickmanHitIndexes.empty());
  ExpectListedOnce(*army, "after the slide");

  // The fault showed on the next move down: the old foot went to the ground and stayed on the tower.
  army->StartRoutine(army->AddStickmanFromTowerToGroundRoutine());
  s.Seconds(kMove + 2 * ArmyScene::kDt);
  EXPECT_EQ(army->GetTowerListCount(), 2);
  EXPECT_EQ(army->GetGroundListCount(), 2);
  ExpectListedOnce(*army, "after a move down");
}

// Knocked out on its way (its body stays), the climber does not take the foot either.
TEST(ArmyTransfers, AClimberKnockedOutOnItsWayDoesNotTakeTheFoot) {
  ArmyScene s;
  s.Load({Army(2, 2, {{"towerSlideDuration", 0.1}})});
  StickmanArmy* army = s.First<StickmanArmy>();
  const auto formerTower = army->stickmanOnTower;
  const engine::Ref<engine::SceneObject> climber = army->stickmanOnGround[0];
  army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutine());
  s.Frames(3);
  climber->GetComponent<Stickman>()->Hit();
  s.Seconds(kMove + 1.0f);
  // Unlike a destroyed climber, this one still exists, so a routine that only asked whether the
  // object is there would put a fallen stickman at the foot.
  ASSERT_TRUE(climber);
  EXPECT_FALSE(army->bWaitingToFinish);
  for (size_t k = 0; k < 2; ++k) EXPECT_EQ(army->stickmanOnTower[k], formerTower[k]) << k;
  EXPECT_EQ(army->GetTowerListCount(), 2);
  for (const auto* list : {&army->stickmanOnTower, &army->stickmanOnGround})
    EXPECT_EQ(std::count(list->begin(), list->end(), climber), 0) << "the fallen climber is listed";
  ExpectListedOnce(*army, "after the fall");
  EXPECT_EQ(army->groundEmptySlotCnt, static_cast<int>(army->stickmanOnGround.size()) - army->GetGroundListCount());
}

TEST(ArmyTransfers, AMoveStartedWhileAnotherRunsEndsAtOnce) {
  ArmyScene s;
  s.Load({Army(2, 3)});
  StickmanArmy* army = s.First<StickmanArmy>();
  army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutine());
  // Taken while the first climb is under way, with the lift already done. None of the four starts
  // that follow may change any of it, and the looped routines are held to the busy flag like the
  // single ones.
  const Snapshot during(*army);
  army->StartRoutine(army->AddStickmanFromTowerToGroundRoutine());
  army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutine());
  army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutineLooped());
  army->StartRoutine(army->AddStickmanFromTowerToGroundReverseRoutineLooped());
  EXPECT_TRUE(Snapshot(*army) == during);
  s.Seconds(kMove + 2 * ArmyScene::kDt);
  // From two and three to three and two: exactly one climb took place, and none of the later
  // starts was queued to run after it.
  EXPECT_EQ(army->GetTowerListCount(), 3);
  EXPECT_EQ(army->GetGroundListCount(), 2);
}

// --- the tower's foot down ------------------------------------------------------------------------------

TEST(ArmyTransfers, AMoveDownIsRefusedForTheLastTowerStickmanAndWhenBusyOrAtTheEnd) {
  struct Case {
    const char* why;
    int tower;
    bool busy, endLevel;
    // The marker cannot be -1, because that is itself one of the values tested.
    int groundEmpty;  // -2: leave as built
  };
  for (const Case& c : {Case{"one tower stickman", 1, false, false, -2}, Case{"empty tower", 0, false, false, -2},
                        Case{"busy", 3, true, false, -2}, Case{"end of level", 3, false, true, -2},
                        Case{"negative empty count", 3, false, false, -1}}) {
    ArmyScene s;
    s.Load({Army(c.tower, 2)});
    StickmanArmy* army = s.First<StickmanArmy>();
    army->bWaitingToFinish = c.busy;
    army->bIsPlayingEndLevel = c.endLevel;
    if (c.groundEmpty != -2) army->groundEmptySlotCnt = c.groundEmpty;
    const Snapshot before(*army);
    army->StartRoutine(army->AddStickmanFromTowerToGroundRoutine());
    s.Seconds(0.5f);
    EXPECT_TRUE(Snapshot(*army) == before) << c.why;
  }
}

TEST(ArmyTransfers, AMoveDownWithEveryGroundSlotTakenEndsAndClearsTheFlag) {
  ArmyScene s;
  s.Load({Army(2, 15)});
  StickmanArmy* army = s.First<StickmanArmy>();
  Snapshot before(*army);
  army->StartRoutine(army->AddStickmanFromTowerToGroundRoutine());
  // No frame is run before the comparison, so the move has to find no free slot, end and leave the
  // flag clear all within StartRoutine.
  EXPECT_TRUE(Snapshot(*army) == before);
}

TEST(ArmyTransfers, AMoveDownPutsTheFootInTheFirstFreeSlotAndDropsTheTower) {
  ArmyScene s;
  s.Load({Army(2, 1)});
  StickmanArmy* army = s.First<StickmanArmy>();
  Stickman* foot = StickmanOn(army->stickmanOnTower, 0);
  Stickman* upper = StickmanOn(army->stickmanOnTower, 1);
  // Tilted on purpose, so that the identity rotation expected below proves the drop resets it.
  upper->Object().SetLocalRotation(engine::AngleAxis(20, engine::kForward));

  army->StartRoutine(army->AddStickmanFromTowerToGroundRoutine());
  EXPECT_TRUE(army->bWaitingToFinish);
  EXPECT_EQ(army->stickmanOnGround[1].Get(), &foot->Object());
  EXPECT_EQ(foot->GetGroundIndex(), 1);
  EXPECT_EQ(foot->GetTowerIndex(), -1);
  EXPECT_TRUE(foot->Weapon()->ActiveSelf());
  ExpectNear(foot->Object().Position(), army->groundPositions[1]->Position(), "on the anchor");
  EXPECT_EQ(foot->Object().Rotation(), engine::IdentityQuat());
  // The trigger is read rather than the state, because no frame has run yet in which the animator
  // could act on it.
  EXPECT_EQ(PendingTriggers(*foot), std::vector<std::string>{"Run"});
  EXPECT_TRUE(foot->StickmanCollider()->Enabled());

  EXPECT_EQ(army->stickmanOnTower[0].Get(), &upper->Object());
  EXPECT_FALSE(army->stickmanOnTower[1]);
  EXPECT_EQ(upper->GetTowerIndex(), 0);
  ExpectNear(upper->Object().Position(), army->towerPositions[0]->Position(), "dropped to slot 0");
  EXPECT_EQ(upper->Object().LocalRotation(), engine::IdentityQuat());
  EXPECT_EQ(PendingTriggers(*upper), std::vector<std::string>{"CarryRun"});
  EXPECT_EQ(army->GetTowerListCount(), 1);
  EXPECT_EQ(army->GetGroundListCount(), 2);

  // It carries nobody any more once the pause is over.
  army->Object().SetPosition({0.5f, 0, 2});
  s.Seconds(kMove + 2 * ArmyScene::kDt);
  EXPECT_FALSE(army->bWaitingToFinish);
  EXPECT_EQ(AnimState(*upper), "Run");
  // The army was moved during the pause, so the stickman has to end at the new origin and not
  // where it was dropped.
  ExpectNear(upper->Object().Position(), army->Object().Position(), "at the army's origin");
}

TEST(ArmyTransfers, AMoveDownPacksATowerWithAGapFromTheFoot) {
  ArmyScene s;
  s.Load({Army(4, 0)});
  StickmanArmy* army = s.First<StickmanArmy>();
  const auto before = army->stickmanOnTower;
  army->RemoveFromTowerList(2);  // a knock-out not yet closed
  // Entry 0 goes to the ground and entry 2 is already empty, so the former entries 1 and 3 remain
  // and must be packed into 0 and 1. Moving everyone down by just one would leave the gap in the
  // tower.
  army->StartRoutine(army->AddStickmanFromTowerToGroundRoutine());
  EXPECT_EQ(army->stickmanOnGround[0], before[0]);
  EXPECT_EQ(army->stickmanOnTower[0], before[1]);
  EXPECT_EQ(army->stickmanOnTower[1], before[3]);
  for (size_t j = 2; j < army->stickmanOnTower.size(); ++j) EXPECT_FALSE(army->stickmanOnTower[j]) << j;
  EXPECT_EQ(before[3]->GetComponent<Stickman>()->GetTowerIndex(), 1);
  // The counter and a count over the list are checked separately, since a move could update one
  // and forget the other.
  EXPECT_EQ(army->GetTowerListCount(), 2);
  EXPECT_EQ(CountOccupied(army->stickmanOnTower), 2);
}

TEST(ArmyTransfers, AMoveDownOverAnEmptyFootHandsOverToTheSlide) {
  ArmyScene s;
  s.Load({Army(3, 0, {{"towerSlideDuration", 0.2}})});
  StickmanArmy* army = s.First<StickmanArmy>();
  const auto before = army->stickmanOnTower;
  army->RemoveFromTowerList(0);
  army->StartRoutine(army->AddStickmanFromTowerToGroundRoutine());
  // The flag is set although nobody moves down: it now covers the slide, which clears it when the
  // two left have come down from entries 1 and 2 to 0 and 1.
  EXPECT_TRUE(army->bWaitingToFinish);
  EXPECT_EQ(army->GetGroundListCount(), 0);  // nobody went to the ground
  s.Seconds(2.0f);
  EXPECT_FALSE(army->bWaitingToFinish);
  EXPECT_EQ(army->stickmanOnTower[0], before[1]);
  EXPECT_EQ(army->stickmanOnTower[1], before[2]);
  EXPECT_FALSE(army->stickmanOnTower[2]);
  EXPECT_EQ(before[1]->GetComponent<Stickman>()->GetTowerIndex(), 0);
  EXPECT_EQ(before[2]->GetComponent<Stickman>()->GetTowerIndex(), 1);
  EXPECT_EQ(AnimState(*before[1]->GetComponent<Stickman>()), "CarryRun");
}

// --- the looped moves ------------------------------------------------------------------------------

TEST(ArmyTransfers, TheLoopedClimbFillsTheTowerAndStopsWhenItIsFull) {
  ArmyScene s;
  s.Load({Army(1, 6, {{"groundPositionAmountInCircle", 4}, {"groundPositionCircleAmount", 2}})});
  StickmanArmy* army = s.First<StickmanArmy>();
  const auto ground = army->stickmanOnGround;
  const auto foot = army->stickmanOnTower[0];
  army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutineLooped());
  EXPECT_TRUE(army->bWaitingToFinish);
  // Time for four climbs: the tower has five slots and starts with one taken, so four of the six
  // ground stickmen fit and two stay behind.
  s.Seconds(4 * (kMove + 2 * ArmyScene::kDt) + 0.2f);
  EXPECT_FALSE(army->bWaitingToFinish);
  EXPECT_EQ(army->towerEmptySlotCnt, 0);
  EXPECT_EQ(army->GetTowerListCount(), 5);
  EXPECT_EQ(army->GetGroundListCount(), 2);
  // The last climber stands at the foot, the first tower stickman on top.
  const StickmanArmy::ObjectList expected = {ground[3], ground[2], ground[1], ground[0], foot};
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(army->stickmanOnTower[k], expected[k]) << k;
    EXPECT_EQ(StickmanOn(army->stickmanOnTower, k)->GetTowerIndex(), static_cast<int>(k));
  }
  // Climbers are taken from the lowest ground entry upwards, so the two who stay are the last
  // ones.
  EXPECT_TRUE(army->stickmanOnGround[4] && army->stickmanOnGround[5]);
  EXPECT_EQ(AnimState(*StickmanOn(army->stickmanOnTower, 0)), "CarryIdle3");
  EXPECT_EQ(AnimState(*StickmanOn(army->stickmanOnTower, 1)), "CarryIdle3");
}

TEST(ArmyTransfers, TheLoopedClimbBuildsATowerFromNothingEvenAtTheEnd) {
  ArmyScene s;
  s.Load({Army(0, 2)});
  StickmanArmy* army = s.First<StickmanArmy>();
  // Both an empty tower and the end of the level make the single climb refuse. The looped one must
  // accept them, and its first climber then becomes the foot with nobody to lift.
  army->bIsPlayingEndLevel = true;
  const auto ground = army->stickmanOnGround;
  army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutineLooped());
  s.Seconds(2 * (kMove + 2 * ArmyScene::kDt) + 0.2f);
  EXPECT_FALSE(army->bWaitingToFinish);
  EXPECT_EQ(army->stickmanOnTower[0], ground[1]);
  EXPECT_EQ(army->stickmanOnTower[1], ground[0]);
  EXPECT_EQ(army->GetGroundListCount(), 0);
  EXPECT_EQ(army->GetTowerListCount(), 2);
}

TEST(ArmyTransfers, TheLoopedClimbHandsTheFootOfALostClimberToTheSlideOrGoesOnOverAnEmptyTower) {
  for (int tower : {2, 0}) {
    ArmyScene s;
    s.Load({Army(tower, 3, {{"towerSlideDuration", 0.1}})});
    StickmanArmy* army = s.First<StickmanArmy>();
    const auto formerTower = army->stickmanOnTower;
    const engine::Ref<engine::SceneObject> lost = army->stickmanOnGround[0];
    army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutineLooped());
    // One frame more than in the single climb, because the loop waits before it lifts anyone; the
    // next test relies on that same wait.
    s.Frames(4);
    s.Scene().Destroy(lost.Get());
    s.Frames(2);
    ASSERT_FALSE(lost);
    ExpectListedOnce(*army, "after the loss, tower " + std::to_string(tower));
    s.Seconds(3.0f);
    EXPECT_FALSE(army->bWaitingToFinish) << tower;
    ExpectListedOnce(*army, "at the end, tower " + std::to_string(tower));
    if (tower > 0) {
      // The climb ends with the lost climber, as it ends with a dead one; the tower is as it was.
      for (int k = 0; k < tower; ++k)
        EXPECT_EQ(army->stickmanOnTower[static_cast<size_t>(k)], formerTower[static_cast<size_t>(k)]) << k;
      EXPECT_EQ(army->GetTowerListCount(), tower);
      EXPECT_EQ(army->GetGroundListCount(), 2);
    } else {
      // Nothing had been lifted: the others climb on.
      EXPECT_EQ(army->GetTowerListCount(), 2);
      EXPECT_EQ(army->GetGroundListCount(), 0);
    }
  }
}

TEST(ArmyTransfers, TheLoopedClimbLeavesTheFlagToAStepThatTookItOver) {
  ArmyScene s;
  s.Load({Army(1, 3)});
  StickmanArmy* army = s.First<StickmanArmy>();
  army->StartRoutine(army->AddStickmanFromGroundToTowerReverseRoutineLooped());
  // Set after the start, when the loop has already claimed the busy flag but not yet begun a
  // climb. It must stop there and leave the flag set, because clearing it would free the army in
  // the middle of the step's response.
  army->bEarlyExit = true;
  s.Seconds(1.5f);
  EXPECT_TRUE(army->bWaitingToFinish);
  EXPECT_EQ(army->GetGroundListCount(), 3);  // it ended before the first climb
}

TEST(ArmyTransfers, TheLoopedSpreadSendsAllButOneTowerStickmanToTheGround) {
  ArmyScene s;
  s.Load({Army(4, 1)});
  StickmanArmy* army = s.First<StickmanArmy>();
  const auto tower = army->stickmanOnTower;
  army->StartRoutine(army->AddStickmanFromTowerToGroundReverseRoutineLooped());
  EXPECT_TRUE(army->bWaitingToFinish);
  // Three moves for a tower of four, since the last stickman never goes down.
  s.Seconds(3 * (kMove + ArmyScene::kDt) + 0.2f);
  EXPECT_FALSE(army->bWaitingToFinish);
  EXPECT_EQ(army->GetTowerListCount(), 1);
  EXPECT_EQ(army->GetGroundListCount(), 4);
  // Ground entry 0 was taken from the start, so the feet fill entries 1, 2 and 3 in the order they
  // leave, and the former top stickman is the one left on the tower.
  EXPECT_EQ(army->stickmanOnGround[1], tower[0]);
  EXPECT_EQ(army->stickmanOnGround[2], tower[1]);
  EXPECT_EQ(army->stickmanOnGround[3], tower[2]);
  EXPECT_EQ(army->stickmanOnTower[0], tower[3]);
  Stickman* last = StickmanOn(army->stickmanOnTower, 0);
  EXPECT_EQ(AnimState(*last), "Run");
  ExpectNear(last->Object().Position(), army->Object().Position(), "the last one at the origin");
}

}  // namespace
