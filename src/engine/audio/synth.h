#pragma once
// The synthesiser behind the game's sounds: every sound is a recipe of a few tones (an oscillator
// or noise, a pitch sweep, an envelope, a filter), rendered once into a clip when the mixer starts.
// Nothing is loaded from disk: the recipes in sounds.cpp are the sounds.
#include <string>
#include <vector>

namespace engine {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One layer of a sound, `at` seconds after its start and `length` seconds long. The pitch glides
// exponentially from `fromHz` to `toHz` (for noise it is unused). The envelope rises linearly for
// `attack` seconds, then falls as (1 - u)^decay to silence at the end: a decay of 1 fades evenly,
// higher values fall fast and ring on quietly, values below 1 hold and drop late.
struct Tone {
  Wave wave = Wave::Sine;
  float at = 0;
  float length = 0.1f;
  float fromHz = 440;
  float toHz = 440;
  float gain = 1;
  float attack = 0.004f;
  float decay = 2;
  float vibratoHz = 0;  // pitch wobble, with a depth in semitones
  float vibratoSemitones = 0;
  float lowpassHz = 0;  // a one-pole low-pass on this layer; 0: none
};

struct SoundRecipe {
  std::string name;
  std::vector<Tone> tones;
  float gain = 0.5f;      // the clip's peak, before the mixer's limiter and volume
  float pitchSpread = 0;  // each play is pitched up to this many semitones up or down
  int maxVoices = 2;      // this sound's voices at once; more plays take the oldest one's place
};

// Renders a recipe into a mono clip at `sampleRate`, scaled so that its peak is the recipe's gain.
// The same recipe gives the same samples on every machine: the noise has a fixed seed.
std::vector<float> Synthesise(const SoundRecipe& recipe, int sampleRate);

// The game's sounds, by name: "recruit", "knockout", "stack_up", "stack_down", "step", "fight",
// "crown", "coin", "win", "lose", "button".
const std::vector<SoundRecipe>& GameSounds();
const SoundRecipe* FindGameSound(const std::string& name);

}  // namespace engine
