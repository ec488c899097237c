// The ragdoll on the game's own stickman body (content/templates/stickman_body.json), with its
// real animator: the ragdoll sits at Body/Rig/Ragdoll and takes the head's Rigidbody.
#include "engine/anim/anim.h"
#include "engine/render/render.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

class StickmanRagdollTest : public PhysicsTest {
 protected:
  void SetUp() override {
    engine::RegisterAnimation();
    engine::RegisterRender();
    SceneObject* ground = Make("Ground", {0, -0.5f, 0});
    Box(ground, {40, 1, 40}, false);
    std::vector<engine::ContentError> errors;
    auto spec = engine_.content.LoadTemplate("templates/stickman_body.json", errors);
    ASSERT_TRUE(spec) << (errors.empty() ? "" : errors.front().ToString());
    stickman_ = Make("Stickman", {0, 0, 0});
    ASSERT_NE(scene_->Instantiate(*spec, {0, 0, 0}, engine::IdentityQuat(), stickman_), nullptr);
    head_ = stickman_->FindChild("Body/Rig/Hips/Spine/Head");
    ASSERT_NE(head_, nullptr);
    headBody_ = head_->AddComponent<engine::Rigidbody>();
    animator_ = stickman_->FindChild("Body/Rig")->GetComponent<engine::Animator>();
    ASSERT_NE(animator_, nullptr);
    ragdoll_ = stickman_->Child(0)->Child(1)->Child(1)->AddComponent<engine::ActiveRagdoll>();  // child path 0, 1, 1
    ragdoll_->rootBone = stickman_->FindChild("Body/Rig/Hips");
    ragdoll_->headRadius = 0.1f;
    ragdoll_->Apply();
    ASSERT_TRUE(ragdoll_->IsBuilt());
  }

  SceneObject* stickman_ = nullptr;
  SceneObject* head_ = nullptr;
  engine::Rigidbody* headBody_ = nullptr;
  engine::Animator* animator_ = nullptr;
  engine::ActiveRagdoll* ragdoll_ = nullptr;
};

TEST_F(StickmanRagdollTest, RunningStickmanDiesFallsAndIsThrownBack) {
  animator_->SetTrigger("Run");
  Step(30);
  EXPECT_EQ(animator_->CurrentState(), "Run");
  EXPECT_TRUE(headBody_->IsRagdollPart());
  SceneObject* socket = head_->FindChild("HeadSocket");
  const float socketAbove = socket->Position().y - head_->Position().y;

  // The knock-out: dead at once, then kinematic and active at the end of the frame, and the push.
  ragdoll_->SetLifeState(engine::RagdollLifeState::Dead);
  EXPECT_FALSE(animator_->Enabled());
  ragdoll_->SetSimulationMode(engine::RagdollSimulationMode::Kinematic);
  ragdoll_->SetSimulationMode(engine::RagdollSimulationMode::Active);
  headBody_->AddForce(15.0f * Vec3(0, 0, -1), engine::ForceMode::Impulse);
  Step(100);

  SceneObject* hips = stickman_->FindChild("Body/Rig/Hips");
  EXPECT_LT(hips->Position().y, 0.25f);
  EXPECT_LT(head_->Position().z, -0.3f);
  EXPECT_GT(head_->Position().y, 0.05f);  // the head sphere lies on the ground, not in it
  // What hangs below a bone (the crown's socket) goes with it.
  EXPECT_NEAR(glm::length(socket->Position() - head_->Position()), socketAbove, 1e-3f);

  // Two seconds later the body is frozen and put away below the track.
  ragdoll_->SetLifeState(engine::RagdollLifeState::Frozen);
  const Vec3 headBefore = head_->Position();
  stickman_->SetPosition({0, -100, 0});
  Step(10);
  EXPECT_NEAR(head_->Position().y, headBefore.y - 100, 1e-3f);
  EXPECT_FALSE(animator_->Enabled());
}

TEST_F(StickmanRagdollTest, RevivedStickmanRunsAgainOnItsAnimation) {
  ragdoll_->SetLifeState(engine::RagdollLifeState::Dead);
  ragdoll_->SetSimulationMode(engine::RagdollSimulationMode::Active);
  Step(80);
  ragdoll_->SetSimulationMode(engine::RagdollSimulationMode::Disabled);
  ragdoll_->SetLifeState(engine::RagdollLifeState::Alive);
  EXPECT_TRUE(animator_->Enabled());
  animator_->SetTrigger("Run");
  Step(20);
  EXPECT_EQ(animator_->CurrentState(), "Run");
  EXPECT_NEAR(stickman_->FindChild("Body/Rig/Hips")->Position().y, 0.5f, 1e-4f);
  EXPECT_NEAR(head_->Position().y, 0.8f, 0.05f);
}

}  // namespace
}  // namespace physics_test
