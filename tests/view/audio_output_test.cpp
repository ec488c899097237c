// The window's speakers without a device: the audio thread's side drained by hand, as SDL2_mixer
// would call it. Samples come out in order across the ring's end; after running dry it waits for
// its cushion; when the game runs far ahead it skips to the newest.
#include "view/audio_output.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/audio/mixer.h"

namespace {

TEST(AudioOutput, PlaysInOrderWaitsForItsCushionAfterRunningDryAndCatchesUp) {
  view::AudioOutput out(engine::kAudioSampleRate);
  const size_t frame = engine::kAudioSampleRate / 60, chunk = 512;
  float next = 1;
  auto push = [&](size_t n) {
    std::vector<float> block(n);
    std::iota(block.begin(), block.end(), next);
    next += static_cast<float>(n);
    out.Push(block.data(), n);
  };
  std::vector<float> heard(chunk);

  push(frame);  // less than the cushion: silence for now
  out.Pull(heard.data(), chunk);
  EXPECT_EQ(heard, std::vector<float>(chunk, 0.0f));
  push(out.Cushion());

  // Ten seconds, the game making a frame every 800 samples and the device taking a chunk every
  // 512, both at 48 kHz: the ring wraps many times and the cushion rides out the uneven bursts.
  float expected = 1;
  size_t gaps = 0;
  for (size_t t = 1; t <= 10 * engine::kAudioSampleRate; ++t) {
    if (t % frame == 0) push(frame);
    if (t % chunk != 0) continue;
    out.Pull(heard.data(), chunk);
    for (float s : heard) {
      if (s == 0) {
        ++gaps;
        continue;
      }
      ASSERT_EQ(s, expected) << "at sample " << t;
      ++expected;
    }
  }
  EXPECT_EQ(gaps, 0u) << "never dry while the clocks agree";
  EXPECT_EQ(out.Played(), chunk * (1 + 10 * engine::kAudioSampleRate / chunk)) << "the silence counts as played";

  // Dry: the rest of the ring, then silence until the cushion is back.
  while (out.Queued() > 0) out.Pull(heard.data(), chunk);
  expected = next;
  push(frame);
  out.Pull(heard.data(), chunk);
  EXPECT_EQ(heard, std::vector<float>(chunk, 0.0f));
  push(out.Cushion());
  out.Pull(heard.data(), chunk);
  EXPECT_EQ(heard.front(), expected) << "nothing pushed is lost while waiting";

  // Far ahead: the next pull skips to the newest cushion.
  push(out.Most() + frame);
  out.Pull(heard.data(), chunk);
  EXPECT_EQ(heard.front(), next - static_cast<float>(out.Cushion()));
}

}  // namespace
