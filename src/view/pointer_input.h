#pragma once
// Mouse and touch into the engine's pointer. The left mouse button and the first finger down
// both act as the primary pointer, in viewport coordinates (0,0 bottom-left). Like a finger on a
// phone, the pointer only moves while it is pressed; moves are merged so that the game sees the
// latest position once per frame.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/input/pointer.h"

union SDL_Event;

namespace view {

class PointerInput {
 public:
  explicit PointerInput(std::function<void(const engine::PointerEvent&)> sink) : sink_(std::move(sink)) {}

  // `windowWidth` × `windowHeight` is the window's size in the units of mouse events.
  void Handle(const SDL_Event& e, int windowWidth, int windowHeight);
  // Sends the merged move, if any; call before each game frame.
  void Flush();
  // Lets go of a held pointer (the window lost focus, the game was paused).
  void Release();
  bool Held() const { return source_ != Source::None; }

 private:
  enum class Source { None, Mouse, Finger };
  void Press(Source source, engine::Vec2 at, int64_t finger = 0);
  void MoveTo(engine::Vec2 at);
  void Lift(engine::Vec2 at);

  std::function<void(const engine::PointerEvent&)> sink_;
  Source source_ = Source::None;
  int64_t finger_ = 0;
  engine::Vec2 last_{0.5f, 0.5f};
  std::optional<engine::Vec2> pendingMove_;
};

// Window coordinates (top-left origin, in window units) to viewport coordinates, clamped.
engine::Vec2 WindowToViewport(float x, float y, int windowWidth, int windowHeight);

}  // namespace view
