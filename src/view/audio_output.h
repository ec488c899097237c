#pragma once
// AudioOutput: the window's speakers. The run's mixer (engine/audio/mixer.h) renders each game
// frame's samples on the main thread; Push() hands them over, and SDL2_mixer's audio thread takes
// them from a ring buffer through its music hook (in the browser, SDL's Web Audio device does). Nothing is mixed here, so the window hears
// exactly what a headless run writes to its WAV file.
//
// The ring keeps a small cushion: the game makes its samples in bursts of whole frames, when the
// display asks for them, while the device drains them evenly. After running dry (a pause, a slow
// frame) the device waits for the cushion to fill again, rather than stuttering on every frame;
// when the game runs ahead the oldest samples are skipped, so that sound never lags far behind.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace view {

class AudioOutput {
 public:
  explicit AudioOutput(int sampleRate);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the default audio device for mono samples. Without one, warns once on standard error
  // and returns false: the game plays on in silence.
  bool Open();
  bool IsOpen() const { return open_; }
  // Main thread: one frame's samples.
  void Push(const float* samples, size_t count);

  // Samples waiting in the ring (for tests).
  size_t Queued() const { return written_.load() - read_.load(); }
  // Samples the device has asked for since it opened, sound or silence: how long it has played.
  // A browser holds its device back until the player's first gesture, and this shows it let go.
  size_t Played() const { return played_.load(std::memory_order_relaxed); }
  // The audio thread's side, public so that a test can drain the ring as the device would.
  void Pull(float* out, size_t count);
  size_t Cushion() const { return cushion_; }
  size_t Most() const { return most_; }

 private:
  std::vector<float> ring_ = std::vector<float>(size_t{1} << 15);
  std::atomic<size_t> written_{0}, read_{0}, played_{0};
  int sampleRate_;
  size_t cushion_, most_;
  bool starved_ = true;  // the audio thread's own: waiting for the cushion
  bool open_ = false;
#ifdef __EMSCRIPTEN__
  uint32_t device_ = 0;  // the browser build's SDL device; the desktop's is SDL2_mixer's
#endif
};

}  // namespace view
