// The level rules on the fixture levels of tests/data/levels_broken: a good level and one broken
// level per rule, each built from the good one by one change. The loader takes every one of them;
// the rules refuse each broken level with the one problem it was broken for, naming the file to
// change, the object and the field.
#include "game/rules/level_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/register.h"

namespace {

// A build without the game's PlayerCheck type gets a stand-in of that name, so that the fixtures
// hold a PlayerCheck either way and the rule that asks for one is tested.
class PlayerCheck : public engine::Component {
  // Needs the same name as the game's own type, because the registry is asked for "PlayerCheck" by
  // name. The unnamed namespace keeps the two classes apart if the build has both.
  STICKSTACK_COMPONENT(PlayerCheck)
 public:
  // Reflects no fields: the no_player_check row is about the component being absent from the
  // level, not about a value on it.
  static void Reflect(engine::TypeBuilder<PlayerCheck>&) {}
};

struct Expected {
  const char* scene;   // scenes/NAME.json
  // A problem that comes in with a template names the template's file, since that is the file to
  // change.
  const char* file;    // the file the problem names: the scene when empty
  // Compared for equality, so an empty path is itself an expectation: the problem belongs to the
  // level as a whole, such as a missing army.
  const char* object;  // "/"-path
  // A bare name ("layer", "tag", "children") is a property of the object itself; "Type.field" is a
  // field of one of its components.
  const char* field;
  const char* message;  // a part of the message
};

// The row count is used twice below, for the number of scenes and for the number of problems in
// the whole build, so a new row needs its own scene file and a new scene file its own row. Two
// rows may share a message, as no_finish and inactive_finish do: their problems still differ by
// the scene file they name. The numbers in a message come from its fixture: in ground_slots, 3 per
// circle x 2 circles give 6 slots for 7 starting stickmen.
const Expected kBroken[] = {
    {"no_player_army", "", "", "", "the level has no PlayerStickmanArmy"},
    {"second_player_army", "", "SecondArmy", "", "a second PlayerStickmanArmy (the first is \"PlayerArmy\")"},
    {"no_finish", "", "", "", "no active object named \"Finish\""},
    {"inactive_finish", "", "", "", "no active object named \"Finish\""},
    {"no_level_end", "", "", "", "no active object named \"LevelEnd\""},
    {"level_end_without_coins_child", "", "LevelEnd", "children",
     "\"LevelEnd\" has 2 children: the win screen counts the level's coins under its child 2"},
    {"coins_elsewhere", "", "LevelEnd/CoinSpawner", "CoinSpawner.coinsParent",
     "the coins go under \"LevelEnd/Steps\", but the win screen counts them under \"LevelEnd/Coins\""},
    {"end_level_manager_apart", "templates/level_end_manager_apart.json", "LevelEnd/Managers/EndLevelManager", "",
     "is child 1 of its parent, and \"LevelEnd/Managers\" has no child 1"},
    {"end_step_layer", "templates/level_end_step_layer.json", "LevelEnd/Steps/Step_1/Block", "layer",
     "a collider of the end staircase on layer \"StepObstacle\""},
    {"no_save_manager", "", "", "", "the level has no SaveManager on an active object"},
    {"no_sdk_manager", "", "", "", "the level has no SDKManager on an active object"},
    {"no_end_level_manager", "", "", "", "the level has no EndLevelManager on an active object"},
    {"no_prepare_end_level_check", "", "", "", "the level has no PrepareEndLevelCheck on an active object"},
    {"no_player_check", "", "", "", "the level has no PlayerCheck on an active object"},
    {"prepare_end_level_check_solid", "", "LevelEnd/PrepareEndLevelCheck", "BoxCollider.isTrigger",
     "PrepareEndLevelCheck works by the trigger on its own object"},
    {"ground_slots", "", "PlayerArmy", "PlayerStickmanArmy.startGroundAmount",
     "7 starting ground stickmen do not fit the 6 ground slots (groundPositionAmountInCircle 3 x "
     "groundPositionCircleAmount 2)"},
    {"no_stickman_template", "", "PlayerArmy", "PlayerStickmanArmy.stickmanTemplate",
     "not set: the army spawns its 7 starting stickmen from it"},
    {"tower_box_layer", "templates/army_tower_layer.json", "PlayerArmy/TowerCollider", "layer",
     "the player army's tower box is on layer \"EnemyTowerCollider\""},
    {"tower_box_solid", "", "PlayerArmy/TowerCollider", "BoxCollider.isTrigger", "the tower box must be a trigger"},
    {"no_tower_box", "templates/army_no_tower_box.json", "PlayerArmy", "children", "no TowerCollision on the army"},
    {"enemy_state_missing", "", "Enemy", "EnemyStickmanArmy.basicState",
     "not set, but combatPreference Basic takes this state"},
    {"enemy_state_shared", "", "Enemy2", "EnemyStickmanArmy.basicState",
     "names the state object on \"Enemy/States\", which serves \"Enemy\" already"},
    {"enemy_tag", "", "Enemy", "tag", "an enemy army tagged \"Untagged\""},
    {"loose_stickman_tag", "", "Loose", "tag", "a loose stickman tagged \"Untagged\""},
    {"stickman_no_ragdoll", "templates/stickman_no_ragdoll.json", "Stickman/Body/Rig", "children",
     "\"Stickman/Body/Rig\" has 1 child: the ragdoll controller of a stickman stands at child path 0, 1, 1"},
    {"stickman_head_without_rigidbody", "templates/stickman_head_without_rigidbody.json", "Stickman", "Stickman.head",
     "names \"Stickman/Body/Rig/Head\", which has no Rigidbody"},
    {"stickman_no_weapon", "templates/stickman_no_weapon.json", "Stickman", "Stickman.weapon", "not set"},
    {"stickman_capsule_solid", "templates/stickman_capsule_solid.json", "Stickman", "CapsuleCollider.isTrigger",
     "the stickman's capsule must be a trigger"},
    {"stickman_obstacle_layer", "templates/stickman_obstacle_layer.json", "Stickman", "layer",
     "a stickman on layer \"Obstacle\", which the contacts take for something else"},
    {"door_without_part", "", "Door", "Obstacle.obstacleType",
     "a Door moves child 2 of its root's last active child, and that child, \"Door/Frame\", has 2 children"},
    {"moving_part_without_collision", "", "RotatingThing/Base/Arm", "components",
     "the moving part of the Rotating_Thing \"RotatingThing\" carries no ObstacleCollision"},
    {"moving_part_layer", "", "Door/Frame/Panel", "layer",
     "the moving part of the Door \"Door\" is on layer \"Default\": stickmen fall only to parts on \"Obstacle\""},
    {"cylinders_inactive", "", "CylinderMoving", "Obstacle.obstacleType",
     "moves the active children of its root's last child, and \"CylinderMoving/Cylinders\" has none"},
    {"blend_cube_without_shape", "", "BlendCube/Mesh", "SkinnedMeshRenderer.blendShapes",
     "a Blend_Cube swells its mesh by blend shape 0, and this mesh has no blend shape"},
};

class LevelRules : public ::testing::Test {
 protected:
  // engine_ and scratch_ are built before this body runs, but no level is read until a test calls
  // a check, so registering the types here is early enough.
  LevelRules() : engine_(Options()), scratch_(engine_, "check", -1) {
    game::RegisterAll();
    if (!engine::ComponentRegistry::Get().Find("PlayerCheck")) engine::Register<PlayerCheck>();
  }
  // Static because the constructor calls it to build engine_, when no member exists yet.
  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    // The macro has to expand to a string literal: the two parts are joined at compile time.
    o.contentDir = STICKSTACK_TEST_DATA_DIR "/levels_broken";
    o.echoLog = false;
    return o;
  }
  // Takes the bare scene name, without folder or extension: "Good" becomes "scenes/Good.json". An
  // empty list means that the rules found nothing to refuse.
  std::vector<engine::ContentError> Check(const std::string& scene) {
    return game::CheckLevel(engine_.content, scratch_, "scenes/" + scene + ".json");
  }

