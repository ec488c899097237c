/*
 * Queues sound requests by name until the player collects them, and reads and writes the sound
 * settings. Requests build up only while something listens, and the queue then grows until
 * TakeRequests empties it.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/synth.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"

namespace engine {

void Audio::Play(std::string_view sound) {
  // Checked whether or not anyone listens, so that a misspelt name shows in every run alike.
  if (!FindGameSound(std::string(sound))) {
    // The insert succeeds only the first time, so a name asked for every frame is logged once.
    if (log_ && unknown_.insert(std::string(sound)).second)
      log_->Warning("audio: no sound named \"" + std::string(sound) + "\"");
    return;
  }
  if (listening_) pending_.emplace_back(sound);
}

std::vector<std::string> Audio::TakeRequests() {
  std::vector<std::string> out;
  out.swap(pending_);
  return out;
}

void Audio::SetListening(bool listening) {
  listening_ = listening;
  if (!listening) pending_.clear();
}

AudioSettings ReadAudioSettings(const Prefs& prefs) {
  AudioSettings s;
  s.soundOn = prefs.GetInt(kSoundOnKey, s.soundOn ? 1 : 0) != 0;
  const float v = prefs.GetFloat(kSoundVolumeKey, s.volume);
  // clamp would let NaN through, so a value that is not finite falls back to the default.
  s.volume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : s.volume;
  return s;
}

void SaveSoundOn(Prefs& prefs, bool on) { prefs.SetInt(kSoundOnKey, on ? 1 : 0); }

void SaveSoundVolume(Prefs& prefs, float volume) {
  if (!std::isfinite(volume)) return;
  prefs.SetFloat(kSoundVolumeKey, std::clamp(volume, 0.0f, 1.0f));
}

}  // namespace engine
