#pragma once
// `stickstack --bot`: the bot plays the game from its first scene (or the --scene file), headless
// or in the window, and prints a line for each level and a table at the end.
#include <memory>
#include <string>
#include <vector>

#include "bot/bot.h"
#include "runner/options.h"

namespace bot {

// The table of a run: one row per level played.
std::string FormatTable(const std::vector<LevelRecord>& records);
// Whether every level played went as the aim asks and as many were played as asked.
bool Succeeded(const std::vector<LevelRecord>& records, Aim aim, int levelsAsked);

// The options of a bot run: prefs in memory when none are named.
runner::Options BotOptions(const runner::Options& given);
// Hooks a bot into a session that the window drives; it prints its table when it is done.
std::shared_ptr<Bot> AttachBot(runner::Session& session, const runner::Options& options);
// Runs the bot headless; returns the exit code (0 when the run went as the aim asks, 1 when not or when the
// game cannot start, 2 for bad input).
int RunBot(const runner::Options& options);

}  // namespace bot
