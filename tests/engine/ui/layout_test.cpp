#include <gtest/gtest.h>

#include "engine/ui/ui_test_support.h"

namespace {

using engine::Vec2;
using engine::Vec3;

// A canvas at its reference resolution (1080 × 1920 units, 0,0 at the centre) holding a panel.
struct Layout : ::testing::Test {
  engine::Engine e{uitest::QuietOptions()};
  engine::SceneObject* canvas = nullptr;
  engine::RectNode* Node(const char* name, engine::SceneObject* parent, Vec2 aMin, Vec2 aMax, Vec2 pivot, Vec2 size,
                         Vec2 position) {
    engine::SceneObject* o = e.ActiveScene()->CreateObject(name, parent);
    auto* n = o->AddComponent<engine::RectNode>();
    n->anchorMin = aMin;
    n->anchorMax = aMax;
    n->pivot = pivot;
    n->size = size;
    o->SetLocalPosition({position, 0});
    return n;
  }
  void SetUp() override {
    engine::RegisterUi();
    e.pointer.screenSize = {540, 960};  // half the reference: 0.5 px per unit
    canvas = e.NewEmptyScene().CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
};

TEST_F(Layout, AnchorsPivotSizeAndPositionGiveTheRectangle) {
  const Vec2 c{0.5f, 0.5f};
  auto* panel = Node("Panel", canvas, c, c, c, {600, 800}, {100, 0});
  struct Case {
    const char* name;
    Vec2 aMin, aMax, pivot, size, position;
    Vec2 canvasMin, canvasSize;  // in canvas units
  };
  // The panel spans x -200..400, y -400..400.
  const Case cases[] = {
      {"centred", c, c, c, {200, 100}, {0, 0}, {0, -50}, {200, 100}},
      {"top right corner", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-20, -30}, {280, 320}, {100, 50}},
      {"bottom left, pivot centre", {0, 0}, {0, 0}, c, {100, 100}, {60, 60}, {-190, -390}, {100, 100}},
      {"stretched with a margin", {0, 0}, {1, 1}, c, {-40, -40}, {0, 0}, {-180, -380}, {560, 760}},
      {"bar along the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 80}, {0, 10}, {-200, -390}, {600, 80}},
  };
  for (auto& k : cases) {
    SCOPED_TRACE(k.name);
    auto* n = Node(k.name, &panel->Object(), k.aMin, k.aMax, k.pivot, k.size, {0, 0});
    n->SetAnchoredPosition(k.position);
    uitest::ExpectRect(n->CanvasRect(), k.canvasMin, k.canvasSize);
    EXPECT_NEAR(glm::distance(n->AnchoredPosition(), k.position), 0, 1e-4f);
    // The pivot is where the object's world position says.
    const engine::UiRect r = n->CanvasRect();
    const Vec2 pivotAt = r.min + r.size * k.pivot;
    EXPECT_NEAR(glm::distance(Vec2(n->Object().Position()), pivotAt), 0, 1e-3f);
  }
  // Pixels: 0.5 per unit, origin top-left, y down. The panel's top-left corner is (-200, 400).
  uitest::ExpectRect(panel->ScreenRect(), {270 - 100, 480 - 200}, {300, 400});
}

TEST_F(Layout, ScaleShrinksANodeAndItsChildrenAboutItsPivot) {
  auto* panel = Node("Panel", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}, {0, 0});
  auto* child = Node("Child", &panel->Object(), {1, 1}, {1, 1}, {1, 1}, {100, 100}, {0, 0});
  child->SetAnchoredPosition({0, 0});  // in the panel's top-right corner
  panel->Object().SetLocalScale({0.5f, 0.5f, 1});
  uitest::ExpectRect(panel->CanvasRect(), {0, 0}, {200, 200});
  uitest::ExpectRect(child->CanvasRect(), {150, 150}, {50, 50});
  panel->Object().SetLocalScale({0, 0, 1});  // a pop-in's first frame
  EXPECT_EQ(child->CanvasRect().size, Vec2(0, 0));
}

// Scene positions are laid out for the reference resolution (1080 × 1920, so the top is at 960);
// on a taller screen a node anchored to the top stays at its distance from the top, and a
// centred one at the centre.
TEST(LayoutOnOtherScreens, AnchoredNodesKeepTheirPlaceWhenTheScreenChangesShape) {
  engine::RegisterUi();
  engine::Engine e(uitest::QuietOptions());
  testing_support::TempDir dir;
  e.pointer.screenSize = {1080, 2400};
  const std::string path = uitest::WriteScene(dir, "other_screens", R"(
    {"name": "Canvas", "components": [{"type": "Canvas", "matchWidthOrHeight": 0}], "children": [
      {"name": "Top", "position": [0, 910, 0], "components": [
        {"type": "RectNode", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "size": [300, 100]}],
       "children": [{"name": "Badge", "position": [10, -50, 0], "components": [{"type": "RectNode", "size": [20, 20]}]}]},
      {"name": "Middle", "position": [0, 100, 0], "components": [{"type": "RectNode", "size": [300, 100]}]},
      {"name": "Backdrop", "components": [
        {"type": "RectNode", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}]}]})");
  ASSERT_TRUE(e.LoadSceneFile(path)) << uitest::Warnings(e);
  engine::Scene& s = *e.ActiveScene();
  auto rectOf = [&](const char* name) { return s.Find(name)->GetComponent<engine::RectNode>()->CanvasRect(); };
  // The canvas is 1080 × 2400 units (width matched, scale 1).
  uitest::ExpectRect(rectOf("Top"), {-150, 1200 - 50 - 100}, {300, 100});
  uitest::ExpectRect(rectOf("Badge"), {-150 + 150 + 10 - 10, 1200 - 50 - 50 - 10}, {20, 20});
  uitest::ExpectRect(rectOf("Middle"), {-150, 50}, {300, 100});
  uitest::ExpectRect(rectOf("Backdrop"), {-540, -1200}, {1080, 2400});

  // The window turns landscape; after the next frame's layout the top bar is at the new top.
  e.pointer.screenSize = {2400, 1080};
  e.Frame(uitest::kDt);
  const float height = 1080.0f * 1080 / 2400;  // canvas units, width still matched
  uitest::ExpectRect(rectOf("Top"), {-150, height / 2 - 150}, {300, 100});
  uitest::ExpectRect(rectOf("Middle"), {-150, 50}, {300, 100});
  EXPECT_NEAR(glm::distance(s.Find("Top")->GetComponent<engine::RectNode>()->AnchoredPosition(), Vec2(0, -50)), 0,
              1e-3f);
}

// Objects placed at a world position later (coins) stay there, and a world move from one node to
// another ends on the other node as drawn.
TEST(LayoutOnOtherScreens, WorldMovesBetweenNodesLandWhereTheNodesAreDrawn) {
  engine::RegisterUi();
  engine::Engine e(uitest::QuietOptions());
  testing_support::TempDir dir;
  e.pointer.screenSize = {1080, 2400};
  const std::string path = uitest::WriteScene(dir, "world_moves", R"(
    {"name": "Canvas", "components": [{"type": "Canvas", "matchWidthOrHeight": 0}], "children": [
      {"name": "Spawn", "position": [0, 300, 0], "components": [{"type": "RectNode", "size": [10, 10]}]},
      {"name": "TopRight", "position": [540, 960, 0], "components": [
        {"type": "RectNode", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "size": [200, 200]}],
       "children": [{"name": "Destination", "position": [-140, -100, 0], "components": [
        {"type": "RectNode", "size": [60, 60]}]}]}]})");
  ASSERT_TRUE(e.LoadSceneFile(path)) << uitest::Warnings(e);
  engine::Scene& s = *e.ActiveScene();
  engine::SceneObject* spawn = s.Find("Spawn");
  engine::SceneObject* destination = s.Find("Destination");

  engine::ObjectSpec coinSpec;
  coinSpec.name = "CoinSprite";
  coinSpec.components.push_back({"RectNode", {{"size", {40, 40}}}});
  coinSpec.components.push_back({"Image", {{"sprite", "Coin"}}});
  const Vec3 at = spawn->Position() + Vec3(25, -10, 0);
  engine::SceneObject* coin = s.Instantiate(coinSpec, at, engine::IdentityQuat(), spawn);
  ASSERT_NE(coin, nullptr) << uitest::Warnings(e);
  e.Frame(uitest::kDt);  // a layout pass
  EXPECT_NEAR(glm::distance(coin->Position(), at), 0, 1e-3f);
  EXPECT_NEAR(glm::distance(coin->GetComponent<engine::RectNode>()->CanvasRect().Center(), Vec2(25, 290)), 0, 1e-3f);

  e.tweens.Move(coin, destination->Position(), 0.3f);
  for (int i = 0; i < 20; ++i) e.Frame(uitest::kDt);
  const Vec2 landed = coin->GetComponent<engine::RectNode>()->CanvasRect().Center();
  const Vec2 target = destination->GetComponent<engine::RectNode>()->CanvasRect().Center();
  EXPECT_NEAR(glm::distance(landed, target), 0, 1e-2f);
  EXPECT_NEAR(glm::distance(target, Vec2(540 - 100 - 40, 1200 - 100)), 0, 1e-3f);
}

}  // namespace
