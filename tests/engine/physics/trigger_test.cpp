// Trigger entry and exit: which pairs report, when, to whom, and what switching things off does.
#include <algorithm>

#include "physics_fixture.h"

namespace physics_test {
namespace {

enum class BodyKind { None, Kinematic, Dynamic };

struct PairCase {
  const char* name;
  bool moverTrigger;
  BodyKind moverBody;
  bool wallTrigger;
  BodyKind wallBody;
  bool reports;
};

class TriggerPairTest : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

// A sphere ("Mover") is carried through a box ("Wall") by its transform, one step at a time.
TEST_P(TriggerPairTest, ReportsOnlyTriggerPairsWithABody) {
  const PairCase& c = GetParam();
  SceneObject* mover = Make("Mover", {-3, 0, 0});
  if (c.moverBody != BodyKind::None) Body(mover, c.moverBody == BodyKind::Kinematic, false);
  Sphere(mover, 0.5f, c.moverTrigger);
  Log(mover);
  SceneObject* wall = Make("Wall", {0, 0, 0});
  if (c.wallBody != BodyKind::None) Body(wall, c.wallBody == BodyKind::Kinematic, false);
  Box(wall, {1, 4, 4}, c.wallTrigger);
  Log(wall);

  for (int i = 0; i < 24; ++i) {
    mover->SetPosition({-3 + 0.25f * static_cast<float>(i), 0, 0});
    Step();
  }
  const size_t expected = c.reports ? 1 : 0;
  EXPECT_EQ(Count("Mover enter Wall"), expected);
  EXPECT_EQ(Count("Wall enter Mover"), expected);
  EXPECT_EQ(Count("Mover exit Wall"), expected);
  EXPECT_EQ(Count("Wall exit Mover"), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, TriggerPairTest,
    ::testing::Values(
        PairCase{"KinematicTriggerThroughStaticWall", true, BodyKind::Kinematic, false, BodyKind::None, true},
        PairCase{"StaticTriggerAgainstKinematicWall", true, BodyKind::None, false, BodyKind::Kinematic, true},
        PairCase{"StaticTriggerAgainstDynamicWall", true, BodyKind::None, false, BodyKind::Dynamic, true},
        PairCase{"KinematicTriggerThroughStaticTrigger", true, BodyKind::Kinematic, true, BodyKind::None, true},
        PairCase{"KinematicSolidThroughStaticTrigger", false, BodyKind::Kinematic, true, BodyKind::None, true},
        PairCase{"TwoStaticsNever", true, BodyKind::None, false, BodyKind::None, false},
        PairCase{"TwoStaticTriggersNever", true, BodyKind::None, true, BodyKind::None, false},
        PairCase{"KinematicSolidAgainstStaticSolidNever", false, BodyKind::Kinematic, false, BodyKind::None, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerPairTest, ExitComesOnTheStepTheCollidersNoLongerTouch) {
  SceneObject* mover = Make("Mover", {0, 0, 0});
  Body(mover, true, false);
  Sphere(mover, 0.5f, true);
  Log(mover);
  SceneObject* wall = Make("Wall", {0.8f, 0, 0});
  Box(wall, {1, 1, 1}, false);

  Step();
  ASSERT_EQ(events_, std::vector<std::string>{"Mover enter Wall"});
  Step(3);  // staying inside reports nothing more
  EXPECT_EQ(events_.size(), 1u);

  mover->SetPosition({-2, 0, 0});
  EXPECT_EQ(events_.size(), 1u);  // nothing before the step
  Step();
  EXPECT_EQ(events_, (std::vector<std::string>{"Mover enter Wall", "Mover exit Wall"}));
  Step(3);
  EXPECT_EQ(events_.size(), 2u);
}

TEST_F(TriggerPairTest, CallbacksReachBothCollidersAndTheBodyOwner) {
  SceneObject* army = Make("Army", {0, 0, 0});
  Body(army, true, false);
  Log(army);
  SceneObject* sensor = Make("Sensor", {0, 0, 0}, army);
  Sphere(sensor, 0.5f, true);
  Log(sensor);
  SceneObject* wall = Make("Wall", {5, 0, 0});
  Box(wall, {1, 1, 1}, false);
  Log(wall);

  Step();
  EXPECT_TRUE(events_.empty());
  army->SetPosition({5, 0, 0});  // the sensor moves with its body's object
  Step();
  std::vector<std::string> got = events_;
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"Army enter Wall", "Sensor enter Wall", "Wall enter Sensor"}));
  EXPECT_EQ(sensor->GetComponent<engine::Collider>()->AttachedRigidbody(), army->GetComponent<engine::Rigidbody>());
}

// Switching a collider off, deactivating its object, or destroying it ends its pairs without an
// exit; a collider that comes back while still overlapping enters again.
TEST_F(TriggerPairTest, SwitchedOffColliderGivesNoExitAndEntersAgain) {
  SceneObject* mover = Make("Mover", {0, 0, 0});
  Body(mover, true, false);
  auto* sphere = Sphere(mover, 0.5f, true);
  Log(mover);
  SceneObject* wall = Make("Wall", {0.5f, 0, 0});
  Box(wall, {1, 1, 1}, false);
  Log(wall);

  Step();
  ASSERT_EQ(Count("Mover enter Wall"), 1u);
  sphere->SetEnabled(false);
  Step(3);
  EXPECT_EQ(Count("Mover exit Wall"), 0u);
  EXPECT_EQ(Count("Wall exit Mover"), 0u);
  sphere->SetEnabled(true);
  Step();
  EXPECT_EQ(Count("Mover enter Wall"), 2u);
  EXPECT_EQ(Count("Wall enter Mover"), 2u);

  // Off and on again between two steps still counts as having been off.
  sphere->SetEnabled(false);
  sphere->SetEnabled(true);
  Step();
  EXPECT_EQ(Count("Mover enter Wall"), 3u);
  EXPECT_EQ(Count("Mover exit Wall"), 0u);
}

TEST_F(TriggerPairTest, DeactivatedObjectGivesNoExitAndEntersAgain) {
  SceneObject* mover = Make("Mover", {0, 0, 0});
  Body(mover, true, false);
  Sphere(mover, 0.5f, true);
  Log(mover);
  SceneObject* holder = Make("Holder", {0.5f, 0, 0});
  SceneObject* wall = Make("Wall", {0.5f, 0, 0}, holder);
  Box(wall, {1, 1, 1}, false);

  Step();
  ASSERT_EQ(Count("Mover enter Wall"), 1u);
  holder->SetActive(false);  // the wall goes with its parent
  Step(2);
  EXPECT_EQ(Count("Mover exit Wall"), 0u);
  holder->SetActive(true);
  Step();
  EXPECT_EQ(Count("Mover enter Wall"), 2u);
}

TEST_F(TriggerPairTest, DestroyedObjectGivesNoExit) {
  SceneObject* mover = Make("Mover", {0, 0, 0});
  Body(mover, true, false);
  Sphere(mover, 0.5f, true);
  Log(mover);
  SceneObject* wall = Make("Wall", {0.5f, 0, 0});
  Box(wall, {1, 1, 1}, false);

  Step();
  ASSERT_EQ(Count("Mover enter Wall"), 1u);
  scene_->Destroy(wall);
  Step(3);
  EXPECT_EQ(Count("Mover exit Wall"), 0u);
  EXPECT_EQ(World().TouchingTriggerPairs(), 0u);
}

// A coin that switches its own collider off on the first touch: two stickmen touching it in the
// same step collect it once.
class CollectOnce : public engine::Component {
  STICKSTACK_COMPONENT(CollectOnce)
 public:
  int collected = 0;
  void OnTriggerEnter(engine::Collider&) override {
    ++collected;
    GetComponent<engine::Collider>()->SetEnabled(false);
  }
};

TEST_F(TriggerPairTest, HandlerSwitchingItsColliderOffStopsTheRestOfTheStep) {
  SceneObject* coin = Make("Coin", {0, 0, 0});
  Box(coin, {2, 1, 1}, true);
  auto* once = Add<CollectOnce>(coin);
  for (int i = 0; i < 3; ++i) {
    SceneObject* s = Make("Stickman" + std::to_string(i), {0.8f * static_cast<float>(i - 1), 0, 0});
    Body(s, true, false);
    Sphere(s, 0.3f, true);
    Log(s);
  }
  Step();
  EXPECT_EQ(once->collected, 1);
  EXPECT_EQ(events_.size(), 1u);  // only the first stickman's entry went out
  EXPECT_EQ(events_.front(), "Stickman0 enter Coin");
}

// Handlers may destroy and move what is being reported, and create new colliders.
class Smash : public engine::Component {
  STICKSTACK_COMPONENT(Smash)
 public:
  void OnTriggerEnter(engine::Collider& other) override {
    other.Object().SetPosition({100, 0, 0});
    GetScene().Destroy(&other.Object());
    SceneObject* debris = GetScene().CreateObject("Debris");
    debris->AddComponent<engine::SphereCollider>()->isTrigger = true;
  }
};

TEST_F(TriggerPairTest, HandlersMayDestroyMoveAndCreate) {
  SceneObject* trap = Make("Trap", {0, 0, 0});
  Box(trap, {2, 2, 2}, true);
  Add<Smash>(trap);
  for (int i = 0; i < 4; ++i) {
    SceneObject* s = Make("Victim" + std::to_string(i), {0.1f * static_cast<float>(i), 0, 0});
    Body(s, false, false);
    Sphere(s, 0.3f, false);
    Log(s);
  }
  Step(5);
  EXPECT_EQ(scene_->Find("Victim0"), nullptr);
  EXPECT_EQ(scene_->Find("Victim3"), nullptr);
  EXPECT_NE(scene_->Find("Debris"), nullptr);
}

TEST_F(TriggerPairTest, EventsFollowCreationOrderWhateverTheLayout) {
  SceneObject* zone = Make("Zone", {0, 0, 0});
  Box(zone, {20, 2, 2}, true);
  // Created right to left, so Bullet's own pair order has no reason to match creation order.
  for (int i = 0; i < 6; ++i) {
    SceneObject* s = Make("S" + std::to_string(i), {8.0f - 3.0f * static_cast<float>(i), 10, 0});
    Body(s, true, false);
    Sphere(s, 0.4f, false);
    Log(s);
  }
  Step();
  for (int i = 0; i < 6; ++i) scene_->Find("S" + std::to_string(i))->Translate({0, -10, 0});
  Step();
  std::vector<std::string> expected;
  for (int i = 0; i < 6; ++i) expected.push_back("S" + std::to_string(i) + " enter Zone");
  EXPECT_EQ(events_, expected);
}

TEST_F(TriggerPairTest, DetachedColliderBecomesStaticAndStopsReporting) {
  SceneObject* army = Make("Army", {0, 0, 0});
  Body(army, true, false);
  SceneObject* stickman = Make("Stickman", {0, 0, 0}, army);
  auto* capsule = Add<engine::CapsuleCollider>(stickman);
  capsule->isTrigger = true;
  capsule->radius = 0.25f;
  capsule->height = 1;
  Log(stickman);
  SceneObject* loose = Make("Loose", {3, 0, 0});
  Sphere(loose, 0.3f, false);

  stickman->SetParent(nullptr);  // as a stickman leaves its army when hit
  EXPECT_EQ(capsule->AttachedRigidbody(), nullptr);
  stickman->SetPosition({3, 0, 0});
  Step(2);
  EXPECT_TRUE(events_.empty());  // two static colliders
  stickman->SetParent(army);
  EXPECT_EQ(capsule->AttachedRigidbody(), army->GetComponent<engine::Rigidbody>());
  Step();
  EXPECT_EQ(events_, std::vector<std::string>{"Stickman enter Loose"});
}

}  // namespace
}  // namespace physics_test
