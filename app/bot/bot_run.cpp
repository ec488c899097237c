#include "bot/bot_run.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "game/flow/scene_system.h"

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

int LevelsOf(const runner::Options& o, const engine::Content& content) {
  // The build list's levels: everything after the logo and the loading scene.
  return o.levels == runner::Options::kAllLevels ? std::max(1, content.SceneCount() - 2) : o.levels;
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
  auto bot = std::make_shared<Bot>(AimOf(options), LevelsOf(options, session.GetEngine().content));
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

namespace {

// One session from the first scene of the options (the build list's or --scene) through
// `levels` levels. The records go to `out`; the result is RunSession's exit code, or 1 when the
// run did not go as the aim asks.
int PlaySession(const runner::Options& options, int levels, std::vector<LevelRecord>& out) {
  return runner::RunSession(options, [&options, levels, &out](runner::Session& session) {
    const Aim aim = AimOf(options);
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
    out = bot.Records();
    return Succeeded(out, aim, levels) ? 0 : 1;
  });
}

}  // namespace

int RunBot(const runner::Options& given) {
  const runner::Options options = BotOptions(given);
  engine::Content content;
  std::vector<engine::ContentError> errors;
  if (!content.Open(options.content, errors)) {
    for (auto& e : errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
    return 2;
  }
  const int levels = LevelsOf(options, content);
  std::vector<LevelRecord> records;
  int code = 0;
  if (options.botMode == runner::Options::BotMode::Win || levels == 1) {
    code = PlaySession(options, levels, records);
  } else {
    // A lost level's only button plays it again: to lose several, each is played from its own
    // start, in a session of its own, from the --scene level on (or the first).
    const int levelScenes = std::max(1, content.SceneCount() - 2);
    const int first = options.scene.empty() ? 2 : std::max(2, content.BuildIndexOfFile(options.scene));
    for (int i = 0; i < levels && code != 2; ++i) {
      runner::Options one = options;
      one.scene = content.Dir() + "/" + content.SceneFile(game::LevelBuildIndex(first - 2 + i, levelScenes));
      std::vector<LevelRecord> played;
      code = std::max(code, PlaySession(one, 1, played));
      records.insert(records.end(), played.begin(), played.end());
    }
  }
  std::printf("%s", FormatTable(records).c_str());
  if (code == 0 && !Succeeded(records, AimOf(options), levels)) code = 1;
  return code;
}

}  // namespace bot
