#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace engine {

void RegisterPhysics(Engine& engine) {
  RegisterComponent<Rigidbody>();
  RegisterComponent<BoxCollider>();
  RegisterComponent<SphereCollider>();
  RegisterComponent<CapsuleCollider>();
  RegisterComponent<ConfigurableJoint>();
  RegisterComponent<ActiveRagdoll>();
  engine.physicsFactory = [&engine](Scene& scene) -> std::unique_ptr<ScenePhysics> {
    return std::make_unique<PhysicsWorld>(scene, engine.content.layers, engine.time.fixedDeltaTime);
  };
}

}  // namespace engine
