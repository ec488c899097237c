// The active ragdoll on a hand-built stickman skeleton.
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Stands in for the animation: writes a pose into the spine every frame while enabled.
class PoseWriter : public engine::Animator {
  STICKSTACK_COMPONENT(PoseWriter)
 public:
  engine::SceneObject* spine = nullptr;
  int frames = 0;
  static void Reflect(engine::TypeBuilder<PoseWriter>&) {}
  void Update() override {
    ++frames;
    if (spine) spine->SetLocalRotation(engine::EulerDegrees({0, 0, 20}));
  }
};

struct Stickman {
  SceneObject* root = nullptr;
  SceneObject* hips = nullptr;
  engine::ActiveRagdoll* ragdoll = nullptr;
  engine::Rigidbody* head = nullptr;
  PoseWriter* animator = nullptr;
  SceneObject* Bone(const char* name) const { return Find(root, name); }
  static SceneObject* Find(SceneObject* at, const std::string& name) {
    if (at->Name() == name) return at;
    for (SceneObject* c : at->Children())
      if (SceneObject* f = Find(c, name)) return f;
    return nullptr;
  }
};

class RagdollTest : public PhysicsTest {
 protected:
  void MakeGround() {
    SceneObject* g = Make("Ground", {0, -0.5f, 0});
    Box(g, {40, 1, 40}, false);
  }

  // A stickman about one unit tall, arms hanging; `skip` leaves one bone out.
  Stickman MakeStickman(const Vec3& at, const std::string& skip = "") {
    Stickman s;
    s.root = Make("Stickman", at);
    SceneObject* body = Make("Body", at, s.root);
    SceneObject* armature = Make("Armature", at, body);
    auto bone = [&](const char* name, SceneObject* parent, const Vec3& local) -> SceneObject* {
      if (skip == name) return parent;
      SceneObject* b = scene_->CreateObject(name, parent);
      b->SetLocalPosition(local);
      return b;
    };
    s.hips = bone("Hips", armature, {0, 0.55f, 0});
    SceneObject* spine = bone("Spine", s.hips, {0, 0.12f, 0});
    SceneObject* head = bone("Head", spine, {0, 0.2f, 0});
    bone("LowerArm.L", bone("UpperArm.L", spine, {-0.12f, 0.15f, 0}), {0, -0.17f, 0});
    bone("LowerArm.R", bone("UpperArm.R", spine, {0.12f, 0.15f, 0}), {0, -0.17f, 0});
    bone("LowerLeg.L", bone("UpperLeg.L", s.hips, {-0.07f, -0.03f, 0}), {0, -0.25f, 0});
    bone("LowerLeg.R", bone("UpperLeg.R", s.hips, {0.07f, -0.03f, 0}), {0, -0.25f, 0});
    if (skip != "Head") {
      s.head = head->AddComponent<engine::Rigidbody>();
      s.head->mass = 1;
    }
    s.animator = body->AddComponent<PoseWriter>();
    s.animator->spine = spine;
    s.ragdoll = body->AddComponent<engine::ActiveRagdoll>();
    s.ragdoll->rootBone = s.hips;
    s.ragdoll->Apply();  // the reference was set after the component came alive: build now
    return s;
  }

  void Kill(Stickman& s) {
    s.ragdoll->SetLifeState(engine::RagdollLifeState::Dead);
    s.ragdoll->SetSimulationMode(engine::RagdollSimulationMode::Kinematic);
    s.ragdoll->SetSimulationMode(engine::RagdollSimulationMode::Active);
  }
};

TEST_F(RagdollTest, AliveKinematicBodiesFollowTheBones) {
  Stickman s = MakeStickman({0, 0, 0});
  ASSERT_TRUE(s.ragdoll->IsBuilt());
  EXPECT_TRUE(s.head->IsRagdollPart());
  Step(10);
  EXPECT_NEAR(s.hips->Position().y, 0.55f, 1e-5f);  // the physics leaves the bones alone
  Vec3 p;
  Quat q;
  ASSERT_TRUE(s.ragdoll->PartPose("Hips", p, q));
  EXPECT_NEAR(p.y, 0.61f, 1e-3f);  // the hips capsule spans hips to spine
  s.root->Translate({2, 0, 1});
  Step();
  ASSERT_TRUE(s.ragdoll->PartPose("Hips", p, q));
  EXPECT_NEAR(p.x, 2, 1e-3f);
  EXPECT_NEAR(p.z, 1, 1e-3f);
  EXPECT_TRUE(s.animator->Enabled());
  // Alive and kinematic, an impulse on the head does nothing.
  s.head->AddForce({0, 0, -15}, engine::ForceMode::Impulse);
  Step(10);
  EXPECT_NEAR(s.Bone("Head")->Position().z, 1, 1e-4f);
}

