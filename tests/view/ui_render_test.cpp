// The canvases and world labels drawn through Dear ImGui, under a real GL context.
#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/engine.h"
#include "engine/ui/ui.h"
#include "view/offscreen.h"
#include "view/presenter.h"
#include "view_test_support.h"

namespace {

using engine::Vec2;
using engine::Vec4;

// Holds one engine, scene and hidden window per test. Tests build their canvas or world objects
// first, then call Render once and judge the returned pixels.
struct UiFixture : ::testing::Test {
  UiFixture() : engine(viewtest::ContentOptions()), scene(engine.NewEmptyScene()) { engine::RegisterUi(); }
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so Render can rely on an open
    // context.
    if (!viewtest::HaveDisplay())
      GTEST_SKIP() << "no DISPLAY: the window tests run under Xvfb (scripts/test.sh starts one)";
    context = viewtest::HiddenContext(270, 480);
    ASSERT_TRUE(context);
  }

  engine::SceneObject* Node(const char* name, engine::SceneObject* parent, Vec2 size) {
    auto* o = scene.CreateObject(name, parent);
    o->AddComponent<engine::RectNode>()->size = size;
    return o;
  }
  // Draws at 270 × 480, a quarter of the canvases' 1080 × 1920.
  std::vector<uint8_t> Render() {
    std::string error;
    EXPECT_TRUE(presenter.Init(*context, error)) << error;
    EXPECT_TRUE(target.Resize(270, 480, error)) << error;
    target.Bind();
    // Must be set before Frame, which lays the canvases out for this size; Draw then uses the same
    // 270 × 480.
    engine.pointer.screenSize = {270, 480};
    engine.Frame(1.0f / 60);  // the canvases lay out for this screen
    presenter.Draw(engine, 270, 480);
    view::Offscreen::Unbind();
    return target.ReadPixels();
  }
  static const uint8_t* At(const std::vector<uint8_t>& px, int x, int y) {
    // Four bytes a pixel, row after row, with row 0 at the top. The pointer goes into px, so px
    // must outlive it.
    return &px[(static_cast<size_t>(y) * 270 + static_cast<size_t>(x)) * 4];
  }
  // The right and bottom bounds are excluded, so 0 to 270 spans a full row without reading past
  // it.
  static int Count(const std::vector<uint8_t>& px, int x0, int y0, int x1, int y1, bool (*match)(const uint8_t*)) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += match(At(px, x, y));
    return n;
  }

  engine::Engine engine;
  engine::Scene& scene;
  std::unique_ptr<view::GlContext> context;  // outlives the GL objects below
  view::Presenter presenter;
  view::Offscreen target;
};

TEST_F(UiFixture, ImagesFillTheirScaledRectsAndLabelsWriteText) {
  auto* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto* panel = Node("Panel", canvas, {540, 960});  // centred: a quarter of the screen's area
  panel->AddComponent<engine::Image>()->color = {1, 0, 0, 1};
  auto* title = Node("Title", canvas, {1080, 200});
  // 800 units above the canvas centre is 160 below its top edge, which is pixel row 40 at quarter
  // scale.
  title->SetLocalPosition({0, 800, 0});
  auto* label = title->AddComponent<engine::Label>();
  label->text = "LEVEL 1";
  label->fontSize = 120;
  label->color = {1, 1, 0, 1};
  auto px = Render();

  const uint8_t* centre = At(px, 135, 240);
  EXPECT_GT(centre[0], 240);
  EXPECT_LT(centre[1] + centre[2], 20) << "the panel is red in the middle";
  // The panel is 135 pixels wide about x 135, so it starts near x 67 and x 20 lies well outside.
  const uint8_t* corner = At(px, 20, 240);
  EXPECT_LT(corner[0], 200) << "and stops at its edge: 540 canvas units are 135 pixels here";
  auto yellow = [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] < 80; };
  EXPECT_GT(Count(px, 0, 0, 270, 60, yellow), 50) << "the title's text near the top";
  EXPECT_EQ(Count(px, 0, 120, 270, 480, yellow), 0) << "and nowhere else";
}

TEST_F(UiFixture, AHeldButtonShowsPressed) {
  auto* canvas = scene.CreateObject("Canvas");
  canvas->AddComponent<engine::Canvas>();
  auto* start = Node("StartButton", canvas, {400, 400});
  start->AddComponent<engine::Image>()->color = {0, 0, 1, 1};
  start->AddComponent<engine::Button>();
  // Queued before Render because its single Frame takes the input. No Up follows, so the button is
  // still held when drawn. The viewport's middle is pixel (135, 240), inside the 100-pixel button.
  engine.pointer.Queue({engine::PointerEvent::Down, {0.5f, 0.5f}});
  auto px = Render();
  const uint8_t* c = At(px, 135, 240);
  EXPECT_GT(c[2], 150);
  // Idle blue would read about 255, so the upper bound tells held from idle, and the lower one
  // still demands a lit button.
  EXPECT_LT(c[2], 230) << "darker than the idle blue while held";
}

TEST_F(UiFixture, WorldLabelsStandWhereTheyProject) {
  engine::RegisterCamera();
  auto* eye = scene.CreateObject("Main Camera");
  eye->AddComponent<engine::Camera>();
  eye->SetPosition({0, 0, -10});
  auto* step = scene.CreateObject("Step");
  auto* text = step->AddComponent<engine::Text3D>();
  text->text = "x2";
  text->size = 2;
  text->color = {0, 1, 0, 1};
  step->SetPosition({0, 0, 0});
  auto px = Render();
  auto green = [](const uint8_t* p) { return p[1] > 200 && p[0] < 80 && p[2] < 80; };
  // The box reaches 40 pixels each way from the centre (135, 240), leaving room for the glyphs
  // without fixing their exact shape. The next check keeps the top 150 rows free of green.
  EXPECT_GT(Count(px, 95, 200, 175, 280, green), 30) << "around the centre, where the step projects";
  EXPECT_EQ(Count(px, 0, 0, 270, 150, green), 0);
}

}  // namespace
