// Stickman: what a touch does. Only stickmen of an army react: a player stickman falls to
// obstacles, steps and enemy stickmen (taking the enemy with it); an enemy stickman falls to
// player stickmen (taking the player stickman with it), obstacles, steps and the level's
// "Kamikaze" objects. Loose, revived and dead stickmen ignore every touch.
#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/physics_query.h"
#include "game/stickman/stickman.h"

namespace game {

void Stickman::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& o = other.Object();
  const std::string layer = engine::Physics::LayerToName(o.Layer());

  if (Object().CompareTag("PlayerStickman")) {
    if (layer != "Obstacle" && layer != "StepObstacle" && layer != "EnemyStickman" && layer != "EndLevelStepObstacle")
      return;
    if (Stickman* enemy = o.GetComponent<Stickman>()) {
      engine::GetLog().Info("Hit Enemy");
      enemy->Hit();
      Hit();
      return;
    }
    if (layer == "EndLevelStepObstacle") {
      // The stickman that reaches a step of the staircase stays on it, dancing.
      bHitEndLevelStep = true;
      ChangeAnimStateTrigger(StickmanAnimState::Dance);
    }
    Hit();
    return;
  }

  if (Object().CompareTag("EnemyStickman")) {
    if (o.CompareTag("PlayerStickman")) {
      engine::GetLog().Info("Hit Player :" + o.Name());
      if (Stickman* player = o.GetComponent<Stickman>()) player->Hit();
      Hit();
      return;
    }
    // End-of-level steps and the enemy's own kind leave it standing.
    if (o.CompareTag("Kamikaze") || layer == "Obstacle" || layer == "StepObstacle") Hit();
  }
}

}  // namespace game
