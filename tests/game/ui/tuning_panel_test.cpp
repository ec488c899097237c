// The tuning panels: the step table, every add-subtract operation on its value and label, the
// toggles, the saved keys, and the panels' buttons pressed as an input script presses them.
#include <gtest/gtest.h>

#include <functional>

#include "game/combat/player_controller.h"
#include "game/combat/player_stickman_army.h"
#include "game/ui/screens_game.h"

namespace {

using game::PlayerController;
using game::PlayerStickmanArmy;
using screens_test::ScreensGame;

// Each test gets a newly built game. SetUp looks up the UI manager, the player's input and the
// army in its scene; a test then changes a value through the manager's operations or the panel
// buttons and reads it back twice, from the component that owns it and from the label that shows
// it. The three pointers refer to objects of the scene in g and own nothing. The number formatting
// is checked at the end by a plain test without the fixture.
struct Tuning : ::testing::Test {
  ScreensGame g;
  game::UIManager* ui = nullptr;
  PlayerController* input = nullptr;
  PlayerStickmanArmy* army = nullptr;
  void SetUp() override {
    ui = g.Ui();
    input = g.S().FindFirst<PlayerController>();
    army = g.S().FindFirst<PlayerStickmanArmy>();
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests use these
    // pointers without checking them again.
    ASSERT_TRUE(ui && input && army);
  }
  // Calls an operation of one argument by name, as a panel button does.
  void Call(const std::string& operation, float val) {
    // The lookup is by name, so a misspelled operation, or one without an argument, fails here.
    // The assertion leaves only this helper: the calling test goes on, with the value unchanged.
    const engine::MethodInfo* m = ui->Type().FindMethod(operation);
    ASSERT_TRUE(m && m->TakesArgument()) << operation;
    m->callWith(*ui, val);
  }
};

TEST_F(Tuning, TheStepTable) {
  // The row for 4 has to stay last, because the next loop relies on the step of 10 it leaves
  // behind.
  const std::pair<float, float> cases[] = {{0, 1}, {1, 0.1f}, {2, 0.01f}, {3, 0.001f}, {4, 10}};
  for (auto [choice, step] : cases) {
    ui->ChangeAddSubtractAmount(choice);
    EXPECT_FLOAT_EQ(ui->increaseDecreaseAmount, step) << choice;
  }
  // None of these is a choice, so the 10 must survive each call. 1.5 must not be rounded to a
  // neighbour, and 0.0001 must not count as 0, which would set the step to 1.
  for (float other : {5.0f, -1.0f, 1.5f, 0.0001f}) {
    ui->ChangeAddSubtractAmount(other);
    EXPECT_FLOAT_EQ(ui->increaseDecreaseAmount, 10) << other << " leaves the step";
  }
  // A value between two choices gives no step at all, neither the 0.01 of choice 2 nor the 0.001
  // of choice 3.
  EXPECT_FALSE(game::StepForChoice(2.5f));
}

TEST_F(Tuning, TheLabelsShowTheSceneValuesFromTheStart) {
  EXPECT_EQ(g.Text("ZSpeedText")->Text(), game::TuningText(army->longitudinalSpeed));
  EXPECT_EQ(g.Text("ADUPText")->Text(), "0.05");
  EXPECT_EQ(g.Text("ADDOWNText")->Text(), "0.01");
  EXPECT_EQ(g.Text("VerticalInputText")->Text(), "0.001");
  EXPECT_EQ(g.Text("AddStickmanDurText")->Text(), game::TuningText(army->addStickmanDuration));
  EXPECT_EQ(g.Text("ToggleWobbleBendText")->Text(), "True");
}

TEST_F(Tuning, EveryOperationStepsItsOwnValueAndShowsIt) {
  using C = const PlayerController&;
  using A = const PlayerStickmanArmy&;
  // One row ties an operation to its label and to a reader of its value. The reader takes both
  // components because some values live in the input and others in the army.
  struct Case {
    const char* operation;
    const char* label;
    std::function<float(C, A)> value;
  };
  // A row may move one value only. AddSubtractADUP moves two at once, so it is checked in a test
  // of its own.
  const Case cases[] = {
      {"AddSubtractMouseSpeedConstant", "MouseSpeedContsText", [](C c, A) { return c.MouseSpeedConstant(); }},
      {"AddSubtractZSpeed", "ZSpeedText", [](C, A a) { return a.longitudinalSpeed; }},
      {"AddSubtractHorizontalSpeed", "HorizontalSpeedText", [](C c, A) { return c.HorizontalSensitivity(); }},
      {"AddSubtractHitResponceDelay", "HitResponseDelayText", [](C, A a) { return a.hitResponseDelay; }},
      {"AddSubtractVerticalInputStep", "VerticalInputText", [](C c, A) { return c.VerticalInputStep(); }},
      {"AddSubtractTowerSlideDuration", "TowerSlideDurationText", [](C, A a) { return a.towerSlideDuration; }},
      {"AddSubtractSendBattleDelay", "SendToBattleDlyText", [](C, A a) { return a.sendToBattleDelay; }},
      {"AddSubtractSendBattleDuration", "SendToBattleDurText", [](C, A a) { return a.sendToBattleDuration; }},
      {"AddSubtractSendToAttackTowerDelay", "SendToAtkTowerDlyText", [](C, A a) { return a.sendToAttackTowerDelay; }},
      {"AddSubtractSendToAttackTowerDuration", "SendToAtkTowerDurText",
       [](C, A a) { return a.sendToAttackTowerDuration; }},
      {"AddSubtractSlideWaitDelay", "SlideWaitDelayText", [](C, A a) { return a.slideWaitDelay; }},
      {"AddSubtractSlideWaitDelayDec", "SlideWaitDelayDecText", [](C, A a) { return a.slideWaitDelayDecrement; }},
      {"AddSubtractWobbleDamping", "WobbleDampingText", [](C, A a) { return a.woobleDamping; }},
      {"AddSubtractBendDamping", "BendDampingText", [](C, A a) { return a.bendDamping; }},
      {"AddSubtractAddStickmanDuration", "AddStickmanDurText", [](C, A a) { return a.addStickmanDuration; }},
  };
  ui->ChangeAddSubtractAmount(1);  // steps of 0.1
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // Everything else stays as it is.
    std::vector<float> before;
    // Taken again for every case, since the earlier cases have already lowered their own values by
    // three.
    for (const Case& o : cases) before.push_back(o.value(*input, *army));
    Call(c.operation, -30);  // three units down: below zero for most, with no bound
    const float now = c.value(*input, *army);
    for (size_t i = 0; i < std::size(cases); ++i) {
      // c refers to an element of cases, so comparing addresses picks out exactly the row under
      // test. Its value moves by -30 × 0.1 = -3, for example from 2 to -1; all other rows must
      // match their snapshot.
      const float expected = &cases[i] == &c ? before[i] - 3 : before[i];
      EXPECT_NEAR(cases[i].value(*input, *army), expected, 1e-4) << cases[i].operation;
    }
    // The label is compared with the value read after the call, not with the computed one, so
    // float rounding cannot make the two texts differ.
    EXPECT_EQ(g.Text(c.label)->Text(), game::TuningText(now));
  }
}

