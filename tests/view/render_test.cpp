// The renderer under a real (software) GL context: skipped without a display.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"
#include "view/camera_math.h"
#include "view/offscreen.h"
#include "view/presenter.h"
#include "view/renderer.h"
#include "view_test_support.h"

namespace {

using engine::Vec3;

// Draws small scenes into an offscreen target, reads the pixels back and checks colours, draw-call
// counts and row order. The fixture supplies one engine with one empty scene, which the crowd
// tests fill with bodies; the other tests draw a hand-made list or raw GL clears. GL needs a
// current context, so each test obtains that first and only then initialises a presenter or
// renderer and sizes the target. Control then runs in a fixed order: bind the target, draw,
// unbind, read the pixels. Points in the world become pixels through the camera of the draw list
// and PixelAt.
struct Rgb {
  int r, g, b;
};

// Viewport y grows upwards while row 0 of the image is the top, so y is flipped. The clamp keeps
// the far edge inside: x = 1 at width 270 gives 270, which becomes 269. A point outside the view
// also lands on an edge pixel, so callers must check visibility themselves.
Rgb PixelAt(const std::vector<uint8_t>& rgba, int width, int height, engine::Vec3 viewport) {
  const int x = std::clamp(static_cast<int>(viewport.x * static_cast<float>(width)), 0, width - 1);
  const int y = std::clamp(static_cast<int>((1 - viewport.y) * static_cast<float>(height)), 0, height - 1);
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
  return {p[0], p[1], p[2]};
}

// The angle between two colours as directions in RGB: shading scales a colour, it does not turn it.
float HueAngle(Rgb c, engine::Vec4 albedo) {
  Vec3 a(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b));
  Vec3 b(albedo);
  // A near-black pixel has no direction to normalise. 180 is the widest possible angle, so such a
  // pixel cannot pass a check for a small one.
  if (glm::length(a) < 1e-3f) return 180;
  // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN; the
  // clamp prevents that.
  return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)) * engine::kRadToDeg;
}

class RenderTest : public ::testing::Test {
 protected:
  RenderTest() : engine_(viewtest::ContentOptions()), scene_(engine_.NewEmptyScene()) {}
  // Must stay declared before scene_, which refers to a scene this engine makes during
  // construction.
  engine::Engine engine_;
  engine::Scene& scene_;
};

TEST_F(RenderTest, StickmenShowInTheirColourWhereTheyProject) {
  VIEWTEST_NEED_GL(context, 270, 480);
  view::Presenter presenter;
  view::Offscreen target;
  std::string error;
  ASSERT_TRUE(presenter.Init(*context, error)) << error;
  ASSERT_TRUE(target.Resize(270, 480, error)) << error;
  engine::SceneObject* near = viewtest::AddBody(engine_, scene_, {0, 0, 2});
  engine::SceneObject* far = viewtest::AddBody(engine_, scene_, {-1, 0, 5});
  ASSERT_TRUE(near && far);
  // The far one is dead: its own material turns dark grey.
  far->GetComponentInChildren<engine::SkinnedMeshRenderer>()->Material().colour = {0.1f, 0.1f, 0.1f, 1};
  engine_.Frame(1.0f / 60);
  target.Bind();
  presenter.Draw(engine_, 270, 480);
  view::Offscreen::Unbind();
  const auto pixels = target.ReadPixels();
  // The list holds the camera this picture was drawn with, so points projected through it match
  // the pixels.
  const view::DrawList& list = presenter.LastDrawList();
  ASSERT_EQ(list.stickmen, 2);
  const engine::Vec4 white = near->GetComponentInChildren<engine::SkinnedMeshRenderer>()->Colour();
  auto headOf = [](engine::SceneObject* body) {
    // The offset is in the head's own space, so the sampled point follows the head's pose.
    return body->FindChild("Rig/Hips/Spine/Head")->TransformPoint({0, 0.1f, 0});
  };
  Vec3 v = view::WorldToViewport(list.camera, headOf(near));
  // PixelAt would clamp a point out of view to the border and compare an unrelated pixel. A
  // positive z means in front of the camera.
  ASSERT_TRUE(v.z > 0 && v.x > 0 && v.x < 1 && v.y > 0 && v.y < 1) << "the fixture's stickmen are in view";
  Rgb c = PixelAt(pixels, 270, 480, v);
  EXPECT_LT(HueAngle(c, white), 6) << "pixel " << c.r << "," << c.g << "," << c.b;
  // The hue check ignores brightness, so this one adds it: the channels must average more than 120
  // of 255.
  EXPECT_GT(c.r + c.g + c.b, 3 * 120) << "a light stickman is light";
  Rgb dead = PixelAt(pixels, 270, 480, view::WorldToViewport(list.camera, headOf(far)));
  // A channel of 0.1 is about 26 of 255, or 77 over three channels; the limit of 180 leaves room
  // for lighting.
  EXPECT_LT(dead.r + dead.g + dead.b, 3 * 60) << "pixel " << dead.r << "," << dead.g << "," << dead.b;
  // Above them: sky, which is neither.
  Rgb sky = PixelAt(pixels, 270, 480, {0.95f, 0.95f, 1});
  EXPECT_GT(HueAngle(sky, white), 6);
}