  // Declared before scratch_, which is built on it: members are built in this order and destroyed
  // in reverse, so the scene goes before its engine.
  engine::Engine engine_;
  engine::Scene scratch_;
};

TEST_F(LevelRules, TheLoaderTakesEveryFixtureAndTheGoodLevelPassesTheRules) {
  // ADD_FAILURE lets the test go on, so one run lists every content error instead of stopping at
  // the first.
  for (auto& e : engine_.content.CheckAll(scratch_)) ADD_FAILURE() << e.ToString();
  // The good level has to be free of problems, or every level derived from it would show that
  // problem next to its own.
  for (auto& e : Check("Good")) ADD_FAILURE() << e.ToString();
  // The logo, the loading scene, the good level, a second level on one broken template, and a
  // row of the table for every other.
  EXPECT_EQ(engine_.content.SceneCount(), 4 + static_cast<int>(std::size(kBroken)));
}

TEST_F(LevelRules, EachBrokenLevelIsRefusedWithTheProblemItWasBrokenFor) {
  for (const Expected& x : kBroken) {
    // Adds the scene's name to any failure below, as the checks in the loop do not say which row
    // they belong to.
    SCOPED_TRACE(x.scene);
    const auto problems = Check(x.scene);
    // Exactly one: none means that the rule missed its fixture, two that the fixture breaks more
    // than it should. It has to be an ASSERT, since front() on an empty list is undefined; the
    // price is that a wrong count ends the test and leaves the later rows unchecked. The lambda
    // runs only on failure and lists what was found.
    ASSERT_EQ(problems.size(), 1u) << [&] {
      std::string all;
      for (auto& e : problems) all += e.ToString() + "\n";
      return all;
    }();
    const engine::ContentError& e = problems.front();
    // *x.file is the first character, zero for an empty string. The row no_finish therefore
    // expects "scenes/no_finish.json", while end_step_layer expects the template it names.
    EXPECT_EQ(e.file, *x.file ? std::string(x.file) : "scenes/" + std::string(x.scene) + ".json");
    EXPECT_EQ(e.object, x.object);
    EXPECT_EQ(e.field, x.field);
    // Only a part has to match, so a row can leave out the rest of the sentence.
    EXPECT_NE(e.message.find(x.message), std::string::npos) << e.message;
  }
}

