// The bot's reasoning on shapes of its own: what it learns by watching an obstacle, which lanes
// it finds free, how it answers with its finger, and what it wants before a beam and an enemy.
#include "bot/planner.h"

#include <gtest/gtest.h>

#include <cmath>

#include "bot/finger.h"
#include "bot/geometry.h"
#include "bot/obstacle_watch.h"

namespace {

using bot::Box;
using bot::Obb;
using bot::Solid;
using bot::Vec3;

Solid BoxAt(long key, Vec3 center, Vec3 size, Solid::Kind kind = Solid::Kind::Obstacle) {
  Solid s;
  s.key = key;
  s.kind = kind;
  s.obb.center = center;
  s.obb.half[0] = {size.x / 2, 0, 0};
  s.obb.half[1] = {0, size.y / 2, 0};
  s.obb.half[2] = {0, 0, size.z / 2};
  return s;
}

// A door that slides across the track and back every `period` frames.
Solid SlidingDoor(int frame, int period) {
  const float phase = static_cast<float>(frame % period) / static_cast<float>(period);
  return BoxAt(1, {2.0f * std::sin(phase * 6.2831853f), 0.5f, 10}, {1, 1, 0.2f});
}

TEST(BotGeometry, ATurnedBoxMeetsAnAxisBoxOnlyWhereItReaches) {
  Obb bar;  // 4 long along x, turned 45 degrees about y
  const float c = std::sqrt(0.5f);
  bar.center = {0, 0.5f, 0};
  bar.half[0] = {2 * c, 0, 2 * c};
  bar.half[1] = {0, 0.5f, 0};
  bar.half[2] = {-0.1f * c, 0, 0.1f * c};
  EXPECT_TRUE(bot::Intersects(bar, Box{{1.0f, 0, 1.0f}, {1.4f, 1, 1.4f}}));     // on its diagonal
  EXPECT_FALSE(bot::Intersects(bar, Box{{1.0f, 0, -1.4f}, {1.4f, 1, -1.0f}}));  // beside it, inside its bounds
  EXPECT_TRUE(bar.Bounds().Overlaps(Box{{1.0f, 0, -1.4f}, {1.4f, 1, -1.0f}}));
  EXPECT_FALSE(bot::Intersects(bar, Box{{-0.2f, 1.1f, -0.2f}, {0.2f, 2, 0.2f}}));  // above it
}

TEST(BotWatch, LearnsACycleAndForetellsThePoseAndSeesAStop) {
  bot::ObstacleWatch watch;
  constexpr int kPeriod = 90;
  int frame = 0;
  for (; frame < 3 * kPeriod; ++frame) watch.Observe({SlidingDoor(frame, kPeriod)});
  const auto* w = watch.Find(1);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->moving);
  EXPECT_EQ(w->cycle, kPeriod);
  EXPECT_TRUE(watch.AllCyclesKnown());
  EXPECT_NEAR(w->envelope.min.x, -2.5f, 0.05f);
  EXPECT_NEAR(w->envelope.max.x, 2.5f, 0.05f);
  // The last frame observed was frame - 1: `n` frames on is frame - 1 + n.
  for (int n : {1, 17, 45, 200}) {
    const auto pose = watch.Predict(1, n);
    ASSERT_TRUE(pose);
    EXPECT_NEAR(pose->center.x, SlidingDoor(frame - 1 + n, kPeriod).obb.center.x, 1e-4f) << n;
  }
  // Frozen where it stands: off its cycle, and then where it stopped for good.
  const Solid frozen = SlidingDoor(frame, kPeriod);
  for (int i = 0; i < 5; ++i) watch.Observe({frozen});
  EXPECT_TRUE(watch.Find(1)->stopped);
  EXPECT_NEAR(watch.Predict(1, 30)->center.x, frozen.obb.center.x, 1e-5f);
  // Gone from the track: forgotten.
  watch.Observe({});
  EXPECT_FALSE(watch.Find(1));
}

TEST(BotWatch, AMovingObstacleWhoseCycleIsUnknownForetellsNothing) {
  bot::ObstacleWatch watch;
  for (int f = 0; f < 10; ++f) watch.Observe({SlidingDoor(f, 400)});
  EXPECT_FALSE(watch.AllCyclesKnown());
  EXPECT_FALSE(watch.Predict(1, 5));
}

bot::ArmySight Army(int tower, int ground) {
  bot::ArmySight a;
  a.present = true;
  a.tower = tower;
  a.ground = ground;
  a.freeGroundSlots = 20 - ground;
  a.freeTowerSlots = 20 - tower;
  a.runSpeed = 4.5f;
  a.speed = 4.5f;
  a.moving = true;
  a.towerSlots = 20;
  return a;
}

