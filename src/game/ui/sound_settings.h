#pragma once
// SoundSettings: the player's sound switch and volume, for a settings panel on the screens. Its
// operations are what the panel's buttons call; each one saves at once in the prefs store
// ("SoundOn", "SoundVolume", beside the game's own keys), which the mixer reads every frame, so
// the change is heard at once and kept for the next run. The labels, when set, show the settings.
//
//   {"type": "SoundSettings", "soundLabel": "SoundText", "volumeLabel": "VolumeText"}
//   {"type": "Button", "target": "SettingsPanel", "operation": "ToggleSound"}
//
// The window's pause panel changes the same keys; these operations start from what is saved.
#include <string>

#include "engine/engine.h"
#include "engine/ui/label.h"

namespace game {

class SoundSettings : public engine::Component {
  STICKSTACK_COMPONENT(SoundSettings)
 public:
  float volumeStep = 0.1f;
  engine::Ref<engine::Label> soundLabel;   // "Sound: On" or "Sound: Off"
  engine::Ref<engine::Label> volumeLabel;  // "Volume: 80%"

  // The saved settings as last read or written (for the state dump and the labels).
  bool bSoundOn = true;
  float volume = 0.8f;

  void OnEnable() override;
  void ToggleSound();
  void VolumeUp();
  void VolumeDown();

  static void Reflect(engine::TypeBuilder<SoundSettings>& b);

 private:
  void Refresh();
  void StepVolume(int steps);
};

// The labels' texts.
std::string SoundLabelText(bool soundOn);
std::string VolumeLabelText(float volume);

}  // namespace game