TEST_F(RagdollTest, AliveActiveBodiesAreSteeredOntoTheAnimatedPose) {
  Stickman s = MakeStickman({0, 0, 0});
  s.ragdoll->SetSimulationMode(engine::RagdollSimulationMode::Active);
  Step(30);
  Vec3 p;
  Quat q;
  ASSERT_TRUE(s.ragdoll->PartPose("Hips", p, q));
  EXPECT_NEAR(p.y, 0.61f, 0.01f);  // simulated, yet not falling
  EXPECT_NEAR(s.head->Velocity().y, 0, 0.05f);
  for (int i = 0; i < 20; ++i) {
    s.root->Translate({0, 0, 0.04f});  // running at 2 units per second
    Step();
  }
  ASSERT_TRUE(s.ragdoll->PartPose("Hips", p, q));
  EXPECT_NEAR(p.z, 0.8f, 0.05f);
  EXPECT_NEAR(s.head->Velocity().z, 2, 0.2f);
  EXPECT_NEAR(s.hips->Position().y, 0.55f, 1e-5f);  // alive: the bones stay the animation's
}

TEST_F(RagdollTest, DeadRagdollFallsUnderGravityAndTheBonesFollow) {
  MakeGround();
  Stickman s = MakeStickman({0, 0, 0});
  Step(3);
  Kill(s);
  EXPECT_FALSE(s.animator->Enabled());
  const int animatedFrames = s.animator->frames;
  Step(150);
  EXPECT_EQ(s.animator->frames, animatedFrames);  // the animation no longer writes the bones
  EXPECT_LT(s.hips->Position().y, 0.3f);
  for (const char* name : engine::kRagdollBoneNames) {
    SceneObject* b = s.hips->GetScene()->Find(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_GT(b->Position().y, -0.05f) << name << " sank into the ground";
    EXPECT_FALSE(std::isnan(b->Position().x)) << name;
  }
  Vec3 p;
  Quat q;
  ASSERT_TRUE(s.ragdoll->PartPose("Head", p, q));
  EXPECT_LT(p.y, 0.5f);
  EXPECT_EQ(s.root->Position(), Vec3(0, 0, 0));  // only the bones move
}

// A knocked-out body lies still well before Bullet's own two seconds of rest would put it to
// sleep, also on a ground as long as a level's (one long box made the limbs tremble for good);
// asleep, its bones are left alone; something falling onto it wakes it.
TEST_F(RagdollTest, ADeadRagdollThatLiesStillSleepsAndWakesWhenStruck) {
  SceneObject* g = Make("Ground", {0, -0.5f, 0});
  Box(g, {6, 1, 400}, false);
  Stickman s = MakeStickman({0.5f, 0, 0});  // on a seam of the ground's segments
  Step(2);
  Kill(s);
  int steps = 0;
  for (; steps < 150 && !s.head->IsSleeping(); ++steps) Step();
  ASSERT_TRUE(s.head->IsSleeping()) << "still awake after 3 s";
  EXPECT_LT(steps, 100);  // fallen and asleep within 2 s: Bullet alone wants 2 s of rest after landing
  const Vec3 hips = s.hips->Position();
  const Quat spin = s.Bone("LowerArm.L")->Rotation();
  Step(20);
  EXPECT_EQ(s.hips->Position(), hips);
  EXPECT_EQ(s.Bone("LowerArm.L")->Rotation(), spin);

  SceneObject* crate = Make("Crate", hips + Vec3(0, 1.5f, 0));
  Body(crate, false);
  Box(crate, {0.4f, 0.4f, 0.4f}, false);
  bool woke = false;
  for (int i = 0; i < 60 && !woke; ++i) {
    Step();
    woke = !s.head->IsSleeping();
  }
  EXPECT_TRUE(woke);
}

TEST_F(RagdollTest, HeadImpulseThrowsTheDeadRagdoll) {
  MakeGround();
  Stickman thrown = MakeStickman({0, 0, 0});
  Stickman still = MakeStickman({5, 0, 0});
  Step(2);
  Kill(thrown);
  Kill(still);
  thrown.head->AddForce(15.0f * Vec3(0, 0, -1), engine::ForceMode::Impulse);
  EXPECT_LT(thrown.head->Velocity().z, -1.0f);
  Step(60);
  EXPECT_LT(thrown.hips->Position().z, -0.5f);
  EXPECT_LT(thrown.Bone("Head")->Position().z, -0.5f);
  EXPECT_NEAR(still.hips->Position().z, 0, 0.2f);
}

TEST_F(RagdollTest, FrozenStopsTheSimulationAndTheBodyMovesWithItsRoot) {
  MakeGround();
  Stickman s = MakeStickman({0, 0, 0});
  Step();
  Kill(s);
  Step(15);  // falling
  s.ragdoll->SetLifeState(engine::RagdollLifeState::Frozen);
  std::vector<Vec3> before;
  for (const char* name : engine::kRagdollBoneNames) before.push_back(scene_->Find(name)->Position());
  Step(30);
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(scene_->Find(engine::kRagdollBoneNames[i])->Position(), before[i]) << engine::kRagdollBoneNames[i];
  EXPECT_FALSE(s.animator->Enabled());
  s.root->SetPosition({0, -100, 0});
  Step();
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_NEAR(scene_->Find(engine::kRagdollBoneNames[i])->Position().y, before[i].y - 100, 1e-3f);
}

TEST_F(RagdollTest, ComingBackToLifeRestoresThePoseAndTheAnimation) {
  MakeGround();
  Stickman s = MakeStickman({0, 0, 0});
  std::vector<std::pair<Vec3, Quat>> rest;
  for (const char* name : engine::kRagdollBoneNames) {
    SceneObject* b = scene_->Find(name);
    rest.emplace_back(b->LocalPosition(), b->LocalRotation());
  }
  Kill(s);
  // Dead in perfect balance on its two straight legs, a body would stay standing: it is pushed,
  // as the game throws its dead.
  s.head->AddForce(Vec3(0, 0, -1), engine::ForceMode::Impulse);
  Step(60);
  ASSERT_LT(s.hips->Position().y, 0.4f);
  s.ragdoll->SetSimulationMode(engine::RagdollSimulationMode::Disabled);
  s.ragdoll->SetLifeState(engine::RagdollLifeState::Alive);
  EXPECT_TRUE(s.animator->Enabled());
  for (size_t i = 0; i < rest.size(); ++i) {
    SceneObject* b = scene_->Find(engine::kRagdollBoneNames[i]);
    EXPECT_EQ(b->LocalPosition(), rest[i].first) << engine::kRagdollBoneNames[i];
  }
  Vec3 p;
  Quat q;
  EXPECT_FALSE(s.ragdoll->PartPose("Hips", p, q));  // disabled: no bodies
  Step(5);
  EXPECT_NEAR(s.hips->Position().y, 0.55f, 1e-5f);
  // And it can die again.
  Kill(s);
  Step(60);
  EXPECT_LT(s.hips->Position().y, 0.4f);
}

TEST_F(RagdollTest, DestroyedRagdollReleasesTheHeadBodyAndTheAnimator) {
  MakeGround();
  Stickman s = MakeStickman({0, 0, 0});
  Kill(s);
  Step(5);
  scene_->Destroy(s.ragdoll);
  Step(2);
  EXPECT_FALSE(s.head->IsRagdollPart());
  EXPECT_TRUE(s.animator->Enabled());
  EXPECT_EQ(World().ConstraintCount(), 0);
  // The head's Rigidbody is an ordinary body again: it falls, and its bone with it.
  const float y = s.Bone("Head")->Position().y;
  Step(20);
  EXPECT_LT(s.Bone("Head")->Position().y, y - 0.05f);
}

TEST_F(RagdollTest, MissingBoneLeavesTheRagdollOffWithAClearWarning) {
  Stickman s = MakeStickman({0, 0, 0}, "LowerLeg.R");
  EXPECT_FALSE(s.ragdoll->IsBuilt());
  bool found = false;
  for (auto& e : engine_.log.Entries())
    found |= e.text.find("ActiveRagdoll on \"Stickman/Body\": no bone named \"LowerLeg.R\" under \"Hips\"") !=
             std::string::npos;
  EXPECT_TRUE(found);
  Kill(s);
  Step(10);
  EXPECT_NEAR(s.hips->Position().y, 0.55f, 1e-5f);
}

TEST_F(RagdollTest, HeadBodyIsThePartsOwnAndRaysPassThroughParts) {
  Stickman s = MakeStickman({0, 0, 0});
  Step();
  EXPECT_TRUE(s.head->IsRagdollPart());
  // Eleven bodies: the head's Rigidbody is the head part, not a body of its own. Ragdoll parts
  // are not colliders: rays pass through them.
  engine::RaycastHit hit;
  EXPECT_FALSE(engine::Physics::Raycast({0, 0.6f, -3}, {0, 0, 1}, 10, engine::kAllLayers, hit));
  EXPECT_EQ(World().CollisionObjectCount(), static_cast<int>(engine::kRagdollBoneNames.size()));
}

}  // namespace
}  // namespace physics_test
