// A small level played headless with --audio-wav: the moments of the game that should sound are
// watched in the game's own state, frame by frame, and the WAV file must start a sound at each of
// them, and nowhere else. Writing the sound must not change the game: the same run without it
// ends in the same state.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/audio/mixer.h"
#include "engine/audio/wav_writer.h"
#include "engine/ui/button.h"
#include "game/combat/player_stickman_army.h"
#include "game/flow/event_manager.h"
#include "game/stickman/stickman.h"
#include "runner/session.h"
#include "runner/state_dump.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

// The army starts with one tower and two ground stickmen. It climbs one onto the tower, takes in
// a loose stickman, steps one down, climbs again, loses a ground stickman to a pillar and climbs a
// step that cuts the tower's foot away. The level's end is played by calls, lose then win.
const char* const kAudioScene = R"({"objects": [
  {"template": "templates/level_base.json"},
  {"template": "templates/player_army.json",
   "overrides": [{"component": "PlayerStickmanArmy", "fields": {"startTowerAmount": 1, "startGroundAmount": 2}}]},
  {"template": "templates/track.json", "overrides": [{"component": "Track", "fields": {"length": 120}}]},
  {"template": "templates/loose_stickman.json", "name": "Waiting", "position": [0.5, 0, 9]},
  {"template": "templates/obstacles/cylinder.json", "name": "Pillar", "position": [1.0, 0, 28]},
  {"template": "templates/obstacles/step.json", "name": "Step", "position": [0, 0, 40], "scale": [6, 0.5, 12]},
  {"name": "TestButton",
   "components": [{"type": "Button", "target": "PlayerStickmanArmy", "operation": "UpdateSphereColliderRadius"}]}
]})";

const char* const kAudioScript = R"({"t": 0.5, "call": "EventManager.StartGameEvent"}
{"t": 1.0, "click": "TestButton"}
{"t": 1.5, "pointer": "down", "x": 0.5, "y": 0.3}
{"t": 1.6, "pointer": "move", "x": 0.5, "y": 0.36}
{"t": 1.7, "pointer": "up", "x": 0.5, "y": 0.36}
{"t": 4.0, "pointer": "down", "x": 0.5, "y": 0.36}
{"t": 4.1, "pointer": "move", "x": 0.5, "y": 0.30}
{"t": 4.2, "pointer": "up", "x": 0.5, "y": 0.30}
{"t": 5.5, "pointer": "down", "x": 0.5, "y": 0.3}
{"t": 5.6, "pointer": "move", "x": 0.5, "y": 0.36}
{"t": 5.7, "pointer": "up", "x": 0.5, "y": 0.36}
{"t": 13.0, "call": "EventManager.OnLoseEvent"}
{"t": 15.0, "call": "EventManager.OnWinEvent"}
)";
constexpr double kAudioSeconds = 17;

struct Moment {
  std::string sound;
  long frame;
};

// Counts the level's outcomes as the game raises them.
struct OutcomeListener : engine::Component {
  STICKSTACK_COMPONENT(OutcomeListener)
  int wins = 0, losses = 0;
  void OnEnable() override {
    game::EventManager::OnWin.Subscribe(this, &OutcomeListener::Won);
    game::EventManager::OnLose.Subscribe(this, &OutcomeListener::Lost);
  }
  void OnDisable() override {
    game::EventManager::OnWin.Unsubscribe(this, &OutcomeListener::Won);
    game::EventManager::OnLose.Unsubscribe(this, &OutcomeListener::Lost);
  }
  void Won() { ++wins; }
  void Lost() { ++losses; }
};

// What the game did in the frame just run, read from its state: the sounds it should have made.
class Watcher {
 public:
  explicit Watcher(engine::Engine& e) : engine_(e) {
    outcomes_ = e.ActiveScene()->Find("TestButton")->AddComponent<OutcomeListener>();
    if (engine::SceneObject* w = e.ActiveScene()->Find("Waiting")) loose_ = w->GetComponent<game::Stickman>();
    Take();
  }

  void After(long frame, std::vector<Moment>& out) {
    const State before = state_;
    Take();
    auto add = [&](const char* sound, int times = 1) {
      for (int i = 0; i < times; ++i) out.push_back({sound, frame});
    };
    if (state_.presses > before.presses) add("button");
    if (state_.joined && !before.joined) add("recruit");
    if (state_.dead > before.dead) add("knockout", state_.dead - before.dead);
    if (state_.stepHits > before.stepHits) add("step");
    // A climb takes its stickman off the ground at once and onto the tower when it arrives.
    const int lost = before.ground - state_.ground;
    if (lost > state_.dead - before.dead && state_.tower == before.tower) add("stack_up");
    if (state_.tower < before.tower && state_.ground > before.ground) add("stack_down");
    if (state_.lost > before.lost) add("lose");
    if (state_.won > before.won) add("win");
  }

