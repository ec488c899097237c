// The sounds and the mixer: every recipe makes a short clip that starts and ends without a click;
// a crowd of plays never clips and stays within the voice limits, pitched apart; the volume and the
// switch scale what comes out; frames add up to whole samples.
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/audio/wav_writer.h"
#include "engine/core/log.h"
#include "support/temp_dir.h"

namespace {

using engine::Audio;
using engine::AudioMixer;

constexpr double kFrame = 1.0 / 60;

float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  float p = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
  return p;
}

// Plays `sounds` in one frame, then `seconds` of frames.
std::vector<float> PlayTogether(AudioMixer& mixer, const std::vector<std::string>& sounds, double seconds) {
  Audio audio;
  audio.SetListening(true);
  for (auto& s : sounds) audio.Play(s);
  std::vector<float> out;
  for (int f = 0; f < std::lround(seconds / kFrame); ++f) mixer.RenderFrame(audio, kFrame, out);
  return out;
}

TEST(GameSounds, EachIsAShortClipAtItsLevelThatStartsAndEndsWithoutAClick) {
  const std::set<std::string> asked = {"recruit", "knockout", "stack_up", "stack_down", "step",  "fight",
                                       "crown",   "coin",     "win",      "lose",       "button"};
  std::set<std::string> names;
  for (const engine::SoundRecipe& r : engine::GameSounds()) {
    SCOPED_TRACE(r.name);
    names.insert(r.name);
    const std::vector<float> clip = engine::Synthesise(r, engine::kAudioSampleRate);
    ASSERT_FALSE(clip.empty());
    EXPECT_LE(clip.size(), static_cast<size_t>(2 * engine::kAudioSampleRate)) << "at most two seconds";
    EXPECT_NEAR(Peak(clip), r.gain, 1e-5f);
    EXPECT_LT(std::abs(clip.front()), 0.05f * r.gain);
    EXPECT_LT(Peak(clip, clip.size() - 48), 0.01f * r.gain) << "the last millisecond is silent";
    EXPECT_EQ(clip, engine::Synthesise(r, engine::kAudioSampleRate)) << "the same samples every time";
    EXPECT_GE(r.maxVoices, 1);
  }
  EXPECT_EQ(names, asked);
}

TEST(AudioMixer, FortyKnockOutsAtOnceNeitherClipNorFallSilentAndArePitchedApart) {
  AudioMixer mixer;
  const std::vector<float> out = PlayTogether(mixer, std::vector<std::string>(40, "knockout"), 0.05);

  // The burst plays as many voices as the sound allows, each at a pitch of its own and a little
  // after the one before.
  const auto voices = mixer.Voices();
  ASSERT_EQ(voices.size(), static_cast<size_t>(engine::FindGameSound("knockout")->maxVoices));
  std::set<float> pitches;
  for (auto& v : voices) pitches.insert(v.pitch);
  EXPECT_EQ(pitches.size(), voices.size());
  std::vector<float> more = PlayTogether(mixer, {}, 0.5);
  std::vector<float> all = out;
  all.insert(all.end(), more.begin(), more.end());
  EXPECT_LE(Peak(all), AudioMixer::kCeiling + 1e-6f);
  EXPECT_GT(Peak(all), 0.5f) << "limited, not muted";

  // As written to a file: no sample reaches full scale.
  testing_support::TempDir dir;
  engine::WavWriter wav;
  std::string error;
  ASSERT_TRUE(wav.Open(dir.File("burst.wav"), engine::kAudioSampleRate, error)) << error;
  wav.Write(all.data(), all.size());
  ASSERT_TRUE(wav.Close(error)) << error;
  std::vector<float> read;
  int rate = 0;
  ASSERT_TRUE(engine::ReadWav(dir.File("burst.wav"), read, rate, error)) << error;
  ASSERT_EQ(read.size(), all.size());
  EXPECT_EQ(std::count_if(read.begin(), read.end(), [](float s) { return std::abs(s) >= 1.0f; }), 0);
  EXPECT_NEAR(Peak(read), Peak(all), 1.0f / 32767);
}

TEST(AudioMixer, EverySoundFortyTimesAtOnceStaysUnderTheCeilingAndTheVoiceLimit) {
  std::vector<std::string> crowd;
  for (auto& r : engine::GameSounds())
    for (int i = 0; i < 40; ++i) crowd.push_back(r.name);
  AudioMixer mixer;
  const std::vector<float> out = PlayTogether(mixer, crowd, 0.02);
  EXPECT_LE(mixer.Voices().size(), static_cast<size_t>(AudioMixer::kMaxVoices));
  const std::vector<float> rest = PlayTogether(mixer, {}, 2.0);
  EXPECT_LE(std::max(Peak(out), Peak(rest)), AudioMixer::kCeiling + 1e-6f);
  EXPECT_GT(Peak(out), 0.5f);
  EXPECT_LT(Peak(rest, rest.size() - 480), 1e-4f) << "and it all dies away";
}

