#pragma once
// Test probes for the engine core: components that append "Type:Hook" to one shared trace while
// the engine runs frames, and scripts that make a probe do something inside a hook (create or
// destroy objects, load a scene, start routines).
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace probe {

inline std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}

// Returns the trace so far and starts a new one.
inline std::vector<std::string> Take() {
  std::vector<std::string> out;
  out.swap(Trace());
  return out;
}

using Script = std::function<void(engine::Component&)>;

inline std::map<std::string, Script>& Scripts() {
  static std::map<std::string, Script> scripts;
  return scripts;
}

// Runs `script` right after the hook "Type:Hook" is traced (every time, on every component of
// that type).
inline void On(const std::string& typeAndHook, Script script) { Scripts()[typeAndHook] = std::move(script); }

inline void Reset() {
  Trace().clear();
  Scripts().clear();
}

class Probe : public engine::Component {
 public:
  void Awake() override { Hook("Awake"); }
  void OnEnable() override { Hook("OnEnable"); }
  void OnDisable() override { Hook("OnDisable"); }
  void Start() override { Hook("Start"); }
  void Update() override { Hook("Update"); }
  void LateUpdate() override { Hook("LateUpdate"); }
  void FixedUpdate() override { Hook("FixedUpdate"); }
  void OnDestroy() override { Hook("OnDestroy"); }

 private:
  void Hook(const char* name) {
    std::string line = TypeName() + ":" + name;
    Trace().push_back(line);
    auto it = Scripts().find(line);
    if (it != Scripts().end()) {
      Script script = it->second;  // a copy: the script may replace itself
      script(*this);
    }
  }
};

struct ProbeA : Probe {
  STICKSTACK_COMPONENT(ProbeA)
};
struct ProbeB : Probe {
  STICKSTACK_COMPONENT(ProbeB)
};
struct ProbeC : Probe {
  STICKSTACK_COMPONENT(ProbeC)
};
struct ProbeD : Probe {
  STICKSTACK_COMPONENT(ProbeD)
};
struct ProbeE : Probe {
  STICKSTACK_COMPONENT(ProbeE)
};
// Made inside hooks.
struct Spawned : Probe {
  STICKSTACK_COMPONENT(Spawned)
};

// A component with every kind of scene-settable field, for the scene loader.
struct FieldProbe : engine::Component {
  STICKSTACK_COMPONENT(FieldProbe)
  float speed = 0;
  int count = 0;
  bool flag = false;
  std::string label;
  engine::Vec3 offset{0, 0, 0};
  engine::Ref<engine::SceneObject> target;
  engine::Ref<ProbeA> probe;
  engine::TemplateRef prefab;
  int hits = 0;  // runtime state
  static void Reflect(engine::TypeBuilder<FieldProbe>& b) {
    b.REFLECT_FIELD(speed)
        .REFLECT_FIELD(count)
        .REFLECT_FIELD(flag)
        .REFLECT_FIELD(label)
        .REFLECT_FIELD(offset)
        .REFLECT_FIELD(target)
        .REFLECT_FIELD(probe)
        .REFLECT_FIELD(prefab)
        .REFLECT_STATE(hits);
  }
};

inline void RegisterProbes() {
  engine::Register<ProbeA>();
  engine::Register<ProbeB>();
  engine::Register<ProbeC>();
  engine::Register<ProbeD>();
  engine::Register<ProbeE>();
  engine::Register<Spawned>();
  engine::Register<FieldProbe>();
}

// The content folder of the scene fixtures (its own build list and layers).
inline std::string ScenesDir() { return std::string(STICKSTACK_TEST_DATA_DIR) + "/scenes"; }

inline std::unique_ptr<engine::Engine> MakeEngine(const std::string& contentDir = "") {
  RegisterProbes();
  engine::EngineOptions o;
  o.contentDir = contentDir;
  o.echoLog = false;
  return std::make_unique<engine::Engine>(o);
}

constexpr float kFrame = 1.0f / 60.0f;

// Runs frames until `done` holds; returns the number of frames run, or -1 after `limit` frames.
inline int FramesUntil(engine::Engine& e, const std::function<bool()>& done, int limit = 100000, float dt = kFrame) {
  for (int n = 1; n <= limit; ++n) {
    e.Frame(dt);
    if (done()) return n;
  }
  return -1;
}

// Keeps only the lines of `trace` whose hook is one of `hooks`.
inline std::vector<std::string> OnlyHooks(const std::vector<std::string>& trace, const std::set<std::string>& hooks) {
  std::vector<std::string> out;
  for (auto& line : trace)
    if (hooks.count(line.substr(line.find(':') + 1))) out.push_back(line);
  return out;
}

// Index of the first `line` in `trace`, or -1.
inline int IndexOf(const std::vector<std::string>& trace, const std::string& line) {
  for (size_t i = 0; i < trace.size(); ++i)
    if (trace[i] == line) return static_cast<int>(i);
  return -1;
}

// The names in a directory, sorted.
inline std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace probe

// Table rows with a `name` print as that name (in failures and in CTest's list) rather than as
// bytes. The unnamed namespace is the one the test files keep their rows in, so that this is
// found for them.
namespace {
template <class Case>
requires requires(const Case& c) { std::string(c.name); }
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
}  // namespace
