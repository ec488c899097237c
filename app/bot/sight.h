#pragma once
// What the bot sees of a scene, read once per frame at the frame boundary: the player's army and
// how its drags feel, the solid things on the track, loose stickmen and enemy armies, the buttons
// on the screen and the tutorial's stage. Reading only: nothing here changes the scene, so that a
// run with the bot and a replay of its recorded input stay frame for frame the same.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bot/geometry.h"
#include "engine/engine.h"

namespace bot {

// A box collider on one of the layers that knock stickmen out or lift the army: obstacles, and
// the steps (the level's own and the end-of-level staircase).
struct Solid {
  enum class Kind { Obstacle, Step, EndStep };
  long key = 0;  // the same collider keeps its key for the whole scene
  Kind kind = Kind::Obstacle;
  Obb obb;
};

struct ArmySight {
  bool present = false;
  Vec3 position{0, 0, 0};
  int tower = 0, ground = 0;
  int freeGroundSlots = 0, freeTowerSlots = 0;
  // Along the track, in units per second: now, and what it runs at when it runs (without the
  // tower's bonus, which `Bonus` adds).
  float speed = 0;
  float runSpeed = 0;
  float bonusAtEmpty = 0, bonusAtFull = 0;
  int towerSlots = 0;
  float stickmanHeight = 1;
  float transferSeconds = 0.5f;
  bool busy = false;        // a transfer, slide or hit response is under way
  bool restricted = false;  // the army ignores drags this frame
  bool moving = false;      // running (bCanMove), even when a tutorial stop holds it at speed 0
  bool alive = true;
  bool inCombat = false;
  bool endLevel = false;  // the end-of-level climb has taken over
  // How far the ground stickmen reach from the army's centre, sideways and along the track.
  float left = 0, right = 0, front = 0, back = 0;
  int crowns = 0;
  // The ground rings: slots per ring and the innermost ring's radius.
  int slotsPerRing = 5;
  float innerRadius = 1;

  // How far the ground stickmen reach from the centre with `groundCount` of them in the rings.
  float RingReach(int groundCount) const;
  // The most stickmen the tower can hold now: all of them, unless its slots run out.
  int MostOnTower() const {
    const int all = tower + ground;
    return towerSlots > 0 ? std::min(all, towerSlots) : all;
  }
  // The tower's speed bonus with `towerCount` stickmen on it.
  float Bonus(int towerCount) const;
};

// The player controller's feel for drags, in viewport units.
struct ControlSight {
  bool present = false;
  bool started = false;  // between the game's start and its end
  engine::Vec2 anchor{0, 0};
  float up = 0.05f, down = 0.01f, sideways = 0.05f;
  float sensitivity = 10;  // world units per unit of the pointer's sideways axis per second
  float clamp = 2;         // the army's x stays within ±clamp
};

struct EnemySight {
  Vec3 position{0, 0, 0};
  int tower = 0, ground = 0;
  float radius = 0;  // its trigger sphere: touching it starts the fight
  bool alive = true;
};

struct Sight {
  std::string scene;
  long sceneSerial = 0;  // changes with every scene load, a restart of the same level too
  ArmySight army;
  ControlSight control;
  std::vector<Solid> solids;
  std::vector<Vec3> recruits;
  std::vector<EnemySight> enemies;
  // The screens' buttons that a tap reaches now: where to tap each, in viewport coordinates.
  std::optional<engine::Vec2> startButton, nextButton, tryAgainButton, tutorialButton;
  // The tutorial's stage (0..), or -1 without a tutorial or once it is over.
  int tutorialStage = -1;
  float axisScale = 100;  // the pointer's sideways axis per viewport width
  float dt = 1.0f / 60.0f;
};

// The names of the screens' buttons the bot presses.
inline constexpr std::string_view kStartButton = "StartButton";
inline constexpr std::string_view kNextButton = "NextButton";
inline constexpr std::string_view kTryAgainButton = "TryAgainButton";
inline constexpr std::string_view kTutorialButton = "TutorialButton";

// Reads the active scene (an empty sight without one). `dt` is the run's frame time.
Sight Look(engine::Engine& engine, float dt);

}  // namespace bot