TEST_F(LevelRules, EveryLevelOfTheBuildIsCheckedAndEachProblemSaidOnce) {
  // stickman_no_weapon_too is a second level on the same broken stickman template.
  ASSERT_EQ(Check("stickman_no_weapon_too"), Check("stickman_no_weapon"));
  // Goes through all scenes of the content folder, the good level included, which adds nothing to
  // the list.
  const auto all = game::CheckLevels(engine_.content, scratch_);
  // There is one more broken scene than there are rows, the second level on the weaponless
  // stickman. Its problem equals the first one's, so without merging equal problems the total
  // would be one higher.
  EXPECT_EQ(all.size(), std::size(kBroken));
  for (const Expected& x : kBroken) {
    // The count alone would also hold if one problem were lost and a foreign one had come in, so
    // each row's problem is looked up in the list too.
    const auto problems = Check(x.scene);
    // The empty() test comes first to keep front() from being called on an empty list.
    EXPECT_TRUE(!problems.empty() && std::find(all.begin(), all.end(), problems.front()) != all.end()) << x.scene;
  }
}

TEST_F(LevelRules, ALevelTheLoaderRefusesIsLeftToTheLoader) {
  // This file lies outside the fixture's content folder, hence the full path and the direct call:
  // Check would put "scenes/" in front of it.
  const std::string file = std::string(STICKSTACK_TEST_DATA_DIR) + "/scenes/broken.json";
  // An empty list from CheckLevel is therefore no proof that a level is good; the loader's own
  // check has to be asked as well, as the first test does with CheckAll.
  EXPECT_TRUE(game::CheckLevel(engine_.content, scratch_, file).empty());
}

}  // namespace