TEST(BotPlanner, FindsTheGapsOfARowThatTheArmyFitsThrough) {
  bot::ObstacleWatch watch;
  // Two walls leave a gap from x = -0.5 to 0.5, and the track's edges from ±1.5 to ±2.
  watch.Observe({BoxAt(1, {-1.0f, 0.5f, 8}, {1, 1, 0.5f}), BoxAt(2, {1.0f, 0.5f, 8}, {1, 1, 0.5f})});
  const bot::ArmySight army = Army(3, 0);
  const auto things = bot::Planner::ThingsAhead(army, watch);
  ASSERT_EQ(things.size(), 2u);
  const auto tower = bot::Planner::OutlineOf(army, 3, 0);
  const auto lanes = bot::Planner::FreeLanes(things, tower, 2.0f, 0.05f);
  ASSERT_FALSE(lanes.empty());
  for (float x : lanes) EXPECT_TRUE(std::abs(x) < 0.1f || std::abs(x) > 1.9f) << x;
  EXPECT_TRUE(bot::Planner::LaneFree(things, tower, 0));
  // Spread into rings, the army is too wide for the middle gap.
  EXPECT_FALSE(bot::Planner::LaneFree(things, bot::Planner::OutlineOf(army, 1, 8), 0));
}

TEST(BotPlanner, ABeamAheadBringsTheTowerDownAndAStrongEnemyIsMetOnTheGround) {
  bot::ObstacleWatch watch;
  // A beam whose underside is 2.3 above the track: two stickmen of height 1 pass under it.
  watch.Observe({BoxAt(1, {0, 2.8f, 6}, {4, 1, 0.4f})});
  bot::Sight s;
  s.army = Army(5, 0);
  s.control.present = s.control.started = true;
  bot::Planner planner(bot::Aim::Win);
  EXPECT_EQ(planner.Decide(s, watch).tower, 2);

  bot::ObstacleWatch nothing;
  bot::Sight fight;
  fight.army = Army(6, 2);
  fight.control = s.control;
  bot::EnemySight enemy;
  enemy.position = {0, 0, 10};
  enemy.tower = 1;
  enemy.ground = 9;
  fight.enemies.push_back(enemy);
  EXPECT_EQ(planner.Decide(fight, nothing).tower, 1) << "ten against eight: everyone to the ground";
  fight.enemies[0].ground = 2;
  const int tower = planner.Decide(fight, nothing).tower;
  EXPECT_GT(8 - tower, 3) << "more on the ground than the enemy has stickmen";
  EXPECT_GT(tower, 1) << "and the rest stacked";
  // Playing to lose, it never stacks.
  EXPECT_EQ(bot::Planner(bot::Aim::Lose).Decide(s, watch).tower, 1);
}

TEST(BotFinger, DragsPastTheThresholdsFromTheAnchorAndSteersOnlyBeyondItsReach) {
  bot::Finger finger;
  bot::ControlSight control;
  control.present = control.started = true;
  bot::FingerWish up;
  up.transfer = bot::FingerWish::Transfer::Up;
  // Nothing while the controller does not read the pointer.
  EXPECT_FALSE(finger.Next(up, control, false, 100, 1 / 60.0f));
  const auto press = finger.Next(up, control, true, 100, 1 / 60.0f);
  ASSERT_TRUE(press);
  EXPECT_EQ(press->kind, engine::PointerEvent::Down);
  control.anchor = press->viewport;
  const auto rise = finger.Next(up, control, true, 100, 1 / 60.0f);
  ASSERT_TRUE(rise);
  EXPECT_EQ(rise->kind, engine::PointerEvent::Move);
  EXPECT_GT(rise->viewport.y - control.anchor.y, control.up) << "strictly past the threshold";
  EXPECT_EQ(rise->viewport.x, control.anchor.x);

  // Steering: the first move goes to the edge of the sideways reach, the next ones steer by the
  // asked distance through the axis.
  control.anchor = rise->viewport;
  bot::FingerWish steer;
  steer.steer = 0.05f;
  const auto edge = finger.Next(steer, control, true, 100, 1 / 60.0f);
  ASSERT_TRUE(edge);
  EXPECT_LE(std::abs(edge->viewport.x - control.anchor.x), control.sideways);
  const auto side = finger.Next(steer, control, true, 100, 1 / 60.0f);
  ASSERT_TRUE(side);
  // 0.05 world units = axis × sensitivity × dt, axis = 100 × viewport widths.
  EXPECT_NEAR(side->viewport.x - edge->viewport.x, 0.05f / (100 * control.sensitivity / 60.0f), 1e-5f);
  // Idle: it lifts after a while.
  std::optional<engine::PointerEvent> last;
  for (int i = 0; i < bot::Finger::kIdleFramesBeforeLift && !last; ++i)
    last = finger.Next({}, control, true, 100, 1 / 60.0f);
  ASSERT_TRUE(last);
  EXPECT_EQ(last->kind, engine::PointerEvent::Up);
  EXPECT_FALSE(finger.Held());
}

}  // namespace
