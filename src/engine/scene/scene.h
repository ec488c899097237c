#pragma once
// Scene: owns its objects, runs their hooks in the order of the frame loop, and keeps the
// routines and scheduled calls of its components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/object.h"

namespace engine {

class Engine;
struct ObjectSpec;

// What a scene's physics world does for the frame loop (implemented in engine/physics).
class ScenePhysics {
 public:
  virtual ~ScenePhysics() = default;
  virtual void Step(float dt) = 0;  // one Bullet step, then trigger callbacks
};

class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex);
  ~Scene();  // disables, then destroys, every component
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  int BuildIndex() const { return buildIndex_; }
  // Unique among the scenes of this thread, counting up: tells a new scene from the one before it,
  // even at the same address (the window forgets the old scene's particles by it).
  uint64_t Serial() const { return serial_; }
  Engine& GetEngine() const { return engine_; }

  // --- objects --------------------------------------------------------------------------------
  // An empty live object (hooks of components added later run at once).
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // Creates an instance of a template at a world position and rotation under `parent`. Returns
  // nullptr (and logs the error) when the template is refused.
  SceneObject* Instantiate(const ObjectSpec& spec, const Vec3& position, const Quat& rotation,
                           SceneObject* parent = nullptr);
  // Destruction happens at its place in the frame (disable hook first); the object and its
  // descendants read as destroyed from then on.
  void Destroy(SceneObject* object);
  void Destroy(Component* component);

  // The first active object of that name, in creation order.
  SceneObject* Find(std::string_view name) const;
  // The first active-and-enabled component of type T, in creation order.
  template <class T>
  T* FindFirst() const;
  template <class T>
  std::vector<T*> FindAll() const;
  // The first active-and-enabled component whose declared type is, or derives from, `typeName`:
  // for code that must not include the type's header (a lower layer reaching a higher one).
  Component* FindFirstOfType(std::string_view typeName) const;
  SceneObject* FindById(int id) const;
  const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }

  RoutineScheduler& Routines() { return routines_; }
  ScenePhysics* Physics() const { return physics_.get(); }
  void SetPhysics(std::unique_ptr<ScenePhysics> physics) { physics_ = std::move(physics); }

  // --- frame-loop steps (called by Engine::Frame) --------------------------------------------
  void RunStarts();
  void RunFixedUpdates();
  void RunUpdates();
  void RunLateUpdates();
  void RunScheduledCalls();
  void FlushDestroyed();

  // --- used by SceneObject, Component and the loader ------------------------------------------
  int NextObjectId();
  // Takes a detached tree built by the loader (`staged` in file order, the root first, linked by
  // parent pointers) and brings it to life: creation and enable hooks, object by object.
  SceneObject* Adopt(std::vector<std::unique_ptr<SceneObject>> staged, SceneObject* parent);
  void OnComponentAdded(Component& c);
  void OnObjectActivated(SceneObject& o);
  void OnObjectDeactivated(SceneObject& o);
  void OnComponentEnabledChanged(Component& c);
  void ScheduleCall(Component& c, const std::string& method, float delay);
  void CancelCalls(const Component& c, const std::string& method);
  bool HasScheduledCall(const Component& c, const std::string& method) const;

 private:
  struct ScheduledCall {
    Ref<Component> target;
    const Component* owner;
    std::string method;
    double due;
    long order;
  };

  template <class Fn>
  static void ForEachLive(std::vector<Component*>& list, Fn&& fn);
  void AwakeAndEnable(Component& c);
  void Enable(Component& c);
  void Disable(Component& c);
  void Register(SceneObject& o);
  void AddToHookLists(Component& c);
  void SortHookListsIfNeeded();
  void CollectSubtree(SceneObject& o, std::vector<SceneObject*>& out);
  void DestroyNow(SceneObject& o);

  Engine& engine_;
  std::string name_;
  int buildIndex_;
  uint64_t serial_;
  std::vector<std::unique_ptr<SceneObject>> objects_;  // every object, in creation order
  std::vector<Component*> updates_, lateUpdates_, fixedUpdates_;
  bool hookListsUnsorted_ = false;  // a component of a lower order was appended after a higher one
  std::vector<Component*> pendingStarts_;
  std::vector<SceneObject*> pendingDestroyObjects_;
  std::vector<Component*> pendingDestroyComponents_;
  std::vector<ScheduledCall> calls_;
  long callOrder_ = 0;
  RoutineScheduler routines_;
  std::unique_ptr<ScenePhysics> physics_;
  bool tearingDown_ = false;
};

template <class T>
T* Scene::FindFirst() const {
  for (auto& o : objects_) {
    if (!o->ActiveInHierarchy() || o->IsDestroying()) continue;
    for (auto& c : o->Components())
      if (auto* t = ComponentAs<T>(c.get()); t && c->Enabled() && !c->IsDestroying()) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Scene::FindAll() const {
  std::vector<T*> out;
  for (auto& o : objects_) {
    if (!o->ActiveInHierarchy() || o->IsDestroying()) continue;
    for (auto& c : o->Components())
      if (auto* t = ComponentAs<T>(c.get()); t && c->Enabled() && !c->IsDestroying()) out.push_back(t);
  }
  return out;
}

}  // namespace engine
