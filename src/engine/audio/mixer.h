#pragma once
// AudioMixer: our own small software mixer. It turns the frame's sound requests into samples, one
// block per game frame, so that the window's speakers and a headless run's WAV file hear the very
// same thing, sample for sample, whatever the machine.
//
//   voices     at most kMaxVoices at once, and each sound at most its recipe's maxVoices; a play
//              over a sound's limit takes the place of that sound's oldest voice, one over the
//              mixer's limit the place of the voice with the least left to play
//   pitch      each play of a sound with a pitch spread gets a pitch of its own, drawn from the
//              mixer's own seeded generator (never the game's), and never one that a voice of
//              that sound is playing now: a burst is pitched a little apart
//   bursts     plays of one sound in the same frame start a few milliseconds apart
//   limiter    the sum goes through a peak limiter with an instant attack, so that the output
//              never passes kCeiling however many voices sound; then the player's volume
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "engine/core/random.h"

namespace engine {

inline constexpr int kAudioSampleRate = 48000;

class AudioMixer {
 public:
  static constexpr int kMaxVoices = 12;
  static constexpr float kCeiling = 0.89f;  // about -1 dBFS
  static constexpr float kBurstStaggerSeconds = 0.012f;

  // Renders every recipe of `sounds` into its clip. `seed` draws the pitches of the plays.
  explicit AudioMixer(const std::vector<SoundRecipe>& sounds = GameSounds(), uint64_t seed = 1);

  // Starts these sounds (names of the recipes; others are skipped) at the next sample rendered.
  void Start(const std::vector<std::string>& sounds);
  // Mixes the next `count` samples (mono, in [-kCeiling, kCeiling]) into `out`, overwriting it.
  void Render(float* out, size_t count);
  // Mixes one game frame of `seconds`: its requests started, then its samples appended to `out`.
  // Frame lengths are rounded to whole samples with the remainder carried, so that the samples
  // of a run add up to its time and frame n starts at sample round(n * seconds * rate).
  void RenderFrame(Audio& requests, double seconds, std::vector<float>& out);

  void SetSettings(const AudioSettings& settings) { settings_ = settings; }

  struct VoiceInfo {
    std::string sound;
    float pitch;      // playback rate: 1 is the recipe's own pitch
    size_t startsIn;  // samples before it starts sounding
    double played;    // samples of its clip played so far
  };
  std::vector<VoiceInfo> Voices() const;
  size_t SamplesRendered() const { return rendered_; }

 private:
  struct Clip {
    const SoundRecipe* recipe;
    std::vector<float> samples;
  };
  struct Voice {
    const Clip* clip;
    double position;  // in clip samples
    double rate;
    size_t delay;    // output samples before it starts
    uint64_t order;  // when it started, for "oldest"
    int pitchStep;
  };

  const Clip* FindClip(const std::string& name) const;
  int DrawPitchStep(const Clip& clip);
  void StartVoice(const Clip& clip, size_t delay);
  double Remaining(const Voice& v) const;

  std::vector<Clip> clips_;
  std::vector<Voice> voices_;
  Random pitchRandom_;
  AudioSettings settings_;
  uint64_t started_ = 0;
  size_t rendered_ = 0;
  double frameTime_ = 0;  // seconds of frames rendered, for whole-sample frame lengths
  float limiterGain_ = 1;
  float outputGain_ = -1;  // the volume as it glides to the settings; -1 until the first sample
};

}  // namespace engine
