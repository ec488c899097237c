// TowerFraming, and the framing of the shipped camera rig: the play view shows the starting army
// large (about a third of a portrait screen's width) and keeps a tall tower on screen.
#include "game/combat/tower_framing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/camera/camera.h"
#include "game/combat/player_stickman_army.h"
#include "game/flow/event_manager.h"
#include "support/army_scene.h"

namespace {

using engine::Vec3;
using nlohmann::json;
using testing_support::ArmyObject;
using testing_support::ArmyScene;

// The zoom is tower over framed count and never below 1: 9 / 6 = 1.5, while an empty tower stays
// at 1. A framed count of 0 or -2 is treated as 1, which avoids a division by zero and gives 3 for
// a tower of 3.
TEST(TowerFraming, ZoomIsOneUpToTheFramedTowerThenInProportion) {
  struct Case {
    int tower, framed;
    float zoom;
  };
  for (const Case& c : {Case{0, 6, 1}, Case{6, 6, 1}, Case{9, 6, 1.5f}, Case{12, 6, 2}, Case{3, 0, 3}, Case{3, -2, 3}})
    EXPECT_FLOAT_EQ(game::TowerFraming::ZoomFor(c.tower, c.framed), c.zoom) << c.tower << " over " << c.framed;
}

// The framing and the camera it adjusts sit on the same object, hence the reference to its own
// name.
json FramedCamera() {
  return {{"name", "View"},
          {"components",
           {{{"type", "VirtualCamera"}, {"offset", {0, 6, -8}}, {"lookAtOffset", {0, 1, 4}}},
            {{"type", "TowerFraming"}, {"virtualCamera", "View"}, {"framedTowerCount", 4}, {"zoomDamping", 0.5}}}}};
}

TEST(TowerFraming, ATallTowerIsFramedFromTheFirstFrameAndAShorterOneZoomsBackSmoothly) {
  ArmyScene s;
  s.Load({FramedCamera(), ArmyObject({{"startTowerAmount", 8}}, "PlayerStickmanArmy")});
  auto* camera = s.First<engine::VirtualCamera>();
  auto* framing = s.First<game::TowerFraming>();
  auto* army = s.First<game::PlayerStickmanArmy>();
  ASSERT_EQ(army->GetTowerListCount(), 8);
  s.Frames(1);
  // 8 stickmen over 4 framed give 2, reached in the first frame without damping. Both offsets grow
  // by it: -8 becomes -16 and 4 becomes 8.
  EXPECT_FLOAT_EQ(framing->zoom, 2);
  EXPECT_FLOAT_EQ(camera->offset.z, -16);
  EXPECT_FLOAT_EQ(camera->lookAtOffset.z, 8);

  // Taken from the top down, so the indices still to be removed stay valid while the list shrinks.
  for (int i = 7; i >= 4; --i) army->RemoveFromTowerList(i);
  ASSERT_EQ(army->GetTowerListCount(), 4);
  s.Frames(1);
  EXPECT_GT(framing->zoom, 1.8f) << "one frame's share of the way, no jump";
  s.Seconds(0.5f);
  // The way from 2 to 1 has a length of 1, so 1 % of it is left: a zoom of about 1.01. The
  // offset's y is then about 6 × 1.01 = 6.06, which the tolerance of 0.07 below allows for.
  EXPECT_NEAR(framing->zoom, 1, 0.011f) << "99 % of the way back in zoomDamping seconds";
  EXPECT_NEAR(camera->offset.y, 6, 0.07f);
}

TEST(TowerFraming, WithoutAnArmyTheSceneFramingStays) {
  ArmyScene s;
  s.Load({FramedCamera()});
  EXPECT_NE(s.Warnings().find("no PlayerStickmanArmy"), std::string::npos);
  s.Frames(3);
  // With no tower to count, the offset must stay as the scene gave it.
  EXPECT_FLOAT_EQ(s.First<engine::VirtualCamera>()->offset.z, -8);
}

// --- the shipped rig ---------------------------------------------------------------------------

class ShippedRig : public ::testing::Test {
 protected:
  static constexpr float kWidth = 540, kHeight = 960;  // the portrait window

