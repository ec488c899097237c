// The logo and loading scenes as shipped: the logo shows the game's name over a small stickman
// tower in view of its camera; the loading scene's bar fills from the start of the scene and
// keeps filling with the level's background load, until the level takes its place on time.
#include "game/ui/loading_screen.h"

#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/flow/scene_system.h"
#include "support/army_scene.h"

namespace {

using engine::Vec3;
using testing_support::ArmyScene;

// The wait fills its share in proportion and the load fills the rest, each held between 0 and 1.
// With a share of 0.8, half the wait gives 0.5 * 0.8 = 0.4, and a finished wait with half the load
// gives 0.8 + 0.2 * 0.5 = 0.9. A load of 7 counts as 1, and negative inputs count as 0.
TEST(LoadingScreen, TheBarSharesItsLengthBetweenTheWaitAndTheLoad) {
  struct Case {
    float elapsed, load, expected;
  };
  // A 1.5 s wait filling 80 % of the bar.
  for (const Case& c : {Case{0, 0, 0}, Case{0.75f, 0, 0.4f}, Case{1.5f, 0, 0.8f}, Case{9, 0, 0.8f},
                        Case{1.5f, 0.5f, 0.9f}, Case{2, 1, 1}, Case{2, 7, 1}, Case{-1, -1, 0}})
    EXPECT_NEAR(game::LoadingScreen::Progress(c.elapsed, 1.5f, 0.8f, c.load), c.expected, 1e-6f)
        << c.elapsed << " s, load " << c.load;
  // A wait of zero must not be divided by: its 0.8 is granted whole, and half the load adds 0.1.
  EXPECT_FLOAT_EQ(game::LoadingScreen::Progress(0, 0, 0.8f, 0.5f), 0.9f) << "no wait: its share is full at once";
}

class ShippedSplash : public ::testing::Test {
 protected:
  ShippedSplash() {
    scene.Engine().pointer.screenSize = {540, 960};
    scene.Engine().LoadScene(0);
  }
  // Asks for the active scene on every call, so the loops below notice when a scene has been
  // replaced.
  int BuildIndex() { return scene.Engine().ActiveScene()->BuildIndex(); }
  ArmyScene scene;
};

TEST_F(ShippedSplash, TheLogoShowsTheNameOverAStickmanTowerInView) {
  scene.Seconds(0.5f);
  ASSERT_EQ(BuildIndex(), 0);
  bool named = false;
  for (const engine::Label* label : scene.Scene().FindAll<engine::Label>()) named |= label->Text() == "STICKSTACK";
  EXPECT_TRUE(named) << "the game's name on the logo";
  const engine::Camera* camera = engine::Camera::Main(scene.Scene());
  ASSERT_TRUE(camera);
  int stickmen = 0;
  for (const engine::SkinnedMeshRenderer* body : scene.Scene().FindAll<engine::SkinnedMeshRenderer>()) {
    ++stickmen;
    const engine::SceneObject* mesh = &body->Object();
    // Viewport coordinates run from 0 to 1 across the screen, and a positive z lies in front of
    // the camera.
    const Vec3 feet = camera->WorldToViewport(mesh->Position());
    const Vec3 head = camera->WorldToViewport(mesh->Position() + Vec3(0, 1.1f, 0));
    for (const Vec3& v : {feet, head}) {
      EXPECT_GT(v.z, 0);
      EXPECT_GT(v.x, 0.1f);
      EXPECT_LT(v.x, 0.9f);
      EXPECT_GT(v.y, 0.05f);
      EXPECT_LT(v.y, 0.8f) << "below the name";
    }
  }
  EXPECT_GE(stickmen, 3) << "a tower of stickmen";
}

TEST_F(ShippedSplash, TheLoadingBarFillsUntilTheLevelTakesOverOnTime) {
  int logoFrames = 0;
  // The limit of 200 frames, over 3 s, keeps a scene that never changes from hanging the test.
  while (BuildIndex() == 0 && logoFrames < 200) {
    scene.Frames(1);
    ++logoFrames;
  }
  ASSERT_EQ(BuildIndex(), 1);
  EXPECT_NEAR(logoFrames * ArmyScene::kDt, 1.5f, 2 * ArmyScene::kDt) << "the logo's 1.5 s are unchanged";
  const game::LoadingScreen* loading = scene.First<game::LoadingScreen>();
  ASSERT_TRUE(loading && loading->progressBar);
  const engine::Image* bar = loading->progressBar.Get();  // read only while the loading scene stands
  // Copied now because it is needed after the loop, when the loading scene and its component are
  // gone.
  const float waitShare = loading->waitShare;
  EXPECT_LT(bar->fillAmount, 0.05f);
  float last = bar->fillAmount, beforeTheLevel = 0;
  int frames = 0;
  while (BuildIndex() == 1 && frames < 200) {
    last = bar->fillAmount;
    scene.Frames(1);
    ++frames;
    // The frame just run may have replaced the scene and destroyed the bar, so the loop must leave
    // before reading it again.
    if (BuildIndex() != 1) break;
    EXPECT_GE(bar->fillAmount, last) << "never moves back";
    // 45 frames are 0.75 s, half the wait, where an even fill with a share of 0.8 stands at 0.4.
    if (frames == 45) {
      EXPECT_GT(bar->fillAmount, 0.3f) << "half way through the wait the bar is well under way";
    }
    beforeTheLevel = bar->fillAmount;
  }
  EXPECT_EQ(BuildIndex(), 2);
  EXPECT_GE(beforeTheLevel, waitShare - 1e-6f) << "the wait's share is full by the time the level comes";
  // 1.5 s are 90 frames and the load adds 3, so about 93 are expected, give or take two.
  EXPECT_NEAR(frames * ArmyScene::kDt, 1.5f + 3 * ArmyScene::kDt, 2 * ArmyScene::kDt)
      << "1.5 s of waiting, then the three frames of the background load";
}

}  // namespace
