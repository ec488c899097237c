// The level rules: staging a level the way the loader builds it, and running each part of the
// rules over it. See level_rules.h for the parts.
#include "game/rules/level_rules.h"

#include <algorithm>

#include "game/rules/level_check.h"

namespace game {

namespace rules {

void RuleReport::File(const std::string& message) const { into_.push_back({staged_.File(), "", "", message}); }

void RuleReport::Object(const engine::SceneObject& o, const std::string& key, const std::string& message) const {
  into_.push_back({staged_.FileOfKey(o, key), engine::StagedScene::PathOf(o), key, message});
}

void RuleReport::Placement(const engine::SceneObject& o, const std::string& message) const {
  into_.push_back({staged_.FileThatPlaced(o), engine::StagedScene::PathOf(o), "", message});
}

void RuleReport::Field(const engine::Component& c, const std::string& field, const std::string& message) const {
  into_.push_back({staged_.FileOf(c.Object(), &c, field), engine::StagedScene::PathOf(c.Object()),
                   c.Type().name + "." + field, message});
}

std::string LayerName(const engine::Content& content, const engine::SceneObject& o) {
  const int layer = o.Layer();
  if (layer < 0 || layer >= 32 || content.layers.names[layer].empty()) return "layer " + std::to_string(layer);
  return content.layers.names[layer];
}

std::string Quoted(const engine::SceneObject& o) { return "\"" + engine::StagedScene::PathOf(o) + "\""; }

engine::SceneObject* LastActiveChild(const engine::SceneObject& o) {
  const auto& children = o.Children();
  auto it = std::find_if(children.rbegin(), children.rend(), [](auto* c) { return c->ActiveSelf(); });
  return it == children.rend() ? nullptr : *it;
}

engine::SceneObject* FirstActiveChild(const engine::SceneObject& o) {
  const auto& children = o.Children();
  auto it = std::find_if(children.begin(), children.end(), [](auto* c) { return c->ActiveSelf(); });
  return it == children.end() ? nullptr : *it;
}

}  // namespace rules

std::vector<engine::ContentError> CheckLevel(engine::Content& content, engine::Scene& scratch,
                                             const std::string& sceneFile) {
  std::vector<engine::ContentError> problems;
  engine::StagedScene level;
  std::vector<engine::ContentError> refused;
  // What the loader refuses, it reports itself; rules over half a level would only add noise.
  if (!level.StageFile(content, sceneFile, scratch, refused)) return problems;
  rules::LevelCheck check{content, scratch, level, rules::RuleReport(level, problems), problems};
  rules::CheckLevelObjects(check);
  rules::CheckArmies(check);
  rules::CheckLooseStickmen(check);
  rules::CheckObstacles(check);
  return problems;
}

std::vector<engine::ContentError> CheckLevels(engine::Content& content, engine::Scene& scratch) {
  std::vector<engine::ContentError> all;
  // Index 0 is the logo scene and 1 the loading scene; the levels follow.
  for (int i = 2; i < content.SceneCount(); ++i)
    for (auto& e : CheckLevel(content, scratch, content.SceneFile(i)))
      // A template shared by several levels is reported once.
      if (std::find(all.begin(), all.end(), e) == all.end()) all.push_back(e);
  return all;
}

}  // namespace game
