#pragma once
// Helpers for the window's tests: a hand-built stickman skeleton, and a hidden GL window that
// skips the test when there is no display to open it on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/scene/scene.h"
#include "view/gl_context.h"

namespace viewtest {

// Body/Rig/Hips/... as a stickman carries it, standing with its hips `hipsHeight` above `at`.
inline engine::SceneObject* AddRig(engine::Scene& scene, const engine::Vec3& at, float hipsHeight = 0.9f) {
  auto* root = scene.CreateObject("Stickman");
  auto* body = scene.CreateObject("Body", root);
  auto* rig = scene.CreateObject("Rig", body);
  auto bone = [&](const char* name, engine::SceneObject* parent, engine::Vec3 local) {
    auto* b = scene.CreateObject(name, parent);
    b->SetLocalPosition(local);
    return b;
  };
  auto* hips = bone("Hips", rig, {0, hipsHeight, 0});
  auto* spine = bone("Spine", hips, {0, 0.35f, 0});
  bone("Head", spine, {0, 0.3f, 0});
  auto* ual = bone("UpperArm.L", spine, {-0.18f, 0.25f, 0});
  bone("LowerArm.L", ual, {0, -0.3f, 0});
  auto* uar = bone("UpperArm.R", spine, {0.18f, 0.25f, 0});
  bone("LowerArm.R", uar, {0, -0.3f, 0});
  auto* ull = bone("UpperLeg.L", hips, {-0.1f, 0, 0});
  bone("LowerLeg.L", ull, {0, -0.45f, 0});
  auto* ulr = bone("UpperLeg.R", hips, {0.1f, 0, 0});
  bone("LowerLeg.R", ulr, {0, -0.45f, 0});
  // Children are made at the world origin; the stickman moves once it is whole.
  root->SetPosition(at);
  return rig;
}

// A hidden 3.3 core window, or a skip naming why there is none.
inline std::unique_ptr<view::GlContext> HiddenContext(int width = 270, int height = 480) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return nullptr;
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

#define VIEWTEST_NEED_GL(context_var)                                                     \
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))                         \
    GTEST_SKIP() << "no DISPLAY: the window tests run under Xvfb (scripts/test.sh starts it)"; \
  auto context_var = ::viewtest::HiddenContext();                                         \
  if (!context_var) return

}  // namespace viewtest
