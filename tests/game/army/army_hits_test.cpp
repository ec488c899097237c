// The army's answer to knocked-out stickmen: the delayed response, the slide that closes the
// tower's gaps, the transfer of a ground stickman onto an emptied tower, and the busy flag.
#include <gtest/gtest.h>

#include "engine/camera/camera.h"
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
using testing_support::StickmanOn;

constexpr float kDelay = 0.2f;  // hitResponseDelay in these tests

// Entries in `more` are written after the defaults, so a key given there replaces the default:
// `Army(8, 0, {{"towerSlideDuration", 0}})` slides in no time instead of 0.1 s. Keys it does not
// name keep the values above.
json Army(int tower, int ground, json more = json::object()) {
  json fields = {{"startTowerAmount", tower},
                 {"startGroundAmount", ground},
                 {"hitResponseDelay", kDelay},
                 {"towerSlideDuration", 0.1f}};
  for (auto& [k, v] : more.items()) fields[k] = v;
  return ArmyObject(fields);
}

// A snapshot of which object stands in which tower slot. Tests take it before the first hit,
// because afterwards the list itself no longer tells who stood where.
std::vector<engine::SceneObject*> TowerObjects(const StickmanArmy& a) {
  std::vector<engine::SceneObject*> out;
  for (auto& e : a.stickmanOnTower) out.push_back(e.Get());
  return out;
}

// Counts exact matches only, each comparison adding 0 or 1. The army's log lines are how these
// tests tell whether a response ran to its work and how many hits it handled.
int Logged(ArmyScene& s, const std::string& text) {
  int n = 0;
  for (auto& e : s.Engine().log.Entries()) n += e.text == text;
  return n;
}

// Five stickmen stand in slots 0 to 4. Slot 3 is hit first and slot 0 second, so the survivors
// from slots 1, 2 and 4 must end in slots 0, 1 and 2.
TEST(ArmyHits, AHitHighInTheTowerWaitsForTheNextResponseWhichClosesEveryGapFromTheLowest) {
  ArmyScene s;
  s.Load({Army(5, 0)});
  StickmanArmy* army = s.First<StickmanArmy>();
  const auto before = TowerObjects(*army);

  StickmanOn(army->stickmanOnTower, 3)->Hit();
  EXPECT_FALSE(army->stickmanOnTower[3]);
  EXPECT_EQ(army->towerStickmanHitIndexes, std::set<int32_t>{3});
  EXPECT_FALSE(army->bWaitingToFinish) << "a hit above the foot starts no response";
  // Three full delays are enough for a response to have begun if the hit had started one, so the
  // unchanged slot 4 shows that the gap is left open.
  s.Seconds(3 * kDelay);
  EXPECT_EQ(army->stickmanOnTower[4].Get(), before[4]) << "nothing slides yet";
  EXPECT_EQ(army->GetTowerListCount(), 4);

  StickmanOn(army->stickmanOnTower, 0)->Hit();
  // Losing the foot of the tower is what starts the response. The earlier hit is still in the set,
  // so one response handles both gaps.
  EXPECT_TRUE(army->bWaitingToFinish);
  EXPECT_EQ(army->towerStickmanHitIndexes, (std::set<int32_t>{0, 3}));
  // The slides take 0.3 s together and the pauses between them begin at only 0.06 s, so a second
  // after the delay leaves ample room.
  s.Seconds(kDelay + 1.0f);  // the delay, then three slides of 0.1 s and their pauses
  EXPECT_EQ(army->stickmanOnTower[0].Get(), before[1]);
  EXPECT_EQ(army->stickmanOnTower[1].Get(), before[2]);
  EXPECT_EQ(army->stickmanOnTower[2].Get(), before[4]);
  for (size_t i = 3; i < army->stickmanOnTower.size(); ++i) EXPECT_FALSE(army->stickmanOnTower[i]) << i;
  // The list and the stickman each hold the slot number, and a slide has to update both.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(StickmanOn(army->stickmanOnTower, static_cast<size_t>(i))->GetTowerIndex(), i);
  EXPECT_EQ(AnimState(*StickmanOn(army->stickmanOnTower, 0)), "CarryRun");
  EXPECT_TRUE(army->towerStickmanHitIndexes.empty());
  EXPECT_FALSE(army->bWaitingToFinish);
  EXPECT_FALSE(army->bRestrictInput);
  // One log line with a count of 2 shows that the two hits shared a response instead of getting
  // one each.
  EXPECT_EQ(Logged(s, "Hit Count 2"), 1);
  EXPECT_TRUE(StickmanOn(army->stickmanOnTower, 2)->StickmanCollider()->Enabled());
}

