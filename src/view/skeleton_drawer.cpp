#include "view/skeleton_drawer.h"

namespace view {

using engine::SceneObject;
using engine::Vec3;

const char* const kBoneNames[kBoneCount] = {"Hips",       "Spine",      "Head",       "UpperArm.L",
                                            "LowerArm.L", "UpperArm.R", "LowerArm.R", "UpperLeg.L",
                                            "LowerLeg.L", "UpperLeg.R", "LowerLeg.R"};

namespace {

// A depth-first search by name below `root`.
SceneObject* FindBone(const SceneObject& root, const char* name) {
  for (SceneObject* child : root.Children()) {
    if (child->Name() == name) return child;
    if (SceneObject* found = FindBone(*child, name)) return found;
  }
  return nullptr;
}

// The far end of the last bone of a chain: it reaches as far from its joint, in its own frame, as
// its joint sits from its parent's.
Vec3 ChainEnd(const SceneObject& bone) { return bone.TransformPoint(bone.LocalPosition()); }

}  // namespace

SkeletonDrawer::Rig& SkeletonDrawer::Resolve(const SceneObject& rigObject) {
  Rig& rig = rigs_[rigObject.Id()];
  if (rig.owner == &rigObject && rig.bones[kHips]) return rig;
  rig.owner = &rigObject;
  for (int b = 0; b < kBoneCount; ++b) rig.bones[static_cast<size_t>(b)] = FindBone(rigObject, kBoneNames[b]);
  return rig;
}

bool SkeletonDrawer::Add(const SceneObject& rigObject, const engine::Vec4& colour, DrawList& out) {
  const Rig& rig = Resolve(rigObject);
  const SceneObject* hips = rig.bones[kHips].Get();
  if (!hips) return false;
  auto at = [&](Bone b) -> const SceneObject* {
    const SceneObject* o = rig.bones[static_cast<size_t>(b)].Get();
    return o && o->ActiveInHierarchy() ? o : nullptr;
  };
  const Vec3 hipsAt = hips->Position();
  const SceneObject* spine = at(kSpine);
  const SceneObject* head = at(kHead);
  const Vec3 spineAt = spine ? spine->Position() : hipsAt;
  const Vec3 headAt = head ? head->Position() : spineAt;

  // Thickness follows the rig's own proportions, so a scaled stickman stays a stickman.
  float torso = glm::length(headAt - hipsAt);
  if (torso < 1e-4f) torso = 0.5f * rigObject.LossyScale().y;
  const float limb = torso * 0.11f;
  const float headRadius = torso * 0.3f;

  out.AddLimb(hipsAt, spineAt, limb * 1.25f, colour);
  if (head) {
    out.AddLimb(spineAt, headAt, limb * 1.1f, colour);
    const Vec3 up = glm::normalize(headAt - spineAt + Vec3(0, 1e-6f, 0));
    const Vec3 centre = headAt + up * headRadius * 0.9f;
    out.AddLimb(centre, centre, headRadius, colour);
  }
  // Arms and legs hang from the bar between their two roots (collar bone, pelvis).
  auto chain = [&](Bone upper, Bone lower) {
    const SceneObject* u = at(upper);
    if (!u) return;
    const SceneObject* l = at(lower);
    const Vec3 joint = l ? l->Position() : ChainEnd(*u);
    out.AddLimb(u->Position(), joint, limb, colour);
    if (l) out.AddLimb(joint, ChainEnd(*l), limb, colour);
  };
  auto bar = [&](Bone left, Bone right) {
    const SceneObject* l = at(left);
    const SceneObject* r = at(right);
    if (l && r) out.AddLimb(l->Position(), r->Position(), limb, colour);
  };
  bar(kUpperArmL, kUpperArmR);
  bar(kUpperLegL, kUpperLegR);
  chain(kUpperArmL, kLowerArmL);
  chain(kUpperArmR, kLowerArmR);
  chain(kUpperLegL, kLowerLegL);
  chain(kUpperLegR, kLowerLegR);
  ++out.stickmen;
  return true;
}

}  // namespace view
