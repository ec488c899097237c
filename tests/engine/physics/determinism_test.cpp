// The same scene and input give the same run: a fresh world per scene and fixed solver settings.
#include "engine/register_engine.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

// Builds a busy little scene in a fresh engine, runs it, and returns every position it ends with
// and every trigger event it saw.
std::pair<std::vector<float>, std::vector<std::string>> RunBusyScene() {
  engine::Engine e(TestOptions());
  engine::RegisterEngineTypes();
  engine::Scene& scene = e.NewEmptyScene("Run");
  std::vector<std::string> events;
  auto make = [&](const std::string& name, const Vec3& p, SceneObject* parent = nullptr) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->SetPosition(p);
    return o;
  };
  SceneObject* ground = make("Ground", {0, -0.5f, 0});
  ground->AddComponent<engine::BoxCollider>()->size = {40, 1, 40};
  // A pile of boxes and balls dropped onto each other.
  for (int i = 0; i < 12; ++i) {
    SceneObject* o =
        make("Falling" + std::to_string(i),
             {0.3f * static_cast<float>(i % 3), 1.0f + 0.9f * static_cast<float>(i), 0.2f * static_cast<float>(i % 2)});
    o->AddComponent<engine::Rigidbody>();
    if (i % 2)
      o->AddComponent<engine::SphereCollider>()->radius = 0.4f;
    else
      o->AddComponent<engine::BoxCollider>()->size = {0.8f, 0.8f, 0.8f};
  }
  // A kinematic sweeper with a trigger, logging what it passes.
  SceneObject* sweeper = make("Sweeper", {-6, 0.5f, 0});
  sweeper->AddComponent<engine::Rigidbody>()->isKinematic = true;
  auto* t = sweeper->AddComponent<engine::BoxCollider>();
  t->isTrigger = true;
  t->size = {0.5f, 3, 3};
  sweeper->AddComponent<TriggerLog>()->out = &events;

  // A spring slot trailing a kinematic anchor on the sweeper.
  SceneObject* anchor = make("Anchor", {-6, 2, 0}, sweeper);
  anchor->AddComponent<engine::Rigidbody>()->isKinematic = true;
  SceneObject* slot = make("Slot", {-6, 2, 0}, sweeper);
  auto* joint = slot->AddComponent<engine::ConfigurableJoint>();
  joint->connectedBody = anchor->GetComponent<engine::Rigidbody>();
  joint->xDrive = joint->zDrive = engine::JointDrive{10, 1};
  slot->GetComponent<engine::Rigidbody>()->useGravity = false;
  slot->AddComponent<engine::SphereCollider>()->radius = 0.2f;

  for (int f = 0; f < 300; ++f) {
    sweeper->SetPosition({-6 + 0.04f * static_cast<float>(f), 0.5f, 0});
    e.Frame(1.0f / 60);
  }
  std::vector<float> out;
  for (auto& o : scene.Objects()) {
    Vec3 p = o->Position();
    Quat q = o->Rotation();
    out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
  }
  return {out, events};
}

TEST(PhysicsDeterminism, SameSceneSameRun) {
  auto [a, eventsA] = RunBusyScene();
  auto [b, eventsB] = RunBusyScene();
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "value " << i;
  EXPECT_EQ(eventsA, eventsB);
  EXPECT_FALSE(eventsA.empty());
}

}  // namespace
}  // namespace physics_test
