// The stickman's body template and its clips, as the game's content ships them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/anim/anim.h"
#include "engine/render/render.h"
#include "support/temp_content.h"

namespace {

using engine::SceneObject;

// Searches depth first, testing the object itself before its children, so the first match in child
// order wins when a name occurs twice. Gives nullptr when nothing matches; callers that
// dereference the result rely on the bone being there.
SceneObject* FindBelow(SceneObject* o, const std::string& name) {
  if (o->Name() == name) return o;
  for (SceneObject* c : o->Children())
    if (SceneObject* f = FindBelow(c, name)) return f;
  return nullptr;
}

// Each test gets a fresh engine with the body instantiated under a bare root. Only the engine is
// owned here; the other pointers are borrowed from the scene it runs. A failed ASSERT in SetUp
// keeps the test body from running, so tests use the pointers without checking them.
class StickmanBody : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::RegisterAnimation();
    engine::RegisterRender();
    e_ = testing_support::GameContentEngine();
    std::vector<engine::ContentError> errors;
    auto spec = e_->content.LoadTemplate("templates/stickman_body.json", errors);
    ASSERT_NE(spec, nullptr) << (errors.empty() ? "" : errors[0].ToString());
    engine::Scene& scene = e_->NewEmptyScene();
    root_ = scene.CreateObject("Stickman");  // the stickman template's root, written elsewhere
    body_ = scene.Instantiate(*spec, {0, 0, 0}, engine::IdentityQuat(), root_);
    ASSERT_NE(body_, nullptr);
    animator_ = body_->GetComponentInChildren<engine::Animator>();
    mesh_ = body_->GetComponentInChildren<engine::SkinnedMeshRenderer>();
    ASSERT_TRUE(animator_ && mesh_);
  }

  // Rotations come in the order of the controller's bone list, so index b means the same bone in
  // any two poses and in bones[b].
  std::vector<engine::Quat> Pose() const {
    std::vector<engine::Quat> pose;
    for (auto& name : animator_->Controller()->bones) pose.push_back(FindBelow(body_, name)->LocalRotation());
    return pose;
  }
  // The lowest and highest points of the drawn body.
  std::pair<float, float> Extent() const {
    std::vector<engine::WorldCapsule> capsules;
    mesh_->AppendCapsules(capsules);
    // Both bounds start inverted so that the first capsule replaces them. With no capsules they
    // stay that way, and the height checks fail.
    float low = 1e9f, high = -1e9f;
    for (auto& c : capsules) {
      // A capsule reaches its radius beyond each end point: ends at y 0.1 and 0.4 with radius 0.05
      // span 0.05 to 0.45.
      low = std::min({low, c.a.y - c.radius, c.b.y - c.radius});
      high = std::max({high, c.a.y + c.radius, c.b.y + c.radius});
    }
    return {low, high};
  }

  std::unique_ptr<engine::Engine> e_;
  SceneObject* root_ = nullptr;
  SceneObject* body_ = nullptr;
  engine::Animator* animator_ = nullptr;
  engine::SkinnedMeshRenderer* mesh_ = nullptr;
};

