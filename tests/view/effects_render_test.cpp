// Shadows, bursts and the sky under a real (software) GL context: skipped without a display. Each
// picture is compared with the same scene drawn without the thing looked for, so that only its
// own pixels count.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "view/camera_math.h"
#include "view/offscreen.h"
#include "view/presenter.h"
#include "view_test_support.h"

namespace {

using engine::Vec3;

using viewtest::kH;
using viewtest::kW;

struct Picture {
  std::vector<uint8_t> px;
  // The pointer leads into px, four bytes to a pixel, so it is good only while this picture lives.
  const uint8_t* At(const view::CameraView& camera, const Vec3& world) const {
    const Vec3 v = view::WorldToViewport(camera, world);
    // A viewport x of 1 would give column kW, one past the last, so the clamp is needed; a point
    // off the screen reads the nearest edge pixel. Viewport y grows upwards and rows grow
    // downwards, hence the 1 - v.y below.
    const int x = std::clamp(static_cast<int>(v.x * kW), 0, kW - 1);
    const int y = std::clamp(static_cast<int>((1 - v.y) * kH), 0, kH - 1);
    return &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
  }
  static int Sum(const uint8_t* p) { return p[0] + p[1] + p[2]; }
};

struct EffectsRenderTest : ::testing::Test {
  EffectsRenderTest() : engine(viewtest::ContentOptions()), scene(engine.NewEmptyScene()) {
    engine::RegisterRender();
    engine.effects.SetListening(true);
  }
  // A skip or a failed ASSERT here also keeps the test's body from running, so the tests can count
  // on a working presenter and target.
  void SetUp() override {
    if (!viewtest::HaveDisplay())
      GTEST_SKIP() << "no DISPLAY: the window tests run under Xvfb (scripts/test.sh starts one)";
    context = viewtest::HiddenContext(kW, kH);
    ASSERT_TRUE(context);
    std::string error;
    ASSERT_TRUE(presenter.Init(*context, error)) << error;
    ASSERT_TRUE(target.Resize(kW, kH, error)) << error;
    // A grey track and a step of height 1 on it, seen by the drawer's default camera.
    Box("Track", "Ground", {0, -0.1f, 10}, {6, 0.2f, 40}, {0.7f, 0.7f, 0.7f, 1});
    // Centred at y 0.5, the step spans y 0 to 1 and z 12 to 16; the track's top lies at -0.1 + 0.2
    // / 2 = 0.
    Box("Step", "StepObstacle", {0, 0.5f, 14}, {6, 1, 4}, {0.8f, 0.75f, 0.5f, 1});
  }
  engine::MeshRenderer* Box(const char* name, const char* layer, const Vec3& at, const Vec3& size,
                            const engine::Vec4& colour) {
    engine::SceneObject* o = scene.CreateObject(name);
    o->SetLayer(engine.content.layers.IndexOf(layer));
    o->SetPosition(at);
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->size = size;
    r->Material().colour = colour;
    return r;
  }
  // Every call also moves the game on by one frame, which counts towards the age of a burst.
  Picture Draw() {
    engine.Frame(1.0f / 60);
    target.Bind();
    presenter.Draw(engine, kW, kH);
    view::Offscreen::Unbind();
    return {target.ReadPixels()};
  }
  // Refers to the latest draw, so call it after Draw; the tests keep a copy to look up the same
  // places in several pictures.
  const view::CameraView& Camera() const { return presenter.LastDrawList().camera; }

