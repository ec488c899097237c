#pragma once
// A colour + depth framebuffer to render into without showing it (screenshots, benchmarks), and
// PNG writing of what it holds.
#include <cstdint>
#include <string>
#include <vector>

namespace view {

class Offscreen {
 public:
  Offscreen() = default;
  ~Offscreen();
  Offscreen(const Offscreen&) = delete;
  Offscreen& operator=(const Offscreen&) = delete;

  bool Resize(int width, int height, std::string& error);
  void Bind() const;     // draws go here until Unbind
  static void Unbind();  // back to the window
  int Width() const { return width_; }
  int Height() const { return height_; }
  // RGBA8, top row first (as images are stored).
  std::vector<uint8_t> ReadPixels() const;

 private:
  unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

// Writes RGBA8 pixels, top row first. Fills `error` naming the file when it cannot.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error);

}  // namespace view