TEST_F(Tuning, AFineStepLowersTheRunSpeedByThreeHundredths) {
  // A fixed start makes the label's exact text predictable: 4 - 3 × 0.01 = 3.97.
  army->longitudinalSpeed = 4;
  ui->ChangeAddSubtractAmount(2);
  ui->AddSubtractZSpeed(-3);
  EXPECT_NEAR(army->longitudinalSpeed, 3.97f, 1e-5);
  EXPECT_EQ(g.Text("ZSpeedText")->Text(), "3.97");
}

TEST_F(Tuning, BothAcceptanceDistancesMoveButOnlyTheUpperLabelFollows) {
  ui->ChangeAddSubtractAmount(0);
  // With a step of 1, the single call takes the upper distance from 0.05 to 1.05 and the lower one
  // from 0.01 to 1.01.
  ui->AddSubtractADUP(1);
  EXPECT_NEAR(input->AcceptanceDistanceUp(), 1.05f, 1e-5);
  EXPECT_NEAR(input->AcceptanceDistanceDown(), 1.01f, 1e-5);
  EXPECT_EQ(g.Text("ADUPText")->Text(), "1.05");
  EXPECT_EQ(g.Text("ADDOWNText")->Text(), "0.01") << "filled on scene start only";
}

TEST_F(Tuning, TogglingTwiceReturnsThePanelsToTheirStart) {
  const bool first = g.Screen("DebugPanel")->ActiveSelf(), second = g.Screen("DebugPanel2")->ActiveSelf();
  ui->ToggleSettingsUI();
  EXPECT_NE(g.Screen("DebugPanel")->ActiveSelf(), first);
  EXPECT_EQ(ui->toggleUI, g.Screen("DebugPanel")->ActiveSelf());
  ui->ToggleSettingsUI();
  EXPECT_EQ(g.Screen("DebugPanel")->ActiveSelf(), first);
  ui->ToggleSecondSettingsUI();
  ui->ToggleSecondSettingsUI();
  EXPECT_EQ(g.Screen("DebugPanel2")->ActiveSelf(), second);
}

