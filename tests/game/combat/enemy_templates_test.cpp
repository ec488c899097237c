// The shipped enemy army templates: each builds, wears the enemy colour, and acts by the preference
// its name promises once the player comes near.
#include <gtest/gtest.h>

#include "enemy_scene.h"
#include "engine/physics/physics_query.h"

namespace {

using testing_support::json;

TEST(EnemyTemplates, EachPreferenceBuildsInTheEnemyColourAndEntersItsOwnState) {
  for (const char* preference : {"Basic", "Neutral", "Defensive", "Aggresive"}) {
    std::string file = std::string("templates/enemy_army_") + preference + ".json";
    for (char& ch : file) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    enemy_test::EnemyScene s(json{{"template", file}, {"name", "Enemy"}, {"position", {0, 0, 40}}});
    game::EnemyStickmanArmy* enemy = s.Enemy();
    ASSERT_TRUE(enemy) << file;
    EXPECT_EQ(s.S().Warnings(), "") << file;
    EXPECT_EQ(enemy->Object().Tag(), "EnemyStickmanArmy") << file;
    EXPECT_GT(enemy->GetTowerListCount() + enemy->GetGroundListCount(), 0) << file;
    for (const auto* list : {&enemy->stickmanOnGround, &enemy->stickmanOnTower})
      for (auto& st : *list) {
        if (!st) continue;
        auto* body = st->GetComponentInChildren<engine::SkinnedMeshRenderer>();
        ASSERT_TRUE(body) << file;
        EXPECT_EQ(body->SharedMaterial()->name, "EnemyStickman") << file;
      }
    EXPECT_EQ(enemy->crownCount, 1) << file;
    EXPECT_FALSE(enemy->currentState) << file << " waits for the player";
    s.PlacePlayer({0, 0, 40 - enemy->activationDistance});
    s.Frames(1);
    ASSERT_TRUE(enemy->currentState) << file;
    EXPECT_EQ(enemy->currentState->TypeName(), preference);
    // The neutral state casts no ray; the others must see the obstacles at least.
    if (std::string(preference) != "Neutral") {
      EXPECT_TRUE(enemy->currentState->layerMask.Contains(engine::Physics::NameToLayer("Obstacle"))) << file;
    }
  }
}

}  // namespace
