#pragma once
// "/"-path of an object from the scene root, for messages.
#include <string>

#include "engine/scene/object.h"

namespace engine::physics_detail {

inline std::string PathOf(const SceneObject& o) {
  std::string path = o.Name();
  for (const SceneObject* p = o.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

}  // namespace engine::physics_detail
