/*
 * Builds SDL events by hand and checks the pointer events that come out, so no window is needed.
 * Each event goes through Handle with a window size of 400 by 800; moves wait until Flush or a
 * release, while presses and releases are sent at once. One pointer is held at a time, whether
 * mouse or finger, and its position is given in viewport units with y upwards.
 */
#include "view/pointer_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::PointerEvent;

// The callback captures this object's address, so a copied recorder would still add its events to
// the original's list.
struct Recorder {
  std::vector<PointerEvent> events;
  view::PointerInput input{[this](const PointerEvent& e) { events.push_back(e); }};
};

// The event starts zeroed and only the fields the tests depend on are set; the default source of 0
// stands for an ordinary mouse, unlike SDL_TOUCH_MOUSEID.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.x = x;
  e.button.y = y;
  e.button.button = button;
  e.button.which = which;
  return e;
}
SDL_Event MouseMove(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}
// Finger positions are fractions of the window from 0 to 1, not pixels as for the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.touchId = touch;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

::testing::AssertionResult IsEvent(const PointerEvent& e, PointerEvent::Kind kind, float x, float y) {
  // Viewport values come from float division, so positions are compared with a small tolerance.
  if (e.kind == kind && std::abs(e.viewport.x - x) < 1e-6f && std::abs(e.viewport.y - y) < 1e-6f)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "event kind " << e.kind << " at " << e.viewport.x << "," << e.viewport.y
                                       << ", expected kind " << kind << " at " << x << "," << y;
}

TEST(PointerInput, WindowToViewportFlipsYAndClamps) {
  struct Case {
    float x, y;
    // Pixel (100, 600) gives x = 100/400 = 0.25 and y = 1 - 600/800 = 0.25. The last point lies
    // outside the window at the left and bottom, and is clamped to 0, 0.
    float vx, vy;
  } cases[] = {{0, 0, 0, 1}, {200, 400, 0.5f, 0.5f}, {400, 800, 1, 0}, {100, 600, 0.25f, 0.25f}, {-50, 900, 0, 0}};
  for (const Case& c : cases) {
    engine::Vec2 v = view::WindowToViewport(c.x, c.y, 400, 800);
    EXPECT_NEAR(v.x, c.vx, 1e-6) << c.x << "," << c.y;
    EXPECT_NEAR(v.y, c.vy, 1e-6) << c.x << "," << c.y;
  }
}

TEST(PointerInput, MouseDragBecomesDownMergedMoveUp) {
  Recorder r;
  r.input.Handle(MouseMove(10, 10), 400, 800);  // hovering moves nothing
  r.input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 200, 400), 400, 800);
  r.input.Handle(MouseMove(220, 400), 400, 800);
  r.input.Handle(MouseMove(240, 200), 400, 800);
  // The two moves become one at the latest position: 240/400 = 0.6 and 1 - 200/800 = 0.75.
  r.input.Flush();
  r.input.Flush();  // nothing new
  r.input.Handle(MouseMove(300, 200), 400, 800);
  r.input.Handle(MouseButton(SDL_MOUSEBUTTONUP, 320, 200), 400, 800);
  ASSERT_EQ(r.events.size(), 4u);
  EXPECT_TRUE(IsEvent(r.events[0], PointerEvent::Down, 0.5f, 0.5f));
  EXPECT_TRUE(IsEvent(r.events[1], PointerEvent::Move, 0.6f, 0.75f));
  EXPECT_TRUE(IsEvent(r.events[2], PointerEvent::Move, 0.75f, 0.75f)) << "a pending move goes before the release";
  EXPECT_TRUE(IsEvent(r.events[3], PointerEvent::Up, 0.8f, 0.75f));
  EXPECT_FALSE(r.input.Held());
}

TEST(PointerInput, FirstFingerIsThePointerAndOthersAreIgnored) {
  Recorder r;
  // Finger 7 is down first and keeps the pointer until it lifts; only y is flipped, so 0.25 from
  // the top becomes 0.75.
  r.input.Handle(Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f), 400, 800);
  r.input.Handle(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), 400, 800);
  r.input.Handle(Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f), 400, 800);
  r.input.Handle(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f), 400, 800);
  // Lifting the ignored finger must not release the pointer that finger 7 still holds.
  r.input.Handle(Finger(SDL_FINGERUP, 8, 0.8f, 0.8f), 400, 800);
  r.input.Handle(Finger(SDL_FINGERUP, 7, 0.5f, 0.0f), 400, 800);
  ASSERT_EQ(r.events.size(), 3u);
  EXPECT_TRUE(IsEvent(r.events[0], PointerEvent::Down, 0.25f, 0.75f));
  EXPECT_TRUE(IsEvent(r.events[1], PointerEvent::Move, 0.5f, 0.5f));
  EXPECT_TRUE(IsEvent(r.events[2], PointerEvent::Up, 0.5f, 1.0f));
}

TEST(PointerInput, TouchAndMouseDoNotDoubleUp) {
  Recorder r;
  // Mouse events that SDL made from a touch, touches made from the mouse, and other buttons.
  r.input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), 400, 800);
  r.input.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID), 400, 800);
  r.input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), 400, 800);
  EXPECT_TRUE(r.events.empty());
  // A finger while the mouse is held does not take over.
  r.input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 800), 400, 800);
  // The mouse press above is still held, so this whole tap is dropped and only the mouse's press
  // is recorded.
  r.input.Handle(Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), 400, 800);
  r.input.Handle(Finger(SDL_FINGERUP, 3, 0.5f, 0.5f), 400, 800);
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_TRUE(IsEvent(r.events[0], PointerEvent::Down, 0, 0));
}

TEST(PointerInput, LosingFocusReleasesAHeldPointer) {
  Recorder r;
  r.input.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), 400, 800);
  r.input.Handle(MouseMove(120, 200), 400, 800);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // A focus event carries no position, so the release uses the last one known, 120/400 = 0.3. The
  // waiting move goes out first, which makes three events with the press.
  r.input.Handle(focus, 400, 800);
  ASSERT_EQ(r.events.size(), 3u);
  EXPECT_TRUE(IsEvent(r.events[2], PointerEvent::Up, 0.3f, 0.75f));
  r.input.Handle(MouseButton(SDL_MOUSEBUTTONUP, 120, 200), 400, 800);
  EXPECT_EQ(r.events.size(), 3u) << "the late release is not sent twice";
}

}  // namespace
