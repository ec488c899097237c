// The prefs store: what survives a restart, how writes replace the file, and what happens to a
// file that cannot be read.
#include "engine/core/prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/probe.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Gives each test its own directory, the path of a prefs file in it and a log to inspect. The path
// is built from the directory in its initialiser, so dir_ has to stay declared before path_. The
// parameterised suites below derive from this class and add a case type.
class PrefsStore : public ::testing::Test {
 protected:
  void SetUp() override { log_.SetEcho(false); }
  // Reads the file into a new store as a restart would, so what it returns shows what reached the
  // disk. It logs to the same log as the test's other stores, which is why some tests clear the
  // log before calling it.
  engine::Prefs Reopen() {
    engine::Prefs p;
    p.Open(path_, &log_);
    return p;
  }
  // Looks at warnings alone: the same text logged at another level does not count.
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
  // 0.1f is not exactly a tenth and 1e-30f is very small, so a file that kept too few digits would
  // bring back a different float.
  p.SetFloat("MouseSpeed", 0.1f);
  p.SetFloat("Tiny", 1e-30f);
  p.SetFloat("Negative", -1234.5678f);
  // The deletion has to reach the file as well, or the key would be back after the reopen.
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
    // The first engine is destroyed at the end of this block, before the second one opens the same
    // path, so the value is carried over by the file.
    engine::Engine e(o);
    e.prefs.SetInt("Coins", 42);
  }
  engine::Engine e(o);
  EXPECT_EQ(e.prefs.GetInt("Coins"), 42);
}

// Two writes to one key, where true stands for an int and false for a float. The name ends up in
// the gtest test name, so it may hold nothing but letters, digits and underscores.
struct ReplaceCase {
  const char* name;
  bool firstIsInt, secondIsInt;
};

// Adds WithParamInterface rather than deriving from TestWithParam, because PrefsStore already
// brings ::testing::Test and a second copy of that base would be ambiguous.
class PrefsReplace : public PrefsStore, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(PrefsReplace, AKeyHoldsOneValueInMemoryAndInTheFile) {
  const ReplaceCase& c = GetParam();
  engine::Prefs p;
  p.Open(path_, &log_);
  // The cast to int cuts off the fraction, so writing 2.5 as an int stores 2, which is the value
  // checked below.
  auto set = [&](bool asInt, double v) {
    if (asInt)
      p.SetInt("Key", static_cast<int>(v));
    else
      p.SetFloat("Key", static_cast<float>(v));
  };
  set(c.firstIsInt, 1.5);
  set(c.secondIsInt, 2.5);
  // Counts the key in both maps, because a value left behind under the other type would not show
  // through the getter of the new type. It runs on the live store and then on a reopened one.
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
  // Adds two bools, so 1 means exactly one section holds the key. A section absent from the file
  // also counts as 0, since operator[] then adds a null and contains gives false for it.
  EXPECT_EQ(doc["ints"].contains("Key") + doc["floats"].contains("Key"), 1);
}

