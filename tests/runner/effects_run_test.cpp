// A small level played headless with the effect requests listened to, as the window does: each
// knock-out asks for a burst at the fallen stickman's head in its frame, the recruit for sparkles
// where it joins, and a strike at the player's tower for a shake; nothing else asks. Listening must
// not change the game: the same run unheard ends in the same state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "game/combat/player_stickman_army.h"
#include "game/stickman/stickman.h"
#include "runner/session.h"
#include "runner/state_dump.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

// The army (one on the tower, two on the ground) takes in a loose stickman, climbs one onto the
// tower, loses a ground stickman to a pillar, and meets a step that cuts the tower's foot away.
const char* const kEffectsScene = R"({"objects": [
  {"template": "templates/level_base.json"},
  {"template": "templates/player_army.json",
   "overrides": [{"component": "PlayerStickmanArmy", "fields": {"startTowerAmount": 1, "startGroundAmount": 2}}]},
  {"template": "templates/track.json", "overrides": [{"component": "Track", "fields": {"length": 120}}]},
  {"template": "templates/loose_stickman.json", "name": "Waiting", "position": [0.5, 0, 9]},
  {"template": "templates/obstacles/cylinder.json", "name": "Pillar", "position": [1.0, 0, 28]},
  {"template": "templates/obstacles/step.json", "name": "Step", "position": [0, 0, 40], "scale": [6, 0.5, 12]}
]})";

const char* const kEffectsScript = R"({"t": 0.5, "call": "EventManager.StartGameEvent"}
{"t": 1.5, "pointer": "down", "x": 0.5, "y": 0.3}
{"t": 1.6, "pointer": "move", "x": 0.5, "y": 0.36}
{"t": 1.7, "pointer": "up", "x": 0.5, "y": 0.36}
)";
constexpr double kEffectsSeconds = 13;

struct Heard {
  int knockouts = 0, recruits = 0, shakes = 0;
  std::vector<std::string> faults;
  json dump;
};

Heard Play(const TempDir& dir, bool listen, const std::string& prefs) {
  runner::Options o;
  o.headless = true;
  o.content = STICKSTACK_CONTENT_DIR;
  o.prefs = dir.File(prefs);
  o.scene = dir.Write("scene.json", kEffectsScene);
  o.input = dir.Write("script.jsonl", kEffectsScript);
  std::string error;
  auto session = runner::Session::Open(o, error);
  EXPECT_TRUE(session) << error;
  if (!session) return {};
  EXPECT_TRUE(session->Start(error)) << error;
  engine::Engine& e = session->GetEngine();
  e.effects.SetListening(listen);
  Heard heard;
  std::vector<engine::EffectBurst> bursts;
  std::vector<engine::ViewShake> shakes;
  std::set<const game::Stickman*> down;
  size_t stepHits = 0;
  const long frames = std::lround(kEffectsSeconds / o.dt);
  for (long f = 0; f < frames; ++f) {
    auto* army = e.ActiveScene()->FindFirst<game::PlayerStickmanArmy>();
    const int towerBefore = army ? army->GetTowerListCount() : 0;
    session->Step();
    e.effects.TakeBursts(bursts);
    e.effects.TakeShakes(shakes);
    std::ostringstream at;
    at << "frame " << f << ": ";
    // Knock-outs of this frame, each with a burst at its head.
    int fallen = 0;
    for (const auto& obj : e.ActiveScene()->Objects()) {
      const auto* s = obj->GetComponent<game::Stickman>();
      if (!s || !s->bIsDead || !down.insert(s).second) continue;
      ++fallen;
      const engine::SceneObject* head = s->Head();
      const bool marked =
          head && std::any_of(bursts.begin(), bursts.end(), [&](const engine::EffectBurst& b) {
            return b.effect == engine::Effect::Knockout && glm::distance(b.position, head->Position()) < 0.5f;
          });
      if (!marked) heard.faults.push_back(at.str() + "a knock-out without its burst at the head");
    }
    for (const engine::EffectBurst& b : bursts) {
      // Inside a physics step the clock may read up to a step behind the frame's.
      if (b.time < e.time.time - 0.05 || b.time > e.time.time + 1e-9)
        heard.faults.push_back(at.str() + "a burst stamped with another frame's time");
      if (b.effect == engine::Effect::Knockout) ++heard.knockouts;
      if (b.effect == engine::Effect::Recruit) {
        ++heard.recruits;
        const engine::SceneObject* joined = e.ActiveScene()->Find("NewRecruit_0");
        for (int i = 1; !joined && i < 16; ++i) joined = e.ActiveScene()->Find("NewRecruit_" + std::to_string(i));
        if (!joined || glm::distance(b.position, joined->Position()) > 1.0f)
          heard.faults.push_back(at.str() + "sparkles away from the recruit");
      }
    }
    if (std::count_if(bursts.begin(), bursts.end(), [](auto& b) { return b.effect == engine::Effect::Knockout; }) !=
        fallen)
      heard.faults.push_back(at.str() + "as many knock-out bursts as knock-outs");
    // A shake only where the player's tower was struck: it lost a stickman, or a step cut it.
    const bool struck =
        (army && army->GetTowerListCount() < towerBefore && fallen > 0) || e.log.Count("Hit!!!!!") > stepHits;
    stepHits = e.log.Count("Hit!!!!!");
    if (!shakes.empty() && !struck) heard.faults.push_back(at.str() + "a shake with no strike at the tower");
    heard.shakes += static_cast<int>(shakes.size());
  }
  heard.dump = runner::DumpState(e);
  return heard;
}

TEST(EffectsRun, KnockOutsRecruitsAndTowerStrikesAskForTheirEffectsAndListeningChangesNothing) {
  TempDir dir;
  const Heard heard = Play(dir, true, "prefs.json");
  for (const std::string& fault : heard.faults) ADD_FAILURE() << fault;
  EXPECT_EQ(heard.recruits, 1);
  EXPECT_GE(heard.knockouts, 2) << "the pillar's and the step's";
  EXPECT_GE(heard.shakes, 1) << "the step strikes the tower";

  const Heard unheard = Play(dir, false, "unheard.json");
  EXPECT_EQ(unheard.knockouts + unheard.recruits + unheard.shakes, 0) << "nobody listens: nothing is kept";
  EXPECT_EQ(heard.dump, unheard.dump) << "listening for effects changed the game";
}

}  // namespace
