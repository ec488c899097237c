// The player's drags: vertical steps between tower and ground with their thresholds and reset
// timer, sideways steering within the bounds, the container's turn, the bend and the release.
#include "game/combat/player_controller.h"

#include <gtest/gtest.h>

#include <tuple>

#include "game/combat/player_stickman_army.h"
#include "support/army_scene.h"

namespace {

using game::PlayerController;
using game::PlayerStickmanArmy;
using testing_support::ArmyObject;
using testing_support::ArmyScene;
using testing_support::json;

// Length of one simulated frame, needed wherever a test works out by hand how far a single frame
// moves the army, as the steering test does with axis 5 × 10 × kDt.
constexpr float kDt = ArmyScene::kDt;

// Holds the scene, the controller and the army of one test, with helpers that turn a drag into
// frames. Events are sent through the game's own event manager and pointer queue, so the tests
// drive the controller as play does and read the outcome from the army.
struct Play {
  ArmyScene scene;
  PlayerController* input = nullptr;
  PlayerStickmanArmy* army = nullptr;

  // Both arguments are merged key by key over the defaults, so a test names only what it changes:
  // passing just startTowerAmount 5 still leaves 4 stickmen on the ground. The finish stands at z
  // = 1000, far enough that these short runs don't reach it.
  explicit Play(json fields = json::object(), json controller = json::object()) {
    json defaults = {{"startTowerAmount", 3}, {"startGroundAmount", 4}, {"addStickmanDuration", 0.2}};
    for (auto& [k, v] : fields.items()) defaults[k] = v;
    json c = {{"type", "PlayerController"}};
    for (auto& [k, v] : controller.items()) c[k] = v;
    scene.Load({{{"name", "PlayerController"}, {"components", {c}}},
                ArmyObject(defaults, "PlayerStickmanArmy"),
                {{"name", "Finish"}, {"position", {0, 0, 1000}}}});
    // The pointers can be taken only now, since the load creates the components.
    input = scene.First<PlayerController>();
    army = scene.First<PlayerStickmanArmy>();
  }
  // The extra frame lets the start take effect, so the army has already run a step forward when a
  // test goes on. Tests that skip this call see the controller before the game.
  void Start() {
    game::EventManager::StartGameEvent();
    scene.Frames(1);
  }
  // One event is followed by one frame, so two moves in a row are handled in separate frames and
  // are not merged. Every call therefore also advances the army's run and the controller's timers
  // by a frame. In these coordinates y grows upwards: a drag down lowers it.
  void Pointer(engine::PointerEvent::Kind kind, float x, float y) {
    scene.Engine().pointer.Queue({kind, {x, y}});
    scene.Frames(1);
  }
  void Press(float x, float y) { Pointer(engine::PointerEvent::Down, x, y); }
  void Move(float x, float y) { Pointer(engine::PointerEvent::Move, x, y); }
  void Release(float x, float y) { Pointer(engine::PointerEvent::Up, x, y); }
  float X() const { return army->Object().Position().x; }
  // Steering turns this child object, so the turn is read here, while the sideways position is
  // read from the army's own object.
  engine::SceneObject& Container() const { return *army->stickmenParent; }
};

TEST(PlayerController, OnCreationItFindsTheArmyAndTakesTheSmallStep) {
  // The scene asks for a step of 0.02, yet 0.001 must be in force afterwards: the controller
  // replaces the loaded value when it is created.
  Play p({}, {{"verticalInputStep", 0.02}});
  EXPECT_EQ(p.input->StickmanArmy(), p.army);
  EXPECT_FLOAT_EQ(p.input->VerticalInputStep(), 0.001f);
  EXPECT_FALSE(p.input->GameStarted());
}

// A scene without the player's army (only another army) leaves the controller with nothing to
// steer: it says so once, and the game start and every drag change nothing.
TEST(PlayerController, WithoutAPlayerArmyItWarnsAndStaysIdle) {
  ArmyScene scene;
  scene.Load({{{"name", "PlayerController"}, {"components", {{{"type", "PlayerController"}}}}},
              ArmyObject({{"startTowerAmount", 3}, {"startGroundAmount", 2}})});
  auto* input = scene.First<PlayerController>();
  // An army of the base type is present on purpose: the controller has to look for the player's
  // type and must not settle for whatever army it finds.
  auto* other = scene.First<game::StickmanArmy>();
  EXPECT_EQ(input->StickmanArmy(), nullptr);
  EXPECT_NE(scene.Warnings().find("PlayerController: the scene has no PlayerStickmanArmy to steer"), std::string::npos)
      << scene.Warnings();
  game::EventManager::StartGameEvent();
  // The moves go right and down, then left and up, so steering and vertical steps are tried in
  // both directions.
  for (auto [kind, x, y] : {std::tuple{engine::PointerEvent::Down, 0.5f, 0.5f},
                            {engine::PointerEvent::Move, 0.9f, 0.1f},
                            {engine::PointerEvent::Move, 0.1f, 0.9f},
                            {engine::PointerEvent::Up, 0.1f, 0.9f}}) {
    scene.Engine().pointer.Queue({kind, {x, y}});
    scene.Frames(1);
  }
  EXPECT_FALSE(other->bCanMove);
  EXPECT_EQ(other->Object().Position(), engine::Vec3(0, 0, 0));
  EXPECT_EQ(other->GetTowerListCount(), 3);
  EXPECT_EQ(other->GetGroundListCount(), 2);
}

TEST(PlayerController, TheGameStartSetsTheBoundsTheStartingThresholdsAndTheArmyRunning) {
  // Only the upper bound is given; the lower one is derived as its negative, so 3 must give -3.
  Play p({}, {{"positionClampMax", 3}});
  p.input->SetAcceptanceDistanceUp(0.2f);  // tuned before the start: the starting threshold
  p.Start();
  EXPECT_TRUE(p.input->GameStarted());
  EXPECT_FLOAT_EQ(p.input->PositionClampMin(), -3.0f);
  EXPECT_TRUE(p.army->bCanMove);
  EXPECT_GT(p.army->Object().Position().z, 0.0f);
  p.input->SetAcceptanceDistanceUp(0.3f);  // tuned in play: only until the next press
  p.Press(0.5f, 0.5f);
  // The press brings back the 0.2 that was in force at the game start, not the 0.3 set since.
  // Later tests rely on this: thresholds must be tuned before Start to last.
  EXPECT_FLOAT_EQ(p.input->AcceptanceDistanceUp(), 0.2f);
}

TEST(PlayerController, APressAndReleaseWithoutMovementOnlyStartsTheWobble) {
  Play p;
  p.Start();
  // The three values are set apart from what the release has to write (1, 1 and 0), so the checks
  // at the end prove that it wrote them.
  p.army->angle = 0;
  p.army->angleDamper = 0.5f;
  p.army->angleDamperLerp = 0.7f;
  p.Press(0.5f, 0.5f);
  // Holding the finger still for several frames must count neither as a drag nor as a step.
  p.scene.Frames(5);
  p.Release(0.5f, 0.5f);
  EXPECT_EQ(p.army->GetTowerListCount(), 3);
  EXPECT_EQ(p.army->GetGroundListCount(), 4);
  EXPECT_FALSE(p.army->bWaitingToFinish);
  EXPECT_FLOAT_EQ(p.X(), 0.0f);
  EXPECT_FLOAT_EQ(p.army->angle, 1);
  EXPECT_FLOAT_EQ(p.army->AngleDamper(), 1);
  EXPECT_FLOAT_EQ(p.army->AngleDamperLerp(), 0);
}

TEST(PlayerController, ADragDownOfExactlyTheThresholdDoesNothingAndALittleMoreMovesOneStickman) {
  Play p;
  // 0.125, 0.5 and 0.375 are exact in binary, so the first drag equals the threshold to the last
  // bit. With a value such as 0.1, rounding could decide the comparison.
  p.input->SetAcceptanceDistanceDown(0.125f);
  p.Start();
  p.Press(0.5f, 0.5f);
  p.Move(0.5f, 0.375f);
  EXPECT_EQ(p.army->GetTowerListCount(), 3);
  EXPECT_EQ(p.input->MouseDownPosition(), engine::Vec2(0.5f, 0.5f));
  // Now 0.5 - 0.37 = 0.13 lies beyond 0.125. The distance is still measured from the press,
  // because the move without a step left the anchor alone.
  p.Move(0.5f, 0.37f);
  EXPECT_EQ(p.army->GetTowerListCount(), 2);
  EXPECT_EQ(p.army->GetGroundListCount(), 5);
  // A step moves the anchor to the finger, so the next one is measured from 0.37.
  EXPECT_EQ(p.input->MouseDownPosition(), engine::Vec2(0.5f, 0.37f));
  // After a step down only the down threshold shrinks to the small step. Going on downwards is
  // easy, while turning back still takes the full 0.05.
  EXPECT_FLOAT_EQ(p.input->AcceptanceDistanceDown(), 0.001f);
  EXPECT_FLOAT_EQ(p.input->AcceptanceDistanceUp(), 0.05f);
}

TEST(PlayerController, ADragUpBeyondItsThresholdMovesAGroundStickmanOntoTheTower) {
  Play p;
  // Again an exact binary value: 0.3125 - 0.25 is 0.0625 without rounding, which makes the equal
  // case certain.
  p.input->SetAcceptanceDistanceUp(0.0625f);
  p.Start();
  p.Press(0.5f, 0.25f);
  p.Move(0.5f, 0.3125f);  // exactly the threshold: nothing
  EXPECT_FALSE(p.army->bWaitingToFinish);
  p.Move(0.5f, 0.32f);
  // A step up takes time: the stickman leaves the ground list at once but is counted on the tower
  // only after its climb. In between the army reports that it is waiting.
  EXPECT_TRUE(p.army->bWaitingToFinish);
  EXPECT_EQ(p.army->GetGroundListCount(), 3);
  EXPECT_FLOAT_EQ(p.input->AcceptanceDistanceUp(), 0.001f);
  EXPECT_FLOAT_EQ(p.input->AcceptanceDistanceDown(), 0.01f);
  // Longer than the climb of 0.2 seconds that the fixture sets.
  p.scene.Seconds(0.3f);
  EXPECT_EQ(p.army->GetTowerListCount(), 4);
  EXPECT_FALSE(p.army->bWaitingToFinish);
}

TEST(PlayerController, OneFrameStartsAtMostOneStepHoweverFarTheFingerWent) {
  // With no climbing time a second step could not be held back by a stickman still on its way, so
  // the limit seen here is the one per frame.
  Play p(json{{"addStickmanDuration", 0.0}});
  p.Start();
  p.Press(0.5f, 0.9f);
  // The finger covers 0.8 in one frame, many times the threshold, and still only one of the three
  // stickmen comes down.
  p.Move(0.5f, 0.1f);
  EXPECT_EQ(p.army->GetTowerListCount(), 2);
  EXPECT_FLOAT_EQ(p.input->AcceptanceDistanceUp(), 0.05f);
}

TEST(PlayerController, AContinuedDragKeepsMovingOneStickmanPerFrame) {
  // Five on the tower leave enough for the first step and the three that follow it.
  Play p(json{{"addStickmanDuration", 0.0}, {"startTowerAmount", 5}});
  p.Start();
  p.Press(0.5f, 0.8f);
  p.Move(0.5f, 0.7f);
  EXPECT_EQ(p.army->GetTowerListCount(), 4);
  for (int i = 1; i <= 3; ++i) {
    // Each move covers 0.002, twice the shrunken threshold of 0.001: y goes 0.698, 0.696, 0.694
    // and the tower 3, 2, 1.
    const float y = 0.7f - 0.002f * static_cast<float>(i);
    p.Move(0.5f, y);
    EXPECT_EQ(p.army->GetTowerListCount(), 4 - i) << i;
    // Compared exactly, because the anchor takes over the finger's position and is not summed up
    // from steps, which would drift.
    EXPECT_EQ(p.input->MouseDownPosition().y, y);
  }
  // 0.694 - 0.6935 = 0.0005 stays under 0.001, so neither the tower nor the anchor changes.
  p.Move(0.5f, 0.6935f);  // less than the step since the last one
  EXPECT_EQ(p.army->GetTowerListCount(), 1);
  EXPECT_FLOAT_EQ(p.input->MouseDownPosition().y, 0.694f);
}

TEST(PlayerController, TheThresholdsReturnAPauseAfterTheLastStep) {
  Play p(json{{"addStickmanDuration", 0.0}, {"startTowerAmount", 5}});
  p.Start();
  p.Press(0.5f, 0.5f);
  p.Move(0.5f, 0.45f);
  EXPECT_FLOAT_EQ(p.input->AcceptanceDistanceDown(), 0.001f);
  p.scene.Seconds(0.3f);
  p.Move(0.5f, 0.44f);  // a second step restarts the one timer
  EXPECT_FLOAT_EQ(p.input->AcceptanceDistanceDown(), 0.001f);
  p.scene.Seconds(0.3f);  // past the first step's reset time
  EXPECT_FLOAT_EQ(p.input->AcceptanceDistanceDown(), 0.001f);
  // By now about 0.55 seconds have gone by since the second step and about 0.85 since the first.
  // The thresholds come back only because no step followed the second one, which shows that each
  // step starts the wait anew.
  p.scene.Seconds(0.25f);
  EXPECT_FLOAT_EQ(p.input->AcceptanceDistanceDown(), 0.01f);
  EXPECT_FLOAT_EQ(p.input->AcceptanceDistanceUp(), 0.05f);

  // A new press restores them at once.
  p.Move(0.5f, 0.4f);
  EXPECT_FLOAT_EQ(p.input->AcceptanceDistanceDown(), 0.001f);
  p.Release(0.5f, 0.4f);
  // The press comes a frame after the release, long before the timer could run out, so the
  // restored threshold is due to the press alone.
  p.Press(0.5f, 0.4f);
  EXPECT_FLOAT_EQ(p.input->AcceptanceDistanceDown(), 0.01f);
}

TEST(PlayerController, SteeringStartsBeyondTheDeadZoneFollowsTheAxisAndStaysInBounds) {
  Play p;
  p.Start();
  p.Press(0.5f, 0.5f);
  p.Move(0.53f, 0.5f);  // 0.03 from the anchor: within the dead zone
  EXPECT_FLOAT_EQ(p.X(), 0.0f);
  // The dead zone is measured from the press, but the axis from the previous position of the
  // finger, hence 0.53 and not 0.5.
  p.Move(0.58f, 0.5f);  // axis (0.58 - 0.53) × 100 = 5
  EXPECT_NEAR(p.X(), 5.0f * 10.0f * kDt, 1e-4f);
  // Twenty moves of 0.01 give an axis of 1 in each frame, a steady push to the right that has to
  // end exactly on the bound.
  for (int i = 0; i < 20; ++i) {
    p.Move(0.58f + 0.01f * static_cast<float>(i + 1), 0.5f);
    EXPECT_LE(p.X(), 2.0f);
  }
  EXPECT_FLOAT_EQ(p.X(), 2.0f);
  // The way back runs from 0.78 to 0.78 - 60 × 0.02 = -0.42, which gives the army enough frames to
  // cross from 2 to -2.
  for (int i = 0; i < 60; ++i) {
    p.Move(0.78f - 0.02f * static_cast<float>(i + 1), 0.5f);
    EXPECT_GE(p.X(), -2.0f);
  }
  EXPECT_FLOAT_EQ(p.X(), -2.0f);
  EXPECT_FALSE(p.army->bWaitingToFinish);  // no vertical step on the way
}

TEST(PlayerController, SteeringTurnsTheContainerAndBendsTheTower) {
  Play p;
  p.Start();
  p.Press(0.5f, 0.5f);
  p.Move(0.56f, 0.5f);
  p.Move(0.58f, 0.5f);
  // Turned towards the right: its forward axis has a +x part.
  EXPECT_GT((p.Container().Rotation() * engine::kForward).x, 0.01f);
  EXPECT_FLOAT_EQ(p.army->angle, 0);
  EXPECT_TRUE(p.input->CanWobble());
  EXPECT_EQ(p.army->rotationAxis, engine::Vec3(0, 0, -1));
  const auto& top = *p.army->towerPositions.back();
  // The lean is taken relative to the army, since steering has moved the whole army to the right
  // and the top's own x would mix both movements.
  EXPECT_LT(top.Position().x - p.army->Object().Position().x, 0.0f);  // the tower leans left
  // When the finger stops the container straightens out.
  for (int i = 0; i < 120; ++i) p.Move(0.58f, 0.5f);
  EXPECT_NEAR(engine::AngleBetween(p.Container().Rotation(), engine::IdentityQuat()), 0, 0.5f);
  p.Release(0.58f, 0.5f);
  EXPECT_FLOAT_EQ(p.army->angle, 1);
}

TEST(PlayerController, AtABoundTheArmyStopsAndTurnsButTheTowerDoesNotBend) {
  Play p;
  p.Start();
  // Put straight onto the right bound of 2, keeping the z it has run to, so the very first
  // steering frame already starts at the bound.
  p.army->Object().SetPosition({2, 0, p.army->Object().Position().z});
  p.Press(0.5f, 0.5f);
  p.Move(0.56f, 0.5f);
  p.Move(0.6f, 0.5f);
  EXPECT_FLOAT_EQ(p.X(), 2.0f);
  EXPECT_GT((p.Container().Rotation() * engine::kForward).x, 0.01f);
  EXPECT_FLOAT_EQ(p.army->angle, 1);
  EXPECT_FALSE(p.input->CanWobble());
  // Steering back in from the bound: the first frame started at the bound, so it does not bend.
  p.Move(0.55f, 0.5f);
  EXPECT_LT(p.X(), 2.0f);
  EXPECT_FLOAT_EQ(p.army->angle, 1);
  // This frame starts inside the bounds, since the one before took the army off the edge, so the
  // tower bends and the angle drops to 0.
  p.Move(0.44f, 0.5f);
  EXPECT_FLOAT_EQ(p.army->angle, 0);
}

TEST(PlayerController, WithoutWobbleTheTowerNeverBendsButTheArmySteers) {
  Play p(json{{"bAllowWobble", false}});
  p.Start();
  p.Press(0.5f, 0.5f);
  p.Move(0.56f, 0.5f);
  p.Move(0.6f, 0.5f);
  EXPECT_GT(p.X(), 0.0f);
  EXPECT_GT((p.Container().Rotation() * engine::kForward).x, 0.01f);
  // The angle still holds the 1 it had before the drag; a bend would have set it to 0.
  EXPECT_FLOAT_EQ(p.army->angle, 1);
  EXPECT_FALSE(p.input->CanWobble());
}

TEST(PlayerController, AfterTheEndNothingReactsAndTheContainerKeepsItsTurn) {
  for (bool win : {true, false}) {
    // A new scene for each outcome, so the win leaves nothing behind for the loss.
    Play p;
    p.Start();
    p.Press(0.5f, 0.5f);
    p.Move(0.56f, 0.5f);
    p.Move(0.6f, 0.5f);
    const float x = p.X();
    // Taken in the middle of a turn. A controller still at work would straighten the container
    // during the 30 idle frames, so an unchanged rotation shows that it has stopped altogether.
    const engine::Quat turn = p.Container().Rotation();
    if (win)
      game::EventManager::OnWinEvent();
    else
      game::EventManager::OnLoseEvent();
    EXPECT_FALSE(p.input->GameStarted());
    p.Move(0.7f, 0.5f);
    // A drag down of 0.3, far beyond the threshold, would take a stickman off the tower if the
    // game were still on.
    p.Move(0.7f, 0.2f);
    p.scene.Frames(30);
    EXPECT_FLOAT_EQ(p.X(), x);
    EXPECT_EQ(p.Container().Rotation(), turn);
    EXPECT_EQ(p.army->GetTowerListCount(), 3);
  }
}

TEST(PlayerController, RestrictedInputIsIgnored) {
  Play p;
  p.Start();
  p.army->SetRestrictInput(true);
  p.Press(0.5f, 0.5f);
  p.Move(0.6f, 0.5f);
  p.Move(0.7f, 0.3f);
  EXPECT_FLOAT_EQ(p.X(), 0.0f);
  EXPECT_EQ(p.army->GetTowerListCount(), 3);
  // Even the press is ignored: the anchor keeps its initial value and not the 0.5, 0.5 that was
  // pressed.
  EXPECT_EQ(p.input->MouseDownPosition(), engine::Vec2(0, 0));
}

}  // namespace
