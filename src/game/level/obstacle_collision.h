#pragma once
// ObstacleCollision: sits on an obstacle's moving part and tells the obstacle when a player
// stickman has touched it. The first touch freezes the obstacle for good and, for every kind but
// the rotating thing, switches the part's collider off, so that one door takes one stickman.
#include "engine/engine.h"

namespace game {

class Obstacle;

class ObstacleCollision : public engine::Component {
  STICKSTACK_COMPONENT(ObstacleCollision)
 public:
  // The obstacle that moves this part; set when its motion starts, empty on parts at rest.
  engine::Ref<Obstacle> obstacleScript;

  void OnTriggerEnter(engine::Collider& other) override;

  static void Reflect(engine::TypeBuilder<ObstacleCollision>& b);
};

}  // namespace game
