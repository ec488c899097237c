// The win sequence and its timings (the crowns rise and spin for 1.5 s, vanish in 0.01 s where the
// crown effect bursts, and the win event follows a second of real time later), the crown bonus in
// the level's coins, the end steps raising the multiplier, and a level that ends only once.
#include <gtest/gtest.h>

#include "fight_scene.h"
#include "game/army/army_level_coins.h"

namespace {

using fight_test::FightScene;
using fight_test::Finish;
using fight_test::LevelCoins;
using fight_test::Listed;
using fight_test::On;
using fight_test::Player;
using game::EndLevelManager;
using testing_support::json;

// Counts the win and lose events.
struct TestOutcomes : engine::Component {
  STICKSTACK_COMPONENT(TestOutcomes)
  int wins = 0, losses = 0;
  double wonAt = -1;
  void OnEnable() override {
    game::EventManager::OnWin.Subscribe(this, &TestOutcomes::Won);
    game::EventManager::OnLose.Subscribe(this, &TestOutcomes::Lost);
  }
  void OnDisable() override {
    game::EventManager::OnWin.Unsubscribe(this, &TestOutcomes::Won);
    game::EventManager::OnLose.Unsubscribe(this, &TestOutcomes::Lost);
  }
  void Won() {
    ++wins;
    wonAt = engine::GetTime().unscaledTime;
  }
  void Lost() { ++losses; }
};

// A player army that reaches the finish 1 unit ahead in its first frames, with the level's coins.
struct Winning {
  FightScene f{{Player({{"startTowerAmount", 3}, {"startGroundAmount", 2}, {"longitudinalSpeed", 30}}), Finish(1),
                LevelCoins()}};
  game::PlayerStickmanArmy* army = f.Player();
  TestOutcomes* outcomes = f.s.Find("Stickmen")->AddComponent<TestOutcomes>();
  engine::SceneObject* holder = army->crownParent.Get();
  engine::SceneObject* effect = army->crownParticleParent.Get();

