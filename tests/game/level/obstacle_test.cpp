// Obstacles on small fixture scenes: the first legs of each motion, the kinds that stand still,
// the freeze on a player stickman's touch and on the end of the level, and scenes that lack the
// parts a motion needs.
#include "game/level/obstacle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/flow/event_manager.h"
#include "game/level/obstacle_collision.h"
#include "support/army_scene.h"
#include "support/temp_dir.h"

namespace {

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;
using game::Obstacle;
using game::ObstacleCollision;
using nlohmann::json;
using testing_support::ArmyScene;

// --- fixtures -------------------------------------------------------------------------------------

json Merge(json base, const json& extra) {
  // Keys in extra replace those of base whole, with no deeper merge: an extra that brings its own
  // "components" or "children" drops the list built before it. base is a copy, so shared constants
  // such as kPanelBox stay as they are.
  for (auto& [k, v] : extra.items()) base[k] = v;
  return base;
}

// A part that kills: a box on the obstacle layer, told of its obstacle by an ObstacleCollision.
json Part(const std::string& name, const json& box = {{"size", {1, 1, 1}}}, const json& extra = json::object()) {
  // The collider goes in at index 0 and the ObstacleCollision at index 1. A test below removes the
  // collision by that index, so the order matters.
  json collider = Merge({{"type", "BoxCollider"}}, box);
  return Merge({{"name", name}, {"layer", "Obstacle"}, {"components", {collider, {{"type", "ObstacleCollision"}}}}},
               extra);
}

// fields end up in the Obstacle component, while root ends up on the object that carries it, for
// example a rotation or a scale.
json ObstacleRoot(const std::string& name, const std::string& kind, const json& fields, const json& children,
                  const json& root = json::object()) {
  json obstacle = Merge({{"type", "Obstacle"}, {"obstacleType", kind}}, fields);
  return Merge({{"name", name}, {"components", {obstacle}}, {"children", children}}, root);
}

// The centre lies half a length from the origin, so the box runs from x = 0 to 1.6 and the panel
// turns about its edge, not its middle.
const json kPanelBox = {{"size", {1.6, 1, 0.2}}, {"center", {0.8, 0.5, 0}}};
// The same idea upright: the box runs from y = 0 to 5, so the arm pivots at its foot.
const json kArmBox = {{"size", {0.25, 5, 0.25}}, {"center", {0, 2.5, 0}}};

// Door: the panel is child 2 of the root's last active child.
json Door(const json& fields = json::object(), const std::string& kind = "Door", const json& root = json::object()) {
  // Post and Cap are there to push the panel to index 2; the motion finds it by position among the
  // children, not by name.
  return ObstacleRoot(
      "Door", kind, fields,
      {{{"name", "Frame"}, {"children", {{{"name", "Post"}}, {{"name", "Cap"}}, Part("Panel", kPanelBox)}}}}, root);
}

// Rotating thing: the arm is child 1 of the root's last active child.
json RotatingThing(const json& fields = json::object()) {
  return ObstacleRoot("Thing", "Rotating_Thing", fields,
                      {{{"name", "Base"}, {"children", {{{"name", "Hub"}}, Part("Arm", kArmBox)}}}});
}

// Moving cylinder: the root's last child holds the cylinders; its last active one moves.
json MovingCylinder(const json& fields = json::object()) {
  // Well comes first so that Cylinders is the last child. Spare is last within the group but
  // inactive, which leaves Moving, starting at height 0.2, as the last active one.
  return ObstacleRoot("Pistons", "Cylinder_Moving", fields,
                      {{{"name", "Well"}},
                       {{"name", "Cylinders"},
                        {"children",
                         {Part("Still", {{"size", {1, 1, 1}}}, {{"position", {-2, 0.5, 0}}}),
                          Part("Moving", {{"size", {1, 1, 1}}}, {{"position", {0, 0.2, 0}}}),
                          Part("Spare", {{"size", {1, 1, 1}}}, {{"position", {2, 0.5, 0}}, {"active", false}})}}}});
}

// Blend cube: the first active child carries the mesh, the last child is the collider it scales.
json BlendCube(const json& fields = json::object(), const json& root = json::object()) {
  // The shape starts at weight 0 and is the mesh's first, which is why the tests read weight index
  // 0.
  json mesh = {{"name", "Mesh"},
               {"components",
                {{{"type", "SkinnedMeshRenderer"},
                  {"mesh", "Box"},
                  {"blendShapes", {{{"name", "Swell"}, {"scale", {2, 0.5, 1}}, {"weight", 0}}}}}}}};
  return ObstacleRoot("Cube", "Blend_Cube", fields, {mesh, Part("Collider")}, root);
}

// An object that runs into things as a stickman would: a kinematic body with a small trigger.
json Toucher(const std::string& name, const std::string& tag) {
  // The body waits far below the scene until a test places it. Layer and collider are the same for
  // every toucher, so tests that pass different tags vary nothing but the tag.
  return {{"name", name},
          {"tag", tag},
          {"layer", "PlayerStickman"},
          {"position", {0, -50, 0}},
          {"components",
           {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
            {{"type", "SphereCollider"}, {"isTrigger", true}, {"radius", 0.1}}}}};
}

// --- helpers --------------------------------------------------------------------------------------


// Runs frames until `seconds` of game time have passed since the scene started.
void RunTo(ArmyScene& s, double seconds) {
  while (s.Engine().time.time < seconds - 1e-4) s.Frames(1);
}

// How far, in degrees, `q` is from a turn of `degrees` about `axis`.
float DegreesFrom(const Quat& q, float degrees, const Vec3& axis) {
  // The result tells how far, not which way: 45 from 90 fits both 45 and 135. Tests settle the
  // direction with a later check against the end angle.
  return engine::AngleBetween(q, engine::AngleAxis(degrees, axis));
}

// The path is relative to the root, with slashes between child names. A missing root gives null
// instead of a crash, so a test can assert on the result.
SceneObject* Path(ArmyScene& s, const std::string& root, const std::string& path) {
  SceneObject* r = s.Find(root);
  return r ? r->FindChild(path) : nullptr;
}

Obstacle* ObstacleOf(ArmyScene& s, const std::string& root) {
  SceneObject* r = s.Find(root);
  return r ? r->GetComponent<Obstacle>() : nullptr;
}

// Null can mean no part, no ObstacleCollision or a collision that was told of no obstacle. Parts
// built by Part do carry the component, so for them null means the last case.
Obstacle* ScriptOf(SceneObject* part) {
  auto* c = part ? part->GetComponent<ObstacleCollision>() : nullptr;
  return c ? c->obstacleScript.Get() : nullptr;
}

// The part must exist and have a BoxCollider, since neither is checked here.
bool ColliderOn(SceneObject* part) { return part->GetComponent<engine::BoxCollider>()->Enabled(); }

// What a motion changes on a part: its world pose and scale, and a blend cube's mesh weight.
struct Pose {
  Vec3 position;
  Quat rotation;
  // Local scale, unlike the two world values above: a motion stretches the part itself, whatever
  // the scale of its parents.
  Vec3 scale;
  float weight;
};
// Without a mesh the weight reads 0, so two poses that are to be compared must both be taken with
// the mesh or both without it.
Pose PoseOf(const SceneObject& part, const engine::SkinnedMeshRenderer* mesh = nullptr) {
  return {part.Position(), part.Rotation(), part.LocalScale(), mesh ? mesh->GetBlendShapeWeight(0) : 0.0f};
}
// Position, scale and weight must match exactly, because a part at rest should not be nudged even
// by rounding. The rotation gets a thousandth of a degree, as its difference is a computed angle.
void ExpectSamePose(const Pose& a, const Pose& b, const std::string& what) {
  EXPECT_EQ(a.position, b.position) << what;
  EXPECT_LT(engine::AngleBetween(a.rotation, b.rotation), 1e-3f) << what;
  EXPECT_EQ(a.scale, b.scale) << what;
  EXPECT_EQ(a.weight, b.weight) << what;
}

// --- the first legs -------------------------------------------------------------------------------

TEST(Obstacle, ADoorSwingsFromNinetyToNearlyOneEightyWaitsAndSwingsBack) {
  ArmyScene s;
  s.Load({Door()});
  SceneObject* panel = Path(s, "Door", "Frame/Panel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(ScriptOf(panel), ObstacleOf(s, "Door"));
  // The default stretch of 1.8 makes the 1.6 box reach 2.88 from the hinge.
  EXPECT_EQ(panel->LocalScale(), Vec3(1.8f, 1, 1)) << "stretched along its length";
  EXPECT_LT(DegreesFrom(panel->Rotation(), 90, engine::kUp), 0.01f) << "at the scene start";

  RunTo(s, 0.5);
  // With a leg of one second the panel is near 135 here, 45 away from its start.
  EXPECT_NEAR(DegreesFrom(panel->Rotation(), 90, engine::kUp), 45, 2) << "half way";
  RunTo(s, 1.0);
  EXPECT_LT(DegreesFrom(panel->Rotation(), 180, engine::kUp), 2) << "nearly at 180";
  RunTo(s, 1.1);
  // The door stops close to 180 but not exactly on it. The measured remainder is kept, so that the
  // check at 1.95 can prove stillness to 0.01 degrees without assuming a perfect end.
  const float swung = DegreesFrom(panel->Rotation(), 180, engine::kUp);
  EXPECT_LT(swung, 0.5f);
  RunTo(s, 1.95);
  EXPECT_NEAR(DegreesFrom(panel->Rotation(), 180, engine::kUp), swung, 0.01f) << "waiting";
  RunTo(s, 2.5);
  // The swing back starts after a wait of about a second, so 2.5 is half way again. The tolerance
  // is wider than on the way out because frame steps add up over the legs.
  EXPECT_NEAR(DegreesFrom(panel->Rotation(), 180, engine::kUp), 45, 2.5f) << "on its way back";
  RunTo(s, 3.0);
  EXPECT_LT(DegreesFrom(panel->Rotation(), 90, engine::kUp), 2.5f) << "back at 90";
}

TEST(Obstacle, ADoorUnderATurnedParentSwingsInTheWorldAsUnderAStraightOne) {
  ArmyScene s;
  // The root is turned by 90 degrees, so a motion written in local space would show: a local 135
  // at half way would read 225 in the world, 135 away from 90 instead of 45.
  s.Load({Door({}, "Door", {{"rotation", {0, 90, 0}}})});
  SceneObject* panel = Path(s, "Door", "Frame/Panel");
  EXPECT_LT(DegreesFrom(panel->Rotation(), 90, engine::kUp), 0.01f);
  RunTo(s, 0.5);
  EXPECT_NEAR(DegreesFrom(panel->Rotation(), 90, engine::kUp), 45, 2) << "no jump at the first frame";
  RunTo(s, 1.0);
  EXPECT_LT(DegreesFrom(panel->Rotation(), 180, engine::kUp), 2);
}

TEST(Obstacle, ARotatingThingRestsAtMinusNinetyForTwoSecondsThenTiltsToZero) {
  ArmyScene s;
  s.Load({RotatingThing({{"thingMovingPartScale", 1.5}})});
  SceneObject* arm = Path(s, "Thing", "Base/Arm");
  ASSERT_TRUE(arm);
  EXPECT_EQ(ScriptOf(arm), ObstacleOf(s, "Thing"));
  EXPECT_EQ(arm->LocalScale(), Vec3(1, 1.5f, 1)) << "stretched along its length";
  EXPECT_LT(DegreesFrom(arm->Rotation(), -90, engine::kForward), 0.01f);
  // A turn of -90 about forward carries up onto +x. This pins the side the arm lies on.
  EXPECT_NEAR(arm->Up().x, 1, 1e-5f) << "lying across the track";
  // The first leg leads from -90 to -90, so with its pause the arm lies still for two seconds
  // before the first visible tilt.
  RunTo(s, 1.95);
  EXPECT_LT(DegreesFrom(arm->Rotation(), -90, engine::kForward), 0.01f) << "a leg and a pause at rest";
  // Slightly past the middle of the tilt between 2 and 3 seconds, hence the 5 degrees of room.
  RunTo(s, 2.55);
  EXPECT_NEAR(DegreesFrom(arm->Rotation(), -90, engine::kForward), 45, 5) << "half way up";
  // Unlike the door, a tilt lands exactly on its target, so the tolerance drops to 0.01.
  RunTo(s, 3.1);
  EXPECT_LT(DegreesFrom(arm->Rotation(), 0, engine::kForward), 0.01f) << "a tilt ends on its end";
  RunTo(s, 5.1);
  EXPECT_LT(DegreesFrom(arm->Rotation(), -90, engine::kForward), 0.01f) << "and down again";
}

TEST(Obstacle, AMovingCylinderRisesFirstThenSinks) {
  ArmyScene s;
  s.Load({MovingCylinder({{"cylinderYMovementDistance", 1.5}})});
  SceneObject* moving = Path(s, "Pistons", "Cylinders/Moving");
  SceneObject* still = Path(s, "Pistons", "Cylinders/Still");
  SceneObject* spare = Path(s, "Pistons", "Cylinders/Spare");
  Obstacle* obstacle = ObstacleOf(s, "Pistons");
  EXPECT_EQ(obstacle->MovingPart(), moving) << "the last active cylinder moves";
  EXPECT_EQ(ScriptOf(still), obstacle) << "every active cylinder stops the motion";
  EXPECT_EQ(ScriptOf(spare), nullptr) << "an inactive one does not";

  // Half of the one second rise covers half of 1.5, which puts the cylinder at 0.2 + 0.75 = 0.95.
  RunTo(s, 0.5);
  EXPECT_NEAR(moving->Position().y, 0.2f + 0.75f, 0.05f);
  RunTo(s, 1.5);
  EXPECT_NEAR(moving->Position().y, 1.7f, 0.05f) << "up by the distance";
  EXPECT_EQ(moving->Position().x, 0) << "only its height changes";
  EXPECT_FLOAT_EQ(still->Position().y, 0.5f) << "the others stand";
  // The sink runs from about 2 to 3 seconds, so this moment falls into the wait at the bottom.
  RunTo(s, 3.5);
  EXPECT_NEAR(moving->Position().y, 0.2f, 0.05f) << "and down again";
}

TEST(Obstacle, ABlendCubeSwellsItsMeshAndColliderTogetherAndShrinksToNinetyFourHundredths) {
  // The second root scale shows that the collider's targets are multiplied by the root's scale and
  // are not fixed numbers.
  for (const float s0 : {1.0f, 2.0f}) {
    SCOPED_TRACE("root scale " + std::to_string(s0));
    ArmyScene s;
    s.Load({BlendCube({}, {{"scale", {s0, s0, s0}}})});
    SceneObject* collider = Path(s, "Cube", "Collider");
    auto* mesh = Path(s, "Cube", "Mesh")->GetComponent<engine::SkinnedMeshRenderer>();
    EXPECT_EQ(ScriptOf(collider), ObstacleOf(s, "Cube"));
    // For a root scale of 2 the target is (4.46, 1.1, 2), written to the collider's local scale.
    const Vec3 swollen(2.23f * s0, 0.55f * s0, s0);
    // The first swell starts from the scale given in the scene, not from the 0.94 that later
    // shrinks end on.
    const Vec3 authored(1, 1, 1);

    RunTo(s, 0.25);
    // Weight and scale run on the same clock.
    const float f = mesh->GetBlendShapeWeight(0) / 100;
    EXPECT_NEAR(f, 0.5f, 0.05f);
    // Taking the fraction from the mesh weight removes frame timing from the check, so the
    // tolerance can be tiny. At root scale 1 and f = 0.5, x should be 1 + 1.23 * 0.5 = 1.615.
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(collider->LocalScale()[i], authored[i] + (swollen[i] - authored[i]) * f, 1e-4f);
    RunTo(s, 0.55);
    EXPECT_GT(mesh->GetBlendShapeWeight(0), 95);
    // The room is 5 percent of the distance travelled, matching the weight above 95. The added
    // 1e-4 covers an axis that does not change, such as z at root scale 1.
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(collider->LocalScale()[i], swollen[i], 0.05f * std::abs(swollen[i] - 1) + 1e-4f);
    RunTo(s, 2.05);
    EXPECT_LT(mesh->GetBlendShapeWeight(0), 5);
    // The shrink ends on the same value for x, y and z, 0.94 times the root scale, so the swollen
    // proportions are gone as well.
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(collider->LocalScale()[i], 0.94f * s0, 0.05f * std::abs(swollen[i] - 0.94f * s0) + 1e-4f);
  }
}

TEST(Obstacle, KindsWithoutAMotionNeverMove) {
  for (const char* kind : {"Gate", "Cylinder", "Step", "NONE"}) {
    SCOPED_TRACE(kind);
    ArmyScene s;
    // The full door hierarchy is used, panel and collision included, so the kind alone accounts
    // for the stillness.
    s.Load({Door({}, kind)});
    SceneObject* panel = Path(s, "Door", "Frame/Panel");
    const Pose before = PoseOf(*panel);
    RunTo(s, 3);
    ExpectSamePose(PoseOf(*panel), before, kind);
    EXPECT_EQ(ScriptOf(panel), nullptr);
    EXPECT_EQ(ObstacleOf(s, "Door")->MovingPart(), nullptr);
  }
}

TEST(Obstacle, TheLastActiveChildHoldsTheMovingPart) {
  ArmyScene s;
  json door = Door();
  // The decoy is the last child and holds a complete panel at index 2. A search that ignored the
  // active flag would pick it.
  door["children"].push_back({{"name", "Unused"},
                              {"active", false},
                              {"children", {{{"name", "A"}}, {{"name", "B"}}, Part("Panel", kPanelBox)}}});
  s.Load({door});
  EXPECT_EQ(ObstacleOf(s, "Door")->MovingPart(), Path(s, "Door", "Frame/Panel"));
  EXPECT_EQ(ScriptOf(Path(s, "Door", "Unused/Panel")), nullptr);
}

TEST(Obstacle, ALegWithoutDurationEndsAtOnceAndTheCycleOnlyPauses) {
  ArmyScene s;
  s.Load({Door({{"doorRotationDuration", 0}}), RotatingThing({{"thingRotationDuration", 0}})});
  SceneObject* panel = Path(s, "Door", "Frame/Panel");
  SceneObject* arm = Path(s, "Thing", "Base/Arm");
  // The arm's empty first leg ends at once, its pause lasts a second and the tilt then jumps to 0,
  // where it is still pausing at 1.5.
  RunTo(s, 1.5);
  EXPECT_LT(DegreesFrom(panel->Rotation(), 90, engine::kUp), 0.01f) << "a door leg without time does not swing";
  EXPECT_LT(DegreesFrom(arm->Rotation(), 0, engine::kForward), 0.01f) << "a tilt without time jumps to its end";
  // The next jump, after the second pause, has put the arm back at -90.
  RunTo(s, 2.6);
  EXPECT_LT(DegreesFrom(arm->Rotation(), -90, engine::kForward), 0.01f);
  // A division by the zero duration would surface here as a value that is not finite.
  EXPECT_TRUE(std::isfinite(arm->Rotation().w));
}

// --- scenes that lack a part ----------------------------------------------------------------------

TEST(Obstacle, AnObstacleWithoutTheExpectedPartStaysStill) {
  json noPanel = Door();
  // Index 2 is the panel, so Post and Cap remain and the frame is too short for the lookup.
  noPanel["children"][0]["children"].erase(2);
  json panelWithoutCollision = Door();
  // Index 1 is the ObstacleCollision; the box stays, so the part is found but cannot report a
  // touch.
  panelWithoutCollision["children"][0]["children"][2]["components"].erase(1);
  json noActiveCylinder = MovingCylinder();
  for (auto& c : noActiveCylinder["children"][1]["children"]) c["active"] = false;
  json cubeWithoutMesh = BlendCube();
  // The first child stays active and keeps its name, which the expected warning quotes.
  cubeWithoutMesh["children"][0]["components"] = json::array();
  json cubeWithoutActiveChild = BlendCube();
  for (auto& c : cubeWithoutActiveChild["children"]) c["active"] = false;
  json bareThing = ObstacleRoot("Thing", "Rotating_Thing", json::object(), json::array());
  // A case without a warning is still checked: its warnings must then be empty.
  struct Case {
    const char* what;
    json scene;
    std::string root;
    std::string warning;  // empty: none expected
  };
  const std::vector<Case> cases = {
      {"a door frame without its third child", noPanel, "Door", ""},
      {"a panel without ObstacleCollision", panelWithoutCollision, "Door",
       "Obstacle \"Door\": its moving part \"Panel\" has no ObstacleCollision, so the obstacle does not move"},
      {"no active cylinder", noActiveCylinder, "Pistons", ""},
      {"a blend cube without a skinned mesh", cubeWithoutMesh, "Cube",
       "Obstacle \"Cube\": its first active child \"Mesh\" has no SkinnedMeshRenderer to swell, so the cube does "
       "not move"},
      {"a blend cube without an active child", cubeWithoutActiveChild, "Cube", ""},
      {"a rotating thing without children", bareThing, "Thing", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh scene for each case keeps the warnings of one from showing up in the next.
    ArmyScene s;
    s.Load({c.scene});
    std::vector<std::pair<SceneObject*, Pose>> before;
    for (auto* o : s.Scene().FindAll<engine::BoxCollider>()) before.emplace_back(&o->Object(), PoseOf(o->Object()));
    RunTo(s, 2.5);
    EXPECT_EQ(ObstacleOf(s, c.root)->MovingPart(), nullptr);
    for (auto& [o, pose] : before) ExpectSamePose(PoseOf(*o), pose, o->Name());
    if (!c.warning.empty()) {
      // Comparing the whole text after 2.5 seconds of frames also proves that the warning is given
      // once and not repeated while the scene runs.
      EXPECT_EQ(s.Warnings(), c.warning + "\n");
    } else {
      EXPECT_EQ(s.Warnings(), "");
    }
  }
}

// --- the freeze -----------------------------------------------------------------------------------

struct Moving {
  const char* kind;
  json scene;
  std::string root;
  std::string part;  // the object a stickman touches
  Vec3 inside;       // a point inside the part's collider, in its own space
  double touchAt;    // a moment when the part is moving
  // Whether the part's collider is still enabled after the touch; true for the rotating thing,
  // false for the other kinds.
  bool staysSolid;
};

// The points are the centres of the boxes. The rotating thing is touched at 2.5 because it rests
// for its first two seconds; the cube at 0.25, in the middle of its half second swell.
std::vector<Moving> MovingKinds() {
  return {
      {"Door", Door(), "Door", "Frame/Panel", {0.8f, 0.5f, 0}, 0.5, false},
      {"Rotating_Thing", RotatingThing(), "Thing", "Base/Arm", {0, 2.5f, 0}, 2.5, true},
      {"Cylinder_Moving", MovingCylinder(), "Pistons", "Cylinders/Moving", {0, 0, 0}, 0.5, false},
      {"Blend_Cube", BlendCube(), "Cube", "Collider", {0, 0, 0}, 0.25, false},
  };
}

TEST(Obstacle, APlayerStickmanFreezesTheMotionForGoodAndSwitchesThePartOffUnlessItIsARotatingThing) {
  for (const Moving& m : MovingKinds()) {
    SCOPED_TRACE(m.kind);
    ArmyScene s;
    s.Load({m.scene, Toucher("First", "PlayerStickman"), Toucher("Second", "PlayerStickman")});
    SceneObject* part = Path(s, m.root, m.part);
    // The cube's motion also drives the mesh on another object, so its weight has to be watched
    // along with the collider's pose.
    auto* mesh = m.root == "Cube" ? Path(s, "Cube", "Mesh")->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
    RunTo(s, m.touchAt);
    // TransformPoint follows the part's current turn and stretch: the door's 0.8 becomes 1.44 from
    // the hinge once scaled by 1.8. A fixed world point could miss the moving part.
    s.Find("First")->SetPosition(part->TransformPoint(m.inside));
    s.Frames(2);  // a physics step at the least
    EXPECT_EQ(ColliderOn(part), m.staysSolid);
    const Pose frozen = PoseOf(*part, mesh);
    RunTo(s, m.touchAt + 4);
    ExpectSamePose(PoseOf(*part, mesh), frozen, "frozen where it was touched");
    // The next stickman meets a part that no longer reacts, or, for the rotating thing, one that
    // is still solid.
    s.Find("Second")->SetPosition(part->TransformPoint(m.inside));
    s.Frames(2);
    EXPECT_EQ(ColliderOn(part), m.staysSolid);
    ExpectSamePose(PoseOf(*part, mesh), frozen, "still frozen");
  }
}

TEST(Obstacle, TouchingAStandingCylinderOfTheGroupFreezesTheMovingOne) {
  ArmyScene s;
  s.Load({MovingCylinder(), Toucher("First", "PlayerStickman")});
  SceneObject* still = Path(s, "Pistons", "Cylinders/Still");
  SceneObject* moving = Path(s, "Pistons", "Cylinders/Moving");
  RunTo(s, 0.5);
  // These boxes have no centre offset, so the object's position is the middle of the collider.
  s.Find("First")->SetPosition(still->Position());
  s.Frames(2);  // a physics step at the least
  const float y = moving->Position().y;
  RunTo(s, 3);
  EXPECT_EQ(moving->Position().y, y);
  // The motion is shared by the group but the switching off is not: the touched cylinder loses its
  // collider, while the moving one stops and stays solid.
  EXPECT_FALSE(ColliderOn(still));
  EXPECT_TRUE(ColliderOn(moving));
}

TEST(Obstacle, EnemyAndLooseStickmenChangeNothing) {
  for (const char* tag : {"EnemyStickman", "Stickman", "Untagged"}) {
    SCOPED_TRACE(tag);
    ArmyScene s;
    s.Load({Door(), Toucher("Other", tag)});
    SceneObject* panel = Path(s, "Door", "Frame/Panel");
    RunTo(s, 0.5);
    s.Find("Other")->SetPosition(panel->TransformPoint({0.8f, 0.5f, 0}));
    s.Frames(2);  // a physics step at the least
    const Quat touched = panel->Rotation();
    // Half a second of swing is about 45 degrees, so the threshold of 20 below tells a moving door
    // from a stopped one with room for frame steps.
    RunTo(s, 1.0);
    EXPECT_TRUE(ColliderOn(panel));
    EXPECT_GT(engine::AngleBetween(panel->Rotation(), touched), 20) << "still swinging";
  }
}

TEST(Obstacle, NoObstacleMovesAfterTheWinOrTheLose) {
  for (const bool win : {true, false}) {
    SCOPED_TRACE(win ? "win" : "lose");
    ArmyScene s;
    // One list serves for loading and for finding the parts again. The four root names differ, so
    // the kinds can share one scene.
    const std::vector<Moving> kinds = MovingKinds();
    std::vector<json> scene;
    for (const Moving& m : kinds) scene.push_back(m.scene);
    s.Load(scene);
    // The door, for example, is about 0.3 seconds into its way back, near 153 degrees.
    RunTo(s, 2.3);  // mid-way through every cycle
    if (win) {
      game::EventManager::OnWinEvent();
    } else {
      game::EventManager::OnLoseEvent();
    }
    // The poses are taken before another frame runs, so even one further step after the event
    // would show as a difference.
    std::vector<Pose> poses;
    for (const Moving& m : kinds) poses.push_back(PoseOf(*Path(s, m.root, m.part)));
    RunTo(s, 6);
    for (size_t i = 0; i < poses.size(); ++i) {
      const Moving& m = kinds[i];
      ExpectSamePose(PoseOf(*Path(s, m.root, m.part)), poses[i], m.kind);
      EXPECT_TRUE(ColliderOn(Path(s, m.root, m.part))) << m.kind << ": the end of the level switches no part off";
    }
  }
}

TEST(Obstacle, MovementListsLoadAsRecordsOfThreeNumbers) {
  ArmyScene s;
  s.Load({Door({{"movementInfoList", {{{"movementDistance", 2}, {"movementDuration", 0.5}, {"waitDuration", 1}}}}})});
  const Obstacle* door = ObstacleOf(s, "Door");
  // An assertion rather than an expectation, because the lines below index the first entry.
  ASSERT_EQ(door->movementInfoList.size(), 1u);
  EXPECT_FLOAT_EQ(door->movementInfoList[0].movementDistance, 2);
  EXPECT_FLOAT_EQ(door->movementInfoList[0].movementDuration, 0.5f);
  EXPECT_FLOAT_EQ(door->movementInfoList[0].waitDuration, 1);
  // This is a separate optional field with a similar name; filling movementInfoList must not set
  // it.
  EXPECT_FALSE(door->movementInformationList.has_value()) << "unset unless the scene gives one";
}

TEST(Obstacle, ABrokenMovementEntryRefusesTheSceneNamingTheField) {
  ArmyScene s;
  testing_support::TempDir dir;
  // The first key is valid and the second is not, so the refusal must come from the unknown key
  // and not from the list as such.
  const json bad = Door({{"movementInfoList", {{{"movementDistance", 1}, {"speed", 2}}}}});
  // The scene goes through a real file because LoadSceneFile takes a path and reports refusal by
  // returning false.
  const std::string file = dir.Write("Broken.json", json{{"objects", {bad}}}.dump());
  EXPECT_FALSE(s.Engine().LoadSceneFile(file));
  const std::string warnings = s.Warnings();
  // The message has to lead to the spot: component and field here, the offending key in the next
  // check.
  EXPECT_NE(warnings.find("Obstacle.movementInfoList"), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("unknown key \"speed\""), std::string::npos) << warnings;
}

}  // namespace
