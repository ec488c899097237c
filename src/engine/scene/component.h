#pragma once
// Component: the base of everything attached to a scene object. The scene calls the hooks below
// in the order of the frame loop (see engine/engine.h). Hooks must be public so that a type's
// registration can see which ones it overrides; only those are called.
#include <string>

#include "engine/scene/ref.h"

namespace engine {

class SceneObject;
class Scene;
class Collider;
struct ComponentType;
class Routine;

using RoutineId = int;

class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& Object() const { return *object_; }
  Scene& GetScene() const;
  const ComponentType& Type() const { return *type_; }
  // Null for a component made without its type (by hand, outside AddComponent<T>()).
  const ComponentType* TypeIfKnown() const { return type_; }
  const std::string& TypeName() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsDestroying() const { return destroying_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Routines run on this component: they stop when it is destroyed or its object deactivated.
  // A routine runs at once up to its first wait.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  // Calls the public operation `method` (declared in the type's registration) after
  // `delaySeconds` of scaled time. Not stopped with the routines; dropped if the component dies.
  void Invoke(const std::string& method, float delaySeconds);
  void CancelInvoke(const std::string& method = {});
  bool IsInvoking(const std::string& method) const;

  // --- hooks ----------------------------------------------------------------------------------
  virtual void Awake() {}        // creation
  virtual void OnEnable() {}     // enabled (after Awake, and on every re-enable)
  virtual void OnDisable() {}    // disabled, deactivated, or before destruction
  virtual void Start() {}        // first frame after the first enable
  virtual void Update() {}       // every frame
  virtual void LateUpdate() {}   // every frame after all per-frame work
  virtual void FixedUpdate() {}  // every physics step
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnDestroy() {}

  // The registration sets this; components made by AddComponent<T> get it automatically.
  void SetType(const ComponentType* type) { type_ = type; }

 private:
  friend class SceneObject;
  friend class Scene;
  SceneObject* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enableHookActive_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroying_ = false;
};

}  // namespace engine
