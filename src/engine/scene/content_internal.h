#pragma once
// What the content files share among themselves (not part of the content's public header).
#include <exception>
#include <string>

#include "engine/scene/content.h"

namespace engine::content_detail {

// Every component takes "enabled": false to start switched off (a renderer hidden until shown).
inline constexpr const char* kEnabledKey = "enabled";

// Every value is checked before it is read; this is the net under a check that is missing, so
// that even then a broken file is refused with its name rather than stopping the game.
inline constexpr const char* kUncheckedValue = "a value the loader did not expect: ";
inline ContentError UncheckedValue(const std::string& file, const std::exception& e, const std::string& object = {},
                                   const std::string& field = {}) {
  return {file, object, field, kUncheckedValue + std::string(e.what())};
}

inline std::string JoinPath(const std::string& parent, const std::string& name) {
  if (parent.empty()) return name;
  if (name.empty()) return parent;
  return parent + "/" + name;
}

// The child of `parent` named `name` as it will stand once built: the members of a group
// stand in the group's place, so a child that is a group is looked through.
inline ObjectSpec* FindPlacedChild(ObjectSpec& parent, const std::string& name) {
  for (auto& child : parent.children) {
    if (child.group) {
      if (ObjectSpec* found = FindPlacedChild(child, name)) return found;
    } else if (child.name == name) {
      return &child;
    }
  }
  return nullptr;
}

}  // namespace engine::content_detail
