#pragma once
// Planner: what the bot wants of the army, from what it sees. A pure decision, frame by frame:
// the lane to steer to and how many stickmen should stand on the tower, and whether sending the
// army on now (the start button, a tutorial stop) would bring it to a moving obstacle at a bad
// moment.
//
// Playing to win, it keeps the army stacked (a tower is narrow, fast, and climbs the end steps),
// spreads it just enough to pass under an overhead beam, looks ahead for the next row of
// obstacles and picks the free lane nearest to where it wants to be (a loose stickman to pick
// up, or where it already is), and times its way through an obstacle that sweeps the whole track
// from the cycle it has watched: by the lane, by the tower's speed, or by waiting before it goes.
// Before an enemy army it spreads to outnumber it on the ground, or stacks to run through a lone
// tower. Playing to lose, it runs down the middle with everyone on the ground.
#include <limits>
#include <vector>

#include "bot/obstacle_watch.h"
#include "bot/sight.h"

namespace bot {

enum class Aim { Win, Lose };

struct Plan {
  float targetX = 0;
  int tower = 0;
  bool waitToGo = false;
  // The most stickmen the tower may hold (a beam ahead); it bounds `tower` whatever asked for it.
  int towerCap = std::numeric_limits<int>::max();
};

// The room the army takes up around its centre.
struct Outline {
  float left = 0.3f, right = 0.3f, front = 0.5f, back = 0.3f;
  float towerTop = 1;  // above the army's feet
  bool ground = false;
};

// Something ahead the army must keep clear of, as it plans: a solid that knocks out whatever
// meets it, a beam overhead that only a tall tower meets, or a step.
struct Thing {
  enum class Type { Blocker, Overhead, Step };
  Type type = Type::Blocker;
  long key = 0;
  Box room;  // where it stands, or all the room it sweeps
  bool moving = false;
};

class Planner {
 public:
  // How far ahead the planner looks, along the track.
  static constexpr float kLookAhead = 60;
  static constexpr float kRowLookAhead = 30;
  // How far ahead a stopped army looks for an obstacle to time its start by.
  static constexpr float kTimingLookAhead = 150;
  // The army's sideways speed the plans count on (units per second), and the room kept clear.
  static constexpr float kSideSpeed = 6;
  static constexpr float kMargin = 0.15f;

  explicit Planner(Aim aim) : aim_(aim) {}
  Plan Decide(const Sight& sight, const ObstacleWatch& watch) const;

  // --- the pieces, public for the tests ------------------------------------------------------
  static std::vector<Thing> ThingsAhead(const ArmySight& army, const ObstacleWatch& watch,
                                        float lookAhead = kLookAhead);
  // The outline with `ground` stickmen in the rings and `tower` on the tower.
  static Outline OutlineOf(const ArmySight& army, int tower, int ground);
  // Whether the outline in lane x passes every blocker of `row` with room to spare.
  static bool LaneFree(const std::vector<Thing>& row, const Outline& outline, float x);
  // The x positions in [-clamp, clamp] (steps of `step`) where it does.
  static std::vector<float> FreeLanes(const std::vector<Thing>& row, const Outline& outline, float clamp,
                                      float step = 0.05f);
  // Whether the army, in lane x at `speed` from the next frame on, passes the moving solid
  // `thing` without touching it, by the solid's watched cycle.
  static bool PassesClear(const ObstacleWatch& watch, const Thing& thing, const ArmySight& army, const Outline& outline,
                          float x, float speed, float dt);

 private:
  Plan DecideToWin(const Sight& s, const ObstacleWatch& watch) const;
  Plan DecideToLose(const Sight& s) const;
  // The lane and tower that take the army through a row swept by a moving obstacle, if any;
  // towers nearest `preferredTower` first.
  bool TimeTheRow(const Sight& s, const ObstacleWatch& watch, const std::vector<Thing>& row, float pref, bool running,
                  int preferredTower, Plan& plan) const;

  Aim aim_;
};

}  // namespace bot
