#include "game/army/drag.h"

#include <algorithm>

namespace game::drag {

VerticalStep ChooseVerticalStep(float dy, float downThreshold, float upThreshold) {
  if (dy > downThreshold) return VerticalStep::Down;
  if (dy < -upThreshold) return VerticalStep::Up;
  return VerticalStep::None;
}

bool InsideBounds(float x, float minX, float maxX) { return minX < x && x < maxX; }

float SteeredX(float x, float axis, float sensitivity, float dt, float minX, float maxX) {
  // std::clamp needs min <= max; bounds set the wrong way round pin the army to the lower one.
  return std::max(minX, std::min(x + axis * sensitivity * dt, maxX));
}

}  // namespace game::drag
