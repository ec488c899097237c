#include "bot/bot_run.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace bot {

namespace {

// Simulated seconds a level may take before the bot gives up on it: far beyond any level's run,
// so that only a bot stuck for good (or a level that never ends) meets it.
constexpr double kLevelSeconds = 600;

const char* OutcomeName(LevelRecord::Outcome o) {
  switch (o) {
    case LevelRecord::Outcome::Won:
      return "won";
    case LevelRecord::Outcome::Lost:
      return "lost";
    case LevelRecord::Outcome::Unfinished:
      return "unfinished";
  }
  return "";
}

Aim AimOf(const runner::Options& o) { return o.botMode == runner::Options::BotMode::Lose ? Aim::Lose : Aim::Win; }

int LevelsOf(const runner::Options& o, const engine::Engine& e) {
  // The build list's levels: everything after the logo and the loading scene.
  return o.levels == runner::Options::kAllLevels ? std::max(1, e.content.SceneCount() - 2) : o.levels;
}

void PrintRecord(const LevelRecord& r) {
  std::printf("bot: %s %s in %.2f s: %d coins, %d crowns, %d stickmen left\n", r.level.c_str(), OutcomeName(r.outcome),
              r.seconds, r.coins, r.crowns, r.stickmen);
  std::fflush(stdout);
}

}  // namespace

std::string FormatTable(const std::vector<LevelRecord>& records) {
  std::string out = "| level | result | time | coins | crowns | stickmen left |\n|---|---|---|---|---|---|\n";
  char line[256];
  for (const LevelRecord& r : records) {
    std::snprintf(line, sizeof line, "| %s | %s | %.1f s | %d | %d | %d |\n", r.level.c_str(), OutcomeName(r.outcome),
                  r.seconds, r.coins, r.crowns, r.stickmen);
    out += line;
  }
  return out;
}

bool Succeeded(const std::vector<LevelRecord>& records, Aim aim, int levelsAsked) {
  if (static_cast<int>(records.size()) < levelsAsked) return false;
  const auto wanted = aim == Aim::Win ? LevelRecord::Outcome::Won : LevelRecord::Outcome::Lost;
  for (const LevelRecord& r : records)
    if (r.outcome != wanted) return false;
  return !records.empty();
}

runner::Options BotOptions(const runner::Options& given) {
  runner::Options o = given;
  // A bot run leaves the player's saved progress alone unless it is given a prefs file.
  if (o.prefs.empty()) o.prefsInMemory = true;
  return o;
}

std::shared_ptr<Bot> AttachBot(runner::Session& session, const runner::Options& options) {
  auto bot = std::make_shared<Bot>(AimOf(options), LevelsOf(options, session.GetEngine()));
  bot->OnRecord(PrintRecord);
  std::weak_ptr<Bot> weak = bot;
  session.SetBeforeFrame([weak, printed = false](runner::Session& s) mutable {
    auto b = weak.lock();
    if (!b) return;
    b->Act(s);
    if (b->Done() && !printed) {
      printed = true;
      std::printf("%s", FormatTable(b->Records()).c_str());
      std::fflush(stdout);
    }
  });
  return bot;
}

int RunBot(const runner::Options& given) {
  const runner::Options options = BotOptions(given);
  return runner::RunSession(options, [&options](runner::Session& session) {
    const Aim aim = AimOf(options);
    const int levels = LevelsOf(options, session.GetEngine());
    Bot bot(aim, levels);
    bot.OnRecord(PrintRecord);
    session.SetBeforeFrame([&bot](runner::Session& s) { bot.Act(s); });
    const double seconds = options.secondsGiven ? options.seconds : kLevelSeconds * levels;
    const long frames = static_cast<long>(std::ceil(seconds / options.dt - 1e-6));
    while (!bot.Done() && session.Frames() < frames) session.Step();
    session.SetBeforeFrame({});
    engine::Engine& e = session.GetEngine();
    // The length in full, so that --headless --seconds replays its recording frame for frame.
    std::printf("stopped after %.12g s (%ld frames) in scene \"%s\" (build index %d)\n", session.Now(),
                session.Frames(), e.ActiveScene() ? e.ActiveScene()->Name().c_str() : "",
                e.ActiveScene() ? e.ActiveScene()->BuildIndex() : -1);
    std::vector<LevelRecord> records = bot.Records();
    std::printf("%s", FormatTable(records).c_str());
    return Succeeded(records, aim, levels) ? 0 : 1;
  });
}

}  // namespace bot
