// The end of a level: the coin grid and its trigger, coin pickups, the step labels, and the
// coins' multiplication and saving. Small scenes of their own on the shipped coin template.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/physics/box_collider.h"
#include "engine/ui/text3d.h"
#include "game/flow/save_manager.h"
#include "game/level/coin.h"
#include "game/level/coin_spawner.h"
#include "game/level/end_level_manager.h"
#include "game/level/prepare_end_level_check.h"
#include "support/army_scene.h"

namespace {

using game::EndLevelManager;
using game::EventManager;
using testing_support::ArmyScene;
using testing_support::json;

// Builds a spawner object whose defaults can be overridden through `fields`, so a test names only
// what it changes. The position differs on each axis, so that swapped axes would show in the
// coins' positions.
json Spawner(json fields, const std::string& name = "Spawner") {
  json c = {{"type", "CoinSpawner"},
            {"coinTemplate", "templates/coin.json"},
            {"coinsParent", "Coins"},
            {"rowSize", 4},
            {"columnSize", 3},
            {"distanceBetweenRows", 1.5},
            {"distanceBetweenColumns", 2},
            {"heightOffset", 0.5},
            {"startPosZOffset", 3}};
  // Replaces whole values, null included, which is how a test takes the template away.
  for (auto& [k, v] : fields.items()) c[k] = v;
  return {{"name", name}, {"position", {1, 2, 3}}, {"components", {c}}};
}

// An end-of-level root: the manager at child 0, the steps at child 1.
json EndArea(json steps = json::array()) {
  return {{"name", "End"},
          {"children",
           {{{"name", "Manager"}, {"components", {{{"type", "EndLevelManager"}}}}},
            {{"name", "Steps"}, {"children", steps}}}}};
}

// A null parent gives an empty list, so a loop over it simply does nothing.
std::vector<engine::SceneObject*> CoinsUnder(engine::SceneObject* parent) {
  return parent ? parent->Children() : std::vector<engine::SceneObject*>{};
}

TEST(CoinSpawner, LaysOutOneColumnAFrameNamedByRowAndColumn) {
  ArmyScene s;
  s.Load({Spawner({}), {{"name", "Coins"}}, EndArea()});
  engine::SceneObject* coins = s.Find("Coins");
  s.Frames(2);
  EXPECT_EQ(coins->ChildCount(), 0) << "nothing before the event";

  // The raise lays out the first column itself, before any frame runs; each following frame adds
  // one more.
  EventManager::SpawnEndLevelCoins();
  EXPECT_EQ(coins->ChildCount(), 5) << "the first column at once";
  s.Frames(1);
  EXPECT_EQ(coins->ChildCount(), 10);
  s.Frames(1);
  EXPECT_EQ(coins->ChildCount(), 15);
  // More frames than there are columns left, to show that the layout stops by itself.
  s.Frames(3);
  ASSERT_EQ(coins->ChildCount(), 15) << "three columns of 2 × (4 div 2) + 1";

  // A set, so that two coins with the same name would make the final count fall short of 15.
  std::set<std::string> names;
  for (engine::SceneObject* c : CoinsUnder(coins)) {
    names.insert(c->Name());
    int r = 0, col = 0;
    ASSERT_EQ(std::sscanf(c->Name().c_str(), "Coin_%d_%d", &r, &col), 2) << c->Name();
    const engine::Vec3 p = c->Position();
    // Rows run from -2 to 2 around the spawner's x of 1, so x goes from 1 - 3 = -2 to 1 + 3 = 4.
    EXPECT_NEAR(p.x, 1 + 1.5f * static_cast<float>(r), 1e-4) << c->Name();
    EXPECT_NEAR(p.y, 2 + 0.5f, 1e-4) << c->Name();
    // The start offset of 3 counts as 3 - 1 = 2, so column 0 lies at z = 3 + 0 + 2 = 5 and column
    // 2 at 3 + 4 + 2 = 9.
    EXPECT_NEAR(p.z, 3 + 2.0f * static_cast<float>(col) + (3 - 1), 1e-4) << c->Name();
    const engine::Vec3 e = c->EulerAngles();
    // An angle may come back as its negative equivalent, -90 for 270, so it is brought into the
    // positive range. A value that is below zero only by rounding is left alone.
    const float yaw = e.y < -1e-3f ? e.y + 360 : e.y;
    EXPECT_NEAR(e.x, 0, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
    EXPECT_GE(yaw, -1e-3f);
    EXPECT_LE(yaw, 270 + 1e-3f);
    EXPECT_TRUE(c->GetComponent<game::Coin>());
  }
  EXPECT_EQ(names.size(), 15u);
  // Fifteen distinct names and each of these fifteen present: the grid has no gap and no stranger.
  for (int col = 0; col < 3; ++col)
    for (int r = -2; r <= 2; ++r) EXPECT_TRUE(names.count(game::CoinName(r, col))) << r << " " << col;
  EXPECT_EQ(game::CoinName(-2, 0), "Coin_-2_0");
}

TEST(CoinSpawner, GridSizes) {
  struct Case {
    int rowSize, columnSize, coins;
  };
  // A column holds 2 × (rowSize div 2) + 1 coins. So 5 gives as many as 4, and -1 still gives one
  // because its half is 0. For -2 the half is -1, the row range from 1 to -1 is empty and no coin
  // appears. A columnSize of zero or less gives no columns.
  const Case cases[] = {{4, 3, 15}, {5, 1, 5}, {0, 2, 2}, {1, 1, 1}, {-2, 3, 0}, {-1, 2, 2}, {3, 0, 0}, {2, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rowSize " << c.rowSize << " columnSize " << c.columnSize);
    ArmyScene s;
    s.Load({Spawner({{"rowSize", c.rowSize}, {"columnSize", c.columnSize}}), {{"name", "Coins"}}, EndArea()});
    EventManager::SpawnEndLevelCoins();
    // One frame more than there are columns, enough for the whole grid. A negative columnSize is
    // taken as 0, so at least one frame runs.
    s.Frames(std::max(c.columnSize, 0) + 1);
    EXPECT_EQ(s.Find("Coins")->ChildCount(), c.coins);
  }
  // -3 / 2 is -1.5, which becomes -1 here; rounding down would give -2.
  EXPECT_EQ(game::RowHalf(-3), -1) << "div rounds toward zero";
}

TEST(CoinSpawner, InDebugItLaysOutAGridOnItsFirstFrameAndAnotherOnTheEvent) {
  ArmyScene s;
  s.Load({Spawner({{"bDebug", true}}), {{"name", "Coins"}}, EndArea()});
  s.Frames(4);
  EXPECT_EQ(s.Find("Coins")->ChildCount(), 15);
  // The debug grid does not use up the event: a second full grid joins the first, 15 + 15 = 30.
  EventManager::SpawnEndLevelCoins();
  s.Frames(4);
  EXPECT_EQ(s.Find("Coins")->ChildCount(), 30);
}

TEST(CoinSpawner, WithoutATemplateItSaysSoAndLaysOutNothing) {
  ArmyScene s;
  s.Load({Spawner({{"coinTemplate", nullptr}}), {{"name", "Coins"}}, EndArea()});
  EventManager::SpawnEndLevelCoins();
  s.Frames(2);
  EXPECT_EQ(s.Find("Coins")->ChildCount(), 0);
  EXPECT_NE(s.Warnings().find("no coinTemplate"), std::string::npos) << s.Warnings();
}

// A kinematic body that a test carries along z by its transform.
json Mover(const std::string& name, const std::string& tag, float z, float x = 0) {
  // Being kinematic and free of gravity, the body stays where SetPosition puts it, so a test can
  // move it into a trigger and out again in single jumps.
  return {{"name", name},
          {"tag", tag},
          {"layer", "PlayerStickman"},
          {"position", {x, 0.5, z}},
          {"components",
           {{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}},
            {{"type", "CapsuleCollider"}, {"isTrigger", true}, {"radius", 0.2}, {"height", 1}}}}};
}

TEST(PrepareEndLevelCheck, TheFirstColliderInLaysOutTheCoinsOnceAndTheCheckGoes) {
  ArmyScene s;
  // Row size 0 and one column make a grid of a single coin, so the number of coins is also the
  // number of times the event was raised.
  s.Load({Spawner({{"rowSize", 0}, {"columnSize", 1}}),
          {{"name", "Coins"}},
          EndArea(),
          {{"name", "Check"},
           {"position", {0, 1, 5}},
           {"components",
            {{{"type", "PrepareEndLevelCheck"}}, {{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {6, 2, 1}}}}}},
          Mover("A", "PlayerStickman", 0),
          Mover("B", "Untagged", 0, 1)});
  engine::SceneObject* check = s.Find("Check");
  s.Frames(3);
  EXPECT_EQ(s.Find("Coins")->ChildCount(), 0);
  // Both enter in the same physics step: one event.
  s.Find("A")->SetPosition({0, 0.5f, 5});
  s.Find("B")->SetPosition({1, 0.5f, 5});
  s.Frames(3);
  EXPECT_EQ(s.Find("Coins")->ChildCount(), 1) << "one grid of one coin";
  EXPECT_FALSE(check->ActiveSelf());
  EXPECT_FALSE(check->GetComponent<engine::BoxCollider>()->Enabled());
  // Leaves the check's area and enters it again, which must not lay out a second grid.
  s.Find("A")->SetPosition({0, 0.5f, 0});
  s.Frames(3);
  s.Find("A")->SetPosition({0, 0.5f, 5});
  s.Frames(3);
  EXPECT_EQ(s.Find("Coins")->ChildCount(), 1) << "once per level";
}

// Three bodies wait at z = 0, away from the coin at z = 5, and each test moves in the ones it
// needs. "Other" shares the layer of P1 and P2 but not their tag, so it tests that the tag
// decides.
struct CoinPickup : ::testing::Test {
  ArmyScene s;
  engine::SceneObject* coin = nullptr;
  void SetUp() override {
    // The end area is needed for its EndLevelManager, which holds the count that the tests read.
    s.Load({{{"template", "templates/coin.json"}, {"name", "TheCoin"}, {"position", {0, 0.5, 5}}},
            EndArea(),
            Mover("P1", "PlayerStickman", 0),
            Mover("P2", "PlayerStickman", 0, 0.3f),
            Mover("Other", "Stickman", 0, -0.3f)});
    coin = s.Find("TheCoin");
    s.Frames(3);
  }
  int Count() { return EndLevelManager::Instance->CoinCount(); }
  // Keeps the body's own x, so that bodies sent in together stay side by side. It runs no frame;
  // the caller does that, and the overlap is noticed only then.
  void Enter(const char* name) {
    engine::SceneObject* o = s.Find(name);
    o->SetPosition({o->Position().x, 0.5f, 5});
  }
};

TEST_F(CoinPickup, APlayerStickmanCollectsTheCoinOnce) {
  Enter("Other");
  s.Frames(3);
  EXPECT_EQ(Count(), 0) << "only player stickmen collect";
  EXPECT_TRUE(coin->Child(0)->ActiveSelf());

  Enter("P1");
  s.Frames(3);
  EXPECT_EQ(Count(), 1);
  EXPECT_TRUE(s.Engine().log.Contains("Coin Count Increased : 1"));
  EXPECT_FALSE(coin->Child(0)->ActiveSelf()) << "its look goes";
  EXPECT_TRUE(coin->Child(1)->ActiveSelf()) << "its pickup shows";
  EXPECT_FALSE(coin->GetComponent<engine::BoxCollider>()->Enabled());
  EXPECT_TRUE(s.Find("TheCoin")) << "the spent coin stays in the scene";

  // P2 has not touched the coin before, so the coin itself must be spent, not merely done with P1.
  Enter("P2");
  s.Frames(3);
  EXPECT_EQ(Count(), 1) << "a spent coin never counts again";
}

TEST_F(CoinPickup, TwoStickmenInOneStepCountOnce) {
  // No frame runs between the two calls, so both bodies reach the coin in the same physics step.
  Enter("P1");
  Enter("P2");
  s.Frames(3);
  EXPECT_EQ(Count(), 1);
}

// A step: child 1 holds the label on its child 0, unless `label` is false (or the holder has none).
json Step(const std::string& name, bool holder, bool label) {
  // "Block" takes index 0, so that the holder, when there is one, becomes child 1.
  json s = {{"name", name}, {"children", {{{"name", "Block"}}}}};
  if (holder) {
    json h = {{"name", "LabelHolder"}, {"children", {{{"name", "Label"}}}}};
    // Without the component the "Label" object still exists, which tests a holder whose child has
    // no text.
    if (label) h["children"][0]["components"] = {{{"type", "Text3D"}, {"text", "?"}}};
    s["children"].push_back(h);
  }
  return s;
}

TEST(EndLevelManager, LabelsTheStepsInOrderWithoutGapsOneAFrame) {
  ArmyScene s;
  // B has no holder and C has no text. They use up a turn but no number: the first frame handles A
  // and, at its end, B, the second C, the third D as "2x" and the fourth E as "3x".
  s.Load({EndArea({Step("A", true, true), Step("B", false, false), Step("C", true, false), Step("D", true, true),
                   Step("E", true, true)})},
         false);
  auto label = [&](const char* step) {
    return s.Find(step)->Child(1)->Child(0)->GetComponent<engine::Text3D>()->Text();
  };
  // The first step on the first frame, then one more at the end of every frame.
  s.Frames(1);
  EXPECT_EQ(label("A"), "1x");
  EXPECT_EQ(label("D"), "?") << "one step a frame";
  s.Frames(2);
  EXPECT_EQ(label("D"), "2x");
  EXPECT_EQ(label("E"), "?");
  s.Frames(1);
  EXPECT_EQ(label("E"), "3x");
  EXPECT_EQ(EndLevelManager::Instance->Steps(), s.Find("Steps"));
  EXPECT_EQ(game::StepLabel(12), "12x");
}

TEST(EndLevelManager, WithoutAParentItSaysTheStepsAreNotLabelled) {
  ArmyScene s;
  // The manager is a root object here, so it has no parent whose child 1 could hold the steps.
  s.Load({{{"name", "Manager"}, {"components", {{{"type", "EndLevelManager"}}}}}}, false);
  s.Frames(1);
  EXPECT_NE(s.Warnings().find("no steps to label"), std::string::npos);
}

TEST(EndLevelManager, TheFirstIsTheInstanceAndASecondRemovesItsObject) {
  ArmyScene s;
  s.Load({EndArea(), {{"name", "Second"}, {"components", {{{"type", "EndLevelManager"}}}}}}, false);
  s.Frames(1);
  ASSERT_TRUE(EndLevelManager::Instance);
  // "Manager" comes first in the scene and keeps the instance; the later one removes its own
  // object, not the first.
  EXPECT_EQ(&EndLevelManager::Instance->Object(), s.Find("Manager"));
  EXPECT_FALSE(s.Find("Second"));
}

// Calls the manager's coin methods directly, without coins or physics. The scene has a SaveManager
// because SaveCoins warns when there is none.
struct Coins : ::testing::Test {
  ArmyScene s;
  EndLevelManager* m = nullptr;
  void SetUp() override {
    s.Load({EndArea(), {{"name", "Save"}, {"components", {{{"type", "SaveManager"}}}}}}, false);
    s.Frames(1);
    m = EndLevelManager::Instance.Get();
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can use
    // `m` without a check of their own.
    ASSERT_TRUE(m);
  }
  // The bonus joins the count before any multiplication, so it is multiplied along with the
  // collected coins.
  void Collect(int coins, int steps, int crownBonus) {
    for (int i = 0; i < coins; ++i) m->IncreaseCoinCount();
    for (int i = 0; i < steps; ++i) m->IncreaseCoinMultiplier();
    if (crownBonus) m->IncreaseCoinCount(crownBonus);
  }
};

TEST_F(Coins, CountMultiplyAndSave) {
  EXPECT_EQ(m->CoinCount(), 0);
  EXPECT_EQ(m->CoinMultiplier(), 1);
  EXPECT_EQ(m->GetTotalCoins(), 0) << "before any save";
  Collect(12, 3, 20);
  EXPECT_EQ(m->CoinCount(), 32);
  // Starts at 1 and grows by one a step, so three steps make 4.
  EXPECT_EQ(m->CoinMultiplier(), 4);
  EXPECT_TRUE(s.Engine().log.Contains("Coin Count Increased : 12"));
  EXPECT_TRUE(s.Engine().log.Contains("Coin Count Increased by 20 to 32"));
  EXPECT_TRUE(s.Engine().log.Contains("Coin Multiplier Increased : 4"));
  // Multiplies by the steps climbed, one less than the multiplier: (12 + 20) × 3 = 96. The product
  // also replaces the count.
  EXPECT_EQ(m->MultiplyCoins(), 96);
  EXPECT_EQ(m->CoinCount(), 96);

  m->SaveCoins();
  EXPECT_EQ(s.Engine().prefs.GetInt("Coins", -1), 96) << "with no total yet, the level's coins as they are";
  // Saving starts the count and the multiplier afresh, so the same coins are not added to the
  // total again.
  EXPECT_EQ(m->CoinCount(), 0);
  EXPECT_EQ(m->CoinMultiplier(), 1);
  EXPECT_EQ(m->GetTotalCoins(), 96);

  // With a total already stored, the level's coins are added to it: 100 + 96 = 196.
  s.Engine().prefs.SetInt("Coins", 100);
  Collect(12, 3, 20);
  m->MultiplyCoins();
  m->SaveCoins();
  EXPECT_EQ(s.Engine().prefs.GetInt("Coins", -1), 196);
}

TEST_F(Coins, NoStepClimbedMakesTheLevelWorthNothing) {
  s.Engine().prefs.SetInt("Coins", 50);
  Collect(9, 0, 10);
  // The multiplier is still 1, so the factor is 0 and the bonus is lost with the rest: (9 + 10) ×
  // 0 = 0. The stored 50 stays as it was.
  EXPECT_EQ(m->MultiplyCoins(), 0);
  m->SaveCoins();
  EXPECT_EQ(s.Engine().prefs.GetInt("Coins", -1), 50);
}

TEST_F(Coins, HugeCountsStayWithinAnInt) {
  // The true product, 6,000,000,000, does not fit an int, so the result stops at the largest int
  // instead of wrapping round.
  EXPECT_EQ(game::MultipliedCoins(2'000'000'000, 3), std::numeric_limits<int>::max());
  EXPECT_EQ(game::AddCoins(std::numeric_limits<int>::max(), 5), std::numeric_limits<int>::max());
  s.Engine().prefs.SetInt("Coins", std::numeric_limits<int>::max() - 1);
  // MultiplyCoins is left out on purpose of this path: with no step climbed it would turn the 10
  // into 0, and the sum would not reach the limit.
  m->IncreaseCoinCount(10);
  m->SaveCoins();
  EXPECT_EQ(s.Engine().prefs.GetInt("Coins", 0), std::numeric_limits<int>::max());
}

TEST(EndLevelManager, WithoutASaveManagerTheCoinsAreStillSaved) {
  ArmyScene s;
  s.Load({EndArea()}, false);
  s.Frames(1);
  EndLevelManager::Instance->IncreaseCoinCount(7);
  EndLevelManager::Instance->SaveCoins();
  // The total is written all the same; the missing manager shows only in the warning.
  EXPECT_EQ(s.Engine().prefs.GetInt("Coins", -1), 7);
  EXPECT_NE(s.Warnings().find("no SaveManager"), std::string::npos);
}

}  // namespace
