// CameraManager: the follow point of the play view and the three views the events switch to,
// on a small rig of the test's own (its blend times are the test's, not the shipped rig's).
#include "game/flow/camera_manager.h"

#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "game/combat/player_stickman_army.h"
#include "game/flow/event_manager.h"
#include "support/army_scene.h"

namespace {

using engine::Vec3;
using nlohmann::json;
using testing_support::ArmyObject;
using testing_support::ArmyScene;

// This blend, the death blend and the rig's default of 2 seconds all differ, so a view that used
// the wrong one would show in the timing.
constexpr float kPlayBlend = 1.0f;
constexpr float kDeathBlend = 0.5f;

// Without damping the camera stands exactly at target plus offset in every frame, so the tests can
// compare positions directly and need not wait for it to settle.
json VirtualCameraObject(const std::string& name, const json& offset) {
  return {{"name", name},
          {"components",
           {{{"type", "VirtualCamera"},
             {"follow", "Target"},
             {"lookAt", "Target"},
             {"offset", offset},
             {"damping", {0, 0, 0}}}}}};
}

// The parts are joined by names. The manager switches the animator's state, the brain looks that
// state up in its list and blends to the camera listed there. A state name must therefore match in
// the controller file and in the list, and the start view, which names no blend, falls back on the
// default.
json Rig() {
  return {{"name", "Rig"},
          {"components",
           {{{"type", "Animator"}, {"controller", "anim/camera.controller.json"}},
            {{"type", "CameraManager"},
             {"playCameraTargetObj", "Target"},
             {"startVirtualCamera", "Cameras/Start"},
             {"playVirtualCamera", "Cameras/Play"},
             {"deathVirtualCamera", "Cameras/Death"}}}},
          {"children",
           {{{"name", "Main"},
             {"components",
              {{{"type", "Camera"}},
               {{"type", "CameraBrain"},
                {"animator", "Rig"},
                {"defaultBlend", 2},
                {"states",
                 {{{"state", "StartCamera"}, {"camera", "Cameras/Start"}},
                  {{"state", "PlayCamera"}, {"camera", "Cameras/Play"}, {"blend", kPlayBlend}},
                  {{"state", "DeathCamera"}, {"camera", "Cameras/Death"}, {"blend", kDeathBlend}}}}}}}},
            {{"name", "Cameras"},
             {"children",
              {VirtualCameraObject("Start", {0, 2, -4}), VirtualCameraObject("Play", {0, 6, -8}),
               VirtualCameraObject("Death", {5, 10, -5})}}},
            {{"name", "Target"}}}}};
}

class CameraViews : public ::testing::Test {
 protected:
  void Load(bool withArmy = true) {
    std::vector<json> objects{Rig()};
    // The army gets its own name here, which shows that the manager finds it by its component.
    if (withArmy) objects.push_back(ArmyObject({{"startTowerAmount", 1}}, "PlayerStickmanArmy", "PlayerArmy"));
    scene.Load(objects);
    manager = scene.First<game::CameraManager>();
    brain = scene.First<engine::CameraBrain>();
    ASSERT_TRUE(manager && brain);
  }
  // Empty while no camera is live, so a comparison then fails with a readable message and no null
  // pointer is followed.
  std::string Live() const { return brain->Live() ? brain->Live()->Object().Name() : ""; }
  engine::SceneObject& Camera(const std::string& name) { return *scene.Find(name); }
  // The real camera, which the brain moves. It differs from the virtual cameras' positions while a
  // blend is running.
  Vec3 Eye() { return scene.Find("Main")->Position(); }

  ArmyScene scene;
  game::CameraManager* manager = nullptr;
  engine::CameraBrain* brain = nullptr;
};

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraViews, TheFollowPointTakesTheArmysHeightAndProgressOnTheCentreLine) {
  Load();
  engine::SceneObject* army = scene.Find("PlayerArmy");
  engine::SceneObject* target = scene.Find("Target");
  // Found during the load; the scene names no follow object.
  EXPECT_EQ(manager->followObject.Get(), army);

  // Scene start: the army's whole position, sideways too.
  army->SetPosition({3, 1, 50});
  game::EventManager::OnSceneStartEvent();
  // The event copies the position at once, before any frame has run, and keeps the sideways 3.
  ExpectNear(target->Position(), {3, 1, 50});
  // Every frame after the army has moved: the centre line.
  scene.Frames(1);
  ExpectNear(target->Position(), {0, 1, 50});
  // The game has not started, so the army stays where it is put and the follow point can be
  // compared with fixed numbers.
  army->SetPosition({-2, 4, 80});
  scene.Frames(1);
  ExpectNear(target->Position(), {0, 4, 80});
  // The play view sits over the centre line, however far the army steers.
  ExpectNear(Camera("Start").Position(), Vec3(0, 4, 80) + Vec3(0, 2, -4));
}

