// The sound settings as the prefs store holds them: missing keys read as the defaults, values out
// of range as their nearest end, and what is saved is clamped.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "support/temp_dir.h"

namespace {

TEST(AudioSettings, SavedValuesReadBackWithinTheirRange) {
  struct Case {
    const char* file;
    bool on;
    float volume;
  };
  for (const Case& c :
       {Case{R"({})", true, 0.8f}, Case{R"({"floats": {"SoundVolume": 7}})", true, 1.0f},
        Case{R"({"floats": {"SoundVolume": -2}})", true, 0.0f}, Case{R"({"ints": {"SoundOn": 5}})", true, 0.8f},
        Case{R"({"ints": {"SoundOn": 0}, "floats": {"SoundVolume": 0.25}})", false, 0.25f}}) {
    testing_support::TempDir dir;
    engine::Log log;
    log.SetEcho(false);
    engine::Prefs prefs;
    prefs.Open(dir.Write("prefs.json", c.file), &log);
    const engine::AudioSettings read = engine::ReadAudioSettings(prefs);
    EXPECT_EQ(read.soundOn, c.on) << c.file;
    EXPECT_FLOAT_EQ(read.volume, c.volume) << c.file;
  }
  engine::Prefs prefs;
  prefs.OpenInMemory();
  engine::SaveSoundVolume(prefs, 1.5f);
  EXPECT_FLOAT_EQ(prefs.GetFloat(engine::kSoundVolumeKey), 1.0f);
  engine::SaveSoundOn(prefs, false);
  EXPECT_EQ(prefs.GetInt(engine::kSoundOnKey, 1), 0);
}

}  // namespace
