// The window's side of the effects, without GL: bursts become particles aged from the moment they
// were asked for and are forgotten when they die; emitters burst when shown, stream at their rate
// and stop when hidden; the view's shake moves the drawn camera for a moment and no further; the
// scenery is laid out beside the track, the same for the same seed.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"
#include "engine/render/render.h"
#include "game/register.h"
#include "view/camera_math.h"
#include "view/particles.h"
#include "view/scene_drawer.h"
#include "view/scenery_drawer.h"
#include "view/view_shake.h"
#include "view_test_support.h"

namespace {

using engine::Vec3;

struct EffectsViewTest : ::testing::Test {
  EffectsViewTest() : engine(viewtest::ContentOptions()), scene(engine.NewEmptyScene()) {
    engine::RegisterRender();
    engine.effects.SetListening(true);
  }
  void Run(double seconds) {
    const double until = engine.time.time + seconds;
    while (engine.time.time < until - 1e-6) engine.Frame(1.0f / 60);
  }
  const std::vector<view::ParticleInstance>& Prepare() {
    list.Clear();
    particles.Prepare(engine, &scene, list);
    return list.Particles();
  }
  static int BurstSize(engine::Effect e) {
    int n = 0;
    for (const view::ParticleKind& k : view::LookOf(e).kinds) n += k.count;
    return n;
  }

