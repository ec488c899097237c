// The analytics events file: one whole JSON line per event, and a save that fails says so.
#include "engine/services/analytics.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "support/temp_dir.h"

namespace {

using engine::ProgressionStatus;

TEST(AnalyticsEvents, AreAppendedOneWholeLineEach) {
  testing_support::TempDir dir;
  engine::Log log;
  log.SetEcho(false);
  engine::Analytics a;
  a.SetEventsFile(dir.File("prefs.events.jsonl"), &log);
  a.SetBuildVersion("1.6");
  a.SendProgression(ProgressionStatus::Start, "Level_001");
  a.SendProgression(ProgressionStatus::Fail, "Level_001");
  EXPECT_EQ(dir.Read("prefs.events.jsonl"),
            "{\"build\":\"1.6\",\"name\":\"Level_001\",\"status\":\"start\"}\n"
            "{\"build\":\"1.6\",\"name\":\"Level_001\",\"status\":\"fail\"}\n");
  EXPECT_TRUE(log.Entries().empty());
}

TEST(AnalyticsEvents, AnEventThatCannotBeSavedIsAWarningAndNoHalfLineStays) {
  testing_support::TempDir dir;
  engine::Log log;
  log.SetEcho(false);
  engine::Analytics a;
  const std::string file = dir.File("prefs.events.jsonl");
  a.SetEventsFile(file, &log);
  a.SendProgression(ProgressionStatus::Start, "Level_001");
  const std::string before = dir.Read("prefs.events.jsonl");

  // A file size limit just past the first line stands in for a full disk: the next line is cut
  // short, and must be taken back.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto* previous = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = before.size() + 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  a.SendProgression(ProgressionStatus::Complete, "Level_001");
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);
  EXPECT_EQ(dir.Read("prefs.events.jsonl"), before);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].text.rfind("analytics event not saved to " + file + ": ", 0), 0u) << log.Entries()[0].text;

  // A folder in the file's place.
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  a.SendProgression(ProgressionStatus::Complete, "Level_001");
  EXPECT_EQ(log.Entries().size(), 2u);
  EXPECT_EQ(a.Events().size(), 3u) << "kept in memory all the same";
}

// A kill in the middle of an older build's append left half a line: the next event must not
// continue it, and nothing whole is lost.
TEST(AnalyticsEvents, HalfALineLeftByACrashIsDroppedAndTheNextEventStandsAlone) {
  testing_support::TempDir dir;
  engine::Log log;
  log.SetEcho(false);
  const std::string whole = "{\"build\":\"1.6\",\"name\":\"Level_001\",\"status\":\"start\"}\n";
  dir.Write("prefs.events.jsonl", whole + "{\"build\":\"1.6\",\"nam");
  engine::Analytics a;
  a.SetEventsFile(dir.File("prefs.events.jsonl"), &log);
  a.SetBuildVersion("1.6");
  a.SendProgression(ProgressionStatus::Complete, "Level_001");
  EXPECT_EQ(dir.Read("prefs.events.jsonl"),
            whole + "{\"build\":\"1.6\",\"name\":\"Level_001\",\"status\":\"complete\"}\n");
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_NE(log.Entries()[0].text.find("ended inside a line"), std::string::npos) << log.Entries()[0].text;
  EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.events.jsonl.tmp")));
}

// A file that is there but cannot be read is not written over: its events would be lost.
TEST(AnalyticsEvents, AnUnreadableFileIsLeftAsItIs) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  testing_support::TempDir dir;
  engine::Log log;
  log.SetEcho(false);
  const std::string file = dir.File("prefs.events.jsonl");
  dir.Write("prefs.events.jsonl", "{\"build\":\"1.6\",\"name\":\"Level_001\",\"status\":\"start\"}\n");
  std::filesystem::permissions(file, std::filesystem::perms::owner_write);
  engine::Analytics a;
  a.SetEventsFile(file, &log);
  a.SendProgression(ProgressionStatus::Complete, "Level_001");
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(dir.Read("prefs.events.jsonl"), "{\"build\":\"1.6\",\"name\":\"Level_001\",\"status\":\"start\"}\n");
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].text.rfind("analytics event not saved to " + file + ": ", 0), 0u) << log.Entries()[0].text;
}

}  // namespace
