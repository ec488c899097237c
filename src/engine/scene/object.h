#pragma once
// SceneObject: a named object of a scene with a transform, a place in the hierarchy and
// components. Objects are owned by their scene; hold them through Ref<SceneObject>.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/reflect.h"

namespace engine {

class Scene;
class SceneObject;

// Something that owes bones their local rotations: an animator that has worked out which pose is
// due this frame but writes it only when something reads one of those bones (drawing, a dump, the
// ragdoll, a child's world pose). Owing marks the bone's transform changed at once, exactly as
// the write would, so versions and dirty flags are the same as if it had been written; any read
// or write of the bone's rotation, or of a descendant's world pose, settles the debt first.
class PoseSource {
 public:
  virtual void SettlePose() = 0;

 protected:
  ~PoseSource() = default;
  static void Owe(SceneObject& bone, PoseSource* source);
  // Owes a new pose to bones that still owe this source the last one, unread: they are dirty
  // already, so only the version their TransformVersion() reads through this source moves, in
  // place of one version and one dirty mark per bone.
  void OweAgain();
  void Pay(SceneObject& bone, const Quat& localRotation) const;

 private:
  friend class SceneObject;
  uint64_t owedVersion_ = 0;
};

class SceneObject : public Tracked {
 public:
  SceneObject(Scene* scene, std::string name, int id);
  ~SceneObject() override;

  // --- identity -------------------------------------------------------------------------------
  int Id() const { return id_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  Scene* GetScene() const { return scene_; }
  // True once the scene has adopted the object (its hooks run); false while a load stages it.
  bool IsLive() const { return live_; }
  bool IsDestroying() const { return destroying_; }

  // --- activation -----------------------------------------------------------------------------
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Deactivating disables the components below and stops their routines; activating a
  // never-active object runs its components' creation hooks first.
  void SetActive(bool active);

  // --- hierarchy ------------------------------------------------------------------------------
  SceneObject* Parent() const { return parent_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  SceneObject* Child(int index) const;  // nullptr outside the range
  const std::vector<SceneObject*>& Children() const { return children_; }
  int SiblingIndex() const;
  // Re-parents (nullptr: to the scene root). With `keepWorldPose` the world position, rotation and
  // scale stay; without it the local ones do.
  void SetParent(SceneObject* parent, bool keepWorldPose = true);
  bool IsDescendantOf(const SceneObject* ancestor) const;
  // A descendant by a "/"-separated path of names ("Body/Head").
  SceneObject* FindChild(std::string_view path) const;
  // Changes whenever any object anywhere gains or loses a child, so that what depends on the
  // hierarchy alone (which body owns a collider) is looked up again only then.
  static uint64_t HierarchyEpoch();

  // --- transform ------------------------------------------------------------------------------
  const Vec3& LocalPosition() const { return localPosition_; }
  const Quat& LocalRotation() const {
    Settle();
    return localRotation_;
  }
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  void SetLocalPose(const Vec3& p, const Quat& q);
  Vec3 LocalEulerAngles() const { return ToEulerDegrees(LocalRotation()); }
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(EulerDegrees(e)); }

  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 LossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPose(const Vec3& p, const Quat& q);
  Vec3 EulerAngles() const { return ToEulerDegrees(Rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(EulerDegrees(e)); }
  void Translate(const Vec3& worldDelta) { SetPosition(Position() + worldDelta); }

  const Mat4& LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const;  // rotation only
  Vec3 InverseTransformDirection(const Vec3& world) const;
  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Up() const { return Rotation() * kUp; }
  Vec3 Right() const { return Rotation() * kRight; }
  // Changes whenever this object's world transform changes (its own or an ancestor's), so that
  // physics can tell which bodies the game moved.
  uint64_t TransformVersion() const;

  // --- components -----------------------------------------------------------------------------
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object first, then its descendants depth first. Inactive objects are skipped unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T* AddComponent();
  // Adds a component made elsewhere (the scene loader and templates).
  Component* AddComponent(std::unique_ptr<Component> component);

 private:
  friend class Scene;
  friend class SceneBuilder;
  friend class PoseSource;
  void MarkTransformDirty();
  const Mat4& ParentSpace() const;
  // Has a pose owed to this object's rotation written.
  void Settle() const {
    if (owedPose_) owedPose_->SettlePose();
  }
  void LinkChild(SceneObject* child);
  void UnlinkChild(SceneObject* child);
  void UpdateActiveInHierarchy(bool parentActive);
  template <class T, class Visit>
  bool VisitDepthFirst(bool includeInactive, Visit&& visit) const;

  // The fields every frame's walks up and down the hierarchy read come first, together, so that
  // an ancestor or a child costs one or two cache lines; names and tags, which only lookups read,
  // come last.
  SceneObject* parent_ = nullptr;
  uint64_t transformVersion_ = 0;
  PoseSource* owedPose_ = nullptr;
  mutable bool worldDirty_ = true;
  mutable bool parentSpaceValid_ = false;
  mutable bool worldRotationValid_ = false;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool live_ = false;
  bool destroying_ = false;
  int layer_ = 0;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;

  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_ = IdentityQuat();
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 localToWorld_{1.0f};
  // Rotation() as last worked out, kept only while the world pose is clean: the same product in
  // the same order, so the value read is the one working it out again would give.
  mutable Quat worldRotation_ = IdentityQuat();
  mutable Mat4 parentSpace_{1.0f};

  Scene* scene_;
  int id_;
  std::string name_;
  std::string tag_ = "Untagged";
};

// --- templates -----------------------------------------------------------------------------------

// The component as a T, or null. Lookups run every frame over every stickman's components, and a
// dynamic_cast walks the class hierarchy of each one it is asked about, comparing type names as
// strings; a final T can only be the exact type, which the component's type tells by address.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_final_v<T>) {
    static_assert(std::is_same_v<typename T::Self, T>, "a final component type names itself in STICKSTACK_COMPONENT");
    if (const ComponentType* type = c->TypeIfKnown()) return type->tag == T::TypeTag() ? static_cast<T*>(c) : nullptr;
  }
  return dynamic_cast<T*>(c);
}

template <class T>
T* SceneObject::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = ComponentAs<T>(c.get()); t && !c->IsDestroying()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = ComponentAs<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
  return out;
}

template <class T, class Visit>
bool SceneObject::VisitDepthFirst(bool includeInactive, Visit&& visit) const {
  if (!includeInactive && !activeInHierarchy_) return false;
  for (auto& c : components_)
    if (auto* t = ComponentAs<T>(c.get()); t && !c->IsDestroying())
      if (visit(t)) return true;
  for (SceneObject* child : children_)
    if (child->VisitDepthFirst<T>(includeInactive, visit)) return true;
  return false;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  VisitDepthFirst<T>(includeInactive, [&](T* t) {
    found = t;
    return true;
  });
  return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  VisitDepthFirst<T>(includeInactive, [&](T* t) {
    out.push_back(t);
    return false;
  });
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* SceneObject::AddComponent() {
  auto owned = std::make_unique<T>();
  T* raw = owned.get();
  raw->SetType(&TypeOf<T>());
  AddComponent(std::move(owned));
  return raw;
}

inline bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroying_ && object_ && object_->ActiveInHierarchy();
}

template <class U>
U* ComponentOn(SceneObject* o) {
  return o->GetComponent<U>();
}

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return object_->GetComponentInParent<T>();
}

}  // namespace engine
