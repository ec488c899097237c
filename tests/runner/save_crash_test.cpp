// Saved progress survives being killed at any moment. A child process saves in a loop through the
// game's own prefs store and analytics events file, and is killed with SIGKILL at random moments,
// hundreds of times; after each kill the prefs file must read without a warning and hold the
// value before the save in flight or the one after it, and every line of the events file must be
// whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/services/analytics.h"
#include "support/temp_dir.h"

namespace {

constexpr int kKills = 250;

// The child: from the saved count n, saves n + 1, n + 2, ... for ever. Before each round it tells
// the parent (through `announce`) the value it is about to save, so the parent knows which two
// values the files may hold when the kill lands. A round saves three times: the count as an int,
// half of it as a float, and one event line named after it.
[[noreturn]] void SaveForEver(const std::string& prefsPath, const std::string& eventsPath, int announce) {
  engine::Log log;
  log.SetEcho(false);
  engine::Prefs prefs;
  prefs.Open(prefsPath, &log);
  engine::Analytics analytics;
  analytics.SetEventsFile(eventsPath, &log);
  analytics.SetBuildVersion("1.6");
  // A round that never ends (a parent gone) must not outlive the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int v = prefs.GetInt("Count") + 1; std::chrono::steady_clock::now() < deadline; ++v) {
    if (::write(announce, &v, sizeof v) != static_cast<ssize_t>(sizeof v)) break;
    prefs.SetInt("Count", v);
    prefs.SetFloat("Half", static_cast<float>(v) / 2);
    analytics.SendProgression(engine::ProgressionStatus::Complete, "Level_" + std::to_string(v));
  }
  ::_exit(0);
}

struct Saved {
  int count = 0;      // absent: 0
  float half = 0;     // absent: 0
  int lastEvent = 0;  // the number in the last event's name; 0 without events
  size_t events = 0;
  bool operator==(const Saved&) const = default;
};

std::string Describe(const Saved& s) {
  return "count " + std::to_string(s.count) + ", half " + std::to_string(s.half) + ", " + std::to_string(s.events) +
         " events, the last " + std::to_string(s.lastEvent);
}

Saved ReadBack(const testing_support::TempDir& dir, const std::string& what) {
  Saved s;
  engine::Log log;
  log.SetEcho(false);
  engine::Prefs prefs;
  prefs.Open(dir.File("prefs.json"), &log);
  for (auto& e : log.Entries()) ADD_FAILURE() << what << ": " << e.text;
  s.count = prefs.GetInt("Count");
  s.half = prefs.GetFloat("Half");

  std::ifstream in(dir.File("prefs.events.jsonl"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  if (!text.empty() && text.back() != '\n') ADD_FAILURE() << what << ": the events file ends inside a line";
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    auto line = nlohmann::json::parse(text.substr(start, end - start), nullptr, false);
    if (line.is_discarded() || !line.is_object() || !line.contains("name") || line["status"] != "complete" ||
        line["build"] != "1.6") {
      ADD_FAILURE() << what << ": broken events line " << s.events + 1 << ": " << text.substr(start, end - start);
      continue;
    }
    ++s.events;
    s.lastEvent = std::stoi(line["name"].get<std::string>().substr(6));
  }
  return s;
}

TEST(SaveCrash, EveryKillLeavesTheOldOrTheNewValueAndWholeEventLines) {
  testing_support::TempDir dir;
  const unsigned seed = std::random_device()();
  std::mt19937 rng(seed);
  // Most kills land within the first rounds (a save is a few file operations); some later.
  std::uniform_int_distribution<int> shortDelay(0, 2000), longDelay(0, 20000);
  Saved before;
  int landedMidRound = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const std::string what = "kill " + std::to_string(kill + 1) + " (seed " + std::to_string(seed) + ")";
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SaveForEver(dir.File("prefs.json"), dir.File("prefs.events.jsonl"), fds[1]);
    }
    ::close(fds[1]);
    // Wait until the child is in its loop, then let it run for a random while.
    int first = 0;
    ASSERT_EQ(::read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first)) << what;
    const int micros = kill % 4 == 3 ? longDelay(rng) : shortDelay(rng);
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << what << ": the child ended by itself";
    int saving = first;
    for (int v; ::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v);) saving = v;
    ::close(fds[0]);
    ASSERT_EQ(first, before.count + 1) << what << ": the child went on from the count it read";

    // The rounds before `saving` were saved whole; `saving` was in flight, and each of its three
    // saves happens entirely or not at all, in order.
    Saved old = before;
    if (saving > first) {
      old.events += saving - first;
      old.count = old.lastEvent = saving - 1;
      old.half = static_cast<float>(saving - 1) / 2;
    }
    Saved counted = old, halved = old, logged = old;
    counted.count = halved.count = logged.count = saving;
    halved.half = logged.half = static_cast<float>(saving) / 2;
    logged.lastEvent = saving;
    logged.events = old.events + 1;

    const Saved now = ReadBack(dir, what);
    ASSERT_TRUE(now == old || now == counted || now == halved || now == logged)
        << what << ": " << Describe(now) << "; before the round saving " << saving << ": " << Describe(old);
    if (now == counted || now == halved) ++landedMidRound;
    before = now;
  }
  // Some kills must have hit a round between its saves, or the test shows little.
  EXPECT_GT(landedMidRound, 0) << "no kill landed between the saves of a round (seed " << seed << ")";
  std::printf("%d kills, %d of them between the saves of a round, %zu events saved\n", kKills, landedMidRound,
              before.events);
}

}  // namespace
