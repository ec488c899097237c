// The sound settings as a screen's buttons change them: saved at once under their own prefs keys,
// beside the game's keys, shown on the labels, and found again by the next run.
#include "game/ui/sound_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "game/register.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

// An engine on a prefs file, with a settings panel: the component and its two labels.
struct Panel {
  std::unique_ptr<engine::Engine> engine;
  game::SoundSettings* settings = nullptr;

  Panel(const TempDir& dir) {
    engine::EngineOptions o;
    o.contentDir = STICKSTACK_CONTENT_DIR;
    o.prefsPath = dir.File("prefs.json");
    o.echoLog = false;
    engine = std::make_unique<engine::Engine>(o);
    game::RegisterAll();
    auto label = [](const char* name) {
      return json{{"name", name}, {"components", {{{"type", "RectNode"}}, {{"type", "Label"}}}}};
    };
    const json scene = {
        {"objects",
         {{{"name", "SettingsPanel"},
           {"components", {{{"type", "SoundSettings"}, {"soundLabel", "SoundText"}, {"volumeLabel", "VolumeText"}}}}},
          label("SoundText"),
          label("VolumeText")}}};
    const std::string file = dir.Write("scenes/Settings.json", scene.dump());
    EXPECT_TRUE(engine->LoadSceneFile(file));
    settings = engine->ActiveScene()->FindFirst<game::SoundSettings>();
  }
  std::string Text(const char* object) const {
    return engine->ActiveScene()->Find(object)->GetComponent<engine::Label>()->Text();
  }
};

TEST(SoundSettings, TheButtonsSaveAtOnceShowOnTheLabelsAndTheNextRunFindsThem) {
  TempDir dir;
  dir.Write("prefs.json", R"({"ints": {"LevelToLoad": 3}, "floats": {"Coins": 120.5}})");
  {
    Panel p(dir);
    ASSERT_TRUE(p.settings);
    EXPECT_EQ(p.Text("SoundText"), "Sound: On");
    EXPECT_EQ(p.Text("VolumeText"), "Volume: 80%");

    p.settings->VolumeUp();
    EXPECT_EQ(p.Text("VolumeText"), "Volume: 90%");
    for (int i = 0; i < 3; ++i) p.settings->VolumeUp();
    EXPECT_EQ(p.Text("VolumeText"), "Volume: 100%") << "no louder than full";
    for (int i = 0; i < 7; ++i) p.settings->VolumeDown();
    EXPECT_EQ(p.Text("VolumeText"), "Volume: 30%");
    p.settings->ToggleSound();
    EXPECT_EQ(p.Text("SoundText"), "Sound: Off");
    EXPECT_FALSE(p.settings->bSoundOn);
  }
  // Saved as it happened, under the sound keys; the game's keys are as they were.
  const json saved = json::parse(dir.Read("prefs.json"));
  EXPECT_EQ(saved["ints"]["SoundOn"], 0);
  EXPECT_NEAR(saved["floats"]["SoundVolume"].get<float>(), 0.3f, 1e-6f);
  EXPECT_EQ(saved["ints"]["LevelToLoad"], 3);
  EXPECT_EQ(saved["floats"]["Coins"], 120.5);

  Panel next(dir);
  EXPECT_EQ(next.Text("SoundText"), "Sound: Off");
  EXPECT_EQ(next.Text("VolumeText"), "Volume: 30%");
  const engine::AudioSettings read = engine::ReadAudioSettings(next.engine->prefs);
  EXPECT_FALSE(read.soundOn);
  EXPECT_NEAR(read.volume, 0.3f, 1e-6f);
  next.settings->ToggleSound();
  EXPECT_TRUE(engine::ReadAudioSettings(next.engine->prefs).soundOn);
  for (int i = 0; i < 5; ++i) next.settings->VolumeDown();
  EXPECT_EQ(next.Text("VolumeText"), "Volume: 0%") << "no quieter than nothing";
}

}  // namespace
