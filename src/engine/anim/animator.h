#pragma once
// Animator: an ordered list of trigger parameters and a state machine whose transitions fire on
// triggers. A controller (content/anim/*.json) names the states, their clips and transitions.
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/scene/reflect.h"

namespace engine {

struct AnimatorParameter {
  std::string name;
  bool set = false;  // a trigger waiting to be consumed by a transition
};

class Animator : public Component {
  STICKSTACK_COMPONENT(Animator)
 public:
  // The parameter list in controller order; game code addresses triggers by position.
  const std::vector<AnimatorParameter>& Parameters() const { return parameters_; }
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  // Jumps to a state by name at once (no transition).
  void Play(const std::string& stateName);
  const std::string& CurrentState() const { return currentState_; }

  static void Reflect(TypeBuilder<Animator>& b);

 protected:
  std::vector<AnimatorParameter> parameters_;
  std::string currentState_;
};

}  // namespace engine
