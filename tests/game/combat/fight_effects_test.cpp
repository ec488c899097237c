// What a fight asks the window to show: a jolt of the view as the armies clash, and, when the
// beaten enemy's crown lands on the player's stack, a shower of gold where it lands, once.
#include <gtest/gtest.h>

#include "fight_scene.h"

namespace {

using fight_test::Enemy;
using fight_test::FightScene;
using fight_test::Player;

TEST(FightEffects, TheClashShakesTheViewAndTheTakenCrownLandsInAShowerOfGold) {
  FightScene f({Player({{"startTowerAmount", 1}, {"startGroundAmount", 6}, {"crownMovementDuration", 0.5f}}),
                Enemy({{"startTowerAmount", 1}, {"startGroundAmount", 1}}, {0, 0, 3.5f})});
  engine::Engine& e = f.s.Engine();
  e.effects.SetListening(true);
  std::vector<engine::EffectBurst> bursts;
  std::vector<engine::ViewShake> shakes;
  int crownBursts = 0;
  bool shookAtClash = false, landed = false;
  for (int frame = 0; frame < 10 * 60 && !(landed && f.Logged("Combat Ended!") > 0); ++frame) {
    const bool fighting = f.Logged("Combat Started!") > 0;
    const bool accepted = f.Player()->bAcceptEnemyStickman;
    f.s.Frames(1);
    e.effects.TakeBursts(bursts);
    e.effects.TakeShakes(shakes);
    if (!fighting && f.Logged("Combat Started!") > 0) shookAtClash = !shakes.empty();
    for (const engine::EffectBurst& b : bursts) {
      if (b.effect != engine::Effect::CrownTaken) continue;
      ++crownBursts;
      const engine::SceneObject* crown = f.s.Find("Crown_2");
      ASSERT_TRUE(crown);
      EXPECT_LT(glm::distance(b.position, crown->Position()), 0.3f) << "where the crown is";
      EXPECT_TRUE(!accepted && f.Player()->bAcceptEnemyStickman) << "as it arrives, not on its way";
    }
    landed = landed || f.Player()->bAcceptEnemyStickman;
  }
  EXPECT_TRUE(shookAtClash);
  ASSERT_TRUE(landed) << "the fight was not won";
  f.s.Seconds(2);
  e.effects.TakeBursts(bursts);
  for (const engine::EffectBurst& b : bursts) crownBursts += b.effect == engine::Effect::CrownTaken;
  EXPECT_EQ(crownBursts, 1);
}

}  // namespace
