// The obstacle sandbox (content/sandbox/obstacles_sandbox.json: one of every obstacle template on
// a track) drawn under a real GL context: each kind shows its own colour where the engine's camera
// puts it, and each moving kind is seen in both of its positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/register.h"
#include "view/offscreen.h"
#include "view/presenter.h"
#include "view_test_support.h"

namespace {

using engine::Vec3;

using viewtest::kH;
using viewtest::kW;

struct ObstacleSandboxTest : ::testing::Test {
  ObstacleSandboxTest() : engine(viewtest::ContentOptions()) {
    engine::RegisterAnimation();
    engine::RegisterRender();
    engine::RegisterUi();
    engine::RegisterCamera();
    game::RegisterAll();
  }
  void SetUp() override {
    if (!viewtest::HaveDisplay())
      GTEST_SKIP() << "no DISPLAY: the window tests run under Xvfb (scripts/test.sh starts one)";
    context = viewtest::HiddenContext(kW, kH);
    ASSERT_TRUE(context);
    std::string error;
    ASSERT_TRUE(presenter.Init(*context, error)) << error;
    ASSERT_TRUE(target.Resize(kW, kH, error)) << error;
    ASSERT_TRUE(engine.LoadSceneFile(std::string(STICKSTACK_CONTENT_DIR) + "/sandbox/obstacles_sandbox.json"));
    engine.pointer.screenSize = {kW, kH};
    RunTo(0.05);  // the first frame raises the scene start
  }
  void RunTo(double seconds) {
    while (engine.time.time < seconds - 1e-4) engine.Frame(1.0f / 60);
  }
  std::vector<uint8_t> Render() {
    target.Bind();
    presenter.Draw(engine, kW, kH);
    view::Offscreen::Unbind();
    return target.ReadPixels();
  }
  // Whether the pixel where `world` is drawn shows the colour of the renderer at `path`.
  bool Shows(const std::vector<uint8_t>& px, const Vec3& world, const std::string& path, std::string& seen) {
    const engine::Scene& scene = *engine.ActiveScene();
    const engine::Vec3 v = engine::Camera::Main(scene)->WorldToViewport(world);
    const int x = std::clamp(static_cast<int>(v.x * kW), 0, kW - 1);
    const int y = std::clamp(static_cast<int>((1 - v.y) * kH), 0, kH - 1);
    const uint8_t* p = &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
    seen = std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    const engine::SceneObject* o = scene.Find(path.substr(0, path.find('/')));
    if (o && path.find('/') != std::string::npos) o = o->FindChild(path.substr(path.find('/') + 1));
    const auto* r = o ? o->GetComponent<engine::Renderer>() : nullptr;
    return r && viewtest::ShowsColour(p, r->Colour());
  }

  engine::Engine engine;
  std::unique_ptr<view::GlContext> context;
  view::Presenter presenter;
  view::Offscreen target;
};

TEST_F(ObstacleSandboxTest, TheStandingKindsShowTheirOwnColours) {
  struct Seen {
    const char* path;
    Vec3 at;
  };
  const std::vector<Seen> standing = {
      {"Cylinder/Pillar", {1.6f, 1, 18.6f}},
      {"Gate/Lintel", {0, 2.8f, 24.8f}},
      {"Gate/PostLeft", {-2.6f, 1, 24.8f}},
      {"Step", {0, 0.5f, 31}},   // its face, under the gate's lintel
      {"TallStep", {0, 3, 40}},  // its top, over the lintel
  };
  const auto px = Render();
  for (const Seen& s : standing) {
    std::string seen;
    EXPECT_TRUE(Shows(px, s.at, s.path, seen)) << s.path << ": pixel " << seen;
  }
}

TEST_F(ObstacleSandboxTest, EachMovingKindIsSeenInBothOfItsPositions) {
  struct Motion {
    const char* path;  // the renderer whose colour tells the part
    Vec3 at;           // a point the part covers in one position and not in the other
    double covered;    // a moment it covers the point
    double clear;      // a moment it does not
  };
  const std::vector<Motion> motions = {
      {"DoorRight/Frame/Panel", {1.5f, 0.5f, 4}, 1.2, 0.05},              // closed across the track, open along it
      {"RotatingThing/Base/Arm/Band_3", {-0.65f, 0.5f, 9}, 1.0, 3.2},     // lying across, then standing up
      {"CylinderMoving/Cylinders/Piston", {-1.4f, 0.9f, 19}, 1.0, 0.05},  // risen, then sunk
      {"BlendCube/Mesh", {0.9f, 0.5f, 13.6f}, 0.55, 0.05},                // swollen, then at rest
  };
  for (const Motion& m : motions) {
    SCOPED_TRACE(m.path);
    engine.LoadSceneFile(std::string(STICKSTACK_CONTENT_DIR) + "/sandbox/obstacles_sandbox.json");
    const double start = engine.time.time;
    std::string seen;
    for (const double t : {std::min(m.covered, m.clear), std::max(m.covered, m.clear)}) {
      RunTo(start + t);
      const bool covered = t == m.covered;
      EXPECT_EQ(Shows(Render(), m.at, m.path, seen), covered)
          << (covered ? "covered" : "clear") << " at " << t << " s: pixel " << seen;
    }
  }
}

}  // namespace