TEST_F(CameraViews, TheFollowPointIsPlacedAfterTheArmyRunsInTheSameFrame) {
  Load();
  game::EventManager::StartGameEvent();
  scene.First<game::PlayerStickmanArmy>()->StartMoving();
  scene.Frames(30);
  engine::SceneObject* army = scene.Find("PlayerArmy");
  ASSERT_GT(army->Position().z, 0.5f);
  // Had the follow point been placed before the army ran, it would trail by one frame's distance.
  // The exact match proves the order of the two updates.
  EXPECT_FLOAT_EQ(scene.Find("Target")->Position().z, army->Position().z);
  // With no damping the live camera stands at the follow point of this frame, not the last one.
  EXPECT_FLOAT_EQ(Camera("Play").Position().z, army->Position().z - 8);
}

TEST_F(CameraViews, StartPlayAndDeathViewsWithTheirBlends) {
  Load();
  // The brain picks its camera during a frame, so there is no live view before this one.
  scene.Frames(1);
  EXPECT_EQ(manager->CameraState(), game::ECameraState::Start);
  EXPECT_EQ(Live(), "Start");
  EXPECT_FALSE(brain->IsBlending()) << "the first view is a cut";
  ExpectNear(Eye(), Camera("Start").Position());

  game::EventManager::StartGameEvent();
  // The animator changes state inside the event call itself. The brain only follows in the next
  // frame, which is why the live camera is checked after time has passed.
  EXPECT_EQ(manager->cameraAnimator->CurrentState(), "PlayCamera");
  EXPECT_EQ(manager->CameraState(), game::ECameraState::Play);
  scene.Seconds(kPlayBlend / 2);
  EXPECT_EQ(Live(), "Play");
  // Half of the 1 second blend has gone by; the tolerance covers a frame more or less.
  EXPECT_NEAR(brain->BlendProgress(), 0.5f, 0.02f);
  // The extra 0.05 seconds keep rounding to whole frames from leaving the blend just short of its
  // end.
  scene.Seconds(kPlayBlend / 2 + 0.05f);
  EXPECT_FALSE(brain->IsBlending());
  ExpectNear(Eye(), Camera("Play").Position());

  game::EventManager::OnLoseEvent();
  EXPECT_EQ(manager->CameraState(), game::ECameraState::Death);
  scene.Frames(1);
  EXPECT_EQ(Live(), "Death");
  // After half a second a blend of 1 or 2 seconds would still be running.
  scene.Seconds(kDeathBlend);
  EXPECT_FALSE(brain->IsBlending()) << "the death view has its own, shorter blend";
  ExpectNear(Eye(), Camera("Death").Position());
}

TEST_F(CameraViews, ALoseBeforeTheStartTurnsToTheDeathViewAtOnce) {
  Load();
  scene.Frames(1);
  game::EventManager::OnLoseEvent();
  // The death view doesn't depend on the play view having been shown first.
  EXPECT_EQ(manager->cameraAnimator->CurrentState(), "DeathCamera");
  scene.Frames(1);
  EXPECT_EQ(Live(), "Death");
}

TEST_F(CameraViews, AWinLeavesThePlayView) {
  Load();
  game::EventManager::StartGameEvent();
  // Waits until the blend into the play view is over, so a blend seen afterwards could only come
  // from the win.
  scene.Seconds(kPlayBlend + 0.1f);
  game::EventManager::OnWinEvent();
  scene.Frames(2);
  EXPECT_EQ(manager->CameraState(), game::ECameraState::Play);
  EXPECT_EQ(Live(), "Play");
  EXPECT_FALSE(brain->IsBlending());
}

TEST_F(CameraViews, ADisabledManagerHearsNoEvent) {
  Load();
  scene.Frames(1);
  manager->SetEnabled(false);
  // Disabling must remove all three subscriptions. The events outlive the component, and one left
  // behind would still reach it.
  EXPECT_EQ(game::EventManager::StartGame.CountOf(manager), 0u);
  EXPECT_EQ(game::EventManager::OnLose.CountOf(manager), 0u);
  EXPECT_EQ(game::EventManager::OnSceneStart.CountOf(manager), 0u);
  game::EventManager::StartGameEvent();
  EXPECT_EQ(manager->CameraState(), game::ECameraState::Start);
  manager->SetEnabled(true);
  // Exactly one: enabling again must not add a second subscription, or each start would be handled
  // twice.
  EXPECT_EQ(game::EventManager::StartGame.CountOf(manager), 1u);
}

TEST_F(CameraViews, WithoutAPlayerArmyTheFollowPointStaysAndTheViewsStillSwitch) {
  Load(/*withArmy=*/false);
  EXPECT_NE(scene.Warnings().find("no PlayerStickmanArmy"), std::string::npos) << scene.Warnings();
  // Placed by hand away from the origin, so a manager that still wrote to the follow point would
  // be noticed, even if it only reset the sideways part.
  scene.Find("Target")->SetPosition({1, 2, 3});
  scene.Frames(1);
  ExpectNear(scene.Find("Target")->Position(), {1, 2, 3});
  game::EventManager::StartGameEvent();
  // The views depend on the events alone, so a missing army costs only the following.
  EXPECT_EQ(manager->CameraState(), game::ECameraState::Play);
}

}  // namespace
