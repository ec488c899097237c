/*
 * Feeds elapsed seconds to a frame clock and checks how many fixed-length frames each call says to
 * run, with the unspent time kept for later calls.
 */
#include "view/frame_clock.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameClock, RunsWholeFramesAndCarriesTheRemainder) {
  view::FrameClock clock(1.0 / 60);
  EXPECT_EQ(clock.Advance(0.010), 0);  // not yet a frame
  EXPECT_EQ(clock.Advance(0.010), 1);  // 20 ms: one frame, 3.3 ms carried
  EXPECT_EQ(clock.Advance(0.014), 1);  // 17.3 ms
  // After 34 ms and two frames, about 0.67 ms is carried, so 16 ms remain until the next.
  EXPECT_NEAR(clock.UntilNext(), 1.0 / 60 - (0.034 - 2.0 / 60), 1e-9);
}

TEST(FrameClock, ADisplayAtTheGameRateGetsOneFrameEachTime) {
  view::FrameClock clock(1.0 / 60);
  for (int i = 0; i < 600; ++i) ASSERT_EQ(clock.Advance(1.0 / 60), 1) << "display frame " << i;
}

TEST(FrameClock, AFastDisplayAlternates) {
  view::FrameClock clock(1.0 / 60);
  int frames = 0;
  // Four steps of 1/240 s make one frame, so 240 steps give 60.
  for (int i = 0; i < 240; ++i) frames += clock.Advance(1.0 / 240);
  EXPECT_EQ(frames, 60);
}

TEST(FrameClock, AStallRunsAtMostTheCapAndDropsTheRest) {
  view::FrameClock clock(1.0 / 60, 4);
  EXPECT_EQ(clock.Advance(2.0), 4);
  EXPECT_EQ(clock.Advance(0.0), 0) << "the two seconds behind are not run later";
  EXPECT_EQ(clock.Advance(1.0 / 60), 1);
}

TEST(FrameClock, NegativeTimeIsIgnored) {
  view::FrameClock clock(1.0 / 60);
  EXPECT_EQ(clock.Advance(-1.0), 0);
  EXPECT_EQ(clock.Advance(1.0 / 60), 1);
}

}  // namespace
