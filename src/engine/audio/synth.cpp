/*
 * Renders recipes in two passes: each tone is added into one shared buffer of doubles that grows
 * as needed, then the finished sum is scaled by its peak. Since the scaling comes last, a tone's
 * gain sets only its balance against the recipe's other tones, not how loud the clip is.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/random.h"

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// One period of each waveform at phase p in [0, 1).
double Oscillator(Wave wave, double p, Random& noise) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * p);
    case Wave::Triangle:
      return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case Wave::Square:
      return p < 0.5 ? 1 : -1;
    case Wave::Saw:
      return 2 * p - 1;
    case Wave::Noise:
      return noise.Range(-1.0f, 1.0f);
  }
  return 0;
}

double Envelope(const Tone& t, double local) {
  if (local < t.attack) return local / std::max(1e-6, static_cast<double>(t.attack));
  // The floor keeps the division finite when the attack takes up the whole length.
  const double fall = std::max(1e-6, static_cast<double>(t.length - t.attack));
  const double u = std::clamp((local - t.attack) / fall, 0.0, 1.0);
  return std::pow(1 - u, static_cast<double>(t.decay));
}

void AddTone(const Tone& t, int sampleRate, uint64_t seed, std::vector<double>& mix) {
  const double rate = sampleRate;
  const size_t first = static_cast<size_t>(std::lround(t.at * rate));
  const size_t count = static_cast<size_t>(std::lround(t.length * rate));
  if (count == 0) return;
  // The buffer only grows, and with zeros, so tones may overlap or leave silent gaps in any order.
  if (mix.size() < first + count) mix.resize(first + count, 0.0);
  Random noise(seed);
  // At 48000 Hz a low-pass of 900 gives about 0.11, the share of the gap to the input closed per
  // sample; 1 passes the wave through unchanged.
  const double alpha = t.lowpassHz > 0 ? 1 - std::exp(-kTwoPi * t.lowpassHz / rate) : 1;
  const double sweep = t.fromHz > 0 && t.toHz > 0 ? std::log(static_cast<double>(t.toHz) / t.fromHz) : 0;
  double phase = 0, filtered = 0;
  for (size_t i = 0; i < count; ++i) {
    const double local = static_cast<double>(i) / rate;
    // A sweep from 150 to 45 Hz is at about 82 Hz half way, the geometric mean.
    double hz = t.fromHz * std::exp(sweep * local / t.length);
    if (t.vibratoSemitones != 0) hz *= std::exp2(t.vibratoSemitones / 12.0 * std::sin(kTwoPi * t.vibratoHz * local));
    filtered += alpha * (Oscillator(t.wave, phase, noise) - filtered);
    mix[first + i] += t.gain * Envelope(t, local) * filtered;
    // Summing the phase step by step keeps the wave unbroken while the pitch moves, and the wrap
    // keeps it in the range Oscillator needs.
    phase += hz / rate;
    phase -= std::floor(phase);
  }
}

}  // namespace

std::vector<float> Synthesise(const SoundRecipe& recipe, int sampleRate) {
  std::vector<double> mix;
  uint64_t seed = 1;
  // Each tone has its own seed, so two noise layers of one recipe differ.
  for (const Tone& t : recipe.tones) AddTone(t, sampleRate, seed++, mix);
  double peak = 0;
  for (double s : mix) peak = std::max(peak, std::abs(s));
  // A silent or empty mix gets 0 here instead of a division by zero.
  const double scale = peak > 0 ? recipe.gain / peak : 0;
  std::vector<float> clip(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) clip[i] = static_cast<float>(mix[i] * scale);
  return clip;
}

const SoundRecipe* FindGameSound(const std::string& name) {
  for (const SoundRecipe& r : GameSounds())
    if (r.name == name) return &r;
  return nullptr;
}

}  // namespace engine