  engine::Engine engine;
  engine::Scene& scene;
  // Declared before the presenter and the target, so that it is destroyed after them.
  std::unique_ptr<view::GlContext> context;
  view::Presenter presenter;
  view::Offscreen target;
};

TEST_F(EffectsRenderTest, ShadowsDarkenTheGroundRightBelowTheirCastersAndTheSkyDeepensUpwards) {
  engine::SceneObject* body = viewtest::AddBody(engine, scene, {-1.5f, 0, 7});
  ASSERT_TRUE(body);
  body->GetComponentInChildren<engine::SkinnedMeshRenderer>()->Material().colour = {0.9f, 0.1f, 0.1f, 1};
  engine::MeshRenderer* pillar = Box("Pillar", "Obstacle", {1.5f, 1, 14}, {0.8f, 1, 0.8f}, {0.2f, 0.3f, 0.9f, 1});
  pillar->mesh = engine::Primitive::Cylinder;
  // Lifts the mesh by half its height, so its foot stands at y 1, on top of the step.
  pillar->center = {0, 0.5f, 0};
  const Picture shaded = Draw();
  const view::CameraView camera = Camera();
  ASSERT_EQ(presenter.LastDrawList().Shadows().size(), 2u);

  // Only the renderers go off; track, step and camera stay, so the two pictures can be compared
  // spot by spot.
  body->GetComponentInChildren<engine::SkinnedMeshRenderer>()->SetEnabled(false);
  pillar->SetEnabled(false);
  const Picture plain = Draw();

  struct Spot {
    const char* what;
    Vec3 at;
    bool shaded;
  };
  // The second spot is 0.45 from the pillar's axis, just outside its radius of 0.4, so it shows
  // ground and not pillar. The third is on the track at y 0, where a shadow that ignored the
  // step's height could fall.
  for (const Spot& s : {Spot{"beside the stickman's feet, on the track", {-1.5f - 0.3f, 0, 7}, true},
                        Spot{"in front of the pillar's foot, on the step", {1.5f, 1, 14 - 0.45f}, true},
                        Spot{"below the pillar, on the track in front of the step", {1.5f, 0, 11.5f}, false},
                        Spot{"far from both", {0, 0, 9}, false}}) {
    const uint8_t* a = shaded.At(camera, s.at);
    const uint8_t* b = plain.At(camera, s.at);
    if (s.shaded) {
      // A shadow must take off over a tenth: ground summing to 450 has to drop below 405.
      EXPECT_LT(Picture::Sum(a), Picture::Sum(b) * 0.9) << s.what;
      EXPECT_TRUE(viewtest::ShowsColour(a, engine::Vec4(Vec3(b[0], b[1], b[2]) / 255.0f, 1)))
          << s.what << ": the ground's colour, darker, not the caster's";
    } else {
      EXPECT_NEAR(Picture::Sum(a), Picture::Sum(b), 6) << s.what;
    }
  }
  // The sky at the top of the picture is a deeper blue than at the horizon.
  const uint8_t* top = &plain.px[(2 * kW + kW / 2) * 4];
  const engine::Vec4 horizon = presenter.LastDrawList().clearColour;
  // The clear colour runs from 0 to 1 and pixels from 0 to 255, hence the scaling.
  EXPECT_LT(top[0], horizon.x * 255 - 12);
  EXPECT_GT(top[2], top[0]);
}

TEST_F(EffectsRenderTest, ABurstShowsWhereItWasAskedForAndIsGoneWhenItsParticlesDie) {
  const Vec3 at(0, 1.5f, 7);
  const Picture before = Draw();
  const view::CameraView camera = Camera();
  engine.effects.Burst(engine::Effect::Knockout, at);
  // With the frame inside Draw the burst is 9 frames old in this picture, and 70 frames, about 1.2
  // seconds, in the last one.
  for (int i = 0; i < 8; ++i) engine.Frame(1.0f / 60);
  const Picture during = Draw();
  for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60);
  const Picture after = Draw();

  // Pixels changed within a window around the place, and none far from it.
  auto changed = [&](const Picture& p, const Vec3& centre, int radius) {
    const Vec3 v = view::WorldToViewport(camera, centre);
    const int cx = static_cast<int>(v.x * kW), cy = static_cast<int>((1 - v.y) * kH);
    int n = 0;
    // The window is cut at the picture's edges; with radius 30 it holds at most 60 × 60 = 3600
    // pixels.
    for (int y = std::max(0, cy - radius); y < std::min(kH, cy + radius); ++y)
      for (int x = std::max(0, cx - radius); x < std::min(kW, cx + radius); ++x) {
        const size_t i = (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4;
        // The comparison adds 1 or 0: differences of 10, 10 and 5 sum to 25 and count, while 8, 8
        // and 8 make 24 and do not.
        n += std::abs(p.px[i] - before.px[i]) + std::abs(p.px[i + 1] - before.px[i + 1]) +
                 std::abs(p.px[i + 2] - before.px[i + 2]) >
             24;
      }
    return n;
  };
  EXPECT_GT(changed(during, at, 30), 150) << "the burst is seen at its place";
  EXPECT_EQ(changed(during, {2.5f, 0, 20}, 20), 0) << "and only there";
  EXPECT_EQ(changed(after, at, 30), 0) << "gone once its particles have died";
}

}  // namespace
