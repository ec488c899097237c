/*
 * Connects physics to the engine: registers its component types and builds a scene's Bullet world
 * from the engine's layers and fixed time step.
 */
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace engine {

void RegisterPhysics() {
  Register<Rigidbody, BoxCollider, SphereCollider, CapsuleCollider, ConfigurableJoint, ActiveRagdoll>();
}

std::unique_ptr<ScenePhysics> MakeBulletWorld(Engine& engine, Scene& scene) {
  return std::make_unique<PhysicsWorld>(scene, engine.content.layers, engine.time.fixedDeltaTime);
}

}  // namespace engine
