// The prefs store: what survives a restart, how writes replace the file, and what happens to a
// file that cannot be read.
#include "engine/core/prefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/probe.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class PrefsStore : public ::testing::Test {
 protected:
  void SetUp() override { log_.SetEcho(false); }
  engine::Prefs Reopen() {
    engine::Prefs p;
    p.Open(path_, &log_);
    return p;
  }
  bool Warned(const std::string& part) const {
    for (auto& e : log_.Entries())
      if (e.level == engine::LogLevel::Warning && e.text.find(part) != std::string::npos) return true;
    return false;
  }

  testing_support::TempDir dir_;
  std::string path_ = dir_.File("prefs.json");
  engine::Log log_;
};

TEST_F(PrefsStore, ValuesSurviveAReopen) {
  engine::Prefs p;
  p.Open(path_, &log_);
  p.SetInt("LevelToLoad", 5);
  p.SetInt("Coins", std::numeric_limits<int>::max());
  p.SetInt("Debt", std::numeric_limits<int>::min());
  p.SetFloat("MouseSpeed", 0.1f);
  p.SetFloat("Tiny", 1e-30f);
  p.SetFloat("Negative", -1234.5678f);
  p.SetInt("Gone", 1);
  p.DeleteKey("Gone");

  engine::Prefs q = Reopen();
  EXPECT_EQ(q.Ints(), p.Ints());
  EXPECT_EQ(q.Floats(), p.Floats()) << "floats come back bit for bit";
  EXPECT_EQ(q.GetInt("LevelToLoad"), 5);
  EXPECT_EQ(q.GetFloat("MouseSpeed"), 0.1f);
  EXPECT_FALSE(q.HasKey("Gone"));
  EXPECT_EQ(q.GetInt("Absent", 7), 7);
  EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(PrefsStore, EngineOpensTheStoreOfItsOptions) {
  engine::EngineOptions o;
  o.contentDir = "";
  o.echoLog = false;
  o.prefsPath = path_;
  {
    engine::Engine e(o);
    e.prefs.SetInt("Coins", 42);
  }
  engine::Engine e(o);
  EXPECT_EQ(e.prefs.GetInt("Coins"), 42);
}

struct ReplaceCase {
  const char* name;
  bool firstIsInt, secondIsInt;
};

class PrefsReplace : public PrefsStore, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(PrefsReplace, AKeyHoldsOneValueInMemoryAndInTheFile) {
  const ReplaceCase& c = GetParam();
  engine::Prefs p;
  p.Open(path_, &log_);
  auto set = [&](bool asInt, double v) {
    if (asInt)
      p.SetInt("Key", static_cast<int>(v));
    else
      p.SetFloat("Key", static_cast<float>(v));
  };
  set(c.firstIsInt, 1.5);
  set(c.secondIsInt, 2.5);
  auto check = [&](const engine::Prefs& store) {
    EXPECT_EQ(store.Ints().count("Key"), c.secondIsInt ? 1u : 0u);
    EXPECT_EQ(store.Floats().count("Key"), c.secondIsInt ? 0u : 1u);
    if (c.secondIsInt)
      EXPECT_EQ(store.GetInt("Key"), 2);
    else
      EXPECT_EQ(store.GetFloat("Key"), 2.5f);
  };
  check(p);
  check(Reopen());
  auto doc = nlohmann::json::parse(dir_.Read("prefs.json"));
  EXPECT_EQ(doc["ints"].contains("Key") + doc["floats"].contains("Key"), 1);
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsReplace,
                         ::testing::Values(ReplaceCase{"IntReplacesFloat", false, true},
                                           ReplaceCase{"FloatReplacesInt", true, false},
                                           ReplaceCase{"IntReplacesInt", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStore, EveryWriteReplacesTheFileAndLeavesNoTemporaryFile) {
  dir_.Write("prefs.json.tmp", "left by a crash");
  engine::Prefs p;
  p.Open(path_, &log_);
  for (int i = 0; i < 20; ++i) {
    p.SetInt("Coins", i);
    EXPECT_EQ(probe::Listing(dir_.Path()), Names{"prefs.json"}) << "after write " << i;
    EXPECT_EQ(Reopen().GetInt("Coins"), i);
  }
}

TEST_F(PrefsStore, NonFiniteFloatIsRefusedSoTheFileStaysReadable) {
  engine::Prefs p;
  p.Open(path_, &log_);
  p.SetFloat("Speed", 2);
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    p.SetFloat("Speed", bad);
    EXPECT_EQ(p.GetFloat("Speed"), 2.0f);
  }
  EXPECT_TRUE(Warned("\"Speed\""));
  log_.Clear();
  EXPECT_EQ(Reopen().GetFloat("Speed"), 2.0f);
  EXPECT_TRUE(log_.Entries().empty()) << "not moved aside as corrupt";
}

struct FailCase {
  const char* name;
  // Makes the next write fail; returns false when this cannot be arranged here.
  std::function<bool(const testing_support::TempDir&)> arrange;
  std::function<void(const testing_support::TempDir&)> undo;
};

class PrefsWriteFails : public PrefsStore, public ::testing::WithParamInterface<FailCase> {};

TEST_P(PrefsWriteFails, KeepsTheOldFileAndTheValueInMemory) {
  engine::Prefs p;
  p.Open(path_, &log_);
  p.SetInt("Coins", 10);
  const std::string before = dir_.Read("prefs.json");
  if (!GetParam().arrange(dir_)) GTEST_SKIP() << "cannot make the write fail here (running as root?)";

  p.SetInt("Coins", 20);
  EXPECT_TRUE(Warned("prefs not saved")) << "the warning names what happened";
  EXPECT_TRUE(Warned(path_));
  EXPECT_EQ(dir_.Read("prefs.json"), before) << "the old file is intact";
  EXPECT_EQ(p.GetInt("Coins"), 20) << "the game goes on with the value in memory";

  GetParam().undo(dir_);
  p.SetInt("Coins", 30);
  EXPECT_EQ(Reopen().GetInt("Coins"), 30);
  EXPECT_EQ(probe::Listing(dir_.Path()), Names{"prefs.json"});
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, PrefsWriteFails,
    ::testing::Values(FailCase{
                          "ReadOnlyDirectory",
                          [](const testing_support::TempDir& d) {
                            fs::permissions(d.Path(), fs::perms::owner_read | fs::perms::owner_exec);
                            // Root writes anyway: then this case cannot fail.
                            std::ofstream test(d.File("probe"));
                            if (!test) return true;
                            test.close();
                            fs::remove(d.File("probe"));
                            fs::permissions(d.Path(), fs::perms::owner_all);
                            return false;
                          },
                          [](const testing_support::TempDir& d) { fs::permissions(d.Path(), fs::perms::owner_all); }},
                      FailCase{"TemporaryPathTaken",
                               [](const testing_support::TempDir& d) {
                                 // A directory where the temporary file goes: even root cannot open it for writing.
                                 fs::create_directory(d.File("prefs.json.tmp"));
                                 return true;
                               },
                               [](const testing_support::TempDir& d) { fs::remove_all(d.File("prefs.json.tmp")); }}),
    [](const auto& info) { return std::string(info.param.name); });

struct CorruptCase {
  const char* name;
  const char* text;
};

class PrefsCorrupt : public PrefsStore, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefsCorrupt, FileIsMovedAsideWithAWarningAndTheStoreStartsEmpty) {
  dir_.Write("prefs.json", GetParam().text);
  engine::Prefs p = Reopen();
  EXPECT_TRUE(p.Ints().empty());
  EXPECT_TRUE(p.Floats().empty());
  EXPECT_EQ(probe::Listing(dir_.Path()), Names{"prefs.json.corrupt"});
  EXPECT_EQ(dir_.Read("prefs.json.corrupt"), GetParam().text) << "kept as it was";
  ASSERT_EQ(log_.Entries().size(), 1u);
  EXPECT_TRUE(Warned(path_ + ".corrupt"));
  EXPECT_TRUE(Warned("prefs file " + path_ + " "));

  p.SetInt("Coins", 1);  // the next write starts a new file and leaves the old one alone
  EXPECT_EQ(probe::Listing(dir_.Path()), (Names{"prefs.json", "prefs.json.corrupt"}));
  EXPECT_EQ(dir_.Read("prefs.json.corrupt"), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsCorrupt,
                         ::testing::Values(CorruptCase{"NotJson", "{\"ints\": {\"Coins\": 3"},
                                           CorruptCase{"Binary", "\x01\x02\xff\xfe"},
                                           CorruptCase{"TopLevelArray", "[1, 2]"},
                                           CorruptCase{"StringInInts", R"({"ints": {"Coins": "3"}})"},
                                           CorruptCase{"FloatInInts", R"({"ints": {"Coins": 3.5}})"},
                                           CorruptCase{"StringInFloats", R"({"floats": {"Speed": "fast"}})"},
                                           CorruptCase{"SectionNotAnObject", R"({"ints": 3})"},
                                           CorruptCase{"UnknownSection", R"({"ints": {}, "strings": {}})"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStore, ASecondBrokenFileDoesNotReplaceTheFirstOneSetAside) {
  dir_.Write("prefs.json", "{broken once");
  Reopen();
  dir_.Write("prefs.json", "{broken twice");
  Reopen();
  EXPECT_EQ(probe::Listing(dir_.Path()), (Names{"prefs.json.corrupt", "prefs.json.corrupt.1"}));
  EXPECT_EQ(dir_.Read("prefs.json.corrupt"), "{broken once");
  EXPECT_EQ(dir_.Read("prefs.json.corrupt.1"), "{broken twice");
}

TEST_F(PrefsStore, EmptyOrMissingFileIsAnEmptyStoreWithoutWarning) {
  for (const char* text : {"", "  \n\t "}) {
    dir_.Write("prefs.json", text);
    engine::Prefs p = Reopen();
    EXPECT_TRUE(p.Ints().empty() && p.Floats().empty());
    EXPECT_EQ(probe::Listing(dir_.Path()), Names{"prefs.json"}) << "not moved aside";
    p.SetInt("Coins", 3);
    EXPECT_EQ(Reopen().GetInt("Coins"), 3);
    fs::remove(path_);
  }
  engine::Prefs missing = Reopen();
  EXPECT_TRUE(missing.Ints().empty() && missing.Floats().empty());
  EXPECT_TRUE(probe::Listing(dir_.Path()).empty()) << "nothing written before the first value";
  EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(PrefsStore, InMemoryStoreWritesNoFile) {
  engine::Prefs p;
  p.OpenInMemory();
  p.SetInt("Coins", 3);
  EXPECT_EQ(p.GetInt("Coins"), 3);
  EXPECT_TRUE(probe::Listing(dir_.Path()).empty());
}

}  // namespace
