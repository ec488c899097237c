#pragma once
// AnimationClip: keyframed local rotations of named bones, read from a clip file.
//
// A clip file (content/anim/clips/NAME.clip.json):
//   {"duration": 0.6,                 seconds, > 0
//    "loop": true,                    optional, default true
//    "interpolation": "smooth",       optional: "smooth" (ease in and out between keys) or "linear"
//    "tracks": {                      one track per bone name, keys in ascending time
//      "UpperLeg.L": [[0, [-40, 0, 0]], [0.3, [35, 0, 0]]],   [time, Euler degrees [x, y, z]]
//      ...}}
// A key's rotation is an offset from the bone's rest rotation (the one the skeleton template gives
// it): the bone's local rotation is rest × key. A looping track runs from its last key back to its
// first, so a cycle need not repeat its first key at the end. Consecutive keys must be less than
// 180° apart: each step takes the short way round.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/content.h"

namespace engine {

struct ClipKey {
  float time = 0;
  Quat rotation = IdentityQuat();
};

struct ClipTrack {
  std::string bone;
  std::vector<ClipKey> keys;  // at least one, ascending time within [0, duration]
};

struct AnimationClip {
  std::string path;
  float duration = 1;
  bool loop = true;
  bool smooth = true;
  std::vector<ClipTrack> tracks;

  // A time in the clip brought into range: wrapped into [0, duration) when looping, else held in
  // [0, duration].
  float Wrap(float time) const;
  // The rotation offset of `track` at `time` (a wrapped time).
  Quat Sample(const ClipTrack& track, float time) const;
};

// Loads a clip by its path in the content folder; shared by path. Null with `error` when refused.
std::shared_ptr<const AnimationClip> LoadAnimationClip(const std::string& path, ContentError& error);

}  // namespace engine
