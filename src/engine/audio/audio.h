#pragma once
// Audio: what the game wants heard. Game code asks for a sound by name where its moment happens,
//
//   engine::Get().audio.Play("coin");
//
// and the run's player of sound (the mixer, when the window plays sound or a headless run writes
// a WAV) takes the frame's requests after the frame and starts them on the frame's first sample.
// With nobody listening the requests are dropped at once, so a silent run costs nothing and the
// game's own state never depends on sound. The sound names are those of GameSounds() (synth.h);
// another name is a mistake in the code, named once in the log.
//
// The player's sound settings live in the prefs store beside the game's own keys.
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;
class Prefs;

class Audio {
 public:
  explicit Audio(Log* log = nullptr) : log_(log) {}

  // Asks for a sound to start at this frame.
  void Play(std::string_view sound);
  // The requests since the last call, in the order they were made.
  std::vector<std::string> TakeRequests();

  // Whether anything plays the requests (the mixer says so when it starts and stops).
  void SetListening(bool listening);
  bool Listening() const { return listening_; }

 private:
  Log* log_;
  bool listening_ = false;
  std::vector<std::string> pending_;
  std::set<std::string, std::less<>> unknown_;  // names already reported
};

// The prefs keys of the sound settings: an int (1 on, 0 off) and a float in [0, 1].
inline constexpr const char* kSoundOnKey = "SoundOn";
inline constexpr const char* kSoundVolumeKey = "SoundVolume";

struct AudioSettings {
  bool soundOn = true;
  float volume = 0.8f;
};

// The saved settings; missing keys read as the defaults above, a volume out of range as its
// nearest end.
AudioSettings ReadAudioSettings(const Prefs& prefs);
// Save one setting (each write is a write of the prefs file); the volume is clamped to [0, 1].
void SaveSoundOn(Prefs& prefs, bool on);
void SaveSoundVolume(Prefs& prefs, float volume);

}  // namespace engine
