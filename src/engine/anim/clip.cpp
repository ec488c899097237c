/*
 * Reads keyframe clips from JSON and works out a bone's rotation at a given time. ParseClip
 * refuses a file at its first mistake, and the sampling code relies on what it lets through: a
 * duration above 0, at least one key per track and strictly ascending key times within the clip. A
 * caller brings its time into range with Wrap, then passes the result to Sample for each track.
 */
#include "engine/anim/clip.h"

#include <cmath>

#include "engine/scene/asset.h"

namespace engine {

using nlohmann::json;

float AnimationClip::Wrap(float time) const {
  if (loop) {
    // fmod keeps the sign of the time, so a time below 0 needs the shift: with duration 0.6, -0.1
    // stays -0.1 and then becomes 0.5.
    float t = std::fmod(time, duration);
    return t < 0 ? t + duration : t;
  }
  return time < 0 ? 0 : (time > duration ? duration : time);
}

Quat AnimationClip::Sample(const ClipTrack& track, float time) const {
  const std::vector<ClipKey>& k = track.keys;
  const size_t n = k.size();
  if (n == 1) return k[0].rotation;
  // The segment around `time`: a, b and the fraction between them. A looping clip joins its last
  // key to its first across the end of the cycle.
  const ClipKey* a;
  const ClipKey* b;
  float u;
  // Times before the first key and after the last share one segment across the end of the loop.
  // With duration 0.6 and keys at 0.1 and 0.5 the span is 0.2: time 0.55 is 0.05 into it (u 0.25),
  // and time 0.05 is 0.15 into it (u 0.75).
  if (time < k[0].time || time >= k[n - 1].time) {
    if (!loop) return time < k[0].time ? k[0].rotation : k[n - 1].rotation;
    a = &k[n - 1];
    b = &k[0];
    const float span = duration - a->time + b->time;
    const float into = time >= a->time ? time - a->time : time + duration - a->time;
    // Keys at both 0 and the duration leave no gap to cross; the first key is then taken instead
    // of dividing by 0.
    u = span > 0 ? into / span : 1.0f;
  } else {
    // The time is below the last key's here, so the scan stops before i + 1 runs off the end.
    size_t i = 0;
    while (k[i + 1].time <= time) ++i;  // tracks are short: a scan beats a search
    a = &k[i];
    b = &k[i + 1];
    u = (time - a->time) / (b->time - a->time);
  }
  // Eases in and out: u 0.25 becomes about 0.156, while 0, 0.5 and 1 stay put.
  if (smooth) u = u * u * (3 - 2 * u);
  return Slerp(a->rotation, b->rotation, u);
}

namespace {

bool ReadNumber(const json& j, float& out) {
  if (!j.is_number()) return false;
  out = j.get<float>();
  return std::isfinite(out);
}

std::shared_ptr<AnimationClip> ParseClip(const json& doc, const std::string& file, ContentError& error) {
  auto fail = [&](const std::string& field, const std::string& message) {
    error = {file, "", field, message};
    return nullptr;
  };
  if (!doc.is_object()) return fail("", "a clip file is {\"duration\": ..., \"tracks\": {...}}");
  for (auto& [key, value] : doc.items())
    if (key != "duration" && key != "loop" && key != "interpolation" && key != "tracks")
      return fail(key, "unknown key (expected duration, loop, interpolation, tracks)");

  auto clip = std::make_shared<AnimationClip>();
  clip->path = file;
  if (!doc.contains("duration") || !ReadNumber(doc["duration"], clip->duration) || clip->duration <= 0)
    return fail("duration", "expected a length in seconds above 0");
  if (doc.contains("loop")) {
    if (!doc["loop"].is_boolean()) return fail("loop", "expected true or false");
    clip->loop = doc["loop"].get<bool>();
  }
  if (doc.contains("interpolation")) {
    const json& i = doc["interpolation"];
    if (i == "smooth")
      clip->smooth = true;
    else if (i == "linear")
      clip->smooth = false;
    else
      return fail("interpolation", "expected \"smooth\" or \"linear\"");
  }
  if (!doc.contains("tracks") || !doc["tracks"].is_object())
    return fail("tracks", "expected an object of bone name: [[time, [x, y, z]], ...]");

  for (auto& [bone, keys] : doc["tracks"].items()) {
    const std::string field = "tracks." + bone;
    if (!keys.is_array() || keys.empty()) return fail(field, "expected a non-empty array of [time, [x, y, z]]");
    ClipTrack track;
    track.bone = bone;
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::string at = field + "[" + std::to_string(i) + "]";
      const json& key = keys[i];
      ClipKey k;
      Vec3 euler;
      if (!key.is_array() || key.size() != 2 || !ReadNumber(key[0], k.time) || !key[1].is_array() ||
          key[1].size() != 3 || !ReadNumber(key[1][0], euler.x) || !ReadNumber(key[1][1], euler.y) ||
          !ReadNumber(key[1][2], euler.z))
        return fail(at, "expected [time, [x, y, z]] (seconds, Euler degrees)");
      if (k.time < 0 || k.time > clip->duration)
        return fail(at, "time " + std::to_string(k.time) + " is outside the clip's 0 to " +
                            std::to_string(clip->duration) + " s");
      // Equal times are refused too, since Sample divides by the gap between neighbouring keys.
      if (!track.keys.empty() && k.time <= track.keys.back().time) return fail(at, "keys must be in ascending time");
      k.rotation = EulerDegrees(euler);
      track.keys.push_back(k);
    }
    clip->tracks.push_back(std::move(track));
  }
  return clip;
}

AssetCache<AnimationClip>& Clips() {
  static AssetCache<AnimationClip> cache;
  return cache;
}

}  // namespace

std::shared_ptr<const AnimationClip> LoadAnimationClip(const std::string& path, ContentError& error) {
  return Clips().Load(path, error, ParseClip);
}

}  // namespace engine