TEST(ArmyHits, TheSlideMovesOneStickmanAtATimeWithPausesThatShrinkToNothing) {
  ArmyScene s;
  // Slides without duration, so that only the pauses space the stickmen out; frames of a
  // millisecond to time them.
  s.Load({Army(8, 0, {{"towerSlideDuration", 0}, {"hitResponseDelay", 0.1f}})});
  StickmanArmy* army = s.First<StickmanArmy>();
  const auto before = TowerObjects(*army);
  StickmanOn(army->stickmanOnTower, 0)->Hit();
  // Indexed by the stickman's original slot, with -1 for "not arrived yet". Entry 0 belongs to the
  // one knocked out and stays unused.
  std::vector<double> arrivals(8, -1);
  // A thousand frames of 1 ms make one second, well beyond the 0.1 s delay and the pauses, which
  // add up to 0.21 s.
  for (int frame = 0; frame < 1000; ++frame) {
    s.Engine().Frame(0.001f);
    for (int k = 1; k < 8; ++k)
      if (arrivals[static_cast<size_t>(k)] < 0 && army->stickmanOnTower[static_cast<size_t>(k - 1)].Get() == before[k])
        arrivals[static_cast<size_t>(k)] = s.Engine().time.time;
  }
  // Stickman k lands in slot k - 1, in order, each the pause after the one before.
  const double pauses[] = {0.06, 0.05, 0.04, 0.03, 0.02, 0.01};
  // Starts at 2 because a pause is the difference between two arrivals: stickman 2 minus stickman
  // 1 is compared with `pauses[0]`, 0.06. An arrival is only seen at a frame's end, so the
  // difference may be out by one frame of 0.001 s; the tolerance allows that and still tells
  // neighbouring pauses, 0.01 apart, from each other.
  for (int k = 2; k < 8; ++k)
    EXPECT_NEAR(arrivals[static_cast<size_t>(k)] - arrivals[static_cast<size_t>(k - 1)], pauses[k - 2], 0.0015) << k;
  // The pause never goes below nothing, however many entries follow.
  EXPECT_FALSE(army->bWaitingToFinish);
  EXPECT_EQ(CountOccupied(army->stickmanOnTower), 7);
  EXPECT_LT(army->slideWaitDelay, 0) << "the last decrement, after the last (empty) pause";
}

TEST(ArmyHits, ALoneGroundStickmanBecomesTheTowerWithTheCrownAndTheArmyJumpsUnderIt) {
  // The run without a camera rig shows that the transfer itself does not depend on one.
  for (bool withCamera : {true, false}) {
    ArmyScene s;
    std::vector<json> objects = {Army(1, 3)};
    // The level's camera rig follows the object the levels call PlayerStickmanArmy.
    objects[0]["name"] = "PlayerStickmanArmy";
    if (withCamera) objects.push_back({{"template", "templates/camera_rig.json"}});
    s.Load(objects);
    StickmanArmy* army = s.First<StickmanArmy>();
    engine::VirtualCamera* play =
        withCamera ? s.Find("PlayVirtualCamera")->GetComponent<engine::VirtualCamera>() : nullptr;
    // Read before the hit, since the transfer changes it. The 0 used without a camera is not
    // compared with anything.
    const float levelDamping = play ? play->damping.x : 0;
    Stickman* heir = StickmanOn(army->stickmanOnGround, 0);
    // Copied as a value before the hit, because the army object is about to move to this point and
    // its slots are carried along with it.
    const engine::Vec3 anchor = army->groundPositions[0]->Position();

    StickmanOn(army->stickmanOnTower, 0)->Hit();
    // Just past the delay, and still well inside the half second of soft camera damping checked
    // further down.
    s.Seconds(kDelay + 0.05f);
    EXPECT_EQ(Logged(s, "Transfer!!!!"), 1);
    EXPECT_EQ(army->stickmanOnTower[0].Get(), &heir->Object());
    EXPECT_FALSE(army->stickmanOnGround[0]);
    EXPECT_EQ(army->GetTowerListCount(), 1);
    EXPECT_EQ(army->GetGroundListCount(), 2);
    EXPECT_EQ(heir->GetTowerIndex(), 0);
    // The army comes to the heir rather than the heir to the army: the army object takes over the
    // heir's old ground position, and the heir then stands at the army's origin.
    EXPECT_NEAR(glm::distance(army->Object().Position(), anchor), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(heir->Object().Position(), army->Object().Position()), 0, 1e-4f);
    EXPECT_EQ(heir->Object().Parent(), army->stickmenParent.Get());
    EXPECT_EQ(heir->ParentID(), std::optional<int32_t>(army->Object().Id()));
    EXPECT_EQ(army->crownParent->Parent(), heir->HeadSocket());
    EXPECT_TRUE(heir->bIsWearingCrown);
    EXPECT_FALSE(army->bWaitingToFinish);
    EXPECT_FALSE(army->bRestrictInput);
    EXPECT_TRUE(army->towerStickmanHitIndexes.empty());
    if (!play) continue;
    // The play camera follows the jump softly for half a second, then as the level set it.
    EXPECT_FLOAT_EQ(play->damping.x, 1.0f);
    // Time since the hit is now 0.2 + 0.05 + 0.5 = 0.75 s, past the end of the soft damping at
    // about 0.7 s.
    s.Seconds(0.5f);
    EXPECT_FLOAT_EQ(play->damping.x, levelDamping);
  }
}

