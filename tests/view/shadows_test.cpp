// Where the blob shadows fall, without GL: on the highest ground face under a caster that is not
// above it, fainter and wider the higher the caster, shaped like its footprint; and what casts none.
#include "view/shadows.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"
#include "view/scene_drawer.h"
#include "view_test_support.h"

namespace {

using engine::Vec3;

// How far the shadow reaches from its centre along world x and z.
engine::Vec2 Reach(const view::ShadowInstance& s) {
  return {std::hypot(s.axes.x, s.axes.z), std::hypot(s.axes.y, s.axes.w)};
}

struct ShadowsTest : ::testing::Test {
  ShadowsTest() : engine(viewtest::ContentOptions()) {
    shadows.Begin(engine.content.layers);
    // The track, and a step of height 1 on it from z 20 to 40.
    shadows.AddGround({-3, -0.2f, -10}, {3, 0, 100});
    shadows.AddGround({-3, 0, 20}, {3, 1, 40});
  }
  std::vector<view::ShadowInstance> Finish() {
    view::DrawList list;
    shadows.Finish(list);
    return list.Shadows();
  }
  int Layer(const char* name) const { return engine.content.layers.IndexOf(name); }

  engine::Engine engine;
  view::Shadows shadows;
};

TEST_F(ShadowsTest, AShadowLiesOnTheHighestFaceUnderItsCasterThatIsNotAboveIt) {
  struct Case {
    const char* what;
    float x, z, bottom;
    bool cast;
    float on;  // the face's top
  };
  const std::vector<Case> cases = {
      {"standing on the track", 0, 5, 0, true, 0},
      {"standing on the step", 0, 30, 1, true, 1},
      {"feet sunk a little into the step", 0, 30, 0.85f, true, 1},
      {"climbing the step's side", 0, 30, 0.4f, true, 0},
      {"off the side of the track", 8, 5, 0, false, 0},
      {"fallen below the track", 0, 5, -2, false, 0},
      {"too high to tell", 0, 5, 4, false, 0},
  };
  for (const Case& c : cases) {
    shadows.Begin(engine.content.layers);
    shadows.AddGround({-3, -0.2f, -10}, {3, 0, 100});
    shadows.AddGround({-3, 0, 20}, {3, 1, 40});
    shadows.AddCaster(view::Footprint::Disc(c.x, c.z, 0.3f), c.bottom);
    const auto s = Finish();
    ASSERT_EQ(s.size(), c.cast ? 1u : 0u) << c.what;
    if (!c.cast) continue;
    EXPECT_NEAR(s[0].centre.y, c.on, 0.05f) << c.what;
    EXPECT_FLOAT_EQ(s[0].centre.x, c.x) << c.what;
    EXPECT_FLOAT_EQ(s[0].centre.z, c.z) << c.what;
    const engine::Vec4 face = c.on > 0.5f ? engine::Vec4(-3, 20, 3, 40) : engine::Vec4(-3, -10, 3, 100);
    EXPECT_EQ(s[0].clip, face) << c.what << ": it ends at the face's edges";
  }
}

TEST_F(ShadowsTest, AHigherCasterCastsAFainterWiderShadow) {
  float darkness = 1, reach = 0;
  for (float height : {0.0f, 1.0f, 2.0f, 3.0f}) {
    const view::ShadowInstance s = view::Shadows::Blob(view::Footprint::Disc(0, 0, 0.3f), height, 0, {-9, -9, 9, 9});
    EXPECT_LT(s.centre.w, darkness) << "at " << height;
    EXPECT_GT(Reach(s).x, reach) << "at " << height;
    darkness = s.centre.w;
    reach = Reach(s).x;
  }
  EXPECT_GT(view::Shadows::Blob(view::Footprint::Disc(0, 0, 0.3f), 0, 0, {}).centre.w, 0.3f) << "a foot's is dark";
}

TEST_F(ShadowsTest, APrimitiveCastsItsFootprintAndGroundLayersAreGround) {
  // A door panel 1.6 wide and 0.2 thick, turned a quarter about y: long along z.
  const engine::Mat4 turned =
      glm::rotate(glm::translate(engine::Mat4(1), Vec3(0, 0, 10)), glm::radians(90.0f), engine::kUp);
  shadows.AddPrimitive(Layer("Obstacle"), engine::Primitive::Box, turned, {1.6f, 0.95f, 0.2f}, {0, 0.475f, 0});
  // Cast none: a well lying flat on the track, the track's long edge, a tiny crown, a plane.
  const engine::Mat4 at5 = glm::translate(engine::Mat4(1), Vec3(1, 0, 5));
  shadows.AddPrimitive(0, engine::Primitive::Cylinder, at5, {1.5f, 0.02f, 1.5f}, {0, 0.01f, 0});
  shadows.AddPrimitive(0, engine::Primitive::Box, at5, {0.2f, 0.3f, 240}, {});
  shadows.AddPrimitive(0, engine::Primitive::Cylinder, at5, {0.2f, 0.1f, 0.2f}, {});
  shadows.AddPrimitive(0, engine::Primitive::Plane, at5, {4, 1, 4}, {});
  // A box on the end steps' layer is ground: a blend cube on it casts onto its top at 2.
  const engine::Mat4 at60 = glm::translate(engine::Mat4(1), Vec3(0, 1, 60));
  shadows.AddPrimitive(Layer("EndLevelStepObstacle"), engine::Primitive::Box, at60, {6, 2, 2}, {});
  shadows.AddPrimitive(0, engine::Primitive::Box, glm::translate(engine::Mat4(1), Vec3(0, 2.5f, 60)), {1, 1, 1}, {});
  const auto s = Finish();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_GT(Reach(s[0]).y, 2 * Reach(s[0]).x) << "the turned panel's shadow runs along z";
  EXPECT_NEAR(s[1].centre.y, 2, 0.05f) << "on the end step's top";
  EXPECT_NEAR(s[1].centre.z, 60, 1e-4f);
}

TEST_F(ShadowsTest, ABodyLyingDownCastsALongShadowAndAStandingOneARoundOne) {
  shadows.AddBody({{{0, 0.2f, 5}, {0, 1.0f, 5}, 0.1f}, {{0.1f, 0.3f, 5}, {-0.1f, 0.3f, 5}, 0.05f}});
  shadows.AddBody({{{-0.8f, 0.1f, 8}, {0.8f, 0.1f, 8}, 0.1f}, {{0.2f, 0.1f, 8}, {0.6f, 0.12f, 8}, 0.05f}});
  const auto s = Finish();
  ASSERT_EQ(s.size(), 2u);
  const engine::Vec2 standing = Reach(s[0]), lying = Reach(s[1]);
  EXPECT_NEAR(standing.x, standing.y, 0.1f * standing.y);
  EXPECT_GT(lying.x, 1.5f * lying.y);
  EXPECT_GT(lying.x, 0.8f) << "about as long as the body";
}

TEST(SceneShadows, AStickmanOnTheTrackTemplatesGroundHasOneShadowUnderItsFeet) {
  engine::Engine engine(viewtest::ContentOptions());
  engine::Scene& scene = engine.NewEmptyScene();
  engine::SceneObject* ground = scene.CreateObject("Ground");
  ground->SetLayer(engine.content.layers.IndexOf("Ground"));
  ground->SetPosition({0, -0.1f, 0});
  ground->AddComponent<engine::MeshRenderer>()->size = {6, 0.2f, 40};
  engine::SceneObject* body = viewtest::AddBody(engine, scene, {1, 0, 4});
  ASSERT_TRUE(body);
  view::SceneDrawer drawer;
  view::DrawList list;
  drawer.Gather(scene, 9.0f / 16, list);
  // The weapon in its hand is too small to cast.
  ASSERT_EQ(list.Shadows().size(), 1u);
  const view::ShadowInstance& s = list.Shadows()[0];
  EXPECT_NEAR(s.centre.x, 1, 0.15f);
  EXPECT_NEAR(s.centre.z, 4, 0.15f);
  EXPECT_NEAR(s.centre.y, 0, 0.05f);
  EXPECT_GT(s.centre.w, 0.3f);
}

}  // namespace
