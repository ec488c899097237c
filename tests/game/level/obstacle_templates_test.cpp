// The shipped obstacle templates have the shape their motion expects: the moving kinds move from
// the scene start, the parts that kill are on the obstacle layer, steps are on the step layer and
// as high as their scale says, and what a player sees is where the colliders are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_query.h"
#include "engine/render/render.h"
#include "game/level/obstacle.h"
#include "game/level/obstacle_collision.h"
#include "support/army_scene.h"

namespace {

using engine::SceneObject;
using engine::Vec3;
using game::EObstacleType;
using game::Obstacle;
using nlohmann::json;
using testing_support::ArmyScene;

// What a template has to report about itself. `moves` says whether it has a moving part, and so
// also whether its collision parts refer back to the obstacle.
struct Kind {
  const char* file;
  EObstacleType type;
  bool moves;
};

// Both step files share one type; their difference is the height, which a later test checks.
const std::vector<Kind> kKinds = {
    {"templates/obstacles/door.json", EObstacleType::Door, true},
    {"templates/obstacles/gate.json", EObstacleType::Gate, false},
    {"templates/obstacles/rotating_thing.json", EObstacleType::Rotating_Thing, true},
    {"templates/obstacles/cylinder.json", EObstacleType::Cylinder, false},
    {"templates/obstacles/cylinder_moving.json", EObstacleType::Cylinder_Moving, true},
    {"templates/obstacles/blend_cube.json", EObstacleType::Blend_Cube, true},
    {"templates/obstacles/step.json", EObstacleType::Step, false},
    {"templates/obstacles/step_2.json", EObstacleType::Step, false},
};

// Appends the object itself and then its whole subtree, parents before children, so the root's own
// components are checked too. `out` is not cleared, so the caller passes an empty list.
void Descendants(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (SceneObject* c : o.Children()) Descendants(*c, out);
}

TEST(ObstacleTemplates, EachKindHasItsShapeAndItsLayers) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.file);
    ArmyScene s;
    s.Load({{{"template", k.file}, {"name", "Obstacle"}}});
    SceneObject* root = s.Find("Obstacle");
    ASSERT_TRUE(root);
    const Obstacle* obstacle = root->GetComponent<Obstacle>();
    ASSERT_TRUE(obstacle);
    EXPECT_EQ(obstacle->GetObstacleType(), k.type);
    EXPECT_EQ(obstacle->MovingPart() != nullptr, k.moves);
    // Read before any motion, so a warning here comes from loading the template.
    EXPECT_EQ(s.Warnings(), "");

    std::vector<SceneObject*> all;
    Descendants(*root, all);
    const std::string layer = k.type == EObstacleType::Step ? "StepObstacle" : "Obstacle";
    int colliders = 0;
    for (SceneObject* o : all) {
      for (auto* c : o->GetComponents<engine::Collider>()) {
        ++colliders;
        EXPECT_FALSE(c->isTrigger) << o->Name() << ": solid, so that the fallen bodies lie against it";
        EXPECT_EQ(engine::Physics::LayerToName(o->Layer()), layer) << o->Name();
      }
      if (auto* part = o->GetComponent<game::ObstacleCollision>()) {
        // In the moving kinds each collision part must point to the obstacle on the root; in the
        // still kinds the reference must be null.
        EXPECT_EQ(part->obstacleScript.Get(), k.moves ? obstacle : nullptr) << o->Name();
        EXPECT_TRUE(o->GetComponent<engine::Collider>()) << o->Name() << ": a part that is touched has a collider";
      }
    }
    // Without this, a template that has no colliders would pass the loop above with nothing
    // checked.
    EXPECT_GT(colliders, 0);

    if (k.moves) {
      SceneObject* part = obstacle->MovingPart();
      // The pose at the start, against which the samples below are compared.
      const Vec3 p = part->Position(), sc = part->LocalScale();
      const engine::Quat q = part->Rotation();
      bool moved = false;
      // Looks every half second, up to six times, and stops at the first change. A single look
      // could catch a part that moves back and forth just as it passes its starting pose.
      for (int i = 0; i < 6 && !moved; ++i) {
        s.Seconds(0.5f);
        // The kinds do not all move alike, so a change of place, of scale or of rotation each
        // counts.
        moved = part->Position() != p || part->LocalScale() != sc || engine::AngleBetween(part->Rotation(), q) > 1;
      }
      EXPECT_TRUE(moved) << "moving within three seconds of the start";
    }
  }
}

TEST(ObstacleTemplates, AStepIsAsHighAsItsScaleAndItsTopLetsTheArmyRunOn) {
  for (const auto& [file, height] :
       {std::pair{"templates/obstacles/step.json", 1.0f}, {"templates/obstacles/step_2.json", 2.0f}}) {
    SCOPED_TRACE(file);
    ArmyScene s;
    s.Load({{{"template", file}, {"name", "Step"}}});
    SceneObject* step = s.Find("Step");
    // The army climbs by the y scale of what its tower box touched.
    EXPECT_FLOAT_EQ(step->LocalScale().y, height);
    auto* mesh = step->GetComponent<engine::MeshRenderer>();
    auto* box = step->GetComponent<engine::BoxCollider>();
    ASSERT_TRUE(mesh && box);
    // Centre and size are in the object's own units, so the y scale is applied to them. The result
    // equals the height only if the unscaled top is at 1: for the second step, 1 × 2 = 2.
    EXPECT_FLOAT_EQ((mesh->center.y + mesh->size.y / 2) * height, height) << "the top that is drawn";
    const float top = (box->center.y + box->size.y / 2) * height;
    // A tower that has climbed stands on the drawn top, a little above the collider, so that the
    // step does not meet it again.
    EXPECT_LT(top, height);
    // The collider's top may lie below the drawn one, but by less than 0.05 at either height.
    EXPECT_GT(top, height - 0.05f);
    EXPECT_FLOAT_EQ((box->center.y - box->size.y / 2) * height, 0) << "from the track up";
  }
}

TEST(ObstacleTemplates, TheBlendCubeIsDrawnWhereItsColliderIs) {
  ArmyScene s;
  s.Load({{{"template", "templates/obstacles/blend_cube.json"}, {"name", "Cube"}}});
  SceneObject* cube = s.Find("Cube");
  auto* mesh = cube->FindChild("Mesh")->GetComponent<engine::SkinnedMeshRenderer>();
  SceneObject* collider = cube->FindChild("Collider");
  // Stays the same throughout the test; the solid box changes only through the scale of its
  // object, read anew in each frame.
  const Vec3 boxSize = collider->GetComponent<engine::BoxCollider>()->size;
  EXPECT_EQ(collider->Position(), cube->FindChild("Mesh")->Position()) << "both grow about one point";
  // The mesh changes by deformation and the collider by its scale, two separate ways to grow. They
  // are compared after each frame, since a match at the start would not show them drifting apart.
  for (int i = 0; i < 400; ++i) {
    s.Frames(1);
    const Vec3 drawn = mesh->DeformedSize();
    const Vec3 solid = boxSize * collider->LocalScale();
    // Fatal, so the test stops at the first frame that differs instead of reporting each one after
    // it.
    for (int a = 0; a < 3; ++a) ASSERT_NEAR(drawn[a], solid[a], 0.01f) << "frame " << i << ", axis " << a;
  }
}

}  // namespace
