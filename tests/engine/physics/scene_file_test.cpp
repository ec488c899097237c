// Physics components read from scene files: field names, enumerations, drives, and errors.
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Scene files from the test data directory are loaded through the engine, then checked as typed
// component fields, as log entries when loading fails, and as a running simulation. A load
// replaces the active scene, so objects are looked up by name in ActiveScene after it, not in the
// fixture's own scene. The registry test needs no file: it checks the names by which components
// and fields are found.
class SceneFileTest : public PhysicsTest {
 protected:
  static std::string Data(const char* file) { return std::string(STICKSTACK_TEST_DATA_DIR) + "/physics/" + file; }
};

TEST_F(SceneFileTest, SpringSlotSceneLoadsWithItsFields) {
  ASSERT_TRUE(engine_.LoadSceneFile(Data("spring_slot.json")));
  engine::Scene* scene = engine_.ActiveScene();
  SceneObject* slot = scene->Find("Slot");
  ASSERT_NE(slot, nullptr);
  auto* joint = slot->GetComponent<engine::ConfigurableJoint>();
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(slot->GetComponents<engine::Rigidbody>().size(), 1u);  // the file's, not a second one
  // The reference must resolve to the very Rigidbody component on the anchor, not merely to an
  // equal one.
  EXPECT_EQ(joint->connectedBody.Get(), scene->Find("Anchor")->GetComponent<engine::Rigidbody>());
  EXPECT_EQ(joint->yMotion, engine::ConfigurableJointMotion::Locked);
  EXPECT_EQ(joint->xMotion, engine::ConfigurableJointMotion::Free);
  EXPECT_EQ(joint->xDrive.positionSpring, 10);
  EXPECT_EQ(joint->xDrive.maximumForce, std::numeric_limits<float>::max());
  EXPECT_EQ(joint->zDrive.maximumForce, 50);
  // The values read for the x and z drives must not spill into this one, which keeps its defaults.
  EXPECT_EQ(joint->yDrive, engine::JointDrive{});
  auto* capsule = slot->GetComponent<engine::CapsuleCollider>();
  EXPECT_EQ(capsule->direction, engine::CapsuleDirection::Z);
  EXPECT_EQ(capsule->center, Vec3(0, 0.5f, 0));
  SceneObject* gate = scene->Find("Gate");
  // Both colliders sit on the same object, so the flag has to be read for each component
  // separately.
  EXPECT_TRUE(gate->GetComponent<engine::BoxCollider>()->isTrigger);
  EXPECT_FALSE(gate->GetComponent<engine::SphereCollider>()->isTrigger);

  // The drive dumps as it loads.
  const engine::FieldInfo* f = joint->Type().FindField("zDrive");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->dump(*joint)["maximumForce"], 50);

  // And it runs: the slot trails its anchor as the anchor moves.
  SceneObject* anchor = scene->Find("Anchor");
  // The anchor covers 25 * 0.04 = 1 unit in half a second. The x axis is free and only its spring
  // pulls the slot, which takes some stretch, so the slot must lag by more than 0.05 yet have
  // clearly moved.
  for (int i = 0; i < 25; ++i) {
    anchor->Translate({0.04f, 0, 0});
    Step();
  }
  EXPECT_LT(slot->Position().x, anchor->Position().x - 0.05f);
  EXPECT_GT(slot->Position().x, 0.2f);
}

TEST_F(SceneFileTest, BadDriveIsRefusedNamingTheFieldAndTheKey) {
  // A bad key makes the whole load return false. The reason goes to the log, where the search
  // accepts any entry containing the expected text.
  EXPECT_FALSE(engine_.LoadSceneFile(Data("bad_drive.json")));
  bool found = false;
  for (auto& e : engine_.log.Entries())
    found |=
        e.text.find("object \"Slot\": field \"ConfigurableJoint.xDrive\": unknown key \"spring\"") != std::string::npos;
  EXPECT_TRUE(found);
}

// These strings are looked up at run time, so renaming a component or field in code without
// keeping its registered name fails here rather than at compile time.
TEST_F(SceneFileTest, EveryComponentIsRegisteredByName) {
  for (const char* name :
       {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "ConfigurableJoint", "ActiveRagdoll"})
    EXPECT_NE(engine::ComponentRegistry::Get().Find(name), nullptr) << name;
  const engine::ComponentType* box = engine::ComponentRegistry::Get().Find("BoxCollider");
  for (const char* field : {"isTrigger", "center", "size"}) EXPECT_NE(box->FindField(field), nullptr) << field;
  const engine::ComponentType* rb = engine::ComponentRegistry::Get().Find("Rigidbody");
  for (const char* field : {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "freezeRotation"})
    EXPECT_NE(rb->FindField(field), nullptr) << field;
}

TEST_F(SceneFileTest, EachSceneGetsAFreshWorld) {
  ASSERT_TRUE(engine_.LoadSceneFile(Data("spring_slot.json")));
  engine::PhysicsWorld* first = engine::PhysicsWorld::Of(engine_.ActiveScene());
  ASSERT_NE(first, nullptr);
  // Stepping puts the first world to use before it is replaced, so anything carried over into the
  // second would raise the counts checked below.
  Step(10);
  ASSERT_TRUE(engine_.LoadSceneFile(Data("spring_slot.json")));
  engine::PhysicsWorld* second = engine::PhysicsWorld::Of(engine_.ActiveScene());
  ASSERT_NE(second, nullptr);
  Step();
  // Floor, gate box and sphere, slot capsule in the slot's compound, anchor and slot bodies.
  EXPECT_EQ(second->CollisionObjectCount(), 5);
  // The same file was loaded twice, yet only one joint may be in force.
  EXPECT_EQ(second->JointsInForce(), 1);
}

}  // namespace
}  // namespace physics_test
