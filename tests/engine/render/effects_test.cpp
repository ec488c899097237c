// The effect requests: kept in order with the game time they were made at while the window
// listens, dropped at once otherwise; and the emitters and scenery that content declares, refused
// by field when wrong.
#include "engine/render/effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

// Echo is off, but entries are still kept in the engine's log, which the refusal test below reads
// back.
engine::EngineOptions Quiet() {
  engine::EngineOptions o;
  o.echoLog = false;
  o.contentDir = STICKSTACK_CONTENT_DIR;
  return o;
}

TEST(Effects, RequestsAreKeptInOrderWithTheirTimeOnlyWhileSomeoneListens) {
  engine::Engine e(Quiet());
  e.NewEmptyScene();
  std::vector<engine::EffectBurst> bursts;
  std::vector<engine::ViewShake> shakes;
  // These two requests come before SetListening(true), so both takes must come back empty.
  e.effects.Burst(engine::Effect::Knockout, {1, 2, 3});
  e.effects.Shake(0.1f);
  e.effects.TakeBursts(bursts);
  e.effects.TakeShakes(shakes);
  EXPECT_TRUE(bursts.empty() && shakes.empty()) << "nobody listens: dropped";

  e.effects.SetListening(true);
  // Thirty frames of 1/60 s bring the game time to 0.5 s, the stamp expected on the Recruit burst.
  // The one further frame before the Knockout gives 31/60.
  for (int i = 0; i < 30; ++i) e.Frame(1.0f / 60);
  e.effects.Burst(engine::Effect::Recruit, {0, 1, 0});
  e.Frame(1.0f / 60);
  e.effects.Burst(engine::Effect::Knockout, {4, 5, 6});
  e.effects.Shake(0.2f);
  // Refused: nowhere, and shakes of nothing.
  e.effects.Burst(engine::Effect::Knockout, {NAN, 0, 0});
  // None of these three, nor the burst at NAN, may reach the lists: the takes below expect two
  // bursts and the single shake of 0.2.
  e.effects.Shake(0);
  e.effects.Shake(-1);
  e.effects.Shake(INFINITY);
  e.effects.TakeBursts(bursts);
  e.effects.TakeShakes(shakes);
  ASSERT_EQ(bursts.size(), 2u);
  EXPECT_EQ(bursts[0].effect, engine::Effect::Recruit);
  EXPECT_EQ(bursts[1].effect, engine::Effect::Knockout);
  EXPECT_EQ(bursts[1].position, engine::Vec3(4, 5, 6));
  EXPECT_NEAR(bursts[0].time, 30.0 / 60, 1e-6);
  EXPECT_NEAR(bursts[1].time, 31.0 / 60, 1e-6);
  ASSERT_EQ(shakes.size(), 1u);
  EXPECT_FLOAT_EQ(shakes[0].strength, 0.2f);
  // `bursts` still holds the two from the first take, so it comes back empty only if taking
  // replaces the vector's content instead of appending to it.
  e.effects.TakeBursts(bursts);
  EXPECT_TRUE(bursts.empty()) << "taken once";

  // A window that stops drawing keeps a bounded backlog; one that stops listening keeps none.
  for (size_t i = 0; i < engine::Effects::kMostPending + 10; ++i) e.effects.Burst(engine::Effect::CoinShine, {});
  // Ten more than the limit were requested. The count alone is checked, not which ten were
  // dropped.
  e.effects.TakeBursts(bursts);
  EXPECT_EQ(bursts.size(), engine::Effects::kMostPending);
  e.effects.Shake(0.1f);
  // The shake is still pending when listening stops. Turning listening on again must not bring it
  // back.
  e.effects.SetListening(false);
  e.effects.SetListening(true);
  e.effects.TakeShakes(shakes);
  EXPECT_TRUE(shakes.empty());
}

TEST(Effects, EmittersAndSceneryWithBadFieldsAreRefusedByField) {
  struct Case {
    json component;
    const char* field;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{{"type", "ParticleEmitter"}, {"effect", "Fireworks"}},
       "ParticleEmitter.effect",
       "expected one of Knockout Recruit Crown CoinShine CrownTaken"},
      {{{"type", "ParticleEmitter"}, {"rate", -1}}, "ParticleEmitter.rate", "expected a value from 0"},
      {{{"type", "Scenery"}, {"propSpacing", 0}}, "Scenery.propSpacing", "expected a value from 0.5"},
      {{{"type", "Scenery"}, {"groundMaterial", "materials/nothing.json"}}, "Scenery.groundMaterial", "nothing.json"},
  };
  for (const Case& c : cases) {
    // A new engine for each case, so that the log searched below holds no warnings from an earlier
    // one.
    engine::Engine e(Quiet());
    engine::RegisterRender();
    testing_support::TempDir dir;
    // The extra braces make lists: "objects" holds one object, whose "components" holds the case's
    // one component.
    const json scene = {{"objects", {{{"name", "Thing"}, {"components", {c.component}}}}}};
    EXPECT_FALSE(e.LoadSceneFile(dir.Write("Bad.json", scene.dump()))) << c.field;
    std::string warnings;
    for (auto& entry : e.log.Entries()) warnings += entry.text + "\n";
    // The warning has to give the field in quotes with its component type, as in field
    // "Scenery.propSpacing", as well as the reason.
    EXPECT_NE(warnings.find("field \"" + std::string(c.field) + "\""), std::string::npos) << warnings;
    EXPECT_NE(warnings.find(c.message), std::string::npos) << warnings;
  }
}

}  // namespace
