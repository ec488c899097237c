#pragma once
// Helpers for the window's tests: an engine on the game's content with stickman bodies from the
// real template, and a hidden GL window that skips the test when there is no display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/anim/anim.h"
#include "engine/engine.h"
#include "engine/render/render.h"
#include "view/gl_context.h"

namespace viewtest {

// The shot the render tests draw: a 1080 × 1920 phone screen at a quarter of its size.
inline constexpr int kW = 270, kH = 480;

inline engine::EngineOptions ContentOptions() {
  engine::EngineOptions o;
  o.contentDir = STICKSTACK_CONTENT_DIR;
  o.echoLog = false;
  return o;
}

// A stickman body (templates/stickman_body.json) standing at `at`, playing `state`.
inline engine::SceneObject* AddBody(engine::Engine& engine, engine::Scene& scene, const engine::Vec3& at,
                                    const std::string& state = "Idle") {
  engine::RegisterAnimation();
  engine::RegisterRender();
  std::vector<engine::ContentError> errors;
  auto spec = engine.content.LoadTemplate("templates/stickman_body.json", errors);
  if (!spec) {
    ADD_FAILURE() << "the stickman body template does not load: " << (errors.empty() ? "" : errors[0].ToString());
    return nullptr;
  }
  engine::SceneObject* body = scene.Instantiate(*spec, at, engine::IdentityQuat());
  if (body)
    if (auto* animator = body->GetComponentInChildren<engine::Animator>()) animator->Play(state);
  return body;
}

// A hidden 3.3 core window; a failure when a display is set but no context opens.
inline std::unique_ptr<view::GlContext> HiddenContext(int width, int height) {
  view::WindowSpec spec;
  spec.width = width;
  spec.height = height;
  spec.hidden = true;
  spec.vsync = false;
  spec.msaaSamples = 0;
  std::string error;
  auto context = view::GlContext::Create(spec, error);
  if (!context) ADD_FAILURE() << "a display is set but no GL 3.3 core context opens: " << error;
  return context;
}

// Shading scales a colour by the light: a pixel shows an albedo when its channels are the
// albedo's times one factor, give or take a little for the tinted ambient light and fog.
inline bool ShowsColour(const unsigned char* rgb, const engine::Vec4& albedo) {
  float k[3];
  for (int i = 0; i < 3; ++i) k[i] = (static_cast<float>(rgb[i]) / 255.0f) / std::max(albedo[i], 0.02f);
  const float lo = std::min({k[0], k[1], k[2]}), hi = std::max({k[0], k[1], k[2]});
  return lo > 0.25f && hi < 1.35f && hi - lo < 0.18f * hi + 0.04f;
}

// The first descendant of that name, depth first.
inline const engine::SceneObject* FindBelow(const engine::SceneObject& root, const std::string& name) {
  for (const engine::SceneObject* child : root.Children()) {
    if (child->Name() == name) return child;
    if (const engine::SceneObject* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

inline bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

#define VIEWTEST_NEED_GL(context_var, width, height)                                            \
  if (!::viewtest::HaveDisplay())                                                               \
    GTEST_SKIP() << "no DISPLAY: the window tests run under Xvfb (scripts/test.sh starts one)"; \
  auto context_var = ::viewtest::HiddenContext(width, height);                                  \
  if (!context_var) return

}  // namespace viewtest