TEST(AudioMixer, APlayOverASoundsLimitTakesItsOldestVoiceAndOneOverTheMixersTheVoiceNearestItsEnd) {
  AudioMixer mixer;
  // One knock-out a frame for six frames: the four newest sound.
  for (int f = 0; f < 6; ++f) PlayTogether(mixer, {"knockout"}, kFrame);
  auto voices = mixer.Voices();
  ASSERT_EQ(voices.size(), 4u);
  const double frameSamples = engine::kAudioSampleRate * kFrame;
  for (auto& v : voices) EXPECT_LT(v.played / v.pitch, 4 * frameSamples + 1) << "started in the last four frames";

  // The long fanfare, then more sounds in the same frame than the mixer has voices: the sounds
  // nearest their end give way, and the fanfare plays on.
  AudioMixer full;
  std::vector<std::string> crowd = {"win"};
  for (const char* s : {"coin", "recruit", "knockout"})
    for (int i = 0; i < 6; ++i) crowd.push_back(s);
  PlayTogether(full, crowd, kFrame);
  voices = full.Voices();
  EXPECT_EQ(voices.size(), static_cast<size_t>(AudioMixer::kMaxVoices));
  EXPECT_TRUE(std::any_of(voices.begin(), voices.end(), [](auto& v) { return v.sound == "win"; }));
  std::map<std::string, int> perSound;
  for (auto& v : voices) ++perSound[v.sound];
  for (auto& [name, n] : perSound) EXPECT_LE(n, engine::FindGameSound(name)->maxVoices) << name;
}

TEST(AudioMixer, ThePitchesComeFromItsOwnSeed) {
  const std::vector<std::string> burst(6, "coin");
  AudioMixer a(engine::GameSounds(), 5), b(engine::GameSounds(), 5), c(engine::GameSounds(), 6);
  const auto outA = PlayTogether(a, burst, 0.3), outB = PlayTogether(b, burst, 0.3), outC = PlayTogether(c, burst, 0.3);
  EXPECT_EQ(outA, outB);
  EXPECT_NE(outA, outC);
}

TEST(AudioMixer, TheVolumeScalesTheOutputAndSoundOffSilencesIt) {
  struct Case {
    engine::AudioSettings settings;
    float ratio;
  };
  AudioMixer loud;
  loud.SetSettings({true, 1.0f});
  const auto reference = PlayTogether(loud, {"lose"}, 1.0);
  for (const Case& c : {Case{{true, 0.5f}, 0.5f}, Case{{true, 0.0f}, 0.0f}, Case{{false, 1.0f}, 0.0f}}) {
    AudioMixer m;
    m.SetSettings(c.settings);
    const auto out = PlayTogether(m, {"lose"}, 1.0);
    ASSERT_EQ(out.size(), reference.size());
    for (size_t i = 0; i < out.size(); i += 97) ASSERT_NEAR(out[i], reference[i] * c.ratio, 1e-6f) << i;
  }
  // A change while sounding glides over a few milliseconds instead of jumping.
  AudioMixer m;
  m.SetSettings({true, 1.0f});
  auto out = PlayTogether(m, {"lose"}, 0.1);
  m.SetSettings({false, 1.0f});
  const auto after = PlayTogether(m, {}, 0.1);
  EXPECT_GT(Peak(after, 0, 48), 0.01f);
  EXPECT_LT(Peak(after, 2400), 1e-6f);
}

TEST(AudioMixer, FramesAreWholeSamplesThatAddUpToTheRunsTime) {
  struct Case {
    double dt;
    int frames;
  };
  for (const Case& c : {Case{1.0 / 60, 60}, Case{0.013, 7}, Case{1.0 / 30, 31}}) {
    AudioMixer m;
    Audio audio;
    std::vector<float> out;
    for (int f = 0; f < c.frames; ++f) {
      m.RenderFrame(audio, c.dt, out);
      EXPECT_EQ(out.size(), static_cast<size_t>(std::llround((f + 1) * c.dt * engine::kAudioSampleRate))) << c.dt;
    }
  }
}

TEST(Audio, RequestsAreKeptInOrderWhileSomeoneListensAndAnUnknownNameIsNamedOnce) {
  engine::Log log;
  log.SetEcho(false);
  Audio audio(&log);
  audio.Play("coin");
  EXPECT_TRUE(audio.TakeRequests().empty()) << "nobody listens: dropped";
  audio.SetListening(true);
  for (const char* s : {"coin", "cion", "win", "cion"}) audio.Play(s);
  EXPECT_EQ(audio.TakeRequests(), (std::vector<std::string>{"coin", "win"}));
  EXPECT_TRUE(audio.TakeRequests().empty());
  EXPECT_EQ(log.Count("audio: no sound named \"cion\""), 1u);
  audio.Play("coin");
  audio.SetListening(false);
  EXPECT_TRUE(audio.TakeRequests().empty());
}

}  // namespace
