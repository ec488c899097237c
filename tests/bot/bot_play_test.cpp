// The bot plays a small level of its own (tests/data/bot/pillars.json: three rows of pillars that
// leave gaps only a tower fits through, and a gate whose lintel a tall tower meets), through the
// session's input queue as the window's mouse would: playing to win it wins, playing to lose it
// loses, and what it recorded replays to the same state.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "bot/bot.h"
#include "bot/bot_run.h"
#include "runner/session.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempDir;

const std::string kLevel = std::string(STICKSTACK_TEST_DATA_DIR) + "/bot/pillars.json";

runner::Options Options(const TempDir& dir) {
  runner::Options o;
  o.headless = true;
  o.content = STICKSTACK_CONTENT_DIR;
  o.prefs = dir.File("prefs.json");
  o.scene = kLevel;
  return o;
}

std::string Read(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Plays one level with the bot; returns its record and the frames the session ran.
bot::LevelRecord Play(const runner::Options& o, bot::Aim aim, long& frames) {
  std::string error;
  auto session = runner::Session::Open(o, error);
  EXPECT_TRUE(session) << error;
  if (!session) return {};
  EXPECT_TRUE(session->Start(error)) << error;
  bot::Bot player(aim, 1);
  session->SetBeforeFrame([&player](runner::Session& s) { player.Act(s); });
  while (!player.Done() && session->Now() < 300) session->Step();
  session->SetBeforeFrame({});
  frames = session->Frames();
  EXPECT_TRUE(session->Finish(error)) << error;
  EXPECT_EQ(player.Records().size(), 1u);
  return player.Records().empty() ? bot::LevelRecord{} : player.Records().front();
}

TEST(BotPlay, WinsTheLevelStackedThroughThePillarsAndReplaysToTheSameState) {
  TempDir dir;
  runner::Options o = Options(dir);
  o.record = dir.File("bot.jsonl");
  o.dumpState = dir.File("bot.json");
  long frames = 0;
  const bot::LevelRecord r = Play(o, bot::Aim::Win, frames);
  EXPECT_EQ(r.outcome, bot::LevelRecord::Outcome::Won);
  EXPECT_EQ(r.level, "pillars");
  EXPECT_GT(r.seconds, 5);
  EXPECT_EQ(r.crowns, 1);
  const std::string recording = Read(o.record);
  // Only what a finger does: presses, moves and releases, the buttons' taps among them.
  EXPECT_NE(recording.find("\"pointer\":\"down\""), std::string::npos);
  EXPECT_EQ(recording.find("\"click\""), std::string::npos);
  EXPECT_EQ(recording.find("\"call\""), std::string::npos);

  runner::Options replay = Options(dir);
  replay.prefs = dir.File("replay_prefs.json");
  replay.input = o.record;
  std::string error;
  auto session = runner::Session::Open(replay, error);
  ASSERT_TRUE(session) << error;
  ASSERT_TRUE(session->Start(error)) << error;
  while (session->Frames() < frames) session->Step();
  ASSERT_TRUE(session->WriteDump(dir.File("replay.json"), error)) << error;
  EXPECT_EQ(Read(dir.File("replay.json")), Read(o.dumpState));
}

TEST(BotPlay, PlayingToLoseItLosesTheSameLevel) {
  TempDir dir;
  long frames = 0;
  const bot::LevelRecord r = Play(Options(dir), bot::Aim::Lose, frames);
  EXPECT_EQ(r.outcome, bot::LevelRecord::Outcome::Lost);
  EXPECT_EQ(r.stickmen, 0);
  EXPECT_EQ(r.coins, 0);
}

TEST(BotPlay, TheTableAndTheVerdictOfARun) {
  bot::LevelRecord won;
  won.level = "Level_1";
  won.outcome = bot::LevelRecord::Outcome::Won;
  won.seconds = 41.25;
  won.coins = 120;
  won.crowns = 2;
  bot::LevelRecord lost = won;
  lost.level = "Level_2";
  lost.outcome = bot::LevelRecord::Outcome::Lost;
  EXPECT_NE(bot::FormatTable({won, lost}).find("| Level_1 | won | 41.2 s | 120 | 2 | 0 |"), std::string::npos)
      << bot::FormatTable({won, lost});
  EXPECT_TRUE(bot::Succeeded({won}, bot::Aim::Win, 1));
  EXPECT_FALSE(bot::Succeeded({won}, bot::Aim::Win, 2)) << "fewer levels than asked";
  EXPECT_FALSE(bot::Succeeded({won, lost}, bot::Aim::Win, 2));
  EXPECT_TRUE(bot::Succeeded({lost}, bot::Aim::Lose, 1));
  EXPECT_FALSE(bot::Succeeded({}, bot::Aim::Lose, 0)) << "nothing played";
  bot::LevelRecord unfinished = won;
  unfinished.outcome = bot::LevelRecord::Outcome::Unfinished;
  EXPECT_FALSE(bot::Succeeded({unfinished}, bot::Aim::Win, 1));
}

}  // namespace