  void Load(int tower, int ground) {
    // Set before the load, so the camera works with the portrait shape from its first frame on.
    s.Engine().pointer.screenSize = {kWidth, kHeight};
    s.Load({json{{"template", "templates/camera_rig.json"}},
            json{{"template", "templates/player_army.json"},
                 {"overrides",
                  {{{"component", "PlayerStickmanArmy"},
                    {"fields", {{"startTowerAmount", tower}, {"startGroundAmount", ground}}}}}}}});
    camera = engine::Camera::Main(s.Scene());
    ASSERT_TRUE(camera);
  }
  void Play() {
    game::EventManager::StartGameEvent();
    s.Seconds(3);  // past the blend into the play view and the zoom
  }
  // Viewport extent of the player's stickmen, from their feet to the top of their heads.
  struct Extent {
    // The edges start inside out, so the first point measured replaces all four.
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    int count = 0;
  };
  Extent Stickmen() {
    Extent e;
    for (const auto& o : s.Scene().Objects()) {
      // Only active stickmen of the player count; hidden objects would stretch the extent to
      // places where nothing is seen.
      if (!o->ActiveInHierarchy() || !o->CompareTag("PlayerStickman")) continue;
      ++e.count;
      // Two points stand for a stickman, its feet and a point 1.1 above them. The width is
      // therefore measured between the bodies' middle lines, not their outlines.
      for (const Vec3& p : {o->Position(), o->Position() + Vec3(0, 1.1f, 0)}) {
        const Vec3 v = camera->WorldToViewport(p);
        // A point behind the camera could still project to coordinates that look on screen, so the
        // depth is checked too.
        EXPECT_GT(v.z, 0) << "in front of the camera";
        e.left = std::min(e.left, v.x);
        e.right = std::max(e.right, v.x);
        e.bottom = std::min(e.bottom, v.y);
        e.top = std::max(e.top, v.y);
      }
    }
    return e;
  }

  ArmyScene s;
  const engine::Camera* camera = nullptr;
};

TEST_F(ShippedRig, ThePlayViewShowsTheStartingArmyLargeWithTheTrackAhead) {
  Load(1, 6);
  Play();
  const Extent e = Stickmen();
  // 1 on the tower and 6 on the ground. A wrong count would make the measured width meaningless,
  // so the test ends here in that case.
  ASSERT_EQ(e.count, 7);
  const float width = e.right - e.left;
  EXPECT_GT(width, 0.25f) << "the army is about a third of the screen's width";
  EXPECT_LT(width, 0.45f);
  EXPECT_GT(e.bottom, 0.05f);
  EXPECT_LT(e.top, 0.5f) << "the army runs in the lower half, the track ahead above it";
  const engine::SceneObject* army = s.Find("PlayerStickmanArmy");
  const Vec3 ahead = camera->WorldToViewport(army->Position() + Vec3(0, 0, 30));
  // Viewport y grows upwards, so the track ahead must show above the highest head.
  EXPECT_GT(ahead.y, e.top);
  EXPECT_LT(ahead.y, 0.95f) << "the track 30 units ahead is on screen";
}

class ShippedRigTower : public ShippedRig, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedRigTower, StaysInTheStartAndPlayViews) {
  // The ground group stays at 4, so only the tower's height differs between the runs.
  Load(GetParam(), 4);
  s.Frames(1);
  Extent e = Stickmen();
  EXPECT_GT(e.bottom, 0.0f) << "start view";
  EXPECT_LT(e.top, 1.0f) << "start view";
  Play();
  // Measured again, because both the army and the camera have moved since the start view. The play
  // view must also leave a margin of 5 % on every side, while the start view only has to keep the
  // army between the top and bottom edges.
  e = Stickmen();
  EXPECT_GT(e.bottom, 0.05f) << "play view";
  EXPECT_LT(e.top, 0.95f) << "play view";
  EXPECT_GT(e.left, 0.05f);
  EXPECT_LT(e.right, 0.95f);
}

// Each height runs as a test of its own with a fresh scene, from a moderate tower to one far
// taller than the others.
INSTANTIATE_TEST_SUITE_P(Towers, ShippedRigTower, ::testing::Values(6, 10, 16));

}  // namespace
