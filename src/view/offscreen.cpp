/*
 * Keeps one framebuffer with a colour and a depth-stencil renderbuffer, and carries its pixels to
 * a PNG file. Resize has to succeed before Bind or ReadPixels are of use, since it creates the GL
 * objects and sets the size that the reading relies on. ReadPixels flips the rows into the order
 * WritePng expects.
 */
#include "view/offscreen.h"

#include <stb_image_write.h>

#include <cstring>

#include "view/gl_api.h"

namespace view {

// The GL context must still be current here, so this object has to go before the context does. A
// name of 0 means Resize never made the object.
Offscreen::~Offscreen() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
}

bool Offscreen::Resize(int width, int height, std::string& error) {
  // An unchanged size costs nothing, so callers may ask before each frame.
  if (width == width_ && height == height_ && fbo_) return true;
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  // New storage replaces the old under the same name, so what was drawn before is lost on a change
  // of size.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    error = "the offscreen framebuffer of " + std::to_string(width) + "x" + std::to_string(height) +
            " is incomplete (status " + std::to_string(status) + ")";
    return false;
  }
  width_ = width;
  height_ = height;
  return true;
}

void Offscreen::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }
void Offscreen::Unbind() { glBindFramebuffer(GL_FRAMEBUFFER, 0); }

std::vector<uint8_t> Offscreen::ReadPixels() const {
  std::vector<uint8_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  // Only the read binding changes, so a framebuffer bound for drawing stays the draw target.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // OpenGL reads bottom row first.
  const size_t row = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> swap(row);
  // Rows are swapped from the outside in; with 5 rows, 0 and 4 then 1 and 3 change places and the
  // middle one stays.
  for (int y = 0; y < height_ / 2; ++y) {
    uint8_t* a = pixels.data() + static_cast<size_t>(y) * row;
    uint8_t* b = pixels.data() + static_cast<size_t>(height_ - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  return pixels;
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string& error) {
  // The PNG writer is given no buffer length, so a wrong size must be caught before it reads past
  // the end.
  if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = "cannot write " + path + ": the image holds " + std::to_string(rgba.size()) + " bytes, not " +
            std::to_string(width) + "x" + std::to_string(height) + " RGBA pixels";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "cannot write the PNG file " + path;
    return false;
  }
  return true;
}

}  // namespace view
