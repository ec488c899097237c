// The game's sounds, as recipes for the synthesiser (synth.h). Each is heard when the game asks
// for it by name (engine::Get().audio.Play("coin")). Levels are the clips' peaks; the mixer's
// limiter keeps a crowd of them from clipping. Sounds that come in bursts (knock-outs, coins,
// recruits) get a pitch spread and a few voices, so that a burst is a flurry, not one loud note.
#include "engine/audio/synth.h"

namespace engine {

namespace {

// Pitches of the notes used below, in hertz.
constexpr float E4 = 329.63f, F4 = 349.23f, Fs4 = 369.99f, G4 = 392.0f;
constexpr float C5 = 523.25f, E5 = 659.26f, G5 = 783.99f;
constexpr float C6 = 1046.5f, E6 = 1318.5f, G6 = 1568.0f, B6 = 1975.5f, C7 = 2093.0f, E7 = 2637.0f;

std::vector<SoundRecipe> MakeSounds() {
  using W = Wave;
  return {
      // A stickman joins: a round pop that rises.
      {"recruit",
       {{.wave = W::Sine, .length = 0.09f, .fromHz = 380, .toHz = 1100, .decay = 2.5f},
        {.wave = W::Triangle, .length = 0.05f, .fromHz = 760, .toHz = 2200, .gain = 0.25f, .decay = 3}},
       0.42f,
       2.0f,
       4},
      // A stickman falls: a low body thump with a short scuff of noise on top.
      {"knockout",
       {{.wave = W::Sine, .length = 0.28f, .fromHz = 150, .toHz = 45, .attack = 0.003f, .decay = 2.5f},
        {.wave = W::Noise, .length = 0.07f, .gain = 0.6f, .attack = 0.001f, .decay = 3, .lowpassHz = 900}},
       0.6f,
       3.0f,
       4},
      // A ground stickman climbs under the tower: a quick upward blip.
      {"stack_up",
       {{.wave = W::Triangle, .length = 0.11f, .fromHz = 520, .toHz = 880, .decay = 1.5f},
        {.wave = W::Sine, .at = 0.02f, .length = 0.08f, .fromHz = 1040, .toHz = 1760, .gain = 0.3f}},
       0.4f,
       1.0f,
       2},
      // The tower's foot steps down to the ground: the same blip, falling.
      {"stack_down",
       {{.wave = W::Triangle, .length = 0.12f, .fromHz = 880, .toHz = 460, .decay = 1.5f},
        {.wave = W::Sine, .length = 0.06f, .fromHz = 1760, .toHz = 920, .gain = 0.2f}},
       0.4f,
       1.0f,
       2},
      // The army climbs a step: a wooden clack.
      {"step",
       {{.wave = W::Noise, .length = 0.05f, .attack = 0.001f, .decay = 3, .lowpassHz = 2500},
        {.wave = W::Square, .length = 0.09f, .fromHz = 220, .toHz = 110, .gain = 0.4f, .decay = 3, .lowpassHz = 1200}},
       0.5f,
       2.0f,
       3},
      // Two armies meet: a drum hit under a rising two-note horn.
      {"fight",
       {{.wave = W::Noise, .length = 0.12f, .attack = 0.001f, .decay = 4, .lowpassHz = 600},
        {.wave = W::Saw,
         .length = 0.18f,
         .fromHz = 196,
         .toHz = 196,
         .gain = 0.5f,
         .attack = 0.01f,
         .decay = 0.6f,
         .lowpassHz = 1800},
        {.wave = W::Saw,
         .at = 0.16f,
         .length = 0.4f,
         .fromHz = 294,
         .toHz = 294,
         .gain = 0.55f,
         .attack = 0.01f,
         .decay = 1.2f,
         .vibratoHz = 6,
         .vibratoSemitones = 0.15f,
         .lowpassHz = 1800}},
       0.55f,
       0.0f,
       1},
      // A beaten enemy's crown lands on the stack: a sparkle of four bell notes going up.
      {"crown",
       {{.wave = W::Sine, .length = 0.25f, .fromHz = E6, .toHz = E6, .gain = 0.7f, .decay = 3},
        {.wave = W::Sine, .at = 0.06f, .length = 0.25f, .fromHz = G6, .toHz = G6, .gain = 0.7f, .decay = 3},
        {.wave = W::Sine, .at = 0.12f, .length = 0.25f, .fromHz = C7, .toHz = C7, .gain = 0.7f, .decay = 3},
        {.wave = W::Sine, .at = 0.18f, .length = 0.4f, .fromHz = E7, .toHz = E7, .gain = 0.7f, .decay = 3}},
       0.4f,
       0.5f,
       2},
      // A coin drops into the total: a two-note clink.
      {"coin",
       {{.wave = W::Sine, .length = 0.06f, .fromHz = B6, .toHz = B6, .attack = 0.001f, .decay = 2},
        {.wave = W::Sine, .at = 0.045f, .length = 0.22f, .fromHz = E7, .toHz = E7, .attack = 0.001f, .decay = 3},
        {.wave = W::Triangle, .at = 0.045f, .length = 0.1f, .fromHz = E7 * 2, .toHz = E7 * 2, .gain = 0.15f}},
       0.35f,
       1.5f,
       6},
      // The level is won: a bright arpeggio up to a held, singing top note.
      {"win",
       {{.wave = W::Triangle, .length = 0.14f, .fromHz = C5, .toHz = C5, .decay = 0.7f},
        {.wave = W::Triangle, .at = 0.12f, .length = 0.14f, .fromHz = E5, .toHz = E5, .decay = 0.7f},
        {.wave = W::Triangle, .at = 0.24f, .length = 0.14f, .fromHz = G5, .toHz = G5, .decay = 0.7f},
        {.wave = W::Triangle,
         .at = 0.36f,
         .length = 0.9f,
         .fromHz = C6,
         .toHz = C6,
         .attack = 0.01f,
         .decay = 1.4f,
         .vibratoHz = 5.5f,
         .vibratoSemitones = 0.2f},
        {.wave = W::Square,
         .at = 0.36f,
         .length = 0.9f,
         .fromHz = G5,
         .toHz = G5,
         .gain = 0.25f,
         .attack = 0.01f,
         .decay = 1.4f,
         .lowpassHz = 2500},
        {.wave = W::Square,
         .at = 0.36f,
         .length = 0.9f,
         .fromHz = E5,
         .toHz = E5,
         .gain = 0.25f,
         .attack = 0.01f,
         .decay = 1.4f,
         .lowpassHz = 2500}},
       0.55f,
       0.0f,
       1},
      // The level is lost: four notes falling by half tones, the last one sagging.
      {"lose",
       {{.wave = W::Saw, .length = 0.28f, .fromHz = G4, .toHz = G4, .attack = 0.01f, .decay = 0.8f, .lowpassHz = 1400},
        {.wave = W::Saw,
         .at = 0.3f,
         .length = 0.28f,
         .fromHz = Fs4,
         .toHz = Fs4,
         .attack = 0.01f,
         .decay = 0.8f,
         .lowpassHz = 1400},
        {.wave = W::Saw,
         .at = 0.6f,
         .length = 0.28f,
         .fromHz = F4,
         .toHz = F4,
         .attack = 0.01f,
         .decay = 0.8f,
         .lowpassHz = 1400},
        {.wave = W::Saw,
         .at = 0.9f,
         .length = 0.9f,
         .fromHz = E4,
         .toHz = E4 * 0.94f,
         .attack = 0.01f,
         .decay = 1.2f,
         .vibratoHz = 5,
         .vibratoSemitones = 0.3f,
         .lowpassHz = 1400}},
       0.5f,
       0.0f,
       1},
      // A button is pressed: a short tick.
      {"button",
       {{.wave = W::Sine, .length = 0.035f, .fromHz = 1200, .toHz = 900, .attack = 0.001f},
        {.wave = W::Noise, .length = 0.012f, .gain = 0.3f, .attack = 0.0005f, .lowpassHz = 4000}},
       0.35f,
       0.5f,
       2},
  };
}

}  // namespace

const std::vector<SoundRecipe>& GameSounds() {
  static const std::vector<SoundRecipe> sounds = MakeSounds();
  return sounds;
}

}  // namespace engine
