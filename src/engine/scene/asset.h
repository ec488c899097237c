#pragma once
// Data assets: JSON files of the content folder (animator controllers, clips, materials) that are
// parsed once and then shared by every user of the same path. A refused file is not cached, so a
// fixed file loads on the next try.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/content.h"

namespace engine {

// The content folder of the current engine ("" when there is none: paths are then taken as given).
std::string CurrentContentDir();

// Reads `file` (a path inside the content folder `dir`) as JSON; on failure fills `error`.
bool ReadContentJson(const std::string& dir, const std::string& file, nlohmann::json& out, ContentError& error);

// Every asset cache, so that the content can forget them all at once.
inline std::vector<std::function<void()>>& AssetCacheDrops() {
  static std::vector<std::function<void()>> drops;
  return drops;
}
inline void DropAssetCaches() {
  for (auto& drop : AssetCacheDrops()) drop();
}

template <class T>
class AssetCache {
 public:
  AssetCache() {
    AssetCacheDrops().push_back([this] { Clear(); });
  }
  AssetCache(const AssetCache&) = delete;
  AssetCache& operator=(const AssetCache&) = delete;

  // `parse(json, file, error)` returns the asset, or null with `error` naming the field.
  template <class Parse>
  std::shared_ptr<T> Load(const std::string& file, ContentError& error, Parse&& parse) {
    const std::string dir = CurrentContentDir();
    const std::string key = dir + '\n' + file;  // two engines on two folders keep apart
    if (auto it = items_.find(key); it != items_.end()) return it->second;
    nlohmann::json doc;
    if (!ReadContentJson(dir, file, doc, error)) return nullptr;
    std::shared_ptr<T> asset = parse(doc, file, error);
    if (asset) items_.emplace(key, asset);
    return asset;
  }
  void Clear() { items_.clear(); }

 private:
  std::map<std::string, std::shared_ptr<T>> items_;
};

}  // namespace engine
