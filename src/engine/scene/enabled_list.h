#pragma once
// The enabled components of one type, in the order they were enabled, without scanning a scene.
// A component adds itself in its enable hook and removes itself in its disable hook; the scene
// runs the disable hook before destroying anything, so the list never holds a dead component.
//
//   void OnEnable() override { EnabledList<VirtualCamera>::Add(this); }
//   void OnDisable() override { EnabledList<VirtualCamera>::Remove(this); }
//   for (VirtualCamera* v : EnabledList<VirtualCamera>::In(scene)) ...
#include <algorithm>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

class Scene;

template <class T>
class EnabledList {
 public:
  static void Add(T* c) { Items().push_back(c); }
  static void Remove(T* c) { std::erase(Items(), c); }
  // Those of `scene` that are not being destroyed. A copy: callers may enable and disable.
  static std::vector<T*> In(const Scene& scene) {
    std::vector<T*> out;
    for (T* c : Items())
      if (&c->GetScene() == &scene && !c->IsDestroying()) out.push_back(c);
    return out;
  }

 private:
  // Per thread, like the engine itself.
  static std::vector<T*>& Items() {
    thread_local std::vector<T*> items;
    return items;
  }
};

}  // namespace engine
