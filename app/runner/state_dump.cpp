/*
 * Walks the engine from the active scene through its objects to their components and copies what
 * it finds into one JSON value. The engine-wide parts are filled in even with no active scene; the
 * scene is then null and the object list empty. Fields come from each component type's own field
 * table, so no concrete component is named here.
 */
#include "runner/state_dump.h"

#include <map>

#include "engine/engine.h"

namespace runner {

using nlohmann::json;

json DumpState(const engine::Engine& e) {
  json d;
  const engine::Scene* scene = e.ActiveScene();
  d["scene"] = scene ? json(scene->Name()) : json(nullptr);
  d["buildIndex"] = scene ? scene->BuildIndex() : -1;
  d["sceneCount"] = e.SceneCountInBuild();
  d["time"] = e.time.time;
  d["frame"] = e.time.frameCount;
  d["prefs"] = e.prefs.ToJson();
  json log = json::array();
  for (auto& entry : e.log.Entries())
    log.push_back({{"level", entry.level == engine::LogLevel::Warning ? "warning" : "info"}, {"text", entry.text}});
  d["log"] = log;
  json analytics = json::array();
  for (auto& ev : e.analytics.Events()) analytics.push_back({{"status", engine::ToString(ev.status)}, {"name", ev.name}});
  d["analytics"] = analytics;
  json objects = json::array();
  if (scene) {
    for (auto& o : scene->Objects()) {
      json oj;
      oj["name"] = o->Name();
      oj["id"] = o->Id();
      oj["tag"] = o->Tag();
      const std::string& layer = e.content.layers.names[o->Layer()];
      // An unnamed layer falls back to its number, so readers must accept a string or an integer.
      oj["layer"] = layer.empty() ? json(o->Layer()) : json(layer);
      oj["active"] = o->ActiveSelf();
      oj["parent"] = o->Parent() ? json(o->Parent()->Id()) : json(nullptr);
      engine::Vec3 p = o->Position();
      oj["position"] = {p.x, p.y, p.z};
      json comps = json::object();
      std::map<std::string, int> seen;
      for (auto& c : o->Components()) {
        const std::string& type = c->TypeName();
        // A repeated key would overwrite the earlier component, so two of type Image become
        // "Image" and "Image#2".
        int n = ++seen[type];
        json fields = json::object();
        for (auto& f : c->Type().fields) fields[f.name] = f.dump(*c);
        // Set after the declared fields, so it replaces one of the same name.
        fields["enabled"] = c->Enabled();
        comps[n == 1 ? type : type + "#" + std::to_string(n)] = fields;
      }
      oj["components"] = comps;
      objects.push_back(std::move(oj));
    }
  }
  d["objects"] = objects;
  return d;
}

}  // namespace runner
