#pragma once
// What the renderer's extra passes (sky, shadows, particles) share: the frame's camera and fog, and
// a stream of per-instance data uploaded afresh each frame over a fixed quad.
#include <cstddef>
#include <string>

#include "engine/core/math.h"

namespace view {

// Fog starts at the first distance and is full at the second (world units from the camera).
inline constexpr engine::Vec2 kFogRange{60, 220};

struct PassFrame {
  engine::Mat4 view{1.0f};
  engine::Mat4 viewProjection{1.0f};
  engine::Vec3 cameraPosition{0, 0, 0};
  engine::Vec3 fogColour{1, 1, 1};
};

// A unit quad (corners ±1 in x and y, as a strip of four) and a buffer of instances drawn over it;
// `attributes` vec4s per instance from location 1 on.
class QuadInstances {
 public:
  QuadInstances() = default;
  ~QuadInstances();
  QuadInstances(const QuadInstances&) = delete;
  QuadInstances& operator=(const QuadInstances&) = delete;

  void Init(int attributes);
  // Uploads `count` instances of `stride` bytes and draws them.
  void Draw(const void* data, size_t count, size_t stride);

 private:
  unsigned vao_ = 0, corners_ = 0, instances_ = 0;
  size_t capacity_ = 0;
};

}  // namespace view
