#pragma once
// What one frame draws, gathered on the CPU before any GL call: instances per procedural shape,
// limb capsules, shadows on the ground, particles, the sky and the camera. The lists keep their capacity from frame to
// frame, so that filling them allocates nothing once the game has warmed up.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "view/meshes.h"

namespace view {

struct MeshInstance {
  engine::Mat4 model;
  engine::Vec4 colour;
};

// A capsule from `a` to `b` (the same point makes a ball).
struct LimbInstance {
  engine::Vec4 a;  // xyz, radius in w
  engine::Vec4 b;  // xyz, w unused
  engine::Vec4 colour;
};

// A soft shadow lying on the ground: an ellipse in the x-z plane, cut off at the edges of the
// ground's top face.
struct ShadowInstance {
  engine::Vec4 centre;  // x, y (just above the ground's top), z; darkness 0 to 1 in w
  engine::Vec4 axes;    // the ellipse's two half-axes in x-z: (x, z) of the first, then of the second
  engine::Vec4 clip;    // the ground's top face: min x, min z, max x, max z
};

// A particle as it was born: the shader moves and fades it by its age.
struct ParticleInstance {
  engine::Vec4 origin;    // xyz where it was born; its age in seconds in w
  engine::Vec4 velocity;  // xyz at birth; its lifetime in seconds in w
  engine::Vec4 colour;    // RGBA, alpha not premultiplied
  engine::Vec4 look;      // size (world units), gravity (up, m/s²), drag (1/s), sprite (ParticleSprite)
};

// How a particle is drawn (`look.w`); 8 added makes it glow (added to what is behind it).
enum class ParticleSprite : uint8_t { Puff = 0, Star = 1, Confetti = 2 };
inline constexpr float kParticleGlows = 8;

struct CameraView {
  engine::Mat4 view{1.0f};
  engine::Mat4 projection{1.0f};
  engine::Vec3 position{0, 0, 0};
};

class DrawList {
 public:
  void Clear();

  // A colour with alpha below 1 goes to the see-through lists, drawn blended after the rest.
  void AddMesh(Shape shape, const engine::Mat4& model, const engine::Vec4& colour) {
    meshes_[Slot(shape, colour)].push_back({model, colour});
  }
  void AddLimb(const engine::Vec3& a, const engine::Vec3& b, float radius, const engine::Vec4& colour) {
    limbs_[colour.w < 1 ? 1 : 0].push_back({engine::Vec4(a, radius), engine::Vec4(b, 0), colour});
  }
  const std::vector<MeshInstance>& Meshes(Shape s, bool seeThrough = false) const {
    return meshes_[static_cast<size_t>(s) + (seeThrough ? kShapeCount : 0)];
  }
  const std::vector<LimbInstance>& Limbs(bool seeThrough = false) const { return limbs_[seeThrough ? 1 : 0]; }
  void AddShadow(const ShadowInstance& s) { shadows_.push_back(s); }
  const std::vector<ShadowInstance>& Shadows() const { return shadows_; }
  void AddParticle(const ParticleInstance& p) { particles_.push_back(p); }
  const std::vector<ParticleInstance>& Particles() const { return particles_; }
  size_t InstanceCount() const;

  CameraView camera;
  engine::Vec4 clearColour{0.55f, 0.78f, 0.95f, 1};  // the horizon's, and the fog's
  // The sky straight up; the sky fades from the clear colour at the horizon to this. With alpha 0
  // the sky is the plain clear colour.
  engine::Vec4 skyZenith{0, 0, 0, 0};
  int stickmen = 0;  // skeletons drawn this frame (the overlay shows it)

 private:
  static size_t Slot(Shape s, const engine::Vec4& colour) {
    return static_cast<size_t>(s) + (colour.w < 1 ? kShapeCount : 0);
  }
  std::array<std::vector<MeshInstance>, 2 * kShapeCount> meshes_;
  std::array<std::vector<LimbInstance>, 2> limbs_;
  std::vector<ShadowInstance> shadows_;
  std::vector<ParticleInstance> particles_;
};

}  // namespace view
