#include "engine/scene/object.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/scene/scene.h"

namespace engine {

namespace {
uint64_t g_transformEpoch = 1;
uint64_t g_hierarchyEpoch = 1;

Mat4 Compose(const Vec3& p, const Quat& q, const Vec3& s) {
  Mat4 m = glm::mat4_cast(q);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(p, 1);
  return m;
}
}  // namespace

// The world-to-local matrix of this object as a parent. Under a parent scaled to zero (a panel
// popping in from nothing) the true inverse does not exist; placing by its position and rotation
// alone keeps the child's numbers finite and puts it where it will be once the parent has grown.
// Kept until the world transform changes: the children of one parent (an army's slots, its
// stickmen) are placed against the same matrix many times a step.
const Mat4& SceneObject::ParentSpace() const {
  if (worldDirty_ || !parentSpaceValid_) {
    const Mat4& m = LocalToWorld();
    parentSpace_ = std::abs(glm::determinant(m)) > 1e-12f ? glm::inverse(m)
                                                          : glm::inverse(Compose(Position(), Rotation(), Vec3(1)));
    parentSpaceValid_ = true;
  }
  return parentSpace_;
}

void PoseSource::Owe(SceneObject& bone, PoseSource* source) {
  // A bone two animators drive: the earlier one's pose is written first, as it would have been.
  if (bone.owedPose_ && bone.owedPose_ != source) bone.owedPose_->SettlePose();
  bone.owedPose_ = source;
  bone.MarkTransformDirty();
}

void PoseSource::OweAgain() { owedVersion_ = ++g_transformEpoch; }

void PoseSource::Pay(SceneObject& bone, const Quat& localRotation) const {
  bone.localRotation_ = glm::normalize(localRotation);
  bone.owedPose_ = nullptr;
  // The version read through this source stays the bone's own: it must not go back.
  bone.transformVersion_ = std::max(bone.transformVersion_, owedVersion_);
}

SceneObject::SceneObject(Scene* scene, std::string name, int id) : scene_(scene), id_(id), name_(std::move(name)) {}

SceneObject::~SceneObject() {
  MarkDead();
  // The components go first, while the rest of the object is whole: their destructors may read
  // it (its name, its transform), and the members declared after components_ would otherwise be
  // destroyed before them.
  components_.clear();
}

// --- activation ------------------------------------------------------------------------------

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    if (live_ && scene_) {
      if (now)
        scene_->OnObjectActivated(*this);
      else
        scene_->OnObjectDeactivated(*this);
    }
  }
  // Copy: a hook above may re-parent.
  std::vector<SceneObject*> kids = children_;
  for (SceneObject* c : kids) c->UpdateActiveInHierarchy(activeInHierarchy_);
}

// --- hierarchy -------------------------------------------------------------------------------

SceneObject* SceneObject::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int SceneObject::SiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

uint64_t SceneObject::HierarchyEpoch() { return g_hierarchyEpoch; }

void SceneObject::LinkChild(SceneObject* child) {
  ++g_hierarchyEpoch;
  children_.push_back(child);
  child->parent_ = this;
}

void SceneObject::UnlinkChild(SceneObject* child) {
  ++g_hierarchyEpoch;
  std::erase(children_, child);
  child->parent_ = nullptr;
}

bool SceneObject::IsDescendantOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
  if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(this))) return;
  Settle();
  const Mat4 world = LocalToWorld();
  const Quat worldRot = Rotation();
  const Vec3 worldScale = LossyScale();
  if (parent_) parent_->UnlinkChild(this);
  if (parent) parent->LinkChild(this);
  if (keepWorldPose) {
    if (parent) {
      localPosition_ = Vec3(parent->ParentSpace() * world[3]);
      localRotation_ = glm::normalize(glm::inverse(parent->Rotation()) * worldRot);
      Vec3 ps = parent->LossyScale();
      localScale_ = Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                         ps.z != 0 ? worldScale.z / ps.z : 0);
    } else {
      localPosition_ = Vec3(world[3]);
      localRotation_ = worldRot;
      localScale_ = worldScale;
    }
  }
  MarkTransformDirty();
  UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (SceneObject* c : at->children_)
      if (c->name_ == part && !c->destroying_) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(at);
}

