// The view's sandbox scene (content/sandbox/view_sandbox.json: a track, each kind of primitive, a
// blend cube, stickmen, a step label and a start screen) drawn under a real GL context.
#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/register.h"
#include "view/offscreen.h"
#include "view/presenter.h"
#include "view_test_support.h"

namespace {

using viewtest::kH;
using viewtest::kW;

// Loads one scene file, runs it briefly and compares pixels of the drawn picture with the colours
// its objects claim to have. The constructor registers the component types before SetUp loads the
// scene that uses them. SetUp then makes the GL context, prepares the presenter and target on it,
// loads the scene, sets the screen size and steps the engine. A test may change objects, calls
// Render for a picture, projects a world point with the engine's main camera and looks the result
// up with At.
struct SandboxTest : ::testing::Test {
  SandboxTest() : engine(viewtest::ContentOptions()) {
    engine::RegisterAnimation();
    engine::RegisterRender();
    engine::RegisterUi();
    engine::RegisterCamera();
    game::RegisterAll();
  }
  void SetUp() override {
    // A skip inside SetUp also keeps the test body from running, so no test sees the null context.
    // The same holds for a failed ASSERT below.
    if (!viewtest::HaveDisplay())
      GTEST_SKIP() << "no DISPLAY: the window tests run under Xvfb (scripts/test.sh starts one)";
    context = viewtest::HiddenContext(kW, kH);
    ASSERT_TRUE(context);
    std::string error;
    ASSERT_TRUE(presenter.Init(*context, error)) << error;
    ASSERT_TRUE(target.Resize(kW, kH, error)) << error;
    ASSERT_TRUE(engine.LoadSceneFile(std::string(STICKSTACK_CONTENT_DIR) + "/sandbox/view_sandbox.json"));
    // Set before the frames run, so that whatever they derive from the screen size fits the
    // picture Render draws.
    engine.pointer.screenSize = {kW, kH};
    // Ten frames are a sixth of a second of engine time.
    for (int i = 0; i < 10; ++i) engine.Frame(1.0f / 60);
  }
  // Does not step the engine, so between two calls the picture differs only by what the test
  // itself changed.
  std::vector<uint8_t> Render() {
    target.Bind();
    presenter.Draw(engine, kW, kH);
    view::Offscreen::Unbind();
    return target.ReadPixels();
  }
  // The result points into px and is valid only while that vector lives unchanged. Viewport y is
  // flipped because row 0 is the top, and points outside the view are clamped to the border.
  static const uint8_t* At(const std::vector<uint8_t>& px, engine::Vec3 viewport) {
    const int x = std::clamp(static_cast<int>(viewport.x * kW), 0, kW - 1);
    const int y = std::clamp(static_cast<int>((1 - viewport.y) * kH), 0, kH - 1);
    return &px[(static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 4];
  }

  engine::Engine engine;
  // Members are destroyed in reverse order, so the context, declared before the presenter and the
  // target, goes after them.
  std::unique_ptr<view::GlContext> context;
  view::Presenter presenter;
  view::Offscreen target;
};

TEST_F(SandboxTest, EveryStickmanShowsItsOwnColourWhereTheEngineCameraPutsIt) {
  const auto px = Render();
  const engine::Scene& scene = *engine.ActiveScene();
  const engine::Camera* camera = engine::Camera::Main(scene);
  ASSERT_TRUE(camera);
  int bodies = 0;
  for (const auto& o : scene.Objects()) {
    const auto* body = o->GetComponent<engine::SkinnedMeshRenderer>();
    // A skinned renderer without parts has no limbs to draw and does not count as a stickman.
    if (!body || body->parts.empty()) continue;
    ++bodies;
    // The renderer sits on a child object, so the search for the head starts at its parent. Each
    // body with parts must therefore have a parent.
    const engine::SceneObject* head = viewtest::FindBelow(*o->Parent(), "Head");
    ASSERT_TRUE(head);
    const engine::Vec3 v = camera->WorldToViewport(head->TransformPoint({0, 0.1f, 0}));
    const uint8_t* p = At(px, v);
    EXPECT_TRUE(viewtest::ShowsColour(p, body->Colour()))
        << o->Parent()->Name() << ": pixel " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
  }
  // Keeps the loop from passing without having checked a single body.
  EXPECT_EQ(bodies, 4);
  EXPECT_EQ(presenter.Stats().stickmen, 4);
}

TEST_F(SandboxTest, APrimitiveAndTheBlendCubeShowTheirMaterialAndSize) {
  const engine::Scene& scene = *engine.ActiveScene();
  const engine::Camera* camera = engine::Camera::Main(scene);
  auto* cube = scene.Find("BlendCube")->GetComponent<engine::SkinnedMeshRenderer>();
  const engine::Vec4 red = cube->Colour();
  // Beside the cube at rest, inside it once swollen to twice its size.
  const engine::Vec3 side = camera->WorldToViewport({0.8f, 0.5f, 15.5f});
  cube->SetBlendShapeWeight(0, 0);
  auto px = Render();
  EXPECT_FALSE(viewtest::ShowsColour(At(px, side), red));
  cube->SetBlendShapeWeight(0, 100);
  // Replaces the earlier picture, so pointers taken from the old one must not be used after this.
  px = Render();
  EXPECT_TRUE(viewtest::ShowsColour(At(px, side), red));
  // The door is compared with the cube's colour, so the scene file has to give both the same red.
  const uint8_t* door = At(px, camera->WorldToViewport({-1.2f, 0.75f, 8.8f}));
  EXPECT_TRUE(viewtest::ShowsColour(door, red)) << int(door[0]) << "," << int(door[1]) << "," << int(door[2]);
}

TEST_F(SandboxTest, AWallWithOnlyAColliderIsDrawnFromIt) {
  const auto px = Render();
  const engine::Camera* camera = engine::Camera::Main(*engine.ActiveScene());
  const uint8_t* wall = At(px, camera->WorldToViewport({2.1f, 0.5f, 10}));
  // The expected colour is spelled out because the wall has no renderer to ask for one.
  EXPECT_TRUE(viewtest::ShowsColour(wall, {0.78f, 0.8f, 0.86f, 1}))
      << int(wall[0]) << "," << int(wall[1]) << "," << int(wall[2]);
}

TEST_F(SandboxTest, ADeadStickmanTurnsDarkGreyAndAHiddenBodyGoes) {
  const engine::Scene& scene = *engine.ActiveScene();
  const engine::Camera* camera = engine::Camera::Main(scene);
  const engine::SceneObject* dead = scene.Find("Stickman_1");
  const engine::SceneObject* hidden = scene.Find("Stickman_2");
  const engine::Vec3 deadAt = camera->WorldToViewport(viewtest::FindBelow(*dead, "Head")->TransformPoint({0, 0.1f, 0}));
  // Both points are taken before drawing; no frame follows, so the heads stay where they were
  // projected.
  const engine::Vec3 hiddenAt =
      camera->WorldToViewport(viewtest::FindBelow(*hidden, "Head")->TransformPoint({0, 0.1f, 0}));
  dead->GetComponentInChildren<engine::SkinnedMeshRenderer>()->Material().colour = {0.1f, 0.1f, 0.1f, 1};
  // Only the renderer is switched off; the object and its skeleton stay in the scene.
  hidden->GetComponentInChildren<engine::SkinnedMeshRenderer>()->SetEnabled(false);
  const auto px = Render();
  const uint8_t* d = At(px, deadAt);
  // A channel of 0.1 is about 26 of 255, 77 over all three, well under the limit of 150.
  EXPECT_LT(d[0] + d[1] + d[2], 3 * 50) << int(d[0]) << "," << int(d[1]) << "," << int(d[2]);
  // The blue comes from a third stickman that this test leaves unchanged.
  const engine::Vec4 blue = scene.Find("Stickman_3")->GetComponentInChildren<engine::SkinnedMeshRenderer>()->Colour();
  EXPECT_FALSE(viewtest::ShowsColour(At(px, hiddenAt), blue));
  // The dead stickman still counts; only the hidden one leaves the total of four.
  EXPECT_EQ(presenter.Stats().stickmen, 3);
}

TEST_F(SandboxTest, TheStartScreenAndTheStepLabelAreDrawnOverTheScene) {
  const auto px = Render();
  // Counts near-white samples in a viewport rectangle, moving about one pixel per step. Float
  // steps may hit a pixel twice or miss one, so the result is a sample count to compare with a low
  // bound, not an exact area.
  auto white = [&](engine::Vec3 from, engine::Vec3 to) {
    int n = 0;
    for (float y = from.y; y <= to.y; y += 1.0f / kH)
      for (float x = from.x; x <= to.x; x += 1.0f / kW) {
        const uint8_t* p = At(px, {x, y, 0});
        n += p[0] > 230 && p[1] > 230 && p[2] > 230;
      }
    return n;
  };
  EXPECT_GT(white({0.3f, 0.9f, 0}, {0.7f, 0.96f, 0}), 20) << "\"LEVEL 1\" at the top";
  const engine::Camera* camera = engine::Camera::Main(*engine.ActiveScene());
  const engine::Vec3 label = camera->WorldToViewport({0, 1.2f, 18});
  // Searches a patch of 0.1 by 0.06 of the viewport around the projected label; At ignores z.
  EXPECT_GT(white(label - engine::Vec3(0.05f, 0.03f, 0), label + engine::Vec3(0.05f, 0.03f, 0)), 5)
      << "\"x2\" over the step";
  // Viewport y counts from the bottom, so 0.16 is low on the screen.
  const uint8_t* button = At(px, {0.5f, 0.16f, 0});
  EXPECT_TRUE(button[2] > 200 && button[0] < 120) << "the start button's blue";
}

}  // namespace
