#pragma once
// AnimatorController: the parameters, states and transitions an Animator runs, read from a
// controller file.
//
// A controller file (content/anim/NAME.controller.json):
//   {"parameters": ["Idle", "Run", ...],     triggers, in the order game code addresses them
//    "defaultState": "Idle",                 optional, default the first state
//    "states": [{"name": "Idle",
//                "clip": "anim/clips/idle.clip.json",   optional: a state without a clip holds
//                                                       the rest pose (or, with no bones, nothing)
//                "speed": 1}, ...],                     optional playback rate, default 1
//    "transitions": [{"from": "AnyState",    a state's name, or "AnyState" for every state
//                     "to": "Run",
//                     "trigger": "Run",
//                     "duration": 0.15,      optional crossfade in seconds, default 0
//                     "canTransitionToSelf": false}, ...]}   optional; for transitions into the
//                                                           current state, default false
// Paths are inside the content folder. A trigger whose transition cannot fire stays set.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/scene/content.h"

namespace engine {

struct AnimatorTransition {
  int from = -1;  // state index; -1 for any state
  int to = 0;
  int trigger = 0;  // parameter index
  float duration = 0;
  bool canTransitionToSelf = false;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // may be null
  float speed = 1;
  std::vector<int> trackBones;  // per clip track: its index in the controller's `bones`
};

struct AnimatorController {
  std::string path;
  std::vector<std::string> parameters;
  std::vector<AnimatorState> states;
  int defaultState = 0;
  // Any-state transitions first, then each state's own, both in file order; the first whose
  // trigger is set fires.
  std::vector<AnimatorTransition> anyStateTransitions;
  std::vector<std::vector<AnimatorTransition>> stateTransitions;  // by state index
  std::vector<std::string> bones;                                 // every bone that some clip animates, each once

  int StateIndex(const std::string& name) const;      // -1 when unknown
  int ParameterIndex(const std::string& name) const;  // -1 when unknown
};

inline constexpr const char* kAnyState = "AnyState";

// Loads a controller (and its clips) by its path in the content folder; shared by path.
std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& path, ContentError& error);

}  // namespace engine
