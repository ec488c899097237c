/*
 * Forwards static physics calls to the world of the current engine's active scene, looked up
 * afresh on each call so that no pointer outlives a scene change. Without such a world rays hit
 * nothing, gravity reads as (0, -9.81, 0) and setting it does nothing. Layer names and masks need
 * no scene, but they do need a current engine, whose table they read.
 */
#include "engine/physics/physics_query.h"

#include "engine/engine.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
PhysicsWorld* ActiveWorld() {
  if (!Engine::HasCurrent()) return nullptr;
  return PhysicsWorld::Of(Engine::Current().ActiveScene());
}
}  // namespace

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& hit) {
  PhysicsWorld* w = ActiveWorld();
  return w && w->Raycast(origin, direction, maxDistance, layerMask, hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            uint32_t layerMask) {
  PhysicsWorld* w = ActiveWorld();
  return w ? w->RaycastAll(origin, direction, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

int Physics::NameToLayer(std::string_view name) { return Engine::Current().content.layers.IndexOf(std::string(name)); }

std::string Physics::LayerToName(int layer) {
  // Keeps the index inside the 32-entry table; the -1 that NameToLayer gives for an unknown name
  // comes back as an empty name.
  if (layer < 0 || layer > 31) return {};
  return Engine::Current().content.layers.names[layer];
}

uint32_t Physics::LayerMaskOf(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (std::string_view n : names) {
    const int layer = NameToLayer(n);
    if (layer < 0)
      GetLog().Warning("LayerMaskOf: unknown layer \"" + std::string(n) + "\" (see physics.json)");
    else
      mask |= 1u << layer;
  }
  return mask;
}

uint32_t Physics::LayerMaskOf(const std::vector<std::string>& names) {
  uint32_t mask = 0;
  // Goes name by name through the other overload, which logs an unknown name and returns 0 for it,
  // so the other bits stay.
  for (const std::string& n : names) mask |= LayerMaskOf({std::string_view(n)});
  return mask;
}

Vec3 Physics::Gravity() {
  PhysicsWorld* w = ActiveWorld();
  return w ? w->Gravity() : Vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vec3& g) {
  if (PhysicsWorld* w = ActiveWorld()) w->SetGravity(g);
}

}  // namespace engine
