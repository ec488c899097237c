// The pointer: events applied at frame boundaries, at most one press or release per frame, and
// the horizontal axis.
#include "engine/input/pointer.h"

#include <gtest/gtest.h>

#include "engine/probe.h"

namespace {

using engine::Pointer;
using engine::PointerEvent;
using Kind = PointerEvent::Kind;

// Plays short event sequences through a Pointer in the order its callers must keep: queue events,
// call BeginFrame, then read the button, position and axis for that frame. Events that would make
// a second transition wait in the queue, so one batch can take several frames to play out. The
// table-driven tests therefore compare a whole list of frames. The default position is the middle
// of the viewport, where a Pointer starts, so button events made without a position move nothing.
PointerEvent Ev(Kind k, float x = 0.5f, float y = 0.5f) { return PointerEvent{k, {x, y}}; }

// "D": went down (and is held), "H": held, "U": went up, "-": nothing.
std::string State(const Pointer& p) {
  // A question mark flags contradictory answers, such as a press without the button held; no
  // expected state contains one, so the comparison fails.
  if (p.ButtonDown()) return p.Button() && !p.ButtonUp() ? "D" : "D?";
  if (p.ButtonUp()) return p.Button() ? "U?" : "U";
  return p.Button() ? "H" : "-";
}

struct TransitionCase {
  const char* name;
  std::vector<std::vector<Kind>> frames;  // events queued before each frame
  std::vector<std::string> states;
};

class PointerTransitions : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(PointerTransitions, AtMostOnePressOrReleasePerFrame) {
  Pointer p;
  std::vector<std::string> states;
  // Runs for as many frames as there are expected states, which may outnumber the batches; the
  // extra frames queue nothing and show what is still waiting.
  for (size_t f = 0; f < GetParam().states.size(); ++f) {
    if (f < GetParam().frames.size())
      for (Kind k : GetParam().frames[f]) p.Queue(Ev(k));
    p.BeginFrame();
    states.push_back(State(p));
  }
  EXPECT_EQ(states, GetParam().states);
}

// In ReleaseAndPressTogether the second frame applies the Up and leaves the Down for the third,
// giving U, D and then H. A Down while held or an Up while released changes nothing and uses up no
// frame.
INSTANTIATE_TEST_SUITE_P(
    Pointer, PointerTransitions,
    ::testing::Values(
        TransitionCase{"PressAndReleaseTogether", {{Kind::Down, Kind::Up}}, {"D", "U", "-"}},
        TransitionCase{"TwoTapsTogether", {{Kind::Down, Kind::Up, Kind::Down, Kind::Up}}, {"D", "U", "D", "U", "-"}},
        TransitionCase{"Held", {{Kind::Down}, {}, {}, {Kind::Up}}, {"D", "H", "H", "U", "-"}},
        TransitionCase{"ReleaseWithoutPress", {{Kind::Up}, {Kind::Move}}, {"-", "-"}},
        TransitionCase{"PressWhileHeld", {{Kind::Down, Kind::Down}, {Kind::Down}}, {"D", "H", "H"}},
        TransitionCase{"ReleaseAndPressTogether", {{Kind::Down}, {Kind::Up, Kind::Down}}, {"D", "U", "D", "H"}},
        TransitionCase{"MovesAreNoTransitions",
                       {{Kind::Move, Kind::Down, Kind::Move, Kind::Move, Kind::Up, Kind::Move}},
                       {"D", "U", "-"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pointer, PositionFollowsTheEventsAppliedThisFrame) {
  Pointer p;
  p.Queue(Ev(Kind::Down, 0.2f, 0.1f));
  p.Queue(Ev(Kind::Move, 0.3f, 0.2f));
  p.Queue(Ev(Kind::Up, 0.9f, 0.8f));  // waits for the next frame, and so does its position
  p.Queue(Ev(Kind::Move, 0.7f, 0.7f));
  // Applies the Down and the first Move, then stops at the Up, because the press was already this
  // frame's transition. The last Move stays behind it to keep the order.
  p.BeginFrame();
  EXPECT_EQ(p.ViewportPosition(), engine::Vec2(0.3f, 0.2f));
  p.BeginFrame();
  EXPECT_TRUE(p.ButtonUp());
  EXPECT_EQ(p.ViewportPosition(), engine::Vec2(0.7f, 0.7f));
  p.screenSize = {1000, 2000};
  // Scaled by the size set just above, after the events were applied: 0.7 * 1000 = 700 and 0.7 *
  // 2000 = 1400.
  EXPECT_EQ(p.ScreenPosition(), engine::Vec2(700, 1400));
  EXPECT_EQ(p.ScreenToViewport({250, 500}), engine::Vec2(0.25f, 0.25f));
}

struct AxisCase {
  const char* name;
  std::vector<std::vector<engine::Vec2>> frames;  // moves queued before each frame
  float scale;
  // One value per frame: the net change in x times scale. Moves to 0.7 and then 0.4 from the
  // starting 0.5 give (0.4 - 0.5) * 100 = -10, and a following frame without moves gives 0.
  std::vector<float> axis;
};

class PointerAxis : public ::testing::TestWithParam<AxisCase> {};

TEST_P(PointerAxis, IsTheSidewaysMovementSinceTheLastFrame) {
  Pointer p;
  p.axisScale = GetParam().scale;
  std::vector<float> axis;
  for (size_t f = 0; f < GetParam().axis.size(); ++f) {
    if (f < GetParam().frames.size())
      for (auto& v : GetParam().frames[f]) p.Queue(Ev(Kind::Move, v.x, v.y));
    p.BeginFrame();
    axis.push_back(p.AxisX());
  }
  ASSERT_EQ(axis.size(), GetParam().axis.size());
  for (size_t i = 0; i < axis.size(); ++i) EXPECT_NEAR(axis[i], GetParam().axis[i], 1e-4f) << "frame " << i;
}

// The pointer starts in the middle of the viewport.
INSTANTIATE_TEST_SUITE_P(
    Pointer, PointerAxis,
    ::testing::Values(AxisCase{"OneMove", {{{0.6f, 0.5f}}}, 100, {10, 0}},
                      AxisCase{"NetOfSeveralMoves", {{{0.7f, 0.5f}, {0.4f, 0.5f}}}, 100, {-10, 0}},
                      AxisCase{"UpAndDownOnly", {{{0.5f, 0.9f}}, {{0.5f, 0.1f}}}, 100, {0, 0}},
                      AxisCase{"Scaled", {{{0.6f, 0.5f}}, {{0.5f, 0.5f}}}, 50, {5, -5, 0}},
                      AxisCase{"EveryFrame", {{{0.55f, 0.5f}}, {{0.6f, 0.5f}}, {{0.65f, 0.5f}}}, 100, {5, 5, 5, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pointer, ResetDropsQueuedEventsAndTheButton) {
  Pointer p;
  p.Queue(Ev(Kind::Down));
  p.BeginFrame();
  p.Queue(Ev(Kind::Up));
  // The button is held and a release is waiting. Keeping both would show U in the next frame, and
  // dropping only the queue would show H.
  p.Reset();
  p.BeginFrame();
  EXPECT_EQ(State(p), "-");
}

}  // namespace

namespace {

TEST(PointerPress, ALandingFingerGivesNoSidewaysAxis) {
  engine::Pointer p;
  p.Queue({engine::PointerEvent::Down, {0.9f, 0.2f}});  // lands far from the last position
  p.BeginFrame();
  EXPECT_TRUE(p.ButtonDown());
  // The jump from 0.5 to 0.9 is where the finger landed, not a drag, so it must not count as
  // movement.
  EXPECT_EQ(p.AxisX(), 0.0f);
  p.Queue({engine::PointerEvent::Move, {0.8f, 0.2f}});
  p.BeginFrame();
  // Measured from the landing point: 0.8 - 0.9 = -0.1. Measured from the old position it would be
  // +0.3, the wrong direction.
  EXPECT_NEAR(p.AxisX(), -0.1f * p.axisScale, 1e-4f);
}

}  // namespace
