/*
 * Pins the arithmetic of a drag in three independent tests: which vertical step a movement asks
 * for, whether a position lies inside the bounds, and where a sideways steer ends. Each test calls
 * plain functions on fixed numbers, so no state passes between them.
 */
#include "game/army/drag.h"

#include <gtest/gtest.h>

namespace {

using namespace game::drag;

TEST(Drag, AVerticalStepNeedsMoreThanItsThresholdAndDownComesFirst) {
  struct Case {
    float dy, down, up;
    VerticalStep step;
  };
  for (const Case& c : {
           Case{0.01f, 0.01f, 0.05f, VerticalStep::None},    // exactly the downward threshold
           Case{0.0101f, 0.01f, 0.05f, VerticalStep::Down},  // a little more
           Case{-0.05f, 0.01f, 0.05f, VerticalStep::None},   // exactly the upward threshold
           Case{-0.0501f, 0.01f, 0.05f, VerticalStep::Up},
           Case{-0.02f, 0.01f, 0.05f, VerticalStep::None},  // up, but not far enough
           Case{0.5f, 0.01f, 0.05f, VerticalStep::Down},    // far: still one step
           Case{0.0f, 0.0f, 0.0f, VerticalStep::None},
           Case{0.002f, 0.001f, 0.05f, VerticalStep::Down},
           Case{-0.002f, 0.01f, 0.001f, VerticalStep::Up},
       }) {
    EXPECT_EQ(ChooseVerticalStep(c.dy, c.down, c.up), c.step) << c.dy << " " << c.down << " " << c.up;
  }
}

TEST(Drag, TheBoundsAreStrict) {
  EXPECT_TRUE(InsideBounds(0, -2, 2));
  EXPECT_TRUE(InsideBounds(1.999f, -2, 2));
  EXPECT_FALSE(InsideBounds(2, -2, 2));
  EXPECT_FALSE(InsideBounds(-2, -2, 2));
  EXPECT_FALSE(InsideBounds(3, -2, 2));
}

TEST(Drag, SteeringFollowsTheAxisAndStopsAtTheBounds) {
  struct Case {
    float x, axis, out;
  };
  // The rows share speed 10 and this half-second step: an axis of 0.2 moves 0.2 * 10 * 0.5 = 1
  // unit, while 1.5 with a full axis would reach 6.5 and is held at 2.
  const float dt = 0.5f;
  for (const Case& c : {Case{0, 0.2f, 1.0f}, Case{0, -0.2f, -1.0f}, Case{1.5f, 1, 2.0f}, Case{-1.5f, -1, -2.0f},
                        Case{2, 0.1f, 2.0f}, Case{1, 0, 1}}) {
    EXPECT_FLOAT_EQ(SteeredX(c.x, c.axis, 10, dt, -2, 2), c.out) << c.x << " " << c.axis;
  }
}

}  // namespace