INSTANTIATE_TEST_SUITE_P(Prefs, PrefsReplace,
                         ::testing::Values(ReplaceCase{"IntReplacesFloat", false, true},
                                           ReplaceCase{"FloatReplacesInt", true, false},
                                           ReplaceCase{"IntReplacesInt", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStore, EveryWriteReplacesTheFileAndLeavesNoTemporaryFile) {
  // A stale file already has the temporary name; the first write must get past it and leave it
  // gone.
  dir_.Write("prefs.json.tmp", "left by a crash");
  engine::Prefs p;
  p.Open(path_, &log_);
  for (int i = 0; i < 20; ++i) {
    p.SetInt("Coins", i);
    EXPECT_EQ(probe::Listing(dir_.Path()), Names{"prefs.json"}) << "after write " << i;
    // Reopens while the first store is still alive, so each set must have been saved by the time
    // it returns and not at some later flush.
    EXPECT_EQ(Reopen().GetInt("Coins"), i);
  }
}

TEST_F(PrefsStore, NonFiniteFloatIsRefusedSoTheFileStaysReadable) {
  engine::Prefs p;
  p.Open(path_, &log_);
  p.SetFloat("Speed", 2);
  // JSON has no notation for these three values, so a stored one could not be read back as a
  // number.
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
    p.SetFloat("Speed", bad);
    // The refused call leaves the earlier value in place rather than removing the key.
    EXPECT_EQ(p.GetFloat("Speed"), 2.0f);
  }
  EXPECT_TRUE(Warned("\"Speed\""));
  // Drops the warnings from the refused writes, so that the check for an empty log speaks of the
  // reopen alone.
  log_.Clear();
  EXPECT_EQ(Reopen().GetFloat("Speed"), 2.0f);
  EXPECT_TRUE(log_.Entries().empty()) << "not moved aside as corrupt";
}

// A way to make a write fail and to lift that again. If arrange returns false the test is skipped
// and undo is not called, so arrange must then leave the directory usable by itself.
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
  // Taken after a good write, so there is an old file whose exact bytes the failed write could
  // harm.
  const std::string before = dir_.Read("prefs.json");
  if (!GetParam().arrange(dir_)) GTEST_SKIP() << "cannot make the write fail here (running as root?)";

  p.SetInt("Coins", 20);
  EXPECT_TRUE(Warned("prefs not saved")) << "the warning names what happened";
  EXPECT_TRUE(Warned(path_));
  EXPECT_EQ(dir_.Read("prefs.json"), before) << "the old file is intact";
  EXPECT_EQ(p.GetInt("Coins"), 20) << "the game goes on with the value in memory";

  GetParam().undo(dir_);
  // The same store must save again once the obstacle is gone: a failed write does not switch
  // saving off, unlike a file that could not be read at opening. The 20 that was not saved is
  // simply replaced by 30.
  p.SetInt("Coins", 30);
  EXPECT_EQ(Reopen().GetInt("Coins"), 30);
  EXPECT_EQ(probe::Listing(dir_.Path()), Names{"prefs.json"});
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, PrefsWriteFails,
    ::testing::Values(FailCase{
                          "ReadOnlyDirectory",
                          [](const testing_support::TempDir& d) {
                            // Without the write right no file can be created in the directory,
                            // while prefs.json in it can still be read and compared.
                            fs::permissions(d.Path(), fs::perms::owner_read | fs::perms::owner_exec);
                            // Root writes anyway: then this case cannot fail.
                            std::ofstream test(d.File("probe"));
                            if (!test) return true;
                            // The probe could be created, so the rights do not bind this user. It
                            // is removed and the rights are restored before the skip, as undo will
                            // not run.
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

// The text is a std::string because one case builds its content by joining strings instead of
// using a literal.
struct CorruptCase {
  const char* name;
  std::string text;
};

class PrefsCorrupt : public PrefsStore, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(PrefsCorrupt, FileIsMovedAsideWithAWarningAndTheStoreStartsEmpty) {
  dir_.Write("prefs.json", GetParam().text);
  engine::Prefs p = Reopen();
  EXPECT_TRUE(p.Ints().empty());
  EXPECT_TRUE(p.Floats().empty());
  // A single name in the listing shows a move and not a copy, and that no new prefs.json appears
  // before something is set.
  EXPECT_EQ(probe::Listing(dir_.Path()), Names{"prefs.json.corrupt"});
  EXPECT_EQ(dir_.Read("prefs.json.corrupt"), GetParam().text) << "kept as it was";
  // One damaged file gives one warning, which both searches below must therefore find in the same
  // entry.
  ASSERT_EQ(log_.Entries().size(), 1u);
  EXPECT_TRUE(Warned("prefs file " + path_ + " is damaged"));
  EXPECT_TRUE(Warned("moved it to " + path_ + ".corrupt"));

  p.SetInt("Coins", 1);  // the next write starts a new file and leaves the old one alone
  EXPECT_EQ(probe::Listing(dir_.Path()), (Names{"prefs.json", "prefs.json.corrupt"}));
  EXPECT_EQ(dir_.Read("prefs.json.corrupt"), GetParam().text);
}

// The cases are text that is not JSON, JSON of the wrong shape, and a file that is too large. One
// value of the wrong type condemns the whole file, whereas a number merely out of range is
// clamped, as PrefsOutOfRange shows. The last case is valid JSON with kMaxFileBytes spaces added
// to its 12 characters, so its size is the one ground for refusing it.
INSTANTIATE_TEST_SUITE_P(
    Prefs, PrefsCorrupt,
    ::testing::Values(CorruptCase{"NotJson", "{\"ints\": {\"Coins\": 3"}, CorruptCase{"Binary", "\x01\x02\xff\xfe"},
                      CorruptCase{"TopLevelArray", "[1, 2]"},
                      CorruptCase{"StringInInts", R"({"ints": {"Coins": "3"}})"},
                      CorruptCase{"FractionInInts", R"({"ints": {"Coins": 3.5}})"},
                      CorruptCase{"StringInFloats", R"({"floats": {"Speed": "fast"}})"},
                      CorruptCase{"NullInFloats", R"({"floats": {"Speed": null}})"},
                      CorruptCase{"SectionNotAnObject", R"({"ints": 3})"},
                      CorruptCase{"UnknownSection", R"({"ints": {}, "strings": {}})"},
                      // Beyond a double: the JSON parser refuses the number, and with it the file.
                      CorruptCase{"NumberBeyondDouble", R"({"floats": {"Speed": 1e400}})"},
                      CorruptCase{"LargerThanAPrefsFile",
                                  "{\"ints\": {}}" + std::string(engine::Prefs::kMaxFileBytes, ' ')}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that exists but cannot be read is the player's progress all the same: it is neither
// replaced nor moved, and the game says once that it will not save.
struct UnreadableCase {
  const char* name;
  // Puts something unreadable at `path`; returns false when that cannot be arranged here.
  std::function<bool(const std::string& path)> arrange;
  // The start of the text expected in the parentheses of the warning. The closing parenthesis is
  // not part of the search, so the message may go on after it.
  const char* reason;
};

class PrefsUnreadable : public PrefsStore, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(PrefsUnreadable, IsLeftAsItIsAndNothingIsSaved) {
  if (!GetParam().arrange(path_)) GTEST_SKIP() << "cannot be arranged here (running as root?)";
  // The content may not be readable here, so the kind of entry at the path and the directory
  // listing serve as the evidence that nothing was touched.
  const auto before = fs::status(path_).type();
  const Names listing = probe::Listing(dir_.Path());

  engine::Prefs p = Reopen();
  EXPECT_TRUE(p.Ints().empty() && p.Floats().empty());
  EXPECT_FALSE(p.Saving());
  ASSERT_EQ(log_.Entries().size(), 1u);
  EXPECT_TRUE(Warned("prefs file " + path_ + " cannot be read (" + GetParam().reason));
  EXPECT_TRUE(Warned("progress will not be saved"));

  // An int, a float and a deletion each change the store, and none of the three may write a file
  // or warn again.
  p.SetInt("Coins", 5);
  p.SetFloat("Speed", 2);
  p.DeleteKey("Coins");
  EXPECT_EQ(p.GetFloat("Speed"), 2.0f) << "the game plays on with the values in memory";
  EXPECT_EQ(log_.Entries().size(), 1u) << "warned once";
  EXPECT_EQ(probe::Listing(dir_.Path()), listing) << "nothing written beside it either";
  EXPECT_EQ(fs::status(path_).type(), before);
  // Gives back the rights that the NoReadPermission case took from the file.
  fs::permissions(path_, fs::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, PrefsUnreadable,
    ::testing::Values(UnreadableCase{"Directory",
                                     [](const std::string& path) {
                                       fs::create_directory(path);
                                       return true;
                                     },
                                     "not a regular file"},
                      // A pipe must not stall the start waiting for a writer.
                      UnreadableCase{"Pipe", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; },
                                     "not a regular file"},
                      UnreadableCase{"NoReadPermission",
                                     [](const std::string& path) {
                                       // The content is valid on purpose: with nothing wrong but
                                       // the rights, the warning has to give the permission as the
                                       // reason and not damage.
                                       std::ofstream(path) << R"({"ints": {"LevelToLoad": 4}})";
                                       fs::permissions(path, fs::perms::none);
                                       // A stream that failed to open tests as false, so this
                                       // returns true when the file really is unreadable for this
                                       // user.
                                       return !std::ifstream(path);  // root reads anyway
                                     },
                                     "Permission denied"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStore, ADamagedFileThatCannotBeMovedAsideIsLeftAsItIsAndNothingIsSaved) {
  // Every name the broken file could be moved to is taken by an earlier one.
  dir_.Write("prefs.json.corrupt", "first");
  // Together with the plain name this occupies 1000 names, up to the suffix .999. The store must
  // then give up, as taking any of them would destroy a file set aside earlier.
  for (int n = 1; n < 1000; ++n) dir_.Write("prefs.json.corrupt." + std::to_string(n), "earlier");
  dir_.Write("prefs.json", "{\"ints\": {\"Coins\": 3");
  engine::Prefs p = Reopen();
  EXPECT_FALSE(p.Saving());
  ASSERT_EQ(log_.Entries().size(), 1u);
  EXPECT_TRUE(Warned("could not be moved aside"));
  EXPECT_FALSE(Warned("moved it to")) << "the warning claims no move that did not happen";
  // The value stays in memory: with saving off, the damaged text at the path is still the player's
  // file and must not be replaced.
  p.SetInt("Coins", 4);
  EXPECT_EQ(dir_.Read("prefs.json"), "{\"ints\": {\"Coins\": 3") << "not overwritten";
  EXPECT_EQ(dir_.Read("prefs.json.corrupt"), "first");
  EXPECT_EQ(dir_.Read("prefs.json.corrupt.999"), "earlier");
}

// The expected value is a double because that type holds the ends of both the int and the float
// range exactly.
struct RangeCase {
  const char* name;
  const char* text;  // the file
  const char* key;   // the key clamped, named in the warning
  double expected;   // its value after the clamp
};

class PrefsOutOfRange : public PrefsStore, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(PrefsOutOfRange, IsClampedWithAWarningAndTheRestOfTheFileIsKept) {
  const RangeCase& c = GetParam();
  dir_.Write("prefs.json", c.text);
  engine::Prefs p = Reopen();
  // Set after the file was read, so it has to clamp a value already in the store. In the cases
  // without LevelToLoad it changes nothing, and the one warning comes from the reading itself.
  p.Limit("LevelToLoad", 0, 100);
  ASSERT_EQ(log_.Entries().size(), 1u);
  EXPECT_TRUE(Warned("prefs file " + path_ + ": "));
  EXPECT_TRUE(Warned(std::string("\"") + c.key + "\" = "));
  // The map that holds the key depends on the case: LevelToLoad occurs as an int and once as a
  // float, and the limit applies to both, so 250.5 becomes 100.
  if (p.Ints().count(c.key))
    EXPECT_EQ(p.GetInt(c.key), c.expected);
  else
    EXPECT_EQ(p.GetFloat(c.key), static_cast<float>(c.expected));
  EXPECT_EQ(p.GetInt("Kept"), 7) << "the other values stay";
  EXPECT_EQ(probe::Listing(dir_.Path()), Names{"prefs.json"}) << "not set aside";

  // What is written back reads back as it is, without a warning.
  p.SetInt("Kept", 8);
  log_.Clear();
  engine::Prefs q = Reopen();
  q.Limit("LevelToLoad", 0, 100);
  EXPECT_TRUE(log_.Entries().empty());
  EXPECT_EQ(q.Ints(), p.Ints());
  EXPECT_EQ(q.Floats(), p.Floats());
}

// A double represents each 32-bit int exactly, so comparing these with GetInt involves no
// rounding.
constexpr double kIntMax = std::numeric_limits<int>::max(), kIntMin = std::numeric_limits<int>::min();
constexpr double kFloatMax = std::numeric_limits<float>::max();

// The ints leave the range in three ways: still within 64 bits, beyond 64 bits, and written with
// an exponent, where the last two reach the store from the parser as floating-point numbers. The
// 1e39 is above the largest float, about 3.4e38, but fits a double, so it is clamped, while the
// 1e400 among the corrupt cases has the whole file refused.
INSTANTIATE_TEST_SUITE_P(
    Prefs, PrefsOutOfRange,
    ::testing::Values(
        RangeCase{"IntAbove32Bits", R"({"ints": {"Coins": 99999999999, "Kept": 7}})", "Coins", kIntMax},
        RangeCase{"IntBelow32Bits", R"({"ints": {"Coins": -99999999999, "Kept": 7}})", "Coins", kIntMin},
        RangeCase{"IntBeyond64Bits", R"({"ints": {"Coins": 123456789012345678901234, "Kept": 7}})", "Coins", kIntMax},
        RangeCase{"IntAsExponent", R"({"ints": {"Coins": -1e20, "Kept": 7}})", "Coins", kIntMin},
        RangeCase{"FloatAboveFloat", R"({"ints": {"Kept": 7}, "floats": {"Speed": 1e39}})", "Speed", kFloatMax},
        RangeCase{"FloatBelowFloat", R"({"ints": {"Kept": 7}, "floats": {"Speed": -3.5e300}})", "Speed", -kFloatMax},
        RangeCase{"BelowWhatTheGameUses", R"({"ints": {"LevelToLoad": -5, "Kept": 7}})", "LevelToLoad", 0},
        RangeCase{"AboveWhatTheGameUses", R"({"ints": {"LevelToLoad": 2147483647, "Kept": 7}})", "LevelToLoad", 100},
        RangeCase{"FloatAboveWhatTheGameUses", R"({"ints": {"Kept": 7}, "floats": {"LevelToLoad": 250.5}})",
                  "LevelToLoad", 100}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStore, WholeNumbersAndValuesInsideTheirRangesAreReadAsTheyAre) {
  // Each value sits on an edge that must pass silently: both ends of int, the upper limit 100
  // itself, and a float just under the largest one. A whole 3.0 is taken as the int 3 although 3.5
  // counts as damage, and 1e-50, too small for a float, becomes 0.
  dir_.Write("prefs.json", R"({"ints": {"Coins": 2147483647, "Debt": -2147483648, "Whole": 3.0, "LevelToLoad": 100},
                              "floats": {"Speed": 3.4028234e38, "Tiny": 1e-50}})");
  engine::Prefs p = Reopen();
  p.Limit("LevelToLoad", 0, 100);
  EXPECT_TRUE(log_.Entries().empty());
  EXPECT_EQ(p.GetInt("Coins"), std::numeric_limits<int>::max());
  EXPECT_EQ(p.GetInt("Debt"), std::numeric_limits<int>::min());
  EXPECT_EQ(p.GetInt("Whole"), 3);
  EXPECT_EQ(p.GetInt("LevelToLoad"), 100);
  EXPECT_EQ(p.GetFloat("Tiny"), 0.0f);
}

TEST_F(PrefsStore, ALimitDeclaredBeforeOpenAppliesToTheFileRead) {
  dir_.Write("prefs.json", R"({"ints": {"LevelToLoad": -3}})");
  engine::Prefs p;
  // No file has been read yet, so there is nothing to clamp or warn about; the store has to
  // remember the limit until Open meets the -3.
  p.Limit("LevelToLoad", 0, 10);
  EXPECT_TRUE(log_.Entries().empty());
  p.Open(path_, &log_);
  EXPECT_EQ(p.GetInt("LevelToLoad"), 0);
  EXPECT_TRUE(Warned("\"LevelToLoad\" = -3 is outside what the game uses (0 to 10); using 0"));
  EXPECT_EQ(dir_.Read("prefs.json"), R"({"ints": {"LevelToLoad": -3}})") << "reading writes nothing";
}

TEST_F(PrefsStore, AWriteNeverFollowsALinkInPlaceOfTheTemporaryFile) {
  const std::string elsewhere = dir_.Write("elsewhere.txt", "someone else's file");
  // The link has the name of the temporary file. Opening it for writing in the plain way would
  // follow it and overwrite elsewhere.txt.
  fs::create_symlink(elsewhere, path_ + ".tmp");
  engine::Prefs p;
  p.Open(path_, &log_);
  p.SetInt("Coins", 9);
  EXPECT_EQ(dir_.Read("elsewhere.txt"), "someone else's file");
  // Renaming the link itself to prefs.json would leave a link here, and later writes or reads
  // would then go to the other file.
  EXPECT_FALSE(fs::is_symlink(path_));
  EXPECT_EQ(Reopen().GetInt("Coins"), 9);
  EXPECT_EQ(probe::Listing(dir_.Path()), (Names{"elsewhere.txt", "prefs.json"}));
}

TEST_F(PrefsStore, ASecondBrokenFileDoesNotReplaceTheFirstOneSetAside) {
  dir_.Write("prefs.json", "{broken once");
  // The returned store is dropped at once; the call is made for its side effect of moving the
  // broken file aside.
  Reopen();
  dir_.Write("prefs.json", "{broken twice");
  Reopen();
  // The plain .corrupt name is taken by the first file, so the second one gets the suffix .1.
  EXPECT_EQ(probe::Listing(dir_.Path()), (Names{"prefs.json.corrupt", "prefs.json.corrupt.1"}));
  EXPECT_EQ(dir_.Read("prefs.json.corrupt"), "{broken once");
  EXPECT_EQ(dir_.Read("prefs.json.corrupt.1"), "{broken twice");
}

TEST_F(PrefsStore, EmptyOrMissingFileIsAnEmptyStoreWithoutWarning) {
  // Neither text is valid JSON, yet both count as an empty store rather than as damage, so the
  // file stays where it is.
  for (const char* text : {"", "  \n\t "}) {
    dir_.Write("prefs.json", text);
    engine::Prefs p = Reopen();
    EXPECT_TRUE(p.Ints().empty() && p.Floats().empty());
    EXPECT_EQ(probe::Listing(dir_.Path()), Names{"prefs.json"}) << "not moved aside";
    p.SetInt("Coins", 3);
    EXPECT_EQ(Reopen().GetInt("Coins"), 3);
    // Clears the way for the next text, and after the last one leaves the directory empty for the
    // missing-file check below.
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
  // The fixture's path was never given to this store, so the directory must still be empty after a
  // set.
  EXPECT_TRUE(probe::Listing(dir_.Path()).empty());
}

}  // namespace
