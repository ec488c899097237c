/*
 * Sets up and feeds a vertex array whose location 0 holds a fixed quad and whose later locations
 * each read one vec4 per instance. Init has to run once, with a GL context current, before Draw
 * can do anything. Draw's stride only sizes the upload, so it must equal the 16 bytes per
 * attribute that Init laid out.
 */
#include "view/pass_support.h"

#include "view/gl_api.h"

namespace view {

QuadInstances::~QuadInstances() {
  if (!vao_) return;
  glDeleteBuffers(1, &corners_);
  glDeleteBuffers(1, &instances_);
  glDeleteVertexArrays(1, &vao_);
}

void QuadInstances::Init(int attributes) {
  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &corners_);
  glBindBuffer(GL_ARRAY_BUFFER, corners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  glGenBuffers(1, &instances_);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  const GLsizei stride = static_cast<GLsizei>(sizeof(float) * 4 * static_cast<size_t>(attributes));
  for (int a = 0; a < attributes; ++a) {
    const GLuint location = static_cast<GLuint>(1 + a);
    glEnableVertexAttribArray(location);
    // With 3 attributes the stride is 48 bytes, and locations 1, 2 and 3 read at offsets 0, 16 and
    // 32.
    glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(sizeof(float) * 4 * static_cast<size_t>(a)));
    glVertexAttribDivisor(location, 1);
  }
  glBindVertexArray(0);
}

void QuadInstances::Draw(const void* data, size_t count, size_t stride) {
  if (!vao_ || count == 0) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  const size_t bytes = count * stride;
  // Grows with half to spare: 1000 bytes reserve 1500, so 1200 in a later frame keep the same
  // size.
  if (bytes > capacity_) capacity_ = bytes + bytes / 2;
  // Orphaning the old storage spares the driver a wait for the previous frame's draws.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(count));
}

}  // namespace view
