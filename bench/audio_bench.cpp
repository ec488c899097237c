// The sound's cost on the main thread: mixing one game frame (800 samples at 60 frames a second)
// with every voice of the mixer busy (one iteration is one frame; a 60 Hz frame has 16.7 ms), and
// synthesising the game's sounds when the mixer starts.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/audio/mixer.h"

namespace {

constexpr double kFrame = 1.0 / 60;

void BM_MixFrameWithEveryVoiceBusy(benchmark::State& state) {
  engine::AudioMixer mixer;
  engine::Audio audio;
  audio.SetListening(true);
  std::vector<float> out;
  for (auto _ : state) {
    // Keep every voice playing: long sounds, topped up whenever a voice ends.
    if (mixer.Voices().size() < engine::AudioMixer::kMaxVoices)
      for (const char* s : {"win", "lose", "fight", "crown", "coin", "coin", "knockout", "knockout", "recruit",
                            "recruit", "step", "stack_up"})
        audio.Play(s);
    out.clear();
    mixer.RenderFrame(audio, kFrame, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_MixFrameWithEveryVoiceBusy)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseTheGamesSounds(benchmark::State& state) {
  for (auto _ : state) {
    engine::AudioMixer mixer;
    benchmark::DoNotOptimize(&mixer);
  }
}
BENCHMARK(BM_SynthesiseTheGamesSounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