  engine::Engine engine;
  engine::Scene& scene;
  view::Particles particles;
  view::DrawList list;
};

TEST_F(EffectsViewTest, ABurstIsDrawnAsFarOnAsItShouldBeAndForgottenWhenItDies) {
  Run(1);
  engine.effects.Burst(engine::Effect::Knockout, {1, 2, 3});
  Run(0.1);  // drawn a few frames late, as a screenshot would
  const auto& born = Prepare();
  ASSERT_EQ(born.size(), static_cast<size_t>(BurstSize(engine::Effect::Knockout)));
  for (const view::ParticleInstance& p : born) {
    EXPECT_NEAR(p.origin.w, 0.1f, 0.02f) << "its age";
    EXPECT_LE(glm::distance(Vec3(p.origin), Vec3(1, 2, 3)), view::LookOf(engine::Effect::Knockout).radius + 1e-4f);
    EXPECT_GT(p.velocity.w, p.origin.w) << "alive";
  }
  Run(view::LookOf(engine::Effect::Knockout).Longest());
  EXPECT_TRUE(Prepare().empty());
  EXPECT_EQ(particles.Count(), 0u) << "forgotten, not only hidden";
}

TEST_F(EffectsViewTest, AnEmitterBurstsWhenShownStreamsAtItsRateAndStopsWhenHidden) {
  engine::SceneObject* crown = scene.CreateObject("CrownEffect");
  crown->SetPosition({0, 4, 10});
  auto* emitter = crown->AddComponent<engine::ParticleEmitter>();
  emitter->effect = engine::Effect::Crown;
  emitter->burst = 20;
  emitter->rate = 30;
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(static_cast<double>(Prepare().size()), 20, 1) << "its burst";
  for (int i = 0; i < 30; ++i) {  // half a second, drawn every frame
    engine.Frame(1.0f / 60);
    Prepare();
  }
  EXPECT_NEAR(static_cast<double>(list.Particles().size()), 20 + 15, 2) << "and half a second's stream";
  for (const auto& p : list.Particles()) EXPECT_LE(glm::distance(Vec3(p.origin), Vec3(0, 4, 10)), 0.3f + 1e-4f);

  crown->SetActive(false);
  Run(view::LookOf(engine::Effect::Crown).Longest() + 0.1);
  EXPECT_TRUE(Prepare().empty()) << "hidden: no more, and the last have died";
  // Shown again: a burst again.
  crown->SetActive(true);
  engine.Frame(1.0f / 60);
  EXPECT_NEAR(static_cast<double>(Prepare().size()), 20, 1);

  // Another scene draws none of this one's.
  engine::Scene& other = engine.NewEmptyScene("Other");
  list.Clear();
  particles.Prepare(engine, &other, list);
  EXPECT_TRUE(list.Particles().empty());
}

TEST_F(EffectsViewTest, TheShakeMovesOnlyTheDrawnCameraForAMomentAndWithinBounds) {
  Run(1);
  view::ViewShake shake;
  const view::CameraView still = view::MakeCameraView({0, 7, -8}, view::LookRotation({0, -0.5f, 1}), 60, 0.56f);
  view::CameraView camera = still;
  shake.Apply(engine, camera);
  EXPECT_EQ(camera.position, still.position) << "nothing asked";

  engine.effects.Shake(0.15f);
  Run(0.05);
  camera = still;
  shake.Apply(engine, camera);
  const float moved = glm::distance(camera.position, still.position);
  EXPECT_GT(moved, 0.005f);
  EXPECT_LE(moved, 0.15f + 1e-4f);
  // The camera moved in its own plane: it still looks the same way.
  EXPECT_NEAR(glm::dot(Vec3(camera.view[0][2], camera.view[1][2], camera.view[2][2]),
                       Vec3(still.view[0][2], still.view[1][2], still.view[2][2])),
              1, 1e-5f);
  EXPECT_NEAR(glm::length(Vec3(camera.view * engine::Vec4(camera.position, 1))), 0, 1e-4f) << "view and eye agree";

  // However many strikes come at once, the view jolts no further than its bound.
  for (int i = 0; i < 20; ++i) engine.effects.Shake(0.3f);
  for (int i = 0; i < 10; ++i) {
    engine.Frame(1.0f / 60);
    camera = still;
    shake.Apply(engine, camera);
    EXPECT_LE(glm::distance(camera.position, still.position), view::ViewShake::kMost + 1e-4f);
  }
  Run(view::ViewShake::kSeconds);
  camera = still;
  shake.Apply(engine, camera);
  EXPECT_EQ(camera.position, still.position) << "over";
}

TEST(Scenery, PropsStandBesideTheTrackAndTheSameSeedLaysOutTheSameLand) {
  engine::Scenery scenery;
  const view::Shadows::Extent track{{-3, -15}, {3, 225}, 0};
  const view::SceneryLayout a = view::LayOutScenery(scenery, track);
  const view::SceneryLayout again = view::LayOutScenery(scenery, track);
  scenery.seed = 2;
  const view::SceneryLayout other = view::LayOutScenery(scenery, track);
  ASSERT_GT(a.props, 40);
  ASSERT_EQ(a.pieces.size(), again.pieces.size());
  for (size_t i = 0; i < a.pieces.size(); ++i) EXPECT_EQ(a.pieces[i].instance.model, again.pieces[i].instance.model);
  bool differs = a.pieces.size() != other.pieces.size();
  for (size_t i = 0; !differs && i < a.pieces.size(); ++i)
    differs = a.pieces[i].instance.model != other.pieces[i].instance.model;
  EXPECT_TRUE(differs) << "another seed, another land";
  // The side ground runs beyond both ends below the track's top, and nothing stands on the track.
  EXPECT_LT(a.leftMin.z, -15);
  EXPECT_GT(a.leftMax.z, 225);
  EXPECT_LT(a.leftMax.y, 0);
  EXPECT_EQ(a.leftMax.x, -3);
  EXPECT_EQ(a.rightMin.x, 3);
  for (const auto& p : a.pieces) {
    const Vec3 at(p.instance.model[3]);
    const float halfWidth = 0.5f * std::abs(p.instance.model[0][0]) + 0.5f * std::abs(p.instance.model[2][0]);
    EXPECT_GE(std::abs(at.x) - halfWidth, 3 - 0.6f) << "a piece at x " << at.x;
  }
  EXPECT_EQ(a.shadows.size(), static_cast<size_t>(a.props)) << "each prop with its shadow";
}

TEST(Scenery, TheTrackTemplateBringsItAndASceneWithoutGroundOrSceneryDrawsNone) {
  engine::Engine engine(viewtest::ContentOptions());
  engine::RegisterRender();
  game::RegisterAll();
  view::SceneDrawer drawer;
  view::DrawList list;
  engine::Scene& bare = engine.NewEmptyScene();
  bare.CreateObject("Scenery")->AddComponent<engine::Scenery>();  // but no ground to lay it along
  drawer.Gather(bare, 0.56f, list);
  EXPECT_EQ(list.InstanceCount(), 0u);
  EXPECT_GT(list.skyZenith.w, 0) << "the sky, whatever the scene";

  {
    std::vector<engine::ContentError> errors;
    auto track = engine.content.LoadTemplate("templates/track.json", errors);
    ASSERT_TRUE(track) << (errors.empty() ? "" : errors[0].ToString());
    engine::Scene& level = engine.NewEmptyScene("Level");
    ASSERT_TRUE(level.Instantiate(*track, {0, 0, 0}, engine::IdentityQuat()));
    drawer.Gather(level, 0.56f, list);
    size_t boxes = list.Meshes(view::Shape::Box).size();
    EXPECT_GT(boxes, 50u) << "the side ground's bands";
    EXPECT_GT(list.Shadows().size(), 20u) << "the props' shadows";
  }
}

}  // namespace
