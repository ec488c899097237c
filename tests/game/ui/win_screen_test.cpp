// The win screen's results and pop-in chain, and the coin counter: its sprites, the save, the
// count-up and the next level.
#include <gtest/gtest.h>

#include "game/combat/player_stickman_army.h"
#include "game/ui/screens_game.h"

namespace {

using screens_test::ScreensGame;

// A level run to its win: `coins` picked up, `steps` climbed, a crown bonus, then the win event.
void Win(ScreensGame& g, int coins, int steps, int crownBonus = 0) {
  // The order matters: the win event multiplies the coins on the spot, so everything collected has
  // to be counted before it. With 12 coins, 3 steps and a bonus of 20 the result is (12 + 20) × 3
  // = 96.
  g.Click("StartButton");
  for (int i = 0; i < coins; ++i) g.End()->IncreaseCoinCount();
  for (int i = 0; i < steps; ++i) g.End()->IncreaseCoinMultiplier();
  if (crownBonus) g.End()->IncreaseCoinCount(crownBonus);
  game::EventManager::OnWinEvent();
}

TEST(WinScreen, FillsInTheResultsAndMultipliesTheCoinsOnce) {
  ScreensGame g({{"Coins", 100}});
  Win(g, 12, 3, 20);
  EXPECT_FALSE(g.Screen("PlayCanvas")->ActiveSelf());
  EXPECT_TRUE(g.Screen("WinCanvas")->ActiveSelf());
  EXPECT_TRUE(g.Screen("WinLoseBackground")->ActiveSelf());
  EXPECT_EQ(g.Text("CoinCount")->Text(), "32") << "before the multiplication";
  EXPECT_EQ(g.Text("CoinResult")->Text(), "96");
  EXPECT_EQ(g.End()->CoinCount(), 96);
  EXPECT_EQ(g.Text("TotalCoin")->Text(), "100") << "the saved total, before this level's coins";
  EXPECT_EQ(g.Text("TotalMultiplierText")->Text(), "X3");
  const auto* army = g.S().FindFirst<game::PlayerStickmanArmy>();
  ASSERT_TRUE(army && army->crownParent);
  // The expected number is read from the crown objects themselves; the bonus of 20 passed to Win
  // is an amount of coins, not of crowns.
  EXPECT_EQ(g.Text("TotalCrown")->Text(), std::to_string(army->crownParent->ChildCount()));
  EXPECT_EQ(g.Text("CoinCalculation")->Text(), "COINS x STEPS CLIMBED") << "left as the scene has it";
}

TEST(WinScreen, WithoutAStepClimbedTheLevelShowsXZeroAndAddsNothing) {
  ScreensGame g({{"Coins", 50}});
  Win(g, 9, 0);
  EXPECT_EQ(g.Text("TotalMultiplierText")->Text(), "X0");
  EXPECT_EQ(g.Text("CoinResult")->Text(), "0");
  // Long enough for the whole pop-in chain, which ends with the next button at full size by 3.15
  // s.
  g.Seconds(3.2f);
  g.Click("NextButton");
  g.Seconds(1.0f);
  // 9 coins × 0 steps add nothing, so the saved 50 stays as it was.
  EXPECT_EQ(g.E().prefs.GetInt("Coins", -1), 50);
  EXPECT_EQ(g.Text("TotalCoin")->Text(), "50");
}

TEST(WinScreen, FivePopInsRunOneAfterAnother) {
  ScreensGame g;
  Win(g, 3, 1);
  // The bar is the one stage that fades in, so its alpha is sampled where the others are sampled
  // by scale.
  engine::Image* bar = g.Screen("TotalBar")->GetComponent<engine::Image>();
  struct Sample {
    float at;                                        // seconds since the win
    float panel, multiplier, barAlpha, total, next;  // -1: between 0 and 1, exclusive
  };
  // A column leaves 0 only once the column to its left has reached 1. The bar has two samples in
  // progress, at 1.1 s and 1.5 s.
  const Sample samples[] = {
      {0.0f, 0, 0, 0, 0, 0},  {0.25f, -1, 0, 0, 0, 0}, {0.6f, 1, -1, 0, 0, 0}, {1.1f, 1, 1, -1, 0, 0},
      {1.5f, 1, 1, -1, 0, 0}, {2.15f, 1, 1, 1, -1, 0}, {2.7f, 1, 1, 1, 1, -1}, {3.15f, 1, 1, 1, 1, 1},
  };
  float now = 0;
  for (const Sample& s : samples) {
    // Time advances by the difference from the previous row, so the rows must stay in ascending
    // order.
    g.Seconds(s.at - now);
    now = s.at;
    SCOPED_TRACE(testing::Message() << "at " << s.at << " s");
    auto expect = [](float v, float want, const char* what) {
      if (want < 0) {
        EXPECT_GT(v, 0) << what;
        EXPECT_LT(v, 1) << what;
      } else {
        EXPECT_NEAR(v, want, 1e-4) << what;
      }
    };
    expect(g.ScaleOf("CoinNCrownPanel"), s.panel, "results panel");
    expect(g.ScaleOf("MultiplierImage"), s.multiplier, "multiplier");
    expect(bar->color.w, s.barAlpha, "bar");
    expect(g.ScaleOf("TotalPanel"), s.total, "total panel");
    expect(g.ScaleOf("NextButton"), s.next, "next button");
  }
  EXPECT_EQ(bar->color, engine::Vec4(1, 1, 1, 1)) << "the bar ends white and opaque";
}

TEST(CoinCounter, SpriteCounts) {
  struct Case {
    int coins, grid, sprites;
  };
  // The count is the whole part of coins / grid, times 10, plus 5: 96 over 15 gives 6 and so 65,
  // 14 over 15 gives 0 and so 5. An empty grid or a negative amount also gives 5, and the last row
  // must stop at the cap, since its plain result would not fit in an int.
  const Case cases[] = {{96, 15, 65},
                        {0, 15, 5},
                        {96, 0, 5},
                        {14, 15, 5},
                        {15, 15, 15},
                        {-30, 15, 5},
                        {2'000'000'000, 1, game::kMaxCoinSprites}};
  for (const Case& c : cases)
    EXPECT_EQ(game::CoinSpriteCount(c.coins, c.grid), c.sprites) << c.coins << " over " << c.grid;
}

TEST(CoinCounter, TheShowerSavesCountsUpAndLoadsTheNextLevel) {
  ScreensGame g({{"Coins", 100}});
  game::EventManager::SpawnEndLevelCoins();  // the grid of 15 under LevelEnd's child 2
  g.Frames(4);
  // Fatal, because this 15 is the divisor behind the 65 sprites expected below.
  ASSERT_EQ(g.Find("LevelEnd")->Child(2)->ChildCount(), 15);
  Win(g, 12, 3, 20);
  g.Seconds(3.2f);

  g.Click("NextButton");
  EXPECT_EQ(g.Screen("NextButton")->GetComponent<engine::Button>()->State(), engine::ButtonState::Disabled)
      << "pressed once, it greys out";
  g.Ui()->InitNextLevelProcess();  // and a second call does nothing
  engine::SceneObject* spawn = g.Screen("CoinSpriteSpawn");
  EXPECT_EQ(g.Ui()->CoinSpriteCount(), 65) << "96 coins over 15: 6 × 10 + 5";
  EXPECT_EQ(spawn->ChildCount(), 65);
  for (engine::SceneObject* sprite : spawn->Children()) EXPECT_EQ(sprite->LocalScale().x, 0);

  // Times from here on add up from the click: 0.3 s, 0.45 s, 0.7 s, 0.8 s, 1 s and 1.9 s.
  g.Seconds(0.3f);
  EXPECT_EQ(g.E().prefs.GetInt("Coins", -1), 100) << "nothing saved before sprite 1 ends its outward flight";
  g.Seconds(0.15f);
  EXPECT_EQ(g.E().prefs.GetInt("Coins", -1), 196) << "saved once";
  // Once the 96 coins are in the save, the level's own count is back at 0 and its multiplier at 1.
  EXPECT_EQ(g.End()->CoinCount(), 0);
  EXPECT_EQ(g.End()->CoinMultiplier(), 1);
  g.Seconds(0.25f);
  const int shown = std::stoi(g.Text("TotalCoin")->Text());
  EXPECT_GT(shown, 100) << "counting up";
  EXPECT_LT(shown, 196);

  g.Seconds(0.1f);  // 0.8 s: every sprite is home
  EXPECT_EQ(g.Ui()->ArrivedCoinSprites(), 65);
  for (engine::SceneObject* sprite : spawn->Children()) EXPECT_FALSE(sprite->ActiveSelf());
  g.Seconds(0.2f);
  EXPECT_EQ(g.Text("TotalCoin")->Text(), "196");
  // The count-up is complete a second after the click, while the old level is still loaded.
  EXPECT_EQ(g.S().BuildIndex(), 2);

  g.Seconds(0.9f);  // one second after the last sprite arrived
  EXPECT_EQ(g.S().BuildIndex(), 3) << "the next level";
  EXPECT_EQ(g.E().prefs.GetInt("LevelToLoad", -1), 1);
  EXPECT_EQ(g.E().prefs.GetInt("Coins", -1), 196);
  EXPECT_EQ(g.E().analytics.Events().back().status, engine::ProgressionStatus::Start);
}

TEST(CoinCounter, SpritesFlyOutThenHomeToTheTotalsCoin) {
  ScreensGame g;
  // One coin is enough, since the sprite count never drops below 5.
  Win(g, 1, 1);
  g.Seconds(3.2f);
  g.Click("NextButton");
  engine::SceneObject* spawn = g.Screen("CoinSpriteSpawn");
  // Copied before the flight, as the centre from which the burst is measured.
  const engine::Vec3 from = spawn->Position();
  const engine::Vec3 home = g.Screen("TotalCoinIcon")->Position();
  g.Seconds(0.35f);
  // Keeping the largest distance lets the one upper bound below hold for every sprite.
  float farthest = 0;
  for (engine::SceneObject* sprite : spawn->Children())
    farthest = std::max(farthest, glm::length(sprite->Position() - from));
  EXPECT_GT(farthest, 1) << "burst out";
  EXPECT_LE(farthest, 250.5f) << "within the burst radius";
  g.Seconds(0.4f);
  // The loop cannot pass by being empty: the burst check above already needed at least one sprite.
  for (engine::SceneObject* sprite : spawn->Children()) EXPECT_LT(glm::length(sprite->Position() - home), 0.5f);
}

}  // namespace
