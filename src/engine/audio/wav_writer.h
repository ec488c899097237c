#pragma once
// WavWriter: the mixer's samples into a WAV file (16-bit PCM, mono), as a headless run writes
// them for `--audio-wav`. The samples go to a temporary file beside the target as they come, and
// Close() fills in the header's sizes and renames it into place: a run that stops half-way leaves
// no file that looks whole.
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Starts the file; false with `error` naming it when it cannot be written.
  bool Open(const std::string& path, int sampleRate, std::string& error);
  bool IsOpen() const { return file_ != nullptr; }
  // Appends samples in [-1, 1]; louder ones are clamped.
  void Write(const float* samples, size_t count);
  // Finishes the header and moves the file into place; false with `error` when that fails.
  bool Close(std::string& error);

 private:
  std::string path_, partial_;
  std::FILE* file_ = nullptr;
  int sampleRate_ = 0;
  size_t samples_ = 0;
  bool failed_ = false;
  std::vector<unsigned char> buffer_;
};

// Reads a file of the kind WavWriter writes (16-bit PCM, mono) into samples in [-1, 1]; false
// with `error` for anything else. For tests and tools.
bool ReadWav(const std::string& path, std::vector<float>& samples, int& sampleRate, std::string& error);

}  // namespace engine