TEST(ArmyHits, ATransferCutShortByTheEndOfTheLevelGivesTheCameraItsDampingBack) {
  ArmyScene s;
  s.Load({ArmyObject({{"startTowerAmount", 1}, {"startGroundAmount", 2}, {"hitResponseDelay", kDelay}},
                     "PlayerStickmanArmy", "PlayerStickmanArmy"),
          {{"template", "templates/camera_rig.json"}}});
  auto* army = s.First<game::PlayerStickmanArmy>();
  engine::VirtualCamera* play = s.Find("PlayVirtualCamera")->GetComponent<engine::VirtualCamera>();
  const float levelDamping = play->damping.x;
  StickmanOn(army->stickmanOnTower, 0)->Hit();
  s.Seconds(kDelay + 0.05f);
  // Asserted because the test means nothing otherwise: if the damping had not been softened yet,
  // or were already restored, the final comparison would pass without an interrupted transfer.
  ASSERT_FLOAT_EQ(play->damping.x, 1.0f);
  // Every other stickman falls: the army loses and its routines stop, the transfer's wait too.
  for (int i = 0; i < 3; ++i)
    if (Stickman* st = StickmanOn(army->stickmanOnGround, static_cast<size_t>(i))) st->Hit();
  // This is the former ground stickman that the transfer put on the tower, and the last one
  // standing.
  StickmanOn(army->stickmanOnTower, 0)->Hit();
  // Two frames are far less than what remains of the half second, so the damping cannot have come
  // back by the wait simply running out.
  s.Frames(2);
  EXPECT_FALSE(army->bIsAlive);
  EXPECT_FLOAT_EQ(play->damping.x, levelDamping);
}

TEST(ArmyHits, AGroundHitStartsNoResponseAndAResponseWithoutHitsOnlyFreesTheArmy) {
  ArmyScene s;
  s.Load({Army(2, 2)});
  StickmanArmy* army = s.First<StickmanArmy>();
  StickmanOn(army->stickmanOnGround, 1)->Hit();
  EXPECT_FALSE(army->stickmanOnGround[1]);
  // The default rings hold 15 ground slots. Two were filled at the start and one has been emptied
  // again, which leaves 14 empty.
  EXPECT_EQ(army->groundEmptySlotCnt, 14);
  EXPECT_FALSE(army->bWaitingToFinish);
  EXPECT_TRUE(army->towerStickmanHitIndexes.empty());

  // The tower collider's response with nothing knocked out.
  army->bRestrictInput = true;
  army->StartHitResponse(kDelay);
  EXPECT_TRUE(army->bWaitingToFinish);
  s.Seconds(kDelay + 0.05f);
  EXPECT_EQ(Logged(s, "Hit Count 0"), 1);
  EXPECT_FALSE(army->bWaitingToFinish);
  EXPECT_FALSE(army->bRestrictInput);
}

TEST(ArmyHits, OneResponseAtATimeExceptThatAStepTakesTheArmyOver) {
  ArmyScene s;
  s.Load({Army(3, 0)});
  StickmanArmy* army = s.First<StickmanArmy>();
  // Nothing else in this scene clears the flag, so it stands for a routine that is still running
  // when the response is requested.
  army->bWaitingToFinish = true;  // a move or a response under way
  army->StartHitResponse(kDelay);
  s.Seconds(kDelay + 0.05f);
  EXPECT_EQ(Logged(s, "Hit Count 0"), 0) << "refused while busy";
  EXPECT_TRUE(army->bWaitingToFinish);

  // With a step ahead the request goes through although `bWaitingToFinish` is still true from the
  // refused attempt.
  army->bStepObstacleAhead = true;
  army->StartHitResponse(kDelay);
  EXPECT_TRUE(army->bRestrictInput) << "the step takes over from whatever held the army";
  EXPECT_TRUE(army->bWaitingToFinish);
  s.Seconds(kDelay + 0.05f);
  // The log is not cleared between the two calls, so a total of 1 means that only the second one
  // ran.
  EXPECT_EQ(Logged(s, "Hit Count 0"), 1);
}

TEST(ArmyHits, AnArmyThatHasLostByTheEndOfTheDelayDoesNothing) {
  ArmyScene s;
  s.Load({Army(3, 0)});
  StickmanArmy* army = s.First<StickmanArmy>();
  StickmanOn(army->stickmanOnTower, 0)->Hit();
  // The response is already counting down at this point, so it has to look at the flag after its
  // delay and not only when it is started.
  army->bIsAlive = false;
  s.Seconds(kDelay + 0.5f);
  EXPECT_EQ(Logged(s, "Hit Count 1"), 0);
  // Slot 0 staying empty, with two stickmen still above it, shows that no slide took place.
  EXPECT_FALSE(army->stickmanOnTower[0]);
}

}  // namespace
