#include "view/audio_output.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace view {

namespace {
#ifndef __EMSCRIPTEN__
constexpr int kDeviceChunk = 512;  // samples per device callback: about 11 ms at 48 kHz
#endif
// Two game frames of cushion; at most eight before the oldest are skipped (at 60 frames a second).
constexpr double kCushionSeconds = 2.0 / 60;
constexpr double kMostSeconds = 8.0 / 60;
}  // namespace

AudioOutput::AudioOutput(int sampleRate)
    : sampleRate_(sampleRate),
      cushion_(static_cast<size_t>(kCushionSeconds * sampleRate)),
      most_(static_cast<size_t>(kMostSeconds * sampleRate)) {}

void AudioOutput::Push(const float* samples, size_t count) {
  const size_t w = written_.load(std::memory_order_relaxed);
  const size_t r = read_.load(std::memory_order_acquire);
  // A device that stopped draining: the new samples have no room and are dropped.
  if (w - r + count > ring_.size()) return;
  for (size_t i = 0; i < count; ++i) ring_[(w + i) % ring_.size()] = samples[i];
  written_.store(w + count, std::memory_order_release);
}

void AudioOutput::Pull(float* out, size_t count) {
  size_t r = read_.load(std::memory_order_relaxed);
  const size_t w = written_.load(std::memory_order_acquire);
  if (w - r > most_) r = w - cushion_;  // the game ran ahead: catch up to the newest
  const size_t queued = w - r;
  size_t n = 0;
  if (!starved_ || queued >= cushion_) {
    n = std::min(count, queued);
    for (size_t i = 0; i < n; ++i) out[i] = ring_[(r + i) % ring_.size()];
    starved_ = n < count;
  }
  std::fill(out + n, out + count, 0.0f);
  read_.store(r + n, std::memory_order_release);
  played_.fetch_add(count, std::memory_order_relaxed);
}

#ifdef __EMSCRIPTEN__
// The browser build compiles SDL2 alone from Debian's sources, without SDL2_mixer: SDL's own
// device (Web Audio, on the page's main thread) pulls from the ring.
AudioOutput::~AudioOutput() {
  if (!open_) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioOutput::Open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "stickstack: warning: no audio (%s); playing without sound\n", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = sampleRate_;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;  // a Web Audio processing block of about 21 ms
  want.callback = [](void* self, Uint8* stream, int bytes) {
    static_cast<AudioOutput*>(self)->Pull(reinterpret_cast<float*>(stream), static_cast<size_t>(bytes) / sizeof(float));
  };
  want.userdata = this;
  // Our format exactly (no changes allowed): SDL converts to the rate the browser runs at.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    std::fprintf(stderr, "stickstack: warning: no audio device (%s); playing without sound\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  open_ = true;
  return true;
}
#else

AudioOutput::~AudioOutput() {
  if (!open_) return;
  Mix_HookMusic(nullptr, nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {

// Opens the device with standard error shut: on a machine without sound, ALSA's library prints a
// page of its own complaints while SDL tries it, where one line of ours says all there is to say.
bool OpenDeviceQuietly(int sampleRate, std::string& error) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!opened) {
    error = SDL_GetError();
  } else if (Mix_OpenAudioDevice(sampleRate, AUDIO_F32SYS, 1, kDeviceChunk, nullptr, 0) != 0) {
    // Our format exactly (no changes allowed): SDL converts to whatever the device takes.
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    opened = false;
  }
  std::fflush(stderr);
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (null >= 0) close(null);
  return opened;
}

}  // namespace

bool AudioOutput::Open() {
  std::string error;
  if (!OpenDeviceQuietly(sampleRate_, error)) {
    std::fprintf(stderr, "stickstack: warning: no audio device (%s); playing without sound\n", error.c_str());
    return false;
  }
  open_ = true;
  Mix_HookMusic(
      [](void* self, Uint8* stream, int bytes) {
        static_cast<AudioOutput*>(self)->Pull(reinterpret_cast<float*>(stream),
                                              static_cast<size_t>(bytes) / sizeof(float));
      },
      this);
  return true;
}
#endif

}  // namespace view
