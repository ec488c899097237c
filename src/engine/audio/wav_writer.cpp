/*
 * Streams float samples to disk as 16-bit PCM and reads such files back. Open writes a header with
 * a size of zero as a placeholder, Write appends and counts, and Close rewrites the header from
 * that count before the rename. Failed writes on the way only set a flag, which Close turns into
 * the error. Numbers are packed byte by byte, lowest first, so the machine's own byte order does
 * not matter.
 */
#include "engine/audio/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

constexpr size_t kHeaderBytes = 44;

void Put16(unsigned char* at, uint16_t v) {
  at[0] = static_cast<unsigned char>(v);
  at[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}
uint32_t Get32(const unsigned char* at) {
  return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
uint16_t Get16(const unsigned char* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

// The canonical 44-byte header of 16-bit mono PCM.
void Header(unsigned char* h, int sampleRate, size_t samples) {
  const uint32_t data = static_cast<uint32_t>(samples * 2);
  std::memcpy(h, "RIFF", 4);
  // This size leaves out the first 8 bytes, hence 36 of the 44: 48000 samples make 96000 bytes of
  // data and 96036 here.
  Put32(h + 4, 36 + data);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // PCM
  Put16(h + 22, 1);  // mono
  Put32(h + 24, static_cast<uint32_t>(sampleRate));
  Put32(h + 28, static_cast<uint32_t>(sampleRate * 2));
  Put16(h + 32, 2);
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, data);
}

}  // namespace

// A file still open here never went through Close, so its partial file is dropped. The error_code
// form keeps a failed removal from throwing out of the destructor.
WavWriter::~WavWriter() {
  if (!file_) return;
  std::fclose(file_);
  std::error_code ec;
  std::filesystem::remove(partial_, ec);
}

bool WavWriter::Open(const std::string& path, int sampleRate, std::string& error) {
  path_ = path;
  partial_ = path + ".partial";
  sampleRate_ = sampleRate;
  samples_ = 0;
  failed_ = false;
  file_ = std::fopen(partial_.c_str(), "wb");
  if (!file_) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  unsigned char h[kHeaderBytes];
  Header(h, sampleRate, 0);
  // A short write is only remembered here; Open still returns true.
  failed_ = std::fwrite(h, 1, sizeof h, file_) != sizeof h;
  return true;
}

void WavWriter::Write(const float* samples, size_t count) {
  if (!file_ || count == 0) return;
  buffer_.resize(count * 2);
  for (size_t i = 0; i < count; ++i) {
    const float s = std::clamp(samples[i], -1.0f, 1.0f);
    // Scaling by 32767 maps -1 and 1 to -32767 and 32767, both within 16 bits. The cast through
    // int16_t keeps the sign's bit pattern.
    Put16(buffer_.data() + 2 * i, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
  }
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
  samples_ += count;
}

bool WavWriter::Close(std::string& error) {
  // With no file open this succeeds, so a second Close does no harm.
  if (!file_) return true;
  unsigned char h[kHeaderBytes];
  Header(h, sampleRate_, samples_);
  // The final header is as long as the placeholder, so it replaces it without touching the
  // samples.
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h) failed_ = true;
  if (std::fflush(file_) != 0) failed_ = true;
  // fclose stands first so that it runs even after an earlier failure. It can still report a
  // failed write, so the rename has to wait for it.
  failed_ = std::fclose(file_) != 0 || failed_;
  file_ = nullptr;
  std::error_code ec;
  if (!failed_) std::filesystem::rename(partial_, path_, ec);
  if (failed_ || ec) {
    std::filesystem::remove(partial_, ec);
    error = "cannot write " + path_ + (failed_ ? ": the disk refused the samples" : ": " + ec.message());
    return false;
  }
  return true;
}

bool ReadWav(const std::string& path, std::vector<float>& samples, int& sampleRate, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // This catches a file that did not open; an empty one goes on to the size check below.
  if (!in.eof() && !in) {
    error = "cannot read " + path;
    return false;
  }
  // The length is tested first because the other tests read at fixed offsets within the header.
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVEfmt ", 8) != 0 || Get16(&bytes[20]) != 1 || Get16(&bytes[22]) != 1 ||
      Get16(&bytes[34]) != 16 || std::memcmp(bytes.data() + 36, "data", 4) != 0) {
    error = path + ": not a 16-bit mono PCM WAV file";
    return false;
  }
  const size_t data = Get32(&bytes[40]);
  // The subtraction cannot wrap, since the file is known to hold a whole header.
  if (data > bytes.size() - kHeaderBytes) {
    error = path + ": the data chunk is longer than the file";
    return false;
  }
  // The outputs are first touched here, so a failed read leaves the caller's values as they were.
  sampleRate = static_cast<int>(Get32(&bytes[24]));
  samples.resize(data / 2);
  // Dividing by the writer's own scale brings 0.5, stored as 16384, back as about 0.50002.
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(Get16(&bytes[kHeaderBytes + 2 * i])) / 32767.0f;
  return true;
}

}  // namespace engine