// --- transform -------------------------------------------------------------------------------

void SceneObject::MarkTransformDirty() {
  transformVersion_ = ++g_transformEpoch;
  worldRotationValid_ = false;
  if (worldDirty_) return;  // the subtree below is dirty already, and keeps no rotation
  worldDirty_ = true;
  parentSpaceValid_ = false;
  for (SceneObject* c : children_) c->MarkTransformDirty();
}

uint64_t SceneObject::TransformVersion() const {
  uint64_t v = 0;
  for (const SceneObject* o = this; o; o = o->parent_) {
    v = std::max(v, o->transformVersion_);
    if (o->owedPose_) v = std::max(v, o->owedPose_->owedVersion_);
  }
  return v;
}

void SceneObject::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkTransformDirty();
}
void SceneObject::SetLocalRotation(const Quat& q) {
  Settle();
  localRotation_ = glm::normalize(q);
  MarkTransformDirty();
}
void SceneObject::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkTransformDirty();
}
void SceneObject::SetLocalPose(const Vec3& p, const Quat& q) {
  Settle();
  localPosition_ = p;
  localRotation_ = glm::normalize(q);
  MarkTransformDirty();
}

const Mat4& SceneObject::LocalToWorld() const {
  if (worldDirty_) {
    Settle();
    Mat4 local = Compose(localPosition_, localRotation_, localScale_);
    localToWorld_ = parent_ ? parent_->LocalToWorld() * local : local;
    worldDirty_ = false;
  }
  return localToWorld_;
}

Mat4 SceneObject::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 SceneObject::Position() const { return Vec3(LocalToWorld()[3]); }

Quat SceneObject::Rotation() const {
  if (worldRotationValid_) return worldRotation_;
  Quat q = LocalRotation();
  for (const SceneObject* o = parent_; o; o = o->parent_) q = o->LocalRotation() * q;
  // A clean world pose means this object and every ancestor are unchanged since it was worked
  // out (a change marks the whole subtree dirty), so the product can be kept until the next mark.
  if (!worldDirty_) {
    worldRotation_ = q;
    worldRotationValid_ = true;
  }
  return q;
}

Vec3 SceneObject::LossyScale() const {
  Vec3 s = localScale_;
  for (const SceneObject* o = parent_; o; o = o->parent_) s *= o->localScale_;
  return s;
}

void SceneObject::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? Vec3(parent_->ParentSpace() * Vec4(p, 1)) : p;
  MarkTransformDirty();
}

void SceneObject::SetRotation(const Quat& q) {
  Settle();
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * q) : glm::normalize(q);
  MarkTransformDirty();
}

void SceneObject::SetPose(const Vec3& p, const Quat& q) {
  Settle();
  if (parent_) {
    localPosition_ = Vec3(parent_->ParentSpace() * Vec4(p, 1));
    localRotation_ = glm::normalize(glm::inverse(parent_->Rotation()) * q);
  } else {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
  }
  MarkTransformDirty();
}

Vec3 SceneObject::TransformPoint(const Vec3& local) const { return Vec3(LocalToWorld() * Vec4(local, 1)); }
Vec3 SceneObject::InverseTransformPoint(const Vec3& world) const { return Vec3(WorldToLocal() * Vec4(world, 1)); }
Vec3 SceneObject::TransformDirection(const Vec3& local) const { return Rotation() * local; }
Vec3 SceneObject::InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }

// --- components ------------------------------------------------------------------------------

Component* SceneObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = this;
  components_.push_back(std::move(component));
  if (live_ && scene_) scene_->OnComponentAdded(*c);
  return c;
}

}  // namespace engine
