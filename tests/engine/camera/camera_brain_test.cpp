/*
 * Runs whole engine frames and checks which virtual camera the brain makes live and what pose and
 * lens the main camera then has. The fixture tests change an input such as the animator state, a
 * priority or a blend time, step the engine, and compare the result with values worked out by
 * hand; the brain's answer is read after a frame because the frame is what updates it. The last
 * test builds scenes as JSON text instead and checks the loaded state table, or the logged message
 * when the table is wrong.
 */
#include <gtest/gtest.h>

#include "engine/camera/camera_test_support.h"
#include "support/temp_dir.h"

namespace {

using engine::Vec3;

// A camera object with the rig's animator, a main camera with the brain, and three still virtual
// cameras bound to the animator's states "StartCamera", "PlayCamera" and "DeathCamera".
struct Rig : ::testing::Test {
  engine::Engine e{camtest::QuietOptions()};
  engine::Animator* animator = nullptr;
  engine::CameraBrain* brain = nullptr;
  engine::Camera* lens = nullptr;
  engine::VirtualCamera *start = nullptr, *play = nullptr, *death = nullptr;

  engine::VirtualCamera* StillCamera(const char* name, const Vec3& at, float yaw, float fov) {
    auto* v = e.ActiveScene()->CreateObject(name)->AddComponent<engine::VirtualCamera>();
    v->Object().SetPose(at, engine::EulerDegrees({0, yaw, 0}));
    v->fieldOfView = fov;
    return v;
  }
  void SetUp() override {
    engine::Scene& s = e.NewEmptyScene();
    animator = s.CreateObject("CameraManager")->AddComponent<engine::Animator>();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with the pointers
    // that are still null here.
    ASSERT_TRUE(animator->SetController(camtest::kCameraController));
    engine::SceneObject* main = s.CreateObject("Main Camera");
    lens = main->AddComponent<engine::Camera>();
    brain = main->AddComponent<engine::CameraBrain>();
    // The first two cameras differ in x, y, yaw and field of view, so a blend between them shows
    // in each: x moves by 10, y by 4, yaw by 90 and the field of view by 20.
    start = StillCamera("StartVcam", {0, 2, -5}, 0, 40);
    play = StillCamera("PlayVcam", {10, 6, -5}, 90, 60);
    death = StillCamera("DeathVcam", {0, 20, 0}, 180, 80);
    brain->animator = animator;
    brain->states = {{"StartCamera", start}, {"PlayCamera", play}, {"DeathCamera", death}};
  }
  Vec3 MainPosition() const { return brain->Object().Position(); }
};

TEST_F(Rig, TheFirstLiveCameraIsACutToTheStateOfTheAnimator) {
  // No camera was live before this frame, so there is nothing to blend from and the pose is exact
  // at once, although the default blend time is left as it is.
  e.Frame(camtest::kDt);
  EXPECT_EQ(brain->Live(), start);
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(MainPosition(), Vec3(0, 2, -5));
  EXPECT_FLOAT_EQ(lens->fieldOfView, 40);
}

// Positions, rotation and lens follow 3t² − 2t³ over the default two seconds.
TEST_F(Rig, AStateChangeBlendsWithEaseInOutOverTwoSeconds) {
  e.Frame(camtest::kDt);
  animator->Play("PlayCamera");
  struct Case {
    float seconds;  // since the switch
    float weight;   // 3t² − 2t³ at t = seconds / 2
  };
  // For 0.5 s, t = 0.25 and the weight is 3 · 0.0625 − 2 · 0.015625 = 0.15625.
  const Case cases[] = {{0.5f, 0.15625f}, {1.0f, 0.5f}, {1.5f, 0.84375f}, {2.0f, 1.0f}};
  float elapsed = 0;
  for (auto& c : cases) {
    // Runs just the frames since the previous case, 30 at a time, so the blend goes on across the
    // cases instead of starting again.
    camtest::RunSeconds(e, c.seconds - elapsed);
    elapsed = c.seconds;
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(brain->Live(), play);
    EXPECT_NEAR(glm::distance(MainPosition(), Vec3(10 * c.weight, 2 + 4 * c.weight, -5)), 0, 1e-4f);
    // The start camera has yaw 0, so the angle from the identity is the angle turned so far: 45
    // degrees at weight 0.5.
    EXPECT_NEAR(engine::AngleBetween(brain->Object().Rotation(), engine::IdentityQuat()), 90 * c.weight, 1e-2f);
    EXPECT_NEAR(lens->fieldOfView, 40 + 20 * c.weight, 1e-3f);
  }
  EXPECT_FALSE(brain->IsBlending());
}

TEST_F(Rig, ASceneMayGiveABlendTimePerCameraAndAChangeMidBlendDoesNotJump) {
  brain->states[2].blend = 0.5f;
  e.Frame(camtest::kDt);
  animator->Play("PlayCamera");
  camtest::RunSeconds(e, 1.0f);
  // The first blend is half way, near (5, 4, -5), and the new one must start from that mixed pose.
  // One frame of a 0.5 s blend is t = 1/30, weight about 0.0033, which over the 17.5 units to
  // DeathVcam is about 0.06, below the bound of 0.1.
  const Vec3 before = MainPosition();
  animator->Play("DeathCamera");
  e.Frame(camtest::kDt);
  // One frame into the new blend the camera has moved only a little from where it was.
  EXPECT_LT(glm::distance(MainPosition(), before), 0.1f);
  // One frame of the half second has already run, so 29 remain.
  camtest::RunSeconds(e, 0.5f - camtest::kDt);
  EXPECT_EQ(MainPosition(), Vec3(0, 20, 0));
  EXPECT_FALSE(brain->IsBlending());

  brain->defaultBlend = 0;  // a cut
  animator->Play("StartCamera");
  e.Frame(camtest::kDt);
  EXPECT_EQ(MainPosition(), Vec3(0, 2, -5));
}

TEST_F(Rig, WithoutACameraForTheStateTheHighestPriorityActiveCameraIsLive) {
  // The highest priority goes to the camera created second, so winning by being first or last in
  // the scene would show up as a failure.
  start->priority = 5;
  play->priority = 30;
  death->priority = 20;
  brain->states.erase(brain->states.begin());  // the default state binds no camera
  e.Frame(camtest::kDt);
  EXPECT_EQ(brain->Live(), play);
  // A bound camera that is inactive does not count; neither does it win by priority.
  animator->Play("PlayCamera");
  // The animator's state now names this camera, but as its object is inactive the choice falls
  // back to priority, where 20 beats 5.
  play->Object().SetActive(false);
  e.Frame(camtest::kDt);
  EXPECT_EQ(brain->Live(), death);
  // Without an animator there is no state to look up. Disabling just the component, with its
  // object still active, is enough to rule death out.
  brain->animator = nullptr;
  death->SetEnabled(false);
  e.Frame(camtest::kDt);
  EXPECT_EQ(brain->Live(), start);
}

// Game code places the follow point in its own after-all-per-frame hook; the brain, created
// first, still sees this frame's point.
struct MovesTargetLate : engine::Component {
  STICKSTACK_COMPONENT(MovesTargetLate)
  engine::SceneObject* target = nullptr;
  void LateUpdate() override { target->Translate({0, 0, 1}); }
};

TEST_F(Rig, TheBrainSeesTargetsMovedInOtherLateHooksOfTheSameFrame) {
  engine::SceneObject* point = e.ActiveScene()->CreateObject("PlayCameraTarget");
  play->follow = point;
  play->offset = {0, 3, -4};
  // With no damping and no blend time nothing lags on purpose, so a position that is one step
  // behind can be put down to the order of the late hooks.
  play->damping = {0, 0, 0};
  brain->defaultBlend = 0;
  animator->Play("PlayCamera");
  e.ActiveScene()->CreateObject("CameraManager2")->AddComponent<MovesTargetLate>()->target = point;
  for (int i = 1; i <= 3; ++i) {
    e.Frame(camtest::kDt);
    // After frame i the point is at z = i, and the offset of -4 gives i − 4. A brain that ran
    // before the move would show -4 after the first frame instead of -3.
    EXPECT_EQ(MainPosition(), Vec3(0, 3, i - 4.0f));
  }
}

TEST(CameraBrainScene, LoadsItsStateTableAndNamesABadLine) {
  engine::RegisterCamera();
  engine::RegisterAnimation();
  testing_support::TempDir dir;
  // Puts a state table into an otherwise fixed scene, so the good and bad files differ in nothing
  // but the value of "states".
  auto write = [&](const char* file, const std::string& states) {
    return dir.Write(file, R"({"objects": [
      {"name": "CameraManager", "components": [{"type": "Animator", "controller": "anim/camera.controller.json"}]},
      {"name": "PlayVcam", "components": [{"type": "VirtualCamera", "damping": [2, 0.5, 0.5]}]},
      {"name": "Main Camera", "components": [{"type": "Camera"},
        {"type": "CameraBrain", "animator": "CameraManager", "states": )" +
                               states + "}]}]}");
  };
  engine::EngineOptions o = camtest::QuietOptions();
  engine::Engine e(o);
  ASSERT_TRUE(e.LoadSceneFile(write("good.json", R"([{"state": "PlayCamera", "camera": "PlayVcam", "blend": 1.5}])")));
  auto* brain = e.ActiveScene()->FindFirst<engine::CameraBrain>();
  ASSERT_EQ(brain->states.size(), 1u);
  EXPECT_EQ(brain->states[0].state, "PlayCamera");
  EXPECT_EQ(brain->states[0].camera.Get(), e.ActiveScene()->FindFirst<engine::VirtualCamera>());
  EXPECT_FLOAT_EQ(brain->states[0].blend, 1.5f);

  const std::pair<const char*, const char*> bad[] = {
      {R"([{"state": "PlayCamera", "camera": "Nobody"}])", "no object named \"Nobody\""},
      {R"([{"state": "PlayCamera"}])", "missing \"camera\""},
      {R"([{"state": "PlayCamera", "camera": "PlayVcam", "blnd": 1}])", "unknown key \"blnd\""},
      {R"([{"state": "PlayCamera", "camera": "CameraManager"}])", "has no component of the field's type"},
  };
  for (auto& [states, message] : bad) {
    // Without this, text logged for an earlier case could satisfy the searches below.
    e.log.Clear();
    EXPECT_FALSE(e.LoadSceneFile(write("bad.json", states)));
    std::string all;
    for (auto& entry : e.log.Entries()) all += entry.text + "\n";
    EXPECT_NE(all.find("bad.json"), std::string::npos) << all;
    EXPECT_NE(all.find("CameraBrain.states"), std::string::npos) << all;
    EXPECT_NE(all.find(message), std::string::npos) << all;
  }
}

}  // namespace
