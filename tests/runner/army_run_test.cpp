// A level like the first one, with nothing on its track (tests/data/army_run/Level_1.json, so that
// the shipped levels' obstacles can change freely), played headless through an input script that
// starts the game, drags up twice, steers right and drags down once (tests/data/army_drags.jsonl):
// the army ends with the tower, ground and positions that its rules give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

#include "game/army/formation.h"
#include "game/combat/player_stickman_army.h"
#include "runner/session.h"
#include "runner/state_dump.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

const std::string kScript = std::string(STICKSTACK_TEST_DATA_DIR) + "/army_drags.jsonl";
const std::string kLevel = std::string(STICKSTACK_TEST_DATA_DIR) + "/army_run/Level_1.json";

runner::Options Headless(const TempDir& dir) {
  runner::Options o;
  o.headless = true;
  o.seconds = 10;
  o.content = STICKSTACK_CONTENT_DIR;
  o.prefs = dir.File("prefs.json");
  o.input = kScript;
  o.scene = kLevel;
  return o;
}

json Position(const json& object) { return object["position"]; }
float Distance(const json& a, const json& b) {
  float s = 0;
  for (int i = 0; i < 3; ++i) s += (a[i].get<float>() - b[i].get<float>()) * (a[i].get<float>() - b[i].get<float>());
  return std::sqrt(s);
}

TEST(ArmyRun, TwoDragsUpASteerAndADragDownEndWithTheTowerGroundAndPlaceTheyImply) {
  TempDir dir;
  const std::string cmd = std::string(STICKSTACK_BINARY) + " --headless --seconds 10 --scene " + kLevel + " --prefs " +
                          dir.File("prefs.json") + " --input " + kScript + " --dump-state " + dir.File("out.json") +
                          " >" + dir.File("stdout.txt") + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << dir.Read("stdout.txt");
  const json d = json::parse(dir.Read("out.json"));
  EXPECT_EQ(d["scene"], "Level_1");
  for (auto& l : d["log"]) EXPECT_NE(l["level"], "warning") << l["text"];

  std::map<int, json> byId;
  json armyObject;
  for (auto& o : d["objects"]) {
    byId[o["id"].get<int>()] = o;
    if (o["components"].contains("PlayerStickmanArmy")) armyObject = o;
  }
  ASSERT_FALSE(armyObject.is_null());
  const json& army = armyObject["components"]["PlayerStickmanArmy"];
  const json& tower = army["stickmanOnTower"];
  const json& ground = army["stickmanOnGround"];

  // Level 1 starts with 1 tower and 6 ground stickmen: 6 tower slots, 15 ground slots.
  ASSERT_EQ(tower.size(), 6u);
  ASSERT_EQ(ground.size(), 15u);
  // The stickmen were spawned ground first, so their ids give the starting order g0..g5, then t0.
  std::vector<int> ids;
  for (auto& e : tower)
    if (!e.is_null()) ids.push_back(e);
  for (auto& e : ground)
    if (!e.is_null()) ids.push_back(e);
  std::sort(ids.begin(), ids.end());
  ASSERT_EQ(ids.size(), 7u);
  const int g0 = ids[0], g1 = ids[1], t0 = ids[6];

  // Up twice: g0 and then g1 climbed under t0. Down once: g1, the foot, went to the first free
  // ground entry, which was g0's.
  EXPECT_EQ(tower[0], g0);
  EXPECT_EQ(tower[1], t0);
  for (size_t i = 2; i < 6; ++i) EXPECT_TRUE(tower[i].is_null()) << i;
  EXPECT_EQ(ground[0], g1);
  EXPECT_TRUE(ground[1].is_null());
  for (size_t i = 2; i < 6; ++i) EXPECT_EQ(ground[i], ids[i]) << i;
  for (size_t i = 6; i < 15; ++i) EXPECT_TRUE(ground[i].is_null()) << i;
  EXPECT_EQ(army["towerEmptySlotCnt"], 4);
  EXPECT_EQ(army["groundEmptySlotCnt"], 10);
  EXPECT_EQ(army["towerStickmanCount"], 2.0);
  EXPECT_EQ(army["groundStickmanCount"], 5.0);
  EXPECT_EQ(army["bWaitingToFinish"], false);
  EXPECT_EQ(army["bCanMove"], true);

  for (size_t i = 0; i < 2; ++i) {
    const json& s = byId[tower[i].get<int>()]["components"]["Stickman"];
    EXPECT_EQ(s["towerIndex"], static_cast<int>(i));
    EXPECT_EQ(s["groundIndex"], -1);
    EXPECT_EQ(s["groundOrTower"], "T");
  }
  for (size_t i = 0; i < 6; ++i) {
    if (ground[i].is_null()) continue;
    const json& s = byId[ground[i].get<int>()]["components"]["Stickman"];
    EXPECT_EQ(s["groundIndex"], static_cast<int>(i));
    EXPECT_EQ(s["towerIndex"], -1);
    EXPECT_EQ(s["groundOrTower"], "G");
  }

  // Steered right to the bound; never off the track's plane.
  const json armyAt = Position(armyObject);
  EXPECT_FLOAT_EQ(armyAt[0].get<float>(), 2.0f);
  EXPECT_FLOAT_EQ(armyAt[1].get<float>(), 0.0f);
  // The foot stands on the army's origin; the stickman above it trails its slot, nearly upright.
  EXPECT_LT(Distance(Position(byId[g0]), armyAt), 1e-4f);
  const json& slots = army["towerPositions"];
  EXPECT_LT(Distance(Position(byId[t0]), Position(byId[slots[1].get<int>()])), 0.05f);
  EXPECT_NEAR(Position(byId[t0])[1].get<float>(), 1.0f, 0.01f);
  // Ground stickmen stand on their spring slots, which trail their anchors.
  for (size_t i = 0; i < 6; ++i) {
    if (ground[i].is_null()) continue;
    const json springAt = Position(byId[army["groundPositionsSprings"][i].get<int>()]);
    const json anchorAt = Position(byId[army["groundPositions"][i].get<int>()]);
    EXPECT_LT(Distance(Position(byId[ground[i].get<int>()]), springAt), 1e-4f) << i;
    EXPECT_LT(Distance(springAt, anchorAt), 1.0f) << i;
  }
  // The crown stays on the top stickman's head.
  const json& holder = byId[army["crownParent"].get<int>()];
  const int socket = holder["parent"];
  EXPECT_EQ(byId[socket]["name"], "HeadSocket");
  EXPECT_EQ(byId[t0]["components"]["Stickman"]["bIsWearingCrown"], true);
}

