// What the scene drawer reads from a scene, without GL: level geometry drawn from its colliders
// where nothing else draws it, and the draw list's instances.
#include "view/scene_drawer.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/register.h"
#include "view_test_support.h"

namespace {

using engine::Vec3;

// Builds small scenes in code, lets the drawer turn them into a draw list and checks the instances
// in it. Each test makes an empty scene, adds objects and then calls Gather, which reads the
// engine's active scene into the fixture's list and returns a reference to it. No frame is stepped
// and no GL context is needed. Boxes are checked through their model matrices, capsules through
// the two end points and the radius of a limb.
struct SceneDrawerTest : ::testing::Test {
  SceneDrawerTest() : engine(viewtest::ContentOptions()) {
    engine::RegisterRender();
    game::RegisterAll();
  }
  const view::DrawList& Gather() {
    drawer.Gather(*engine.ActiveScene(), 9.0f / 16.0f, list);
    return list;
  }
  engine::Engine engine;
  view::SceneDrawer drawer;
  view::DrawList list;
};

TEST_F(SceneDrawerTest, MeshRenderersArePlacedWithTheirSizeAndCentre) {
  engine::Scene& scene = engine.NewEmptyScene();
  auto* o = scene.CreateObject("Door");
  o->SetPosition({1, 2, 3});
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->mesh = engine::Primitive::Box;
  r->size = {2, 4, 0.5f};
  r->center = {0, 1, 0};
  r->Material().colour = {1, 0, 0, 1};
  auto* hidden = scene.CreateObject("Hidden")->AddComponent<engine::MeshRenderer>();
  hidden->SetEnabled(false);
  const auto& boxes = Gather().Meshes(view::Shape::Box);
  ASSERT_EQ(boxes.size(), 1u) << "the disabled renderer is not drawn";
  // Column 3 of the matrix is the position; the lengths of columns 0 to 2 are the sizes along the
  // object's axes.
  const engine::Mat4& m = boxes[0].model;
  // Position (1, 2, 3) plus centre (0, 1, 0). The centre is not multiplied by the size, which
  // would put y at 2 + 4 * 1 = 6.
  EXPECT_EQ(Vec3(m[3]), Vec3(1, 3, 3));
  EXPECT_FLOAT_EQ(glm::length(Vec3(m[0])), 2);
  EXPECT_FLOAT_EQ(glm::length(Vec3(m[1])), 4);
  EXPECT_FLOAT_EQ(glm::length(Vec3(m[2])), 0.5f);
  EXPECT_EQ(boxes[0].colour, engine::Vec4(1, 0, 0, 1));
}

TEST_F(SceneDrawerTest, SeeThroughColoursGoToTheirOwnLists) {
  engine::Scene& scene = engine.NewEmptyScene();
  auto* glass = scene.CreateObject("Glass")->AddComponent<engine::MeshRenderer>();
  glass->Material().colour = {1, 1, 1, 0.5f};
  // Neither object sets a mesh, so this also relies on a box being the default, and on the default
  // colour being opaque.
  scene.CreateObject("Solid")->AddComponent<engine::MeshRenderer>();
  const auto& l = Gather();
  ASSERT_EQ(l.Meshes(view::Shape::Box).size(), 1u);
  // The second argument selects the see-through list; the call above, without it, reads the opaque
  // one.
  ASSERT_EQ(l.Meshes(view::Shape::Box, true).size(), 1u);
  EXPECT_EQ(l.Meshes(view::Shape::Box, true)[0].colour.w, 0.5f);
  // The total covers both lists, so an object entered in both would show up here.
  EXPECT_EQ(l.InstanceCount(), 2u);
}

TEST_F(SceneDrawerTest, ACapsuleRendererIsATrueCapsuleWhateverItsProportions) {
  engine::Scene& scene = engine.NewEmptyScene();
  auto* o = scene.CreateObject("Pillar");
  o->SetPosition({0, 1, 5});
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->mesh = engine::Primitive::Capsule;
  r->size = {0.5f, 3, 0.5f};
  const auto& limbs = Gather().Limbs();
  ASSERT_EQ(limbs.size(), 1u);
  // Half the width of 0.5.
  EXPECT_FLOAT_EQ(limbs[0].a.w, 0.25f) << "radius";
  // The end points are the centres of the round caps, each reaching 0.25 further: 2.5 + 2 * 0.25 =
  // 3. Stretching a ready-made capsule to this size would flatten or lengthen its caps instead.
  EXPECT_NEAR(glm::distance(Vec3(limbs[0].a), Vec3(limbs[0].b)), 3 - 0.5f, 1e-5f) << "caps included, 3 end to end";
}

TEST_F(SceneDrawerTest, AStickmanBodyIsOneStickmanOfInstancedCapsules) {
  engine::Scene& scene = engine.NewEmptyScene();
  engine::SceneObject* body = viewtest::AddBody(engine, scene, {0, 0, 3});
  ASSERT_TRUE(body);
  const auto& l = Gather();
  const auto* r = body->GetComponentInChildren<engine::SkinnedMeshRenderer>();
  EXPECT_EQ(l.stickmen, 1);
  // One capsule for each part. The weapon is a box and does not add to the limbs.
  EXPECT_EQ(l.Limbs().size(), r->parts.size());
  for (auto& limb : l.Limbs()) EXPECT_EQ(limb.colour, r->Colour());
}

TEST_F(SceneDrawerTest, SolidCollidersWithoutARendererDrawTheLevel) {
  engine::Scene& scene = engine.NewEmptyScene();
  auto* track = scene.CreateObject("Track");
  track->SetPosition({0, -0.5f, 20});
  // Centred at y = -0.5 and 1 high, the track has its top at y = 0; it runs from z = 0 to 40.
  track->AddComponent<engine::BoxCollider>()->size = {4, 1, 40};
  auto* wall = scene.CreateObject("Wall");  // has its own look
  wall->AddComponent<engine::BoxCollider>();
  wall->AddComponent<engine::MeshRenderer>();
  auto* trigger = scene.CreateObject("Finish");
  // A trigger is not solid, so it must add no box.
  trigger->AddComponent<engine::BoxCollider>()->isTrigger = true;
  auto* arm = scene.CreateObject("Arm");
  // The layer decides the colour checked at the end of this test.
  arm->SetLayer(engine.content.layers.IndexOf("Obstacle"));
  // Kinematic bodies count as level geometry and are drawn from their collider, unlike the dynamic
  // body below.
  arm->AddComponent<engine::Rigidbody>()->isKinematic = true;
  arm->AddComponent<engine::CapsuleCollider>();
  auto* falling = scene.CreateObject("Falling");  // a dynamic body with no look: not level geometry
  falling->AddComponent<engine::Rigidbody>();
  falling->AddComponent<engine::SphereCollider>();
  engine::SceneObject* body = viewtest::AddBody(engine, scene, {0, 0, 3});
  body->AddComponent<engine::CapsuleCollider>();  // a stickman's own capsule: the body draws it
  const auto& l = Gather();

  const auto& boxes = l.Meshes(view::Shape::Box);
  // A box for the wall's collider or for the trigger would raise this count.
  ASSERT_EQ(boxes.size(), 3u) << "the track, the wall's renderer, the stickman's weapon";
  bool trackSeen = false;
  // Looks the track up by its position, so the test does not depend on the order of the boxes. The
  // exact comparison works because the position reaches the matrix without rotation or rounding.
  for (auto& b : boxes)
    if (Vec3(b.model[3]) == Vec3(0, -0.5f, 20)) {
      trackSeen = true;
      EXPECT_FLOAT_EQ(glm::length(Vec3(b.model[2])), 40);
    }
  EXPECT_TRUE(trackSeen);
  const auto* r = body->GetComponentInChildren<engine::SkinnedMeshRenderer>();
  ASSERT_EQ(l.Limbs().size(), r->parts.size() + 1) << "the body's parts and the kinematic arm";
  const auto& armLimb = l.Limbs().front();  // the arm comes before the body in creation order
  // The distance runs between cap centres: 2 - 2 * 0.5 = 1.
  EXPECT_NEAR(glm::distance(Vec3(armLimb.a), Vec3(armLimb.b)), 1.0f, 1e-5f) << "height 2, radius 0.5";
  // x is the red channel and z the blue.
  EXPECT_GT(armLimb.colour.x, armLimb.colour.z) << "obstacles in warning red";
}

TEST_F(SceneDrawerTest, AColliderBesideItsMeshIsLeftToTheMesh) {
  engine::Scene& scene = engine.NewEmptyScene();
  auto* cube = scene.CreateObject("BlendCube");
  auto* mesh = scene.CreateObject("Mesh", cube);
  mesh->AddComponent<engine::MeshRenderer>();
  // Collider and mesh are siblings under one parent, which is what makes the mesh speak for both.
  auto* collider = scene.CreateObject("Collider", cube);
  // The doubled scale tells the two apart: a box drawn from the collider would have sides of 2,
  // not 1.
  collider->SetLocalScale({2, 2, 2});
  collider->AddComponent<engine::BoxCollider>();
  auto* wall = scene.CreateObject("Wall");  // top-level objects are no family of each other
  wall->SetPosition({0, 0, 9});
  wall->AddComponent<engine::BoxCollider>();
  const auto& boxes = Gather().Meshes(view::Shape::Box);
  ASSERT_EQ(boxes.size(), 2u) << "the cube's mesh and the wall, not the cube's collider";
  // The indices rely on the cube's mesh being gathered before the wall.
  EXPECT_FLOAT_EQ(glm::length(Vec3(boxes[0].model[0])), 1) << "the mesh at its own size";
  EXPECT_EQ(Vec3(boxes[1].model[3]), Vec3(0, 0, 9));
}

}  // namespace
