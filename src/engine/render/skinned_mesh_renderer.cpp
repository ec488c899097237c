/*
 * Places body capsules on the bones of an object hierarchy and works out the blended size of an
 * optional primitive. AppendCapsules first calls BindIfStale, which finds one object per part by
 * name and keeps the references, then transforms each part by its bone's current matrix. The two
 * codecs read and write the entries of parts and blendShapes. Rebind must follow a renamed or
 * added bone, because the kept binding notices only a different root or number of parts.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include <cmath>

namespace engine {

namespace {
// A number too large for a float, such as 1e300, is valid JSON but would turn infinite here.
bool IsFiniteNumber(const json& j) { return j.is_number() && std::isfinite(j.get<float>()); }
}  // namespace

template <>
struct Codec<BodyPart> {
  static std::string Load(const json& j, BodyPart& v, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("bone") || !j["bone"].is_string())
      return "expected {\"bone\": NAME, \"from\": [x, y, z], \"to\": [x, y, z], \"radius\": r}";
    for (auto& [key, value] : j.items())
      if (key != "bone" && key != "from" && key != "to" && key != "radius")
        return "unknown key \"" + key + "\" of a body part (expected bone, from, to, radius)";
    v.bone = j["bone"].get<std::string>();
    if (j.contains("from"))
      if (auto err = Codec<Vec3>::Load(j["from"], v.from, ctx); !err.empty()) return "from: " + err;
    // Set before "to" is read, so a part that gives only "from" becomes a sphere at that point
    // instead of a capsule reaching to the origin.
    v.to = v.from;
    if (j.contains("to"))
      if (auto err = Codec<Vec3>::Load(j["to"], v.to, ctx); !err.empty()) return "to: " + err;
    if (j.contains("radius")) {
      if (!IsFiniteNumber(j["radius"]) || j["radius"].get<float>() < 0) return "radius: expected a number, 0 or more";
      v.radius = j["radius"].get<float>();
    }
    return {};
  }
  static json Dump(const BodyPart& v) {
    return json{
        {"bone", v.bone}, {"from", Codec<Vec3>::Dump(v.from)}, {"to", Codec<Vec3>::Dump(v.to)}, {"radius", v.radius}};
  }
};

template <>
struct Codec<BlendShape> {
  static std::string Load(const json& j, BlendShape& v, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
      return "expected {\"name\": NAME, \"scale\": [x, y, z], \"weight\": 0 to 100}";
    for (auto& [key, value] : j.items())
      if (key != "name" && key != "scale" && key != "weight")
        return "unknown key \"" + key + "\" of a blend shape (expected name, scale, weight)";
    v.name = j["name"].get<std::string>();
    if (j.contains("scale"))
      if (auto err = Codec<Vec3>::Load(j["scale"], v.scale, ctx); !err.empty()) return "scale: " + err;
    if (j.contains("weight")) {
      if (!IsFiniteNumber(j["weight"])) return "weight: expected a number";
      v.weight = j["weight"].get<float>();
    }
    return {};
  }
  static json Dump(const BlendShape& v) {
    return json{{"name", v.name}, {"scale", Codec<Vec3>::Dump(v.scale)}, {"weight", v.weight}};
  }
};

void SkinnedMeshRenderer::Reflect(TypeBuilder<SkinnedMeshRenderer>& b) {
  b.Inherit<Renderer>()
      .REFLECT_FIELD(rootBone)
      .REFLECT_FIELD(parts)
      .REFLECT_FIELD(mesh)
      .REFLECT_FIELD(size)
      .REFLECT_FIELD(center)
      .REFLECT_FIELD(blendShapes)
      .REFLECT_METHOD(Rebind);
}

// --- blend shapes ---------------------------------------------------------------------------------

int SkinnedMeshRenderer::GetBlendShapeIndex(const std::string& name) const {
  for (size_t i = 0; i < blendShapes.size(); ++i)
    if (blendShapes[i].name == name) return static_cast<int>(i);
  return -1;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  return index >= 0 && index < BlendShapeCount() ? blendShapes[static_cast<size_t>(index)].weight : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index >= 0 && index < BlendShapeCount()) blendShapes[static_cast<size_t>(index)].weight = weight;
}

Vec3 SkinnedMeshRenderer::DeformedSize() const {
  Vec3 factor{1, 1, 1};
  // The offsets from 1 add up and do not multiply: a scale of 2 at weight 50 and one of 3 at
  // weight 25 give 1 + 0.5 + 0.5 = 2 on that axis, whatever their order.
  for (const BlendShape& s : blendShapes) factor += (s.scale - Vec3(1, 1, 1)) * (s.weight / 100.0f);
  return size * factor;
}

// --- the body -------------------------------------------------------------------------------------

void SkinnedMeshRenderer::Rebind() { bound_ = false; }

void SkinnedMeshRenderer::BindIfStale() const {
  const SceneObject* root = rootBone ? rootBone.Get() : &Object();
  // The size test also keeps partBones_ as long as parts, which AppendCapsules relies on when it
  // indexes both with i.
  if (bound_ && root == boundRoot_ && partBones_.size() == parts.size()) return;
  bound_ = true;
  boundRoot_ = root;
  // Old references are emptied first, since the walk fills only empty slots.
  partBones_.assign(parts.size(), Ref<SceneObject>());
  // One depth-first walk from the root: the first object of each name wins.
  std::vector<SceneObject*> stack{const_cast<SceneObject*>(root)};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    // An object being destroyed is not bound, but its children are still visited. Several parts
    // may bind to the same bone.
    if (!o->IsDestroying())
      for (size_t i = 0; i < parts.size(); ++i)
        if (!partBones_[i] && parts[i].bone == o->Name()) partBones_[i] = o;
    // Pushed in reverse so that the first child is popped first; otherwise the last of two
    // siblings with the same name would win.
    for (auto it = o->Children().rbegin(); it != o->Children().rend(); ++it) stack.push_back(*it);
  }
}

void SkinnedMeshRenderer::AppendCapsules(std::vector<WorldCapsule>& out) const {
  BindIfStale();
  for (size_t i = 0; i < parts.size(); ++i) {
    const SceneObject* bone = partBones_[i].Get();
    // A part without a bone adds nothing, so out may grow by fewer entries than there are parts.
    if (!bone) continue;
    const Mat4& m = bone->LocalToWorld();
    // The length of the matrix's first column is the world x scale: at scale 2 a radius of 0.05
    // becomes 0.1. The end points take the whole matrix, the radius this one factor.
    const float scale = glm::length(Vec3(m[0]));
    out.push_back({Vec3(m * Vec4(parts[i].from, 1)), Vec3(m * Vec4(parts[i].to, 1)), parts[i].radius * scale});
  }
}

}  // namespace engine