  // Runs until the army has stopped at the finish.
  void RunToTheFinish() {
    army->StartMoving();
    ASSERT_TRUE(f.Until([&] { return !army->bCanMove; }, 1));
  }
};

TEST(PlayerArmyWin, TheCrownsRiseSpinningVanishIntoTheEffectAndTheWinFollowsASecondLater) {
  Winning w;
  ASSERT_TRUE(w.effect);
  EXPECT_FALSE(w.effect->ActiveSelf());
  w.army->AddCrown();  // two crowns on the holder
  w.RunToTheFinish();
  const double start = w.f.Now();
  EXPECT_EQ(w.holder->Parent(), nullptr) << "off the head at once";
  const engine::Vec3 from = w.holder->Position();
  const engine::Quat turned = w.holder->Rotation();
  EXPECT_EQ(w.outcomes->wins, 0);

  w.f.s.Seconds(0.75f);
  EXPECT_GT(w.holder->Position().y, from.y + 1.5f) << "the default easing is ahead of linear half way";
  EXPECT_LT(w.holder->Position().y, from.y + 3);
  EXPECT_GT(engine::AngleBetween(w.holder->Rotation(), turned), 1.0f);
  EXPECT_FALSE(w.effect->ActiveSelf());
  EXPECT_TRUE(w.army->bIsAlive);

  ASSERT_TRUE(w.f.Until([&] { return w.effect->ActiveSelf(); }, 1));
  EXPECT_NEAR(w.f.Now() - start, 1.5, 0.02);
  EXPECT_NEAR(glm::distance(w.holder->Position(), from + engine::Vec3(0, 3, 0)), 0, 1e-3f);
  EXPECT_EQ(w.effect->Parent(), nullptr);
  EXPECT_NEAR(glm::distance(w.effect->Position(), w.holder->Position()), 0, 1e-4f);
  w.f.s.Frames(2);
  EXPECT_EQ(w.holder->LocalScale(), engine::Vec3(0, 0, 0));
  EXPECT_TRUE(w.holder->ActiveSelf());

  ASSERT_TRUE(w.f.Until([&] { return w.outcomes->wins > 0; }, 2));
  EXPECT_NEAR(w.f.Now() - start, 1.5 + 0.01 + 1, 0.04);
  EXPECT_FALSE(w.holder->ActiveSelf());
  EXPECT_EQ(EndLevelManager::Instance->CoinCount(), 20) << "two crowns at 10 coins";
  EXPECT_EQ(w.f.Logged("Coin Count Increased by 20 to 20"), 1);
  w.f.s.Seconds(2);
  EXPECT_EQ(w.outcomes->wins, 1);
  EXPECT_EQ(w.outcomes->losses, 0);
}

TEST(PlayerArmyWin, TheSecondBeforeTheWinIsCountedInRealTime) {
  Winning w;
  w.RunToTheFinish();
  // At half speed the rise takes 3 real seconds; the second after it stays one.
  engine::GetTime().timeScale = 0.5f;
  const double start = engine::GetTime().unscaledTime;
  ASSERT_TRUE(w.f.Until([&] { return w.outcomes->wins > 0; }, 3));
  engine::GetTime().timeScale = 1;
  EXPECT_NEAR(w.outcomes->wonAt - start, 3 + 0.02 + 1, 0.05);
}

TEST(PlayerArmyWin, EachCrownOnTheHolderAtTheWinEarnsItsCoins) {
  struct Case {
    int crowns;
    int bonus;
  } cases[] = {{1, 10}, {3, 30}};
  for (const Case& c : cases) {
    Winning w;
    for (int i = 1; i < c.crowns; ++i) w.army->AddCrown();
    w.f.s.Frames(1);                                 // the manager starts its count on its first frame
    EndLevelManager::Instance->IncreaseCoinCount();  // a coin picked up on the way
    w.RunToTheFinish();
    ASSERT_TRUE(w.f.Until([&] { return w.outcomes->wins > 0; }, 3));
    EXPECT_EQ(EndLevelManager::Instance->CoinCount(), 1 + c.bonus) << c.crowns;
  }
}

TEST(PlayerArmyWin, TheLevelEndsOnceWhateverHappensDuringTheWinSequence) {
  Winning w;
  w.army->bIsPlayingEndLevel = true;
  w.RunToTheFinish();
  // The last stickmen fall on the steps while the crowns are rising: no second sequence, no loss,
  // and the crowns stay off the tower.
  for (auto* list : {&w.army->stickmanOnGround, &w.army->stickmanOnTower})
    for (game::Stickman* st : Listed(*list)) st->Hit();
  w.f.s.Frames(2);
  EXPECT_EQ(w.holder->Parent(), nullptr);
  ASSERT_TRUE(w.f.Until([&] { return w.outcomes->wins > 0; }, 3));
  w.f.s.Seconds(3);
  EXPECT_EQ(w.outcomes->wins, 1);
  EXPECT_EQ(w.outcomes->losses, 0);
  EXPECT_EQ(EndLevelManager::Instance->CoinCount(), 10);

  // And an army that has lost never starts the win.
  FightScene lost({Player({{"startTowerAmount", 1}}), LevelCoins()});
  auto* army = lost.Player();
  auto* outcomes = lost.s.Find("Stickmen")->AddComponent<TestOutcomes>();
  On(army->stickmanOnTower, 0)->Hit();
  lost.s.Frames(2);
  EXPECT_EQ(outcomes->losses, 1);
  army->bIsPlayingEndLevel = true;
  army->Invoke("CheckLoseCondition", 0);
  lost.s.Seconds(3);
  EXPECT_EQ(outcomes->wins, 0);
  EXPECT_NE(army->crownParent->Parent(), nullptr) << "the holder stays where the loss left it";
}

TEST(PlayerArmyWin, EachEndStepTheTowerClimbsRaisesTheMultiplier) {
  for (bool playingEndLevel : {true, false}) {
    FightScene f({Player({{"startTowerAmount", 3}, {"hitResponseDelay", 0.1f}}), LevelCoins()});
    auto* army = f.Player();
    f.s.Frames(1);
    ASSERT_EQ(game::ArmyLevelCoins::Live(), EndLevelManager::Instance.Get());
    army->bIsPlayingEndLevel = playingEndLevel;
    // What the tower collider does at a step: the foot is struck and the response starts.
    army->bStepObstacleAhead = true;
    army->aheadStepHeight = 0.5f;
    On(army->stickmanOnTower, 0)->Hit();
    army->StartHitResponse(army->hitResponseDelay);
    f.s.Seconds(0.2f);
    EXPECT_EQ(f.Logged("Hit!!!!!"), 1) << playingEndLevel;
    EXPECT_EQ(EndLevelManager::Instance->CoinMultiplier(), playingEndLevel ? 2 : 1) << playingEndLevel;
    EXPECT_EQ(f.Logged("Coin Multiplier Increased : 2"), playingEndLevel ? 1 : 0) << playingEndLevel;
  }
}

TEST(PlayerArmyWin, WithoutLevelCoinsTheArmyStillWinsAndSaysWhy) {
  FightScene f({Player({{"startTowerAmount", 2}, {"longitudinalSpeed", 30}}), Finish(1)});
  auto* army = f.Player();
  auto* outcomes = f.s.Find("Stickmen")->AddComponent<TestOutcomes>();
  EXPECT_EQ(game::ArmyLevelCoins::Live(), nullptr);
  army->StartMoving();
  ASSERT_TRUE(f.Until([&] { return outcomes->wins > 0; }, 4));
  EXPECT_NE(f.s.Warnings().find("no EndLevelManager; the crowns earn no coins"), std::string::npos);
}

}  // namespace