TEST_F(StickmanBody, LayoutMatchesWhatTheStickmanLooksUp) {
  EXPECT_EQ(root_->Child(0), body_);
  EXPECT_EQ(body_->Name(), "Body");
  // Asserted, not just expected, because the lines below index both children.
  ASSERT_EQ(body_->ChildCount(), 2);
  EXPECT_EQ(body_->Child(0)->Name(), "Mesh");
  EXPECT_EQ(body_->Child(0)->GetComponent<engine::SkinnedMeshRenderer>(), mesh_);
  SceneObject* rig = body_->Child(1);
  EXPECT_EQ(rig->Name(), "Rig");
  EXPECT_EQ(rig->GetComponent<engine::Animator>(), animator_);
  ASSERT_EQ(rig->ChildCount(), 2);
  EXPECT_EQ(rig->Child(0)->Name(), "Hips");
  // The ragdoll's place: child path 0, 1, 1 from the stickman's root, empty for now.
  SceneObject* ragdoll = root_->Child(0)->Child(1)->Child(1);
  EXPECT_EQ(ragdoll->Name(), "Ragdoll");
  EXPECT_TRUE(ragdoll->Components().empty());
  EXPECT_EQ(ragdoll->ChildCount(), 0);

  // The search starts at the hips, so a bone hung elsewhere under the rig does not count.
  for (const char* bone : {"Hips", "Spine", "Head", "HeadSocket", "UpperArm.L", "LowerArm.L", "UpperArm.R",
                           "LowerArm.R", "UpperLeg.L", "LowerLeg.L", "UpperLeg.R", "LowerLeg.R", "Weapon"})
    EXPECT_NE(FindBelow(rig->Child(0), bone), nullptr) << bone;
  EXPECT_EQ(FindBelow(body_, "HeadSocket")->Parent()->Name(), "Head");
  EXPECT_EQ(FindBelow(body_, "Weapon")->Parent()->Name(), "LowerArm.R");
  EXPECT_NE(FindBelow(body_, "Weapon")->GetComponent<engine::MeshRenderer>(), nullptr);
}

TEST_F(StickmanBody, StandsOneUnitTallOnTheGround) {
  // No frame has run yet, so this measures the body as instantiated, before the animator poses it.
  auto [low, high] = Extent();
  EXPECT_NEAR(low, 0, 0.01);
  EXPECT_NEAR(high, 1, 0.02);
  EXPECT_NEAR(FindBelow(body_, "HeadSocket")->Position().y, 1, 0.02);
  std::vector<engine::WorldCapsule> capsules;
  mesh_->AppendCapsules(capsules);
  // The extent alone would not reveal a missing part between the feet and the head.
  EXPECT_EQ(capsules.size(), mesh_->parts.size()) << "every part finds its bone";
}

TEST_F(StickmanBody, EveryStateMovesTheBodyAndLoops) {
  const float dt = 1.0f / 60;
  for (const engine::AnimatorState& state : animator_->Controller()->states) {
    SCOPED_TRACE(state.name);
    ASSERT_NE(state.clip, nullptr);
    animator_->Play(state.name);
    e_->Frame(dt);
    // Taken one frame into the state, so the pose a full cycle later falls at the same point of
    // the clip.
    const auto start = Pose();
    // Rounded, since a quotient such as 119.9999 would truncate to one frame too few. A 2 s clip
    // gives 120 frames.
    const int cycle = static_cast<int>(std::lround(state.clip->duration / dt));
    float largestMove = 0;
    float groundMin = 1, groundMax = -1;  // the range of the body's lowest point over the cycle
    for (int i = 0; i < cycle; ++i) {
      e_->Frame(dt);
      const auto pose = Pose();
      for (size_t b = 0; b < pose.size(); ++b)
        largestMove = std::max(largestMove, engine::AngleBetween(pose[b], start[b]));
      groundMin = std::min(groundMin, Extent().first);
      // The highest that the lowest point gets: a large value means the whole body left the ground
      // in some frame.
      groundMax = std::max(groundMax, Extent().first);
    }
    EXPECT_GT(largestMove, 3.0f) << "the clip moves something";
    const auto end = Pose();
    for (size_t b = 0; b < end.size(); ++b)
      EXPECT_LT(engine::AngleBetween(end[b], start[b]), 0.5f)
          << "one cycle later, bone " << animator_->Controller()->bones[b];
    EXPECT_GT(groundMin, -0.02f) << "never sinks into the ground";
    // These three are excused only from the upper limit; the check against sinking still covers
    // them.
    if (state.name != "Run" && state.name != "CarryRun" && state.name != "Dance") {
      EXPECT_LT(groundMax, 0.03f) << "a standing state keeps its feet on the ground";
    }
  }
}

}  // namespace
