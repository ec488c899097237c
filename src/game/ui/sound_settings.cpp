/*
 * Keeps the prefs store as the one source of truth for the sound switch and volume. An operation
 * reads the store, writes one changed setting, then reads again, so the fields and labels show
 * what was really saved.
 */
#include "game/ui/sound_settings.h"

#include <algorithm>
#include <cmath>

namespace game {

std::string SoundLabelText(bool soundOn) { return soundOn ? "Sound: On" : "Sound: Off"; }

std::string VolumeLabelText(float volume) {
  return "Volume: " + std::to_string(static_cast<int>(std::lround(volume * 100))) + "%";
}

void SoundSettings::Reflect(engine::TypeBuilder<SoundSettings>& b) {
  b.REFLECT_FIELD(volumeStep)
      .Range(0.01f, 1)
      .REFLECT_FIELD(soundLabel)
      .REFLECT_FIELD(volumeLabel)
      .REFLECT_STATE(bSoundOn)
      .REFLECT_STATE(volume)
      .REFLECT_METHOD(ToggleSound)
      .REFLECT_METHOD(VolumeUp)
      .REFLECT_METHOD(VolumeDown);
}

// Catches up with changes made elsewhere while the panel was hidden.
void SoundSettings::OnEnable() { Refresh(); }

void SoundSettings::Refresh() {
  const engine::AudioSettings saved = engine::ReadAudioSettings(engine::GetPrefs());
  bSoundOn = saved.soundOn;
  volume = saved.volume;
  if (soundLabel) soundLabel->SetText(SoundLabelText(bSoundOn));
  if (volumeLabel) volumeLabel->SetText(VolumeLabelText(volume));
}

void SoundSettings::ToggleSound() {
  Refresh();
  engine::SaveSoundOn(engine::GetPrefs(), !bSoundOn);
  Refresh();
}

void SoundSettings::StepVolume(int steps) {
  Refresh();
  // On the grid of steps, so that ten presses up and ten down come back to the same volume.
  const float step = std::max(volumeStep, 0.01f);
  // With a step of 0.1, a saved 0.83 rounds to 8 steps, so up gives 0.9 and down gives 0.7.
  const float next = (std::round(volume / step) + static_cast<float>(steps)) * step;
  // The limit may lie off the grid: with a step of 0.3, going up from 0.9 stops at 1, and going
  // down from there gives 0.6.
  engine::SaveSoundVolume(engine::GetPrefs(), std::clamp(next, 0.0f, 1.0f));
  Refresh();
}

void SoundSettings::VolumeUp() { StepVolume(1); }
void SoundSettings::VolumeDown() { StepVolume(-1); }

}  // namespace game