TEST(ArmyRun, EveryFrameTheArmyRunsAtItsSpeedPlusTheTowerBonus) {
  TempDir dir;
  std::string error;
  auto session = runner::Session::Open(Headless(dir), error);
  ASSERT_TRUE(session) << error;
  ASSERT_TRUE(session->Start(error)) << error;
  engine::Engine& e = session->GetEngine();
  game::PlayerStickmanArmy* army = nullptr;
  std::vector<int> towerCounts;
  int steeredFrames = 0;
  float lastZ = 0, lastX = 0;
  while (session->Now() + 1e-9 < 10) {
    const int countBefore = army ? army->GetTowerListCount() : 0;
    session->Step();
    if (!army) {
      army = e.ActiveScene() ? e.ActiveScene()->FindFirst<game::PlayerStickmanArmy>() : nullptr;
      if (army) {
        lastZ = army->Object().Position().z;
        lastX = army->Object().Position().x;
      }
      continue;
    }
    const engine::Vec3 p = army->Object().Position();
    if (army->bCanMove) {
      // The bonus follows the tower count of the moment the army moved.
      EXPECT_NEAR(p.z - lastZ, (army->longitudinalSpeed + army->speedMulti) * e.time.deltaTime, 1e-4f);
      const float expected = game::formation::SpeedBonus(countBefore, 6, 0.1f, 1.5f);
      const float after = game::formation::SpeedBonus(army->GetTowerListCount(), 6, 0.1f, 1.5f);
      EXPECT_TRUE(std::abs(army->speedMulti - expected) < 1e-5f || std::abs(army->speedMulti - after) < 1e-5f)
          << "frame " << e.FrameCount();
    } else {
      EXPECT_EQ(p.z, lastZ);
    }
    if (p.x != lastX) ++steeredFrames;
    if (towerCounts.empty() || towerCounts.back() != army->GetTowerListCount())
      towerCounts.push_back(army->GetTowerListCount());
    lastZ = p.z;
    lastX = p.x;
  }
  ASSERT_TRUE(army);
  EXPECT_EQ(towerCounts, (std::vector<int>{1, 2, 3, 2}));
  // Two frames of an axis of 6 at sensitivity 10: one unit each, the second reaching the bound.
  EXPECT_EQ(steeredFrames, 2);
  EXPECT_FLOAT_EQ(army->Object().Position().x, 2.0f);
}

}  // namespace
