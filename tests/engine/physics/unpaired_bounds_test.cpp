// Bodies that can pair with nothing in the world (a spring slot's capsule: its layer ignores every
// layer present) are left out of Bullet's bounds updates, yet rays still find them where they are,
// and one that a newcomer could meet is tracked again before the pair search.
#include "physics_fixture.h"

namespace physics_test {
namespace {

class UnpairedBoundsTest : public PhysicsTest {
 protected:
  bool RayHits(const Vec3& at, uint32_t mask) {
    engine::RaycastHit hit;
    return World().Raycast(at + Vec3(0, 5, 0), {0, -1, 0}, 10, mask, hit);
  }
};

TEST_F(UnpairedBoundsTest, RaysFindAMovedBodyThatMeetsNothing) {
  const int slot = Layer("SpringSlot");
  ASSERT_GE(slot, 0);
  SceneObject* o = Make("Slot", {0, 0, 0});
  o->SetLayer(slot);
  Body(o, true, false);
  Sphere(o, 0.3f, false);
  Step();
  for (int i = 1; i <= 20; ++i) {
    o->SetPosition({0, 0, 0.25f * static_cast<float>(i)});
    Step();
  }
  const uint32_t mask = 1u << slot;
  EXPECT_TRUE(RayHits({0, 0, 5}, mask));
  EXPECT_FALSE(RayHits({0, 0, 0}, mask));
}

TEST_F(UnpairedBoundsTest, ANewcomerItCanMeetStillGetsItsEntry) {
  // Alone on the Coin layer, a trigger carried along meets nothing present: Coin ignores Coin.
  SceneObject* coin = Make("Coin", {0, 0, 0});
  coin->SetLayer(Layer("Coin"));
  Body(coin, true, false);
  Sphere(coin, 0.3f, true);
  Log(coin);
  for (int i = 1; i <= 20; ++i) {
    coin->SetPosition({0, 0, 0.25f * static_cast<float>(i)});
    Step();
  }
  // A player stickman appears where the coin is now: the coin's bounds must be current.
  SceneObject* stickman = Make("Stickman", {0, 0, 5});
  stickman->SetLayer(Layer("PlayerStickman"));
  Box(stickman, {0.5f, 0.5f, 0.5f}, false);
  Step(2);
  EXPECT_EQ(Count("Coin enter Stickman"), 1u);
}

TEST_F(UnpairedBoundsTest, OneThatFellAsleepWhereNothingCouldMeetItIsFoundByANewcomer) {
  // A spring slot's body drifts away and comes to rest while no layer it meets is in the world.
  SceneObject* slot = Make("Slot", {0, 0, 0});
  slot->SetLayer(Layer("SpringSlot"));
  engine::Rigidbody* body = Body(slot, false, false);
  body->drag = 2;
  Sphere(slot, 0.3f, false);
  Log(slot);
  Step();
  body->SetVelocity({0, 0, 4});
  Step(400);  // eight seconds: stopped and asleep
  const Vec3 at = slot->Position();
  ASSERT_GT(at.z, 1.0f);
  // Something on a layer it does meet arrives where it lies.
  SceneObject* probe = Make("Probe", at);
  probe->SetLayer(Layer("Water"));
  Body(probe, true, false);
  Sphere(probe, 0.3f, true);
  Step(2);
  EXPECT_EQ(Count("Slot enter Probe"), 1u);
}

}  // namespace
}  // namespace physics_test