TEST_F(RenderTest, DrawCallsDoNotGrowWithTheCrowd) {
  VIEWTEST_NEED_GL(context, 270, 480);
  view::Presenter presenter;
  view::Offscreen target;
  std::string error;
  ASSERT_TRUE(presenter.Init(*context, error)) << error;
  ASSERT_TRUE(target.Resize(270, 480, error)) << error;
  target.Bind();
  viewtest::AddBody(engine_, scene_, {0, 0, 4}, "Run");
  engine_.Frame(1.0f / 60);
  presenter.Draw(engine_, 270, 480);
  // The figures for a single stickman are copied now, because Stats() describes the second draw
  // once that has run.
  const int one = presenter.Stats().drawCalls;
  const size_t perStickman = presenter.Stats().instances;
  // Ten columns from x = -5 to 4, with rows starting at z = 6: i = 37 stands at x = 2, z = 9. With
  // the first body that makes 100.
  for (int i = 0; i < 99; ++i)
    viewtest::AddBody(engine_, scene_, {static_cast<float>(i % 10) - 5, 0, 6 + static_cast<float>(i / 10)}, "Run");
  engine_.Frame(1.0f / 60);
  presenter.Draw(engine_, 270, 480);
  view::Offscreen::Unbind();
  EXPECT_EQ(presenter.Stats().stickmen, 100);
  EXPECT_GE(one, 2) << "the limbs and the weapons' boxes";
  EXPECT_EQ(presenter.Stats().drawCalls, one);
  // Instances must grow a hundredfold while the calls stay equal; otherwise a renderer that
  // dropped bodies would pass the check above.
  EXPECT_EQ(presenter.Stats().instances, 100u * perStickman);
}

TEST_F(RenderTest, SeeThroughThingsBlendOverWhatIsBehind) {
  VIEWTEST_NEED_GL(context, 64, 64);
  view::Renderer renderer;
  view::Offscreen target;
  std::string error;
  ASSERT_TRUE(renderer.Init(error)) << error;
  ASSERT_TRUE(target.Resize(64, 64, error)) << error;
  view::DrawList list;
  list.camera = view::MakeCameraView({0, 0, -5}, engine::IdentityQuat(), 40, 1);
  list.clearColour = {0, 0, 1, 1};
  // Half-transparent red in front of the blue background: a mix of both.
  list.AddMesh(view::Shape::Box, glm::scale(engine::Mat4(1.0f), Vec3(2, 2, 0.1f)), {1, 0, 0, 0.5f});
  target.Bind();
  renderer.Render(list, 64, 64);
  view::Offscreen::Unbind();
  const auto px = target.ReadPixels();
  // The centre pixel starts at byte (32 * 64 + 32) * 4 = 8320. The box lies on the camera's axis
  // and covers it.
  const uint8_t* c = &px[(32 * 64 + 32) * 4];
  // An even mix without shading gives about 128 in both channels; the lower bounds allow for
  // lighting on the red.
  EXPECT_GT(c[0], 40) << "some red";
  EXPECT_GT(c[2], 80) << "and the blue behind it";
  EXPECT_EQ(renderer.Stats().drawCalls, 1);
}

TEST_F(RenderTest, PngRoundTripKeepsTopRowFirst) {
  VIEWTEST_NEED_GL(context, 64, 64);
  view::Offscreen target;
  std::string error;
  // Two rows are enough to tell a flipped image: red and black would change places.
  ASSERT_TRUE(target.Resize(4, 2, error)) << error;
  target.Bind();
  glClearColor(0, 0, 0, 1);  // via epoxy, included by the GL context's users
  glClear(GL_COLOR_BUFFER_BIT);
  // glClear respects the scissor box, so the second clear paints one row only. The test is
  // switched off again so that it does not limit later drawing.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 1, 4, 1);  // the top row, in GL's bottom-up rows
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  view::Offscreen::Unbind();
  auto pixels = target.ReadPixels();
  ASSERT_EQ(pixels.size(), 4u * 2u * 4u);
  EXPECT_EQ(pixels[0], 255) << "row 0 of the image is the top";
  // Byte 16 is four pixels of four bytes on, the red channel of the first pixel in the lower row,
  // still black.
  EXPECT_EQ(pixels[4 * 4], 0);
  const std::string path = ::testing::TempDir() + "/stickstack_png_test.png";
  EXPECT_TRUE(view::WritePng(path, pixels, 4, 2, error)) << error;
  // A failed write must return false and name the path in its error.
  EXPECT_FALSE(view::WritePng("/nonexistent-dir/x.png", pixels, 4, 2, error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos) << error;
}

}  // namespace
