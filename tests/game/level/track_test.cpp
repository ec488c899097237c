// The track laid out from its one length: the ground's collider and mesh and the edges cover the
// track from the run-up to the run-out, "Finish" stands at the length and the end area before
// it; a designer's own finish stays where he put it.
#include "game/level/track.h"

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/player_stickman_army.h"
#include "support/army_scene.h"

namespace {

using testing_support::ArmyScene;
using testing_support::json;

// A track at z = 5 with a ground (collider and mesh), one edge, a finish and an end area, as a
// template would write them: the z sizes and positions are the track's to set.
json TrackObject(const json& fields) {
  json track = {{"type", "Track"}, {"parts", {"Ground", "Edge"}}, {"finish", "Finish"}, {"levelEnd", "LevelEnd"}};
  for (auto& [k, v] : fields.items()) track[k] = v;
  return {{"name", "Track"},
          {"position", {0, 0, 5}},
          {"components", {track}},
          {"children",
           {{{"name", "Ground"},
             {"layer", "Ground"},
             {"position", {0, -0.1, 7}},
             {"components",
              {{{"type", "BoxCollider"}, {"size", {6, 0.2, 1}}},
               {{"type", "MeshRenderer"}, {"mesh", "Box"}, {"size", {6, 0.2, 1}}}}}},
            {{"name", "Edge"},
             {"position", {3.1, 0.05, 0}},
             {"components", {{{"type", "MeshRenderer"}, {"mesh", "Box"}, {"size", {0.2, 0.3, 0}}}}}},
            {{"name", "Finish"}, {"position", {1, 0, 0}}},
            {{"name", "LevelEnd"}}}}};
}

// Whether a ray down onto the ground layer at world z meets the track.
bool GroundAt(float z) {
  engine::RaycastHit hit;
  return engine::Physics::Raycast({0, 1, z}, {0, -1, 0}, 5, engine::LayerMaskOf({"Ground"}), hit);
}

TEST(Track, OneLengthLaysOutTheGroundTheEdgesTheFinishAndTheEndArea) {
  ArmyScene s;
  s.Load({TrackObject({{"length", 100}, {"runUp", 10}, {"runOut", 20}, {"endAreaLength", 30}})}, false);
  s.Frames(1);
  engine::SceneObject* ground = s.Find("Ground");
  engine::SceneObject* edge = s.Find("Edge");
  ASSERT_TRUE(ground && edge);
  // From 10 behind the start line to 20 past the finish: 130 long, its middle 55 along.
  EXPECT_EQ(ground->LocalPosition(), engine::Vec3(0, -0.1f, 55));
  EXPECT_EQ(ground->GetComponent<engine::BoxCollider>()->size, engine::Vec3(6, 0.2f, 130));
  EXPECT_EQ(ground->GetComponent<engine::MeshRenderer>()->size, engine::Vec3(6, 0.2f, 130));
  EXPECT_EQ(edge->LocalPosition(), engine::Vec3(3.1f, 0.05f, 55));
  EXPECT_EQ(edge->GetComponent<engine::MeshRenderer>()->size, engine::Vec3(0.2f, 0.3f, 130));
  EXPECT_EQ(s.Find("Finish")->Position(), engine::Vec3(1, 0, 105)) << "at the length, its x kept";
  EXPECT_EQ(s.Find("LevelEnd")->Position(), engine::Vec3(0, 0, 75));
  // The collider the physics world holds is the laid-out one: the track runs from z -5 to 125.
  EXPECT_TRUE(GroundAt(-4.5f));
  EXPECT_FALSE(GroundAt(-5.5f));
  EXPECT_TRUE(GroundAt(124.5f));
  EXPECT_FALSE(GroundAt(125.5f));
  EXPECT_EQ(s.Warnings(), "");
}

TEST(Track, TheArmyRunsTheLengthToTheFinish) {
  ArmyScene s;
  json army = testing_support::ArmyObject({}, "PlayerStickmanArmy");
  army["position"] = {0, 0, 5};
  s.Load({TrackObject({{"length", 80}}), army});
  EXPECT_FLOAT_EQ(s.First<game::PlayerStickmanArmy>()->distanceToTravel, 80);
}

TEST(Track, WhatTheDesignerPlacesHimselfOrCannotBeLaidOutIsSaid) {
  struct Case {
    const char* name;
    json fields;
    engine::Vec3 finish;
    engine::Vec3 levelEnd;
    float groundLength;
    const char* warning;  // nullptr: none
  };
  const Case cases[] = {
      {"a cleared finish stays where the designer put it",
       {{"length", 60}, {"finish", nullptr}},
       {1, 0, 5},
       {0, 0, 35},
       100,
       nullptr},
      {"an end area longer than the track starts at the start line",
       {{"length", 20}, {"endAreaLength", 50}},
       {1, 0, 25},
       {0, 0, 5},
       60,
       nullptr},
      {"a negative length is laid out as none",
       {{"length", -30}},
       {1, 0, 5},
       {0, 0, 5},
       40,
       "Track: length -30 is below 0; the track is laid out with 0"},
  };
  for (auto& c : cases) {
    ArmyScene s;
    s.Load({TrackObject(c.fields)}, false);
    EXPECT_EQ(s.Find("Finish")->Position(), c.finish) << c.name;
    EXPECT_EQ(s.Find("LevelEnd")->Position(), c.levelEnd) << c.name;
    EXPECT_EQ(s.Find("Ground")->GetComponent<engine::BoxCollider>()->size.z, c.groundLength) << c.name;
    EXPECT_EQ(s.Warnings(), c.warning ? std::string(c.warning) + "\n" : "") << c.name;
  }
}

}  // namespace
