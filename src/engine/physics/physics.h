#pragma once
// The physics module: Bullet-backed rigid bodies, colliders, triggers, joints, raycasts, layers
// and the active ragdoll. Game code includes this header.
//
// Every engine makes a fresh Bullet world for each scene it loads; RegisterPhysics (through
// engine::RegisterEngineTypes) makes the components loadable by name.
//
// Components (all settable from scene files by the field names below):
//   Rigidbody          mass, drag, angularDrag, useGravity, isKinematic, freezeRotation
//   BoxCollider        isTrigger, center, size
//   SphereCollider     isTrigger, center, radius
//   CapsuleCollider    isTrigger, center, radius, height, direction (X, Y, Z)
//   ConfigurableJoint  connectedBody, anchor, connectedAnchor, autoConfigureConnectedAnchor,
//                      xMotion/yMotion/zMotion, angularXMotion/..., linearLimit, angularLimit,
//                      xDrive/yDrive/zDrive {positionSpring, positionDamper, maximumForce},
//                      targetPosition
//   ActiveRagdoll      rootBone, animator, lifeState, simulationMode, partMass, thickness,
//                      headRadius, layer
//
// Trigger callbacks arrive through Component::OnTriggerEnter / OnTriggerExit after each step
// (see PhysicsWorld for the rules); queries go through Physics.
#include <memory>

#include "engine/physics/active_ragdoll.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_query.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

class Engine;
class Scene;
class ScenePhysics;

// Makes the physics components loadable by name from scene and template files.
void RegisterPhysics();

// A fresh Bullet world for `scene`, with the layers and collision matrix of the engine's content.
std::unique_ptr<ScenePhysics> MakeBulletWorld(Engine& engine, Scene& scene);

}  // namespace engine
