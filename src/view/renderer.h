#pragma once
// The 3D renderer: one instanced draw per procedural shape in use and one for all limbs of all
// stickmen, then the sky, the shadows, the same again for whatever is see-through, and the
// particles. The number of draw calls depends on what kinds of thing are on screen, never on how
// many.
#include <array>
#include <string>

#include "view/draw_list.h"
#include "view/particle_pass.h"
#include "view/shader.h"
#include "view/shadow_pass.h"
#include "view/sky_pass.h"

namespace view {

struct RenderStats {
  int drawCalls = 0;
  size_t instances = 0;
};

class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current GL 3.3 context.
  bool Init(std::string& error);

  // Draws into the bound framebuffer, `width` × `height` pixels.
  void Render(const DrawList& list, int width, int height);
  const RenderStats& Stats() const { return stats_; }

 private:
  struct Batch {
    unsigned vao = 0, vertices = 0, indices = 0, instances = 0;
    int indexCount = 0;
    size_t instanceCapacity = 0;
  };
  void Upload(unsigned& buffer, size_t& capacity, const void* data, size_t bytes);
  void SetFrameUniforms(const Shader& s, const DrawList& list);
  void DrawPass(const DrawList& list, bool seeThrough);

  Shader meshShader_, limbShader_;
  SkyPass sky_;
  ShadowPass shadows_;
  ParticlePass particles_;
  std::array<Batch, kShapeCount> shapes_{};
  Batch limbs_{};
  RenderStats stats_;
  bool ready_ = false;
};

}  // namespace view