 private:
  struct State {
    int presses = 0, dead = 0, ground = 0, tower = 0;
    size_t stepHits = 0;
    bool joined = false;
    int won = 0, lost = 0;
  };

  void Take() {
    State s;
    engine::Scene* scene = engine_.ActiveScene();
    if (!scene) return;
    for (auto& o : scene->Objects()) {
      if (auto* b = o->GetComponent<engine::Button>()) s.presses += b->PressCount();
      if (auto* m = o->GetComponent<game::Stickman>()) s.dead += m->bIsDead ? 1 : 0;
    }
    if (auto* army = scene->FindFirst<game::PlayerStickmanArmy>()) {
      s.ground = army->GetGroundListCount();
      s.tower = army->GetTowerListCount();
    }
    s.joined = loose_ && loose_->ParentID().has_value();
    s.stepHits = engine_.log.Count("Hit!!!!!");
    if (outcomes_) {
      s.won = outcomes_->wins;
      s.lost = outcomes_->losses;
    }
    state_ = s;
  }

  engine::Engine& engine_;
  engine::Ref<OutcomeListener> outcomes_;
  engine::Ref<game::Stickman> loose_;
  State state_;
};

struct PlayedRun {
  std::vector<Moment> moments;
  json dump;
};

// Plays the level, with its sound written to `wav` when that is not empty.
PlayedRun Play(const TempDir& dir, const std::string& wav, const std::string& prefs = "prefs.json") {
  runner::Options o;
  o.headless = true;
  o.content = STICKSTACK_CONTENT_DIR;
  o.prefs = dir.File(prefs);
  o.scene = dir.Write("scene.json", kAudioScene);
  o.input = dir.Write("script.jsonl", kAudioScript);
  o.audioWav = wav;
  std::string error;
  auto session = runner::Session::Open(o, error);
  EXPECT_TRUE(session) << error;
  if (!session) return {};
  EXPECT_TRUE(session->Start(error)) << error;
  PlayedRun run;
  Watcher watch(session->GetEngine());
  const long frames = std::lround(kAudioSeconds / o.dt);
  for (long f = 0; f < frames; ++f) {
    session->Step();
    watch.After(f, run.moments);
  }
  EXPECT_TRUE(session->Finish(error)) << error;
  run.dump = runner::DumpState(session->GetEngine());
  return run;
}

// Starts of sound: a 5 ms window whose peak passes the threshold after 50 ms of quiet (so that
// the notes of one tune are one start).
std::vector<size_t> Onsets(const std::vector<float>& s) {
  constexpr size_t kWindow = engine::kAudioSampleRate / 200;
  constexpr int kQuietWindows = 10;
  std::vector<size_t> out;
  int quiet = kQuietWindows;
  for (size_t at = 0; at < s.size(); at += kWindow) {
    float peak = 0;
    for (size_t i = at; i < std::min(s.size(), at + kWindow); ++i) peak = std::max(peak, std::abs(s[i]));
    if (peak > 0.02f && quiet >= kQuietWindows) {
      size_t first = at;
      while (std::abs(s[first]) < 1e-4f) ++first;
      out.push_back(first);
    }
    quiet = peak > 0.005f ? 0 : quiet + 1;
  }
  return out;
}

