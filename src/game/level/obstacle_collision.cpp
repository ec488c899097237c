#include "game/level/obstacle_collision.h"

#include "engine/physics/collider.h"
#include "game/level/obstacle.h"

namespace game {

void ObstacleCollision::Reflect(engine::TypeBuilder<ObstacleCollision>& b) { b.REFLECT_STATE(obstacleScript); }

void ObstacleCollision::OnTriggerEnter(engine::Collider& other) {
  Obstacle* obstacle = obstacleScript.Get();
  if (!obstacle || !other.Object().CompareTag("PlayerStickman")) return;
  // A rotating thing stays solid, so a frozen arm goes on knocking out whoever runs into it;
  // every other part takes one stickman and then lets the rest through.
  if (obstacle->GetObstacleType() != EObstacleType::Rotating_Thing)
    for (engine::Collider* collider : Object().GetComponents<engine::Collider>()) collider->SetEnabled(false);
  obstacle->ObstacleOnHit();
}

}  // namespace game
