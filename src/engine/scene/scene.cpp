/*
 * Takes objects and their components through their life: adopted, awoken, enabled, started,
 * updated each frame, disabled and at last destroyed. New objects enter through Adopt, which
 * settles their state before any hook runs; enabling a component queues it for RunStarts, and the
 * update loops pass over it until that has started it. Destroy only marks and queues, and
 * FlushDestroyed later runs the last hooks and frees the memory, so plain pointers in the lists
 * stay valid between flushes. Since hooks may call back into the scene at almost any point, flags
 * are set before the hook they guard and lists are walked by index.
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <unordered_set>

#include "engine/engine.h"
#include "engine/scene/content.h"
#include "engine/scene/reflect.h"

namespace engine {

// A component appended during the loop is visited too, but skipped while its started_ is still
// false.
template <class Fn>
void Scene::ForEachLive(std::vector<Component*>& list, Fn&& fn) {
  // By index: hooks may add components, which appends to the list.
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (c && c->started_ && c->IsActiveAndEnabled()) fn(*c);
  }
}

namespace {
// Counts from 1, separately on each thread, so serials are unique only among scenes made on the
// same thread.
uint64_t NextSceneSerial() {
  thread_local uint64_t serial = 0;
  return ++serial;
}
}  // namespace

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine),
      name_(std::move(name)),
      buildIndex_(buildIndex),
      serial_(NextSceneSerial()),
      routines_(engine.time) {}

Scene::~Scene() {
  tearingDown_ = true;
  // Every component is disabled before any is destroyed, so that handlers leave the event bus
  // while the rest of the scene still exists. Hooks may still add components or objects; those
  // are disabled and destroyed in a further round (by index: the lists may grow).
  std::unordered_set<const Component*> destroyed;
  // Two rounds are usual: the first destroys everything, the second finds nothing new and stops.
  // The limit ends the loop even if OnDestroy hooks keep adding components.
  for (int round = 0; round < 8; ++round) {
    bool any = false;
    for (size_t i = 0; i < objects_.size(); ++i)
      for (size_t k = 0; k < objects_[i]->components_.size(); ++k) Disable(*objects_[i]->components_[k]);
    for (size_t i = 0; i < objects_.size(); ++i)
      for (size_t k = 0; k < objects_[i]->components_.size(); ++k) {
        Component* c = objects_[i]->components_[k].get();
        // Later rounds walk the same lists again; the set keeps OnDestroy to one call per
        // component.
        if (!destroyed.insert(c).second) continue;
        any = true;
        if (c->awoken_) c->OnDestroy();
      }
    if (!any) break;
  }
  routines_.Clear();
  calls_.clear();
  physics_.reset();
  // Everything is marked dead before any of it is freed, and the child links, which are plain
  // pointers into objects_, go before the objects they lead to.
  for (auto& o : objects_) {
    o->MarkDead();
    for (auto& c : o->components_) c->MarkDead();
  }
  for (auto& o : objects_) o->children_.clear();
  objects_.clear();
}

int Scene::NextObjectId() { return engine_.NextObjectId(); }

// --- objects ----------------------------------------------------------------------------------

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
  std::vector<std::unique_ptr<SceneObject>> staged;
  staged.push_back(std::make_unique<SceneObject>(this, std::move(name), NextObjectId()));
  return Adopt(std::move(staged), parent);
}

SceneObject* Scene::Instantiate(const ObjectSpec& spec, const Vec3& position, const Quat& rotation,
                                SceneObject* parent) {
  std::vector<ContentError> errors;
  SceneObject* o = engine_.content.Instantiate(spec, *this, position, rotation, parent, errors);
  for (auto& e : errors) engine_.log.Warning("instantiate: " + e.ToString());
  return o;
}

// Takes ownership of the batch and returns its first object, or nullptr for an empty batch.
// Parents must come before their children, because each object's active state is worked out from
// its parent's.
SceneObject* Scene::Adopt(std::vector<std::unique_ptr<SceneObject>> staged, SceneObject* parent) {
  if (staged.empty()) return nullptr;
  SceneObject* first = staged.front().get();
  std::vector<SceneObject*> order;
  order.reserve(staged.size());
  for (auto& o : staged) {
    order.push_back(o.get());
    objects_.push_back(std::move(o));
  }
  // Only the roots of the batch go under the given parent; links made while staging are kept.
  for (SceneObject* o : order)
    if (!o->parent_ && parent) o->SetParent(parent, true);
  // The whole batch is finished here before the first Awake, so a hook can already find objects
  // that come later in the batch. Under an inactive parent, a child with activeSelf_ true still
  // ends up inactive in the hierarchy.
  for (SceneObject* o : order) {
    o->activeInHierarchy_ = o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
    o->MarkTransformDirty();
    o->live_ = true;
    Register(*o);
  }
  // Creation and enable hooks object by object, in file order.
  for (SceneObject* o : order) {
    // Objects skipped as inactive get their Awake later, through OnObjectActivated.
    if (!o->activeInHierarchy_ || o->destroying_) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) AwakeAndEnable(*o->components_[i]);
  }
  return first;
}

void Scene::Register(SceneObject& o) {
  for (auto& c : o.components_) AddToHookLists(*c);
}

namespace {
int OrderOf(const Component* c) { return c->Type().order; }
}  // namespace

void Scene::AddToHookLists(Component& c) {
  // Without a type declaration there is no hook mask, so such a component gets no frame updates.
  if (!c.type_) return;
  // Appended, never inserted: a hook loop may be iterating the list by index right now. The
  // lists are put back in order before the next loop over them.
  auto add = [&](std::vector<Component*>& list) {
    // Comparing with the last entry is enough: adding order 0 behind order 5 sets the flag, and it
    // stays set until the next sort. Equal orders need no sorting.
    if (!list.empty() && OrderOf(list.back()) > c.type_->order) hookListsUnsorted_ = true;
    list.push_back(&c);
  };
  if (c.type_->hooks & kHookUpdate) add(updates_);
  if (c.type_->hooks & kHookLateUpdate) add(lateUpdates_);
  if (c.type_->hooks & kHookFixedUpdate) add(fixedUpdates_);
}

void Scene::SortHookListsIfNeeded() {
  if (!hookListsUnsorted_) return;
  hookListsUnsorted_ = false;
  auto byOrder = [](const Component* a, const Component* b) { return OrderOf(a) < OrderOf(b); };
  // The sort must be stable, so that components of equal order keep their registration order.
  std::stable_sort(updates_.begin(), updates_.end(), byOrder);
  std::stable_sort(lateUpdates_.begin(), lateUpdates_.end(), byOrder);
  std::stable_sort(fixedUpdates_.begin(), fixedUpdates_.end(), byOrder);
}

void Scene::OnComponentAdded(Component& c) {
  AddToHookLists(c);
  if (c.object_->activeInHierarchy_) AwakeAndEnable(c);
}

void Scene::AwakeAndEnable(Component& c) {
  // An earlier component's hook may have deactivated the object: the rest wait for activation.
  if (c.destroying_ || !c.object_->activeInHierarchy_) return;
  // Awake runs once, at the first activation of the object, even when the component itself is
  // disabled. The flag is set first so that a hook which leads back here cannot run it again.
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
  }
  // Checked again because Awake may have disabled or destroyed the component, or deactivated its
  // object.
  if (c.enabled_ && c.object_->activeInHierarchy_ && !c.destroying_) Enable(c);
}

// enableHookActive_ pairs the hooks: OnEnable and OnDisable alternate however often the state is
// reported, which lets callers use Enable and Disable without checking first.
void Scene::Enable(Component& c) {
  if (c.enableHookActive_) return;
  c.enableHookActive_ = true;
  c.OnEnable();
  // startQueued_ keeps a component that is switched off and on again before its Start from being
  // queued twice.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    pendingStarts_.push_back(&c);
  }
}

void Scene::Disable(Component& c) {
  if (!c.enableHookActive_) return;
  c.enableHookActive_ = false;
  c.OnDisable();
}

void Scene::OnObjectActivated(SceneObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) AwakeAndEnable(*o.components_[i]);
}

// Deactivating the object also stops the routines of its components, which disabling a single
// component does not do. Scheduled calls stay in the list.
void Scene::OnObjectDeactivated(SceneObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    Disable(c);
    routines_.StopAll(&c);
  }
}

void Scene::OnComponentEnabledChanged(Component& c) {
  // On an inactive object only enabled_ has changed; AwakeAndEnable reads it when the object is
  // activated.
  if (!c.object_->activeInHierarchy_ || c.destroying_) return;
  if (c.enabled_)
    AwakeAndEnable(c);
  else
    Disable(c);
}

void Scene::Destroy(SceneObject* object) {
  if (!object || object->destroying_ || object->scene_ != this) return;
  std::vector<SceneObject*> subtree;
  CollectSubtree(*object, subtree);
  // The whole subtree is marked at once, so Find and pending starts pass over it from now on, but
  // only its root is queued: FlushDestroyed collects the subtree again.
  for (SceneObject* o : subtree) {
    o->destroying_ = true;
    for (auto& c : o->components_) c->destroying_ = true;
  }
  pendingDestroyObjects_.push_back(object);
}

void Scene::Destroy(Component* component) {
  if (!component || component->destroying_) return;
  component->destroying_ = true;
  pendingDestroyComponents_.push_back(component);
}

// Parents come before their children in the result.
void Scene::CollectSubtree(SceneObject& o, std::vector<SceneObject*>& out) {
  out.push_back(&o);
  for (SceneObject* c : o.children_) CollectSubtree(*c, out);
}

// The first match in objects_ order wins; inactive objects are not found.
SceneObject* Scene::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->name_ == name && o->activeInHierarchy_ && !o->destroying_) return o.get();
  return nullptr;
}

// Unlike Find, this also returns inactive objects and those waiting to be destroyed.
SceneObject* Scene::FindById(int id) const {
  for (auto& o : objects_)
    if (o->id_ == id) return o.get();
  return nullptr;
}

// --- frame-loop steps -------------------------------------------------------------------------

void Scene::RunStarts() {
  std::vector<Component*> batch;
  batch.swap(pendingStarts_);
  // Components queued by these Start hooks get theirs at the start of the next frame.
  for (Component* c : batch) {
    // Cleared before the checks, so that a component skipped here can be queued again by Enable.
    c->startQueued_ = false;
    if (c->started_ || c->destroying_) continue;
    if (!c->IsActiveAndEnabled()) continue;  // queued again when enabled again
    c->started_ = true;
    c->Start();
  }
}

void Scene::RunFixedUpdates() {
  SortHookListsIfNeeded();
  ForEachLive(fixedUpdates_, [](Component& c) { c.FixedUpdate(); });
}
void Scene::RunUpdates() {
  SortHookListsIfNeeded();
  ForEachLive(updates_, [](Component& c) { c.Update(); });
}
void Scene::RunLateUpdates() {
  SortHookListsIfNeeded();
  ForEachLive(lateUpdates_, [](Component& c) { c.LateUpdate(); });
}

void Scene::ScheduleCall(Component& c, const std::string& method, float delay) {
  if (!c.Type().FindMethod(method)) {
    engine_.log.Warning("Invoke: " + c.TypeName() + " has no public operation \"" + method + "\"");
    return;
  }
  // The Ref tells whether the component still exists; the plain pointer only identifies the owner
  // in comparisons. At time 10 a delay of 0.5 makes the call due at 10.5.
  calls_.push_back({Ref<Component>(&c), &c, method, engine_.time.time + delay, callOrder_++});
}

// An empty method name cancels every call of the component.
void Scene::CancelCalls(const Component& c, const std::string& method) {
  std::erase_if(calls_,
                [&](const ScheduledCall& s) { return s.owner == &c && (method.empty() || s.method == method); });
}

bool Scene::HasScheduledCall(const Component& c, const std::string& method) const {
  return std::any_of(calls_.begin(), calls_.end(), [&](const ScheduledCall& s) {
    return s.owner == &c && (method.empty() || s.method == method) && s.target;
  });
}

void Scene::RunScheduledCalls() {
  // One call at a time, the earliest due first (then in order of scheduling), taken from the list
  // just before it runs: a call may cancel or look for another one due in the same pass. Calls
  // scheduled by these calls wait for the next pass.
  const double now = engine_.time.time + kTimeEpsilon;
  // With calls 0 (due 2.0) and 1 (due 1.5) both due, call 1 runs first. A call they schedule gets
  // order 2, which is not below scheduledBefore, so it waits even with no delay.
  const long scheduledBefore = callOrder_;
  for (;;) {
    auto next = calls_.end();
    for (auto it = calls_.begin(); it != calls_.end(); ++it) {
      if (it->due > now || it->order >= scheduledBefore) continue;
      if (next == calls_.end() || it->due < next->due || (it->due == next->due && it->order < next->order)) next = it;
    }
    if (next == calls_.end()) return;
    // Moved out and erased before it runs, because the operation may change calls_ and so
    // invalidate the iterator.
    ScheduledCall s = std::move(*next);
    calls_.erase(next);
    Component* c = s.target.Get();
    if (!c || c->destroying_) continue;  // those of a destroyed component are dropped
    if (const MethodInfo* m = c->Type().FindMethod(s.method)) m->call(*c);
  }
}

void Scene::FlushDestroyed() {
  // Hooks run below may destroy more; those land in the emptied queues and are handled by another
  // turn of the loop.
  while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
    std::vector<Component*> comps;
    comps.swap(pendingDestroyComponents_);
    std::vector<SceneObject*> objs;
    objs.swap(pendingDestroyObjects_);

    std::unordered_set<const Component*> deadComponents;
    std::unordered_set<const SceneObject*> deadObjects;
    for (Component* c : comps) {
      if (deadComponents.count(c)) continue;
      Disable(*c);
      if (c->awoken_) c->OnDestroy();
      routines_.StopAll(c);
      // The empty name drops all calls of the component.
      CancelCalls(*c, {});
      deadComponents.insert(c);
    }
    for (SceneObject* root : objs) {
      std::vector<SceneObject*> subtree;
      CollectSubtree(*root, subtree);
      // By index: a hook may add a component to an object that is going.
      for (SceneObject* o : subtree)
        for (size_t k = 0; k < o->components_.size(); ++k) Disable(*o->components_[k]);
      for (SceneObject* o : subtree)
        for (size_t k = 0; k < o->components_.size(); ++k) {
          Component* c = o->components_[k].get();
          // A component also destroyed on its own has already had its OnDestroy above.
          if (c->awoken_ && !deadComponents.count(c)) c->OnDestroy();
          routines_.StopAll(c);
          CancelCalls(*c, {});
          deadComponents.insert(c);
        }
      for (SceneObject* o : subtree) {
        o->MarkDead();
        deadObjects.insert(o);
      }
      // Only the root is unlinked, since the links below it disappear with the subtree.
      if (root->parent_) root->parent_->UnlinkChild(root);
    }
    // Components are marked dead only after all OnDestroy hooks of this turn have run.
    for (const Component* c : deadComponents) const_cast<Component*>(c)->MarkDead();
    // The hook lists and the start queue hold plain pointers, so dead components must leave them
    // before the memory is freed below.
    auto dropDead = [&](std::vector<Component*>& list) {
      std::erase_if(list, [&](Component* c) { return deadComponents.count(c) > 0; });
    };
    dropDead(updates_);
    dropDead(lateUpdates_);
    dropDead(fixedUpdates_);
    dropDead(pendingStarts_);
    // Components destroyed on their own (their object lives on).
    for (Component* c : comps) {
      SceneObject* o = c->object_;
      // If the object is going too, its components are freed with it. Objects are erased last, so
      // reading c->object_ here is still valid.
      if (deadObjects.count(o)) continue;
      std::erase_if(o->components_, [&](auto& p) { return p.get() == c; });
    }
    std::erase_if(objects_, [&](auto& o) { return deadObjects.count(o.get()) > 0; });
  }
}

// IsA also matches declared base types, so asking for a base finds the first enabled component of
// a derived type.
Component* Scene::FindFirstOfType(std::string_view typeName) const {
  const std::string name(typeName);
  for (auto& o : objects_) {
    if (!o->ActiveInHierarchy() || o->IsDestroying()) continue;
    for (auto& c : o->Components())
      if (c->Enabled() && !c->IsDestroying() && c->Type().IsA(name)) return c.get();
  }
  return nullptr;
}

}  // namespace engine
