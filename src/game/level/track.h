#pragma once
// Track: the running surface of a level, laid out from one value, its `length`: the distance
// along z from the start line (the track's own origin, where the army starts) to "Finish".
//
// On creation, before the objects below it come to life, it stretches each of its `parts` (its
// children: the ground, the edges) over the whole track, from `runUp` behind the start line to
// `runOut` past the finish: the part's local z, and the z size of its box collider and mesh.
// It puts `finish` at the length, and `levelEnd`, the end area where the end of the level plays
// (checks, coins, steps), `endAreaLength` before the finish. A designer who wants the finish or
// the end area somewhere else clears that reference and places the object himself; x and y of
// every part and of the cross-section stay as the template wrote them.
#include <vector>

#include "engine/engine.h"

namespace game {

class Track : public engine::Component {
  STICKSTACK_COMPONENT(Track)
 public:
  float length = 150;
  float runUp = 15;
  float runOut = 25;
  float endAreaLength = 30;
  std::vector<engine::Ref<engine::SceneObject>> parts;
  engine::Ref<engine::SceneObject> finish;
  engine::Ref<engine::SceneObject> levelEnd;

  void Awake() override;

  static void Reflect(engine::TypeBuilder<Track>& b);

 private:
  void Layout();
};

}  // namespace game
