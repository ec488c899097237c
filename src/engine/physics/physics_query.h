#pragma once
// Queries of the active scene's physics world, and layer masks by name.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider;
class Rigidbody;

inline constexpr uint32_t kAllLayers = 0xffffffffu;

struct RaycastHit {
  Collider* collider = nullptr;    // valid until the end of the frame
  Rigidbody* rigidbody = nullptr;  // the collider's attached body, if any
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
};

class Physics {
 public:
  // The nearest collider (triggers included) on a layer of `layerMask` that the ray from `origin`
  // along `direction` meets within `maxDistance`. False when nothing is hit, when the direction
  // is zero, or when there is no scene with physics.
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& hit);
  // Every collider the ray meets, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t layerMask = kAllLayers);

  // Layer index by name (content/physics.json), -1 when unknown; and back.
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  // The mask of the named layers; unknown names are logged and left out.
  static uint32_t LayerMaskOf(std::initializer_list<std::string_view> names);
  static uint32_t LayerMaskOf(const std::vector<std::string>& names);

  static Vec3 Gravity();
  static void SetGravity(const Vec3& g);
};

inline uint32_t LayerMaskOf(std::initializer_list<std::string_view> names) { return Physics::LayerMaskOf(names); }

}  // namespace engine
