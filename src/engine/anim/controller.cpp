/*
 * Turns a controller file into tables that refer to each other by index, so that running it needs
 * no name lookups. The order of parsing matters: parameters and states come first because
 * transitions are resolved against both, and bone slots come last because they are gathered from
 * the clips of the finished states. The first mistake fills the error and gives null, so a
 * half-built controller never leaves ParseController. Results, like the clips they hold, go
 * through a cache keyed by path.
 */
#include "engine/anim/controller.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/asset.h"

namespace engine {

using nlohmann::json;

// Also used while the list is still being filled, where a result of 0 or more means that the name
// is already taken.
int AnimatorController::StateIndex(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::ParameterIndex(const std::string& name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i] == name) return static_cast<int>(i);
  return -1;
}

namespace {

// Gives the first key of j that is not in the list through `unknown`, which is left alone on
// success. Refusing such keys means a misspelt optional setting is reported instead of quietly
// taking its default. Callers check first that j is an object.
bool Only(const json& j, std::initializer_list<const char*> keys, std::string& unknown) {
  // Not a structured binding: clang before 16 cannot capture one in a lambda (the browser build).
  for (auto& item : j.items()) {
    const std::string& key = item.key();
    if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
      unknown = key;
      return false;
    }
  }
  return true;
}

std::shared_ptr<AnimatorController> ParseController(const json& doc, const std::string& file, ContentError& error) {
  auto fail = [&](const std::string& field, const std::string& message) {
    error = {file, "", field, message};
    return nullptr;
  };
  std::string unknown;
  if (!doc.is_object()) return fail("", "a controller file is {\"parameters\": [...], \"states\": [...], ...}");
  if (!Only(doc, {"parameters", "defaultState", "states", "transitions"}, unknown))
    return fail(unknown, "unknown key (expected parameters, defaultState, states, transitions)");

  auto c = std::make_shared<AnimatorController>();
  c->path = file;

  if (doc.contains("parameters")) {
    const json& params = doc["parameters"];
    if (!params.is_array()) return fail("parameters", "expected an array of trigger names");
    for (size_t i = 0; i < params.size(); ++i) {
      const std::string at = "parameters[" + std::to_string(i) + "]";
      if (!params[i].is_string() || params[i].get<std::string>().empty()) return fail(at, "expected a trigger name");
      // Lookups return the first match, so a second parameter of the same name could not be
      // reached by name.
      if (c->ParameterIndex(params[i].get<std::string>()) >= 0)
        return fail(at, "parameter \"" + params[i].get<std::string>() + "\" is listed twice");
      c->parameters.push_back(params[i].get<std::string>());
    }
  }

  if (!doc.contains("states") || !doc["states"].is_array() || doc["states"].empty())
    return fail("states", "expected a non-empty array of {\"name\": ..., \"clip\": ...}");
  const json& states = doc["states"];
  for (size_t i = 0; i < states.size(); ++i) {
    const std::string at = "states[" + std::to_string(i) + "]";
    const json& s = states[i];
    if (!s.is_object()) return fail(at, "expected {\"name\": ..., \"clip\": ...}");
    if (!Only(s, {"name", "clip", "speed"}, unknown))
      return fail(at + "." + unknown, "unknown key (expected name, clip, speed)");
    AnimatorState state;
    if (!s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
      return fail(at + ".name", "expected a state name");
    state.name = s["name"].get<std::string>();
    // A transition from a state of this name would be read as one from any state.
    if (state.name == kAnyState) return fail(at + ".name", "\"AnyState\" is reserved for transitions from every state");
    if (c->StateIndex(state.name) >= 0) return fail(at + ".name", "state \"" + state.name + "\" is listed twice");
    if (s.contains("speed")) {
      // Only the number's finiteness is checked: 0 and negative speeds are accepted.
      if (!s["speed"].is_number() || !std::isfinite(s["speed"].get<float>()))
        return fail(at + ".speed", "expected a number");
      state.speed = s["speed"].get<float>();
    }
    if (s.contains("clip") && !s["clip"].is_null()) {
      if (!s["clip"].is_string()) return fail(at + ".clip", "expected the path of a clip file");
      // The clip's error is kept apart, so that the one reported names this controller's file and
      // field and carries the clip's own message as detail. One refused clip refuses the whole
      // controller.
      ContentError clipError;
      state.clip = LoadAnimationClip(s["clip"].get<std::string>(), clipError);
      if (!state.clip) return fail(at + ".clip", "cannot load the clip: " + clipError.ToString());
    }
    c->states.push_back(std::move(state));
  }

  if (doc.contains("defaultState")) {
    const json& d = doc["defaultState"];
    if (!d.is_string()) return fail("defaultState", "expected a state name");
    c->defaultState = c->StateIndex(d.get<std::string>());
    if (c->defaultState < 0) return fail("defaultState", "no state named \"" + d.get<std::string>() + "\"");
  }

  // Each state gets a list, even if it stays empty, so a state index can be used here without a
  // bounds check.
  c->stateTransitions.resize(c->states.size());
  if (doc.contains("transitions")) {
    const json& ts = doc["transitions"];
    if (!ts.is_array()) return fail("transitions", "expected an array of {\"from\", \"to\", \"trigger\"}");
    for (size_t i = 0; i < ts.size(); ++i) {
      const std::string at = "transitions[" + std::to_string(i) + "]";
      const json& t = ts[i];
      if (!t.is_object()) return fail(at, "expected {\"from\": ..., \"to\": ..., \"trigger\": ...}");
      if (!Only(t, {"from", "to", "trigger", "duration", "canTransitionToSelf"}, unknown))
        return fail(at + "." + unknown, "unknown key (expected from, to, trigger, duration, canTransitionToSelf)");
      AnimatorTransition tr;
      // The index -1 stands both for any state and for a name not found, so success is told by the
      // return value and not by `out`. The null that fail returns is dropped here; the call is
      // made for the error it fills in.
      auto stateOf = [&](const char* key, int& out, bool anyAllowed) -> bool {
        if (!t.contains(key) || !t[key].is_string()) {
          fail(at + "." + key, anyAllowed ? "expected a state name or \"AnyState\"" : "expected a state name");
          return false;
        }
        const std::string name = t[key].get<std::string>();
        if (anyAllowed && name == kAnyState) {
          out = -1;
          return true;
        }
        out = c->StateIndex(name);
        if (out < 0) fail(at + "." + key, "no state named \"" + name + "\"");
        return out >= 0;
      };
      // `to` is not looked at once `from` has failed, so the error still describes the first
      // mistake.
      if (!stateOf("from", tr.from, true) || !stateOf("to", tr.to, false)) return nullptr;
      if (!t.contains("trigger") || !t["trigger"].is_string())
        return fail(at + ".trigger", "expected a parameter name");
      tr.trigger = c->ParameterIndex(t["trigger"].get<std::string>());
      if (tr.trigger < 0)
        return fail(at + ".trigger", "no parameter named \"" + t["trigger"].get<std::string>() + "\"");
      if (t.contains("duration")) {
        // Written as a negated comparison so that NaN is refused along with negative numbers.
        if (!t["duration"].is_number() || !(t["duration"].get<float>() >= 0))
          return fail(at + ".duration", "expected a crossfade time in seconds, 0 or more");
        tr.duration = t["duration"].get<float>();
      }
      if (t.contains("canTransitionToSelf")) {
        if (!t["canTransitionToSelf"].is_boolean()) return fail(at + ".canTransitionToSelf", "expected true or false");
        tr.canTransitionToSelf = t["canTransitionToSelf"].get<bool>();
      }
      // Appending keeps file order within each list, and that order decides which transition wins
      // when several triggers are set.
      if (tr.from < 0)
        c->anyStateTransitions.push_back(tr);
      else
        c->stateTransitions[static_cast<size_t>(tr.from)].push_back(tr);
    }
  }

  // Bind clip tracks to bone slots once, so that a frame only indexes arrays.
  for (AnimatorState& s : c->states) {
    if (!s.clip) continue;
    // Clips that animate the same bone share its slot. If the first state's clip has tracks Hip
    // and Knee and the second's has Knee and Foot, `bones` becomes Hip, Knee, Foot and the states'
    // trackBones are 0, 1 and 1, 2.
    for (const ClipTrack& track : s.clip->tracks) {
      auto it = std::find(c->bones.begin(), c->bones.end(), track.bone);
      // Growing the vector invalidates the old iterator, so the one insert returns is used for the
      // subtraction below.
      if (it == c->bones.end()) it = c->bones.insert(c->bones.end(), track.bone);
      // One entry is added per track, in track order, so trackBones[i] belongs to the clip's
      // tracks[i].
      s.trackBones.push_back(static_cast<int>(it - c->bones.begin()));
    }
  }
  return c;
}

AssetCache<AnimatorController>& Controllers() {
  static AssetCache<AnimatorController> cache;
  return cache;
}

}  // namespace

std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& path, ContentError& error) {
  return Controllers().Load(path, error, ParseController);
}

}  // namespace engine
