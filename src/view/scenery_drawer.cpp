/*
 * Append sets the sky colour, picks the scene's first live scenery and copies its layout into the
 * draw list. LayOutScenery makes that layout from the scenery's fields and the ground's extent,
 * with every random choice drawn from one seeded Dice and every piece placed through a Builder.
 * The layout is cached under a Key of those inputs and rebuilt only when one of them differs. The
 * ground must already have gone to the shadows, or nothing beyond the sky is added.
 */
#include "view/scenery_drawer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

namespace view {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;

namespace {

// How far the side ground runs behind the start and past the end of the ground: beyond the
// camera's back and out into the fog ahead.
constexpr float kBehind = 80, kAhead = 220;
// Props start this far out from the track's edge, and run this far behind and ahead.
constexpr float kClearance = 2.2f;
// Both are shorter than the side ground's reach of 80 and 220, so props never stand past its ends.
constexpr float kPropsBehind = 25, kPropsAhead = 90;

// Used where the scenery names no ground material.
const Vec4 kGrass{0.47f, 0.74f, 0.36f, 1}, kGrassAlt{0.42f, 0.68f, 0.33f, 1};

// A small xorshift generator with its own state, so a seed gives the same sequence of numbers each
// time.
class Dice {
 public:
  // The cast through uint32_t keeps a negative seed from spreading its sign over the upper bits.
  // The shift leaves the constant's low 17 bits alone, and they are not zero, so the state can't
  // start at zero, where xorshift would stay for good.
  explicit Dice(int32_t seed)
      : state_(0x9E3779B97F4A7C15ULL ^ (static_cast<uint64_t>(static_cast<uint32_t>(seed)) << 17)) {
    // The first draws are thrown away to mix the seed in, so that neighbouring seeds drift apart.
    for (int i = 0; i < 4; ++i) Next();
  }
  float Next() {  // [0, 1)
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // Keeps the top 24 bits, which a float holds exactly. The largest result is 16777215 /
    // 16777216, so 1 is never returned.
    return static_cast<float>((state_ * 0x2545F4914F6CDD1DULL) >> 40) / static_cast<float>(1 << 24);
  }
  float Between(float a, float b) { return a + (b - a) * Next(); }

 private:
  uint64_t state_;
};

// Leaves alpha alone. A factor above 1 brightens, and nothing is clamped here.
Vec4 Shade(const Vec4& c, float k) { return Vec4(Vec3(c) * k, c.w); }

class Builder {
 public:
  explicit Builder(SceneryLayout& out) : out_(out) {}

  // A unit shape (meshes.h) scaled to full extents `size`, its base at `base`, turned by `yaw`.
  void Piece(Shape shape, const Vec3& base, const Vec3& size, float yawDegrees, const Vec4& colour) {
    // The unit cylinder and capsule are two units high and the other shapes one, hence the half.
    const float along = (shape == Shape::Cylinder || shape == Shape::Capsule) ? 0.5f : 1.0f;
    // The meshes are centred on their origin: a piece 3 high on a base at 0 has its middle at 1.5.
    Mat4 m = glm::translate(Mat4(1.0f), base + Vec3(0, size.y * 0.5f, 0));
    m = glm::rotate(m, glm::radians(yawDegrees), engine::kUp);
    m = glm::scale(m, Vec3(size.x, size.y * along, size.z));
    out_.pieces.push_back({shape, {m, colour}});
  }
  void Shadow(float x, float z, float radius, float height, float top, const Vec4& face) {
    out_.shadows.push_back(Shadows::Blob(Footprint::Disc(x, z, radius), height, top, face));
  }

