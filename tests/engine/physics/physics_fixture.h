#pragma once
// A small hand-built world for the physics tests: an engine with the project's layers, an empty
// scene with a fresh Bullet world, and helpers to place objects and step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/register_engine.h"
#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace physics_test {

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

// Writes every trigger callback its object receives to a shared list, as
// "<receiver> enter <other collider's object>".
class TriggerLog : public engine::Component {
  STICKSTACK_COMPONENT(TriggerLog)
 public:
  std::vector<std::string>* out = nullptr;
  void OnTriggerEnter(engine::Collider& other) override {
    if (out) out->push_back(Object().Name() + " enter " + other.Object().Name());
  }
  void OnTriggerExit(engine::Collider& other) override {
    if (out) out->push_back(Object().Name() + " exit " + other.Object().Name());
  }
};

inline engine::EngineOptions TestOptions() {
  engine::EngineOptions o;
  o.contentDir = STICKSTACK_CONTENT_DIR;
  o.echoLog = false;
  return o;
}

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : engine_(TestOptions()) {
    engine::RegisterEngineTypes();
    scene_ = &engine_.NewEmptyScene("Physics");
  }

  SceneObject* Make(const std::string& name, const Vec3& position, SceneObject* parent = nullptr) {
    SceneObject* o = scene_->CreateObject(name, parent);
    o->SetPosition(position);
    return o;
  }
  template <class C>
  C* Add(SceneObject* o) {
    return o->AddComponent<C>();
  }
  engine::Rigidbody* Body(SceneObject* o, bool kinematic, bool gravity = true) {
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->isKinematic = kinematic;
    rb->useGravity = gravity;
    return rb;
  }
  engine::SphereCollider* Sphere(SceneObject* o, float radius, bool trigger) {
    auto* c = o->AddComponent<engine::SphereCollider>();
    c->radius = radius;
    c->isTrigger = trigger;
    return c;
  }
  engine::BoxCollider* Box(SceneObject* o, const Vec3& size, bool trigger) {
    auto* c = o->AddComponent<engine::BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return c;
  }
  TriggerLog* Log(SceneObject* o) {
    auto* l = o->AddComponent<TriggerLog>();
    l->out = &events_;
    return l;
  }
  int Layer(const char* name) const { return engine_.content.layers.IndexOf(name); }

  // One frame of one physics step (the engine's fixed step is 0.02 s).
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_.Frame(0.02f);
  }
  engine::PhysicsWorld& World() { return *engine::PhysicsWorld::Of(scene_); }
  size_t Count(const std::string& event) const {
    return static_cast<size_t>(std::count(events_.begin(), events_.end(), event));
  }

  engine::Engine engine_;
  engine::Scene* scene_ = nullptr;
  std::vector<std::string> events_;
};

}  // namespace physics_test