TEST(AudioRun, EachMomentThatShouldSoundStartsASoundInTheWavAtItsFrameAndNothingElseDoes) {
  TempDir dir;
  const PlayedRun sound = Play(dir, dir.File("run.wav"));
  std::vector<float> wav;
  int rate = 0;
  std::string error;
  ASSERT_TRUE(engine::ReadWav(dir.File("run.wav"), wav, rate, error)) << error;
  ASSERT_EQ(rate, engine::kAudioSampleRate);
  EXPECT_EQ(wav.size(), static_cast<size_t>(std::lround(kAudioSeconds * rate)));

  std::ostringstream seen;
  for (auto& m : sound.moments) seen << m.sound << " at frame " << m.frame << "\n";
  // Every kind of moment this level has came up, as often as the script and the level make it.
  auto count = [&](const std::string& name) {
    return std::count_if(sound.moments.begin(), sound.moments.end(), [&](const Moment& m) { return m.sound == name; });
  };
  EXPECT_EQ(count("button"), 1) << seen.str();
  EXPECT_EQ(count("recruit"), 1) << seen.str();
  EXPECT_EQ(count("stack_up"), 2) << seen.str();
  EXPECT_EQ(count("stack_down"), 1) << seen.str();
  EXPECT_EQ(count("step"), 1) << seen.str();
  EXPECT_GE(count("knockout"), 2) << seen.str();
  EXPECT_EQ(count("lose"), 1) << seen.str();
  EXPECT_EQ(count("win"), 1) << seen.str();

  // A request made in frame n sounds from the first sample of frame n's block.
  const double samplesPerFrame = rate / 60.0;
  std::vector<size_t> expected;
  for (auto& m : sound.moments) expected.push_back(static_cast<size_t>(std::lround(m.frame * samplesPerFrame)));
  const std::vector<size_t> onsets = Onsets(wav);
  for (size_t i = 0; i < expected.size(); ++i) {
    const bool heard = std::any_of(onsets.begin(), onsets.end(), [&](size_t o) {
      return o >= expected[i] && o < expected[i] + static_cast<size_t>(samplesPerFrame);
    });
    // Moments in one frame share an onset; a sound still ringing may hide a quiet one's start.
    float after = 0;
    for (size_t k = expected[i]; k < expected[i] + rate / 50 && k < wav.size(); ++k)
      after = std::max(after, std::abs(wav[k]));
    EXPECT_TRUE(heard || after > 0.05f) << sound.moments[i].sound << " at frame " << sound.moments[i].frame;
  }
  for (size_t o : onsets) {
    const bool explained = std::any_of(expected.begin(), expected.end(), [&](size_t e) {
      return o >= e && o < e + static_cast<size_t>(samplesPerFrame);
    });
    EXPECT_TRUE(explained) << "a sound starts at " << static_cast<double>(o) / rate << " s with no moment there\n"
                           << seen.str();
  }
  // Before the first moment the file is silent, to the sample.
  const size_t first = *std::min_element(expected.begin(), expected.end());
  EXPECT_TRUE(std::all_of(wav.begin(), wav.begin() + static_cast<long>(first), [](float s) { return s == 0; }));

  const PlayedRun silent = Play(dir, "", "silent.json");
  EXPECT_EQ(sound.dump, silent.dump) << "writing the sound changed the game";
}

std::vector<float> ReadSamples(const std::string& path) {
  std::vector<float> samples;
  int rate = 0;
  std::string error;
  EXPECT_TRUE(engine::ReadWav(path, samples, rate, error)) << error;
  return samples;
}

TEST(AudioRun, TheSavedVolumeAndSwitchAreHeard) {
  TempDir dir;
  Play(dir, dir.File("default.wav"), "default.json");
  dir.Write("half.json", R"({"floats": {"SoundVolume": 0.4}})");
  Play(dir, dir.File("half.wav"), "half.json");
  dir.Write("off.json", R"({"ints": {"SoundOn": 0}})");
  Play(dir, dir.File("off.wav"), "off.json");

  const std::vector<float> full = ReadSamples(dir.File("default.wav")), half = ReadSamples(dir.File("half.wav")),
                           off = ReadSamples(dir.File("off.wav"));
  ASSERT_EQ(half.size(), full.size());
  ASSERT_EQ(off.size(), full.size());
  float loudest = 0;
  for (size_t i = 0; i < full.size(); ++i) {
    ASSERT_NEAR(half[i], full[i] * 0.5f, 1.5f / 32767) << "the default volume is 0.8; sample " << i;
    loudest = std::max(loudest, std::abs(full[i]));
  }
  EXPECT_GT(loudest, 0.3f);
  EXPECT_TRUE(std::all_of(off.begin(), off.end(), [](float s) { return s == 0; }));
}

TEST(AudioRun, AWavFileThatCannotBeWrittenStopsTheRunBeforeThePrefsAreTouched) {
  TempDir dir;
  const std::string cmd = std::string(STICKSTACK_BINARY) + " --headless --seconds 1 --content " +
                          STICKSTACK_CONTENT_DIR + " --prefs " + dir.File("prefs.json") + " --audio-wav " +
                          dir.File("no/such/folder/out.wav") + " >" + dir.File("out.txt") + " 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_NE(dir.Read("out.txt").find("--audio-wav: cannot write " + dir.File("no/such/folder/out.wav")),
            std::string::npos)
      << dir.Read("out.txt");
  EXPECT_FALSE(std::filesystem::exists(dir.File("prefs.json")));
}

}  // namespace
