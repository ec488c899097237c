#pragma once
// Stickmen drawn from their skeletons: a capsule per bone between joints and a ball for the head,
// all of them instances of one limb mesh. Bones are found once per rig by name and remembered.
#include <array>
#include <unordered_map>

#include "engine/scene/object.h"
#include "view/draw_list.h"

namespace view {

enum Bone : int {
  kHips,
  kSpine,
  kHead,
  kUpperArmL,
  kLowerArmL,
  kUpperArmR,
  kLowerArmR,
  kUpperLegL,
  kLowerLegL,
  kUpperLegR,
  kLowerLegR,
  kBoneCount
};
extern const char* const kBoneNames[kBoneCount];

class SkeletonDrawer {
 public:
  // Adds the limbs of the rig below `rig` (the object named "Rig"); returns false when it has no
  // hips bone.
  bool Add(const engine::SceneObject& rig, const engine::Vec4& colour, DrawList& out);
  // Drops what was remembered (a new scene).
  void Forget() { rigs_.clear(); }

 private:
  struct Rig {
    std::array<engine::Ref<engine::SceneObject>, kBoneCount> bones;
    const engine::SceneObject* owner = nullptr;
  };
  Rig& Resolve(const engine::SceneObject& rig);

  std::unordered_map<int, Rig> rigs_;
};

}  // namespace view