TEST_F(Tuning, SavingWritesEveryKeyInItsType) {
  // Off is saved as 0, which the later read can tell from its fallback of -1 for a missing key.
  ui->ToggleWobble(false);
  EXPECT_FALSE(army->bAllowWobble);
  EXPECT_EQ(g.Text("ToggleWobbleBendText")->Text(), "False");
  // Set on the field directly, past the operation and its label, so the 6.5 found in the prefs
  // must have come from the army.
  army->longitudinalSpeed = 6.5f;
  g.Click("SettingsButton");
  g.Click("SaveTuning");
  const engine::Prefs& prefs = g.E().prefs;
  for (const char* key : game::kTuningKeys) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(prefs.HasKey(key));
    // The key is wrapped in std::string because == on two char pointers would compare addresses.
    // This is the one key stored as an integer.
    if (std::string(key) == "ToggleWobbleBend")
      EXPECT_TRUE(prefs.Ints().count(key));
    else
      EXPECT_TRUE(prefs.Floats().count(key));
  }
  EXPECT_EQ(prefs.GetInt("ToggleWobbleBend", -1), 0);
  EXPECT_FLOAT_EQ(prefs.GetFloat("ZSpeed"), 6.5f);
  EXPECT_FLOAT_EQ(prefs.GetFloat("ADUP"), input->AcceptanceDistanceUp());
  EXPECT_FLOAT_EQ(prefs.GetFloat("ADDOWN"), input->AcceptanceDistanceDown());
  EXPECT_FLOAT_EQ(prefs.GetFloat("HorizontalSpeed"), input->HorizontalSensitivity());
  EXPECT_FLOAT_EQ(prefs.GetFloat("AddStickmanDur"), army->addStickmanDuration);
  EXPECT_FLOAT_EQ(prefs.GetFloat("SlideWaitDelayDec"), army->slideWaitDelayDecrement);
}

TEST_F(Tuning, ThePanelsButtonsPressLikeAnyButton) {
  std::string reason;
  EXPECT_FALSE(engine::PressButton(g.S(), "ZSpeedUp", &reason)) << "the panel starts hidden";
  g.Click("SettingsButton");
  EXPECT_TRUE(ui->toggleUI);
  // Read before the presses: Step0_1 sets the step to 0.1, so two presses of ZSpeedUp add 0.2.
  const float speed = army->longitudinalSpeed;
  g.Click("Step0_1");
  g.Click("ZSpeedUp");
  g.Click("ZSpeedUp");
  EXPECT_NEAR(army->longitudinalSpeed, speed + 0.2f, 1e-5);
  g.Click("MoreTuning");
  EXPECT_TRUE(g.Screen("DebugPanel2")->ActiveSelf());
  g.Click("WobbleOff");
  EXPECT_FALSE(army->bAllowWobble);
  g.Click("WobbleOn");
  EXPECT_TRUE(army->bAllowWobble);
  g.Click("CloseTuning2");
  g.Click("CloseTuning");
  EXPECT_FALSE(g.Screen("DebugPanel")->ActiveSelf());
  EXPECT_FALSE(g.Screen("DebugPanel2")->ActiveSelf());

  // The panel lists its rows for the window.
  g.Click("SettingsButton");
  const auto panels = engine::CollectToolPanels(g.S());
  // Only the reopened panel may be listed, not the second one, which is hidden. The check is fatal
  // because panels[0] is read next.
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_EQ(panels[0].panel->title, "Tuning: input and run");
  // Without this flag the test would pass even if no row were called "Run speed".
  bool zspeed = false;
  for (const auto& row : panels[0].rows)
    if (row[0].text == "Run speed") {
      zspeed = true;
      ASSERT_EQ(row.size(), 4u);
      EXPECT_FALSE(row[1].button);
      EXPECT_EQ(row[1].object->Name(), "ZSpeedText");
      EXPECT_EQ(row[2].text, "-");
      EXPECT_EQ(row[3].object->Name(), "ZSpeedUp");
    }
  EXPECT_TRUE(zspeed);
}

TEST(TuningText, ShortestDecimals) {
  // 0.05f and 3.97f have no exact binary form yet must print short, whole numbers carry no decimal
  // point, and 1e-7 is written out without an exponent.
  const std::pair<float, const char*> cases[] = {{10, "10"},           {0.05f, "0.05"},    {3.97f, "3.97"},
                                                 {-0.03f, "-0.03"},    {0, "0"},           {1.5f, "1.5"},
                                                 {1e-7f, "0.0000001"}, {-12.25f, "-12.25"}};
  for (auto [v, text] : cases) EXPECT_EQ(game::TuningText(v), text);
}

}  // namespace