 private:
  SceneryLayout& out_;
};

// One prop standing at (x, top, z): trees, a cypress, a bush, a rock or a flag.
void Prop(Builder& b, Dice& dice, float x, float top, float z, const Vec4& face, float towardTrack) {
  const Vec3 at(x, top, z);
  // One draw picks the kind: 38% round trees, 22% cypresses, 20% bushes, 13% rocks and 7% flags.
  // The kinds use different numbers of draws, so adding one anywhere changes every prop after it
  // for the same seed.
  const float pick = dice.Next();
  const float s = dice.Between(0.8f, 1.35f);
  const Vec4 bark{0.47f, 0.32f, 0.2f, 1};
  if (pick < 0.38f) {  // a round tree
    const float trunk = 1.1f * s, crown = dice.Between(1.6f, 2.3f) * s;
    const Vec4 leaves =
        Shade(dice.Next() < 0.5f ? Vec4(0.3f, 0.62f, 0.27f, 1) : Vec4(0.4f, 0.68f, 0.24f, 1), dice.Between(0.9f, 1.1f));
    // The trunk reaches 0.3 of the crown's height into it, so no gap shows under the round bottom.
    b.Piece(Shape::Cylinder, at, Vec3(0.26f * s, trunk + 0.3f * crown, 0.26f * s), 0, bark);
    b.Piece(Shape::Sphere, at + Vec3(0, trunk, 0), Vec3(crown), dice.Between(0, 90), leaves);
    b.Piece(Shape::Sphere, at + Vec3(0.25f * crown, trunk + 0.45f * crown, -0.1f * crown), Vec3(0.6f * crown), 0,
            Shade(leaves, 1.12f));
    b.Shadow(x, z, 0.55f * crown, 0.6f, top, face);
  } else if (pick < 0.6f) {  // a cypress
    const float height = dice.Between(2.6f, 3.6f) * s;
    b.Piece(Shape::Cylinder, at, Vec3(0.2f * s, 0.5f * s, 0.2f * s), 0, bark);
    // The crown starts at 0.35 s and the trunk ends at 0.5 s, so they overlap.
    b.Piece(Shape::Capsule, at + Vec3(0, 0.35f * s, 0), Vec3(0.95f * s, height, 0.95f * s), 0,
            Shade(Vec4(0.17f, 0.45f, 0.25f, 1), dice.Between(0.9f, 1.1f)));
    b.Shadow(x, z, 0.55f * s, 0.3f, top, face);
  } else if (pick < 0.8f) {  // a bush
    const Vec4 leaves = Shade(Vec4(0.33f, 0.6f, 0.24f, 1), dice.Between(0.85f, 1.05f));
    // Sunk a little, so the ball meets the ground in a wide ring and not at a point.
    b.Piece(Shape::Sphere, at + Vec3(0, -0.15f, 0), Vec3(1.1f, 0.8f, 1.0f) * s, dice.Between(0, 180), leaves);
    b.Piece(Shape::Sphere, at + Vec3(0.5f * s, -0.1f, 0.2f * s), Vec3(0.75f, 0.6f, 0.7f) * s, 0, Shade(leaves, 1.1f));
    b.Shadow(x + 0.2f * s, z, 0.75f * s, 0.1f, top, face);
  } else if (pick < 0.93f) {  // a rock
    const Vec4 stone = Shade(Vec4(0.6f, 0.6f, 0.63f, 1), dice.Between(0.85f, 1.1f));
    const float w = dice.Between(0.7f, 1.3f) * s;
    // The 0.2 added to the height is the part below ground; 0.55 w stays visible.
    b.Piece(Shape::Box, at + Vec3(0, -0.2f, 0), Vec3(w, 0.55f * w + 0.2f, 0.8f * w), dice.Between(0, 90), stone);
    b.Piece(Shape::Box, at + Vec3(0.3f * w, -0.1f, 0.25f * w), Vec3(0.55f * w, 0.45f * w + 0.1f, 0.5f * w),
            dice.Between(0, 90), Shade(stone, 1.1f));
    b.Shadow(x, z, 0.65f * w, 0.05f, top, face);
  } else {  // a flag, its cloth held out away from the track
    static const Vec4 cloths[] = {
        {0.95f, 0.3f, 0.3f, 1}, {1, 0.78f, 0.2f, 1}, {0.3f, 0.55f, 0.95f, 1}, {0.95f, 0.5f, 0.8f, 1}};
    // Next stays below 1, so the index runs from 0 to 3.
    const Vec4 cloth = cloths[static_cast<int>(dice.Next() * 4) % 4];
    b.Piece(Shape::Cylinder, at, Vec3(0.08f, 2.8f, 0.08f), 0, Vec4(0.92f, 0.92f, 0.95f, 1));
    b.Piece(Shape::Box, at + Vec3(-towardTrack * 0.45f, 2.15f, 0), Vec3(0.85f, 0.55f, 0.04f), 0, cloth);
    b.Shadow(x, z, 0.25f, 0.2f, top, face);
  }
}

}  // namespace

SceneryLayout LayOutScenery(const engine::Scenery& scenery, const Shadows::Extent& ground) {
  SceneryLayout out;
  Builder b(out);
  Dice dice(scenery.seed);
  // The side ground lies groundDrop below the lowest part of the track.
  const float top = ground.lowestTop - scenery.groundDrop;
  // The extent's min and max are flat (x, z) pairs, so their y is a z in the world.
  const float z0 = ground.min.y - kBehind, z1 = ground.max.y + kAhead;
  const float width = scenery.sideWidth;
  out.leftMin = Vec3(ground.min.x - width, top - 1, z0);
  out.leftMax = Vec3(ground.min.x, top, z1);
  out.rightMin = Vec3(ground.max.x, top - 1, z0);
  out.rightMax = Vec3(ground.max.x + width, top, z1);
  const Vec4 colours[2] = {scenery.groundMaterial ? scenery.groundMaterial->colour : kGrass,
                           scenery.groundAltMaterial ? scenery.groundAltMaterial->colour : kGrassAlt};
  if (width > 0) {
    // Bands across the run: the eye reads speed from what passes by.
    const int bands = static_cast<int>(std::ceil((z1 - z0) / scenery.bandLength));
    for (int i = 0; i < bands; ++i) {
      // Multiplied out from the start and not summed, so rounding errors do not build up along the
      // run.
      const float za = z0 + static_cast<float>(i) * scenery.bandLength;
      const float length = std::min(scenery.bandLength, z1 - za);
      const Vec4& colour = colours[i % 2];
      b.Piece(Shape::Box, Vec3(out.leftMin.x + 0.5f * width, top - 1, za + 0.5f * length), Vec3(width, 1, length), 0,
              colour);
      b.Piece(Shape::Box, Vec3(out.rightMin.x + 0.5f * width, top - 1, za + 0.5f * length), Vec3(width, 1, length), 0,
              colour);
    }
  }
  // Props stay on the side ground even if propDepth is larger. A depth of 20 on a width of 30
  // leaves 17.8, so they stand 2.2 to 20 from the edge; a width of 2 leaves no room and gives
  // bands alone.
  const float depth = std::min(scenery.propDepth, width) - kClearance;
  if (depth <= 0) return out;
  for (int side = 0; side < 2; ++side) {
    const float sign = side == 0 ? -1.0f : 1.0f;
    const float edge = side == 0 ? ground.min.x : ground.max.x;
    // The side's top face as min x, min z, max x, max z.
    const engine::Vec4 face =
        side == 0 ? Vec4(out.leftMin.x, z0, out.leftMax.x, z1) : Vec4(out.rightMin.x, z0, out.rightMax.x, z1);
    // A random start keeps the two sides from lining up, and steps of 0.6 to 1.4 times the spacing
    // break the rhythm.
    for (float z = ground.min.y - kPropsBehind + dice.Next() * scenery.propSpacing; z < ground.max.y + kPropsAhead;
         z += scenery.propSpacing * dice.Between(0.6f, 1.4f)) {
      // Most stand near the track, where they pass by fastest; a few out in the field.
      const float out_ = kClearance + depth * std::pow(dice.Next(), 2.2f);
      Prop(b, dice, edge + sign * out_, top, z, face, sign);
      ++out.props;
    }
  }
  return out;
}

// Must cover every input LayOutScenery reads. A field used there but not compared here could
// change without the layout following.
bool SceneryDrawer::Key::operator==(const Key& o) const {
  return scenery == o.scenery && objectId == o.objectId && seed == o.seed && propSpacing == o.propSpacing &&
         propDepth == o.propDepth && sideWidth == o.sideWidth && groundDrop == o.groundDrop &&
         bandLength == o.bandLength && colour == o.colour && altColour == o.altColour && ground.min == o.ground.min &&
         ground.max == o.ground.max && ground.lowestTop == o.ground.lowestTop;
}

void SceneryDrawer::Append(const engine::Scene& scene, Shadows& shadows, DrawList& out) {
  // Set before the early return, so scenes without scenery get their sky too.
  out.skyZenith = kSkyZenith;
  const engine::Scenery* scenery = nullptr;
  // The enabled sceneries may belong to other scenes; the first live one of this scene is used.
  for (const engine::Scenery* s : engine::Scenery::Enabled())
    if (&s->GetScene() == &scene && !s->IsDestroying()) {
      scenery = s;
      break;
    }
  Shadows::Extent ground;
  if (!scenery || !shadows.GroundExtent(ground)) return;
  // The object id stands beside the pointer because a new scenery may get a deleted one's address.
  // Colours are held by value, so editing a material in place is noticed as well.
  Key key{scenery,
          scenery->Object().Id(),
          scenery->seed,
          scenery->propSpacing,
          scenery->propDepth,
          scenery->sideWidth,
          scenery->groundDrop,
          scenery->bandLength,
          scenery->groundMaterial ? scenery->groundMaterial->colour : Vec4(0),
          scenery->groundAltMaterial ? scenery->groundAltMaterial->colour : Vec4(0),
          ground};
  // The flag covers the first time, when key_ holds only defaults.
  if (!laidOut_ || !(key == key_)) {
    layout_ = LayOutScenery(*scenery, ground);
    key_ = key;
    laidOut_ = true;
  }
  for (const SceneryLayout::Piece& p : layout_.pieces) out.AddMesh(p.shape, p.instance.model, p.instance.colour);
  for (const ShadowInstance& s : layout_.shadows) out.AddShadow(s);
  // Handed over on every call, not just after a new layout.
  shadows.AddGround(layout_.leftMin, layout_.leftMax);
  shadows.AddGround(layout_.rightMin, layout_.rightMax);
}

}  // namespace view
