/*
 * Checks the lists of things to draw that are built from a scene, without drawing anything. Canvas
 * items come from a scene loaded from JSON, and their rectangles are compared in screen pixels
 * after anchors, scale and fill are applied. World texts come from a scene built in code and are
 * projected through a camera. In both lists order matters as much as content, because later items
 * cover earlier ones.
 */
#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "engine/ui/ui_test_support.h"

namespace {

using engine::Vec2;
using engine::Vec4;

// A 1080 × 1920 canvas on a 540 × 960 screen (0.5 px per unit) with a progress bar and a label.
struct Draw : ::testing::Test {
  testing_support::TempDir dir;
  engine::Engine e{uitest::QuietOptions()};
  // The Back canvas stands last in the text but has the lower sortOrder, so file order and drawing
  // order differ.
  void SetUp() override {
    engine::RegisterUi();
    e.pointer.screenSize = {540, 960};
    const std::string path = uitest::WriteScene(dir, "draw", R"(
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Bar", "components": [{"type": "RectNode", "size": [800, 40]},
          {"type": "Image", "color": [0.1, 0.1, 0.1, 1], "sprite": "RoundedRect"}], "children": [
          {"name": "Fill", "components": [
            {"type": "RectNode", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
            {"type": "Image", "color": [0, 1, 0, 1], "fillAmount": 0.25}]}]},
        {"name": "Level", "position": [0, 200, 0], "scale": [2, 2, 1], "components": [
          {"type": "RectNode", "size": [300, 80]},
          {"type": "Label", "text": "Level 3", "fontSize": 40, "alignment": "TopLeft"}]},
        {"name": "Ghost", "components": [{"type": "RectNode"}, {"type": "Image", "color": [1, 1, 1, 0]}]}]},
      {"name": "Back", "components": [{"type": "Canvas", "sortOrder": -1}], "children": [
        {"name": "Backdrop", "components": [
          {"type": "RectNode", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, {"type": "Image"}]}]})");
    ASSERT_TRUE(e.LoadSceneFile(path)) << uitest::Warnings(e);
  }
};

TEST_F(Draw, TheListHoldsWhatShowsInPixelsAndInDrawingOrder) {
  const auto items = engine::CollectUiDrawList(*e.ActiveScene());
  ASSERT_EQ(items.size(), 4u);                     // the transparent ghost is left out
  EXPECT_EQ(items[0].object->Name(), "Backdrop");  // the lower canvas first
  uitest::ExpectRect(items[0].rect, {0, 0}, {540, 960});

  EXPECT_EQ(items[1].object->Name(), "Bar");
  EXPECT_EQ(items[1].sprite, "RoundedRect");
  // 800 × 40 units at 0.5 px are 400 × 20 px, centred at (540 - 400) / 2 = 70 and (960 - 20) / 2 =
  // 470. Fill has size 0 but anchors at the corners of Bar, so its full rectangle is the same.
  uitest::ExpectRect(items[1].rect, {70, 470}, {400, 20});
  EXPECT_EQ(items[2].object->Name(), "Fill");
  uitest::ExpectRect(items[2].rect, {70, 470}, {100, 20});  // a quarter, from the left
  uitest::ExpectRect(items[2].fullRect, {70, 470}, {400, 20});
  EXPECT_EQ(items[2].color, Vec4(0, 1, 0, 1));

  const auto& label = items[3];
  EXPECT_EQ(label.kind, engine::UiDrawItem::Text);
  EXPECT_EQ(label.text, "Level 3");
  EXPECT_FLOAT_EQ(label.fontPixels, 40);  // 40 units × scale 2 × 0.5 px per unit
  EXPECT_EQ(label.align, engine::TextAlign::TopLeft);
  // Position y 200 is 100 px up from the centre, and pixel y grows downwards, hence 480 - 100,
  // less half the height of 80 for the top edge.
  uitest::ExpectRect(label.rect, {270 - 150, 480 - 100 - 40}, {300, 80});
  // Fractions run from 0 at the left and top to 1 at the right and bottom; Top alone is centred in
  // x.
  EXPECT_EQ(engine::AlignFractions(engine::TextAlign::BottomRight), Vec2(1, 1));
  EXPECT_EQ(engine::AlignFractions(engine::TextAlign::Top), Vec2(0.5f, 0));
}

TEST_F(Draw, AVerticalFillKeepsTheBottomPart) {
  auto* fill = e.ActiveScene()->Find("Fill")->GetComponent<engine::Image>();
  fill->fillMethod = engine::FillMethod::Vertical;
  fill->fillAmount = 0.75f;
  // Rectangles are a corner and a size. Three quarters of 200 is 150, and keeping the bottom moves
  // the top edge from 100 to 150.
  uitest::ExpectRect(fill->Filled({{10, 100}, {40, 200}}), {10, 150}, {40, 150});
  fill->fillAmount = 2;  // clamped
  uitest::ExpectRect(fill->Filled({{10, 100}, {40, 200}}), {10, 100}, {40, 200});
}

TEST_F(Draw, InactiveScreensAndDisabledComponentsAreLeftOut) {
  // Fill goes too, as a child of an inactive object.
  e.ActiveScene()->Find("Bar")->SetActive(false);
  e.ActiveScene()->Find("Level")->GetComponent<engine::Label>()->SetEnabled(false);
  const auto items = engine::CollectUiDrawList(*e.ActiveScene());
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].object->Name(), "Backdrop");
}

TEST(WorldText, StandsAtItsPointAndScalesWithDistance) {
  engine::RegisterUi();
  engine::Engine e(uitest::QuietOptions());
  e.pointer.screenSize = {1000, 1000};
  engine::Scene& s = e.NewEmptyScene();
  auto* camera = s.CreateObject("Main Camera")->AddComponent<engine::Camera>();
  // At 90 degrees the view is twice as high as the distance, which makes the sums easy: 20 units
  // at distance 10 over 1000 px are 50 px per unit.
  camera->fieldOfView = 90;
  auto add = [&](const char* name, engine::Vec3 at, const char* text) {
    auto* t = s.CreateObject(name)->AddComponent<engine::Text3D>();
    t->Object().SetPosition(at);
    t->text = text;
    return t;
  };
  add("Step1", {0, 0, 10}, "1x");
  add("Step2", {10, 0, 20}, "2x")->offset = {0, 20, 0};
  // The camera looks along +z, so this text is behind it. It and the empty one below must both be
  // left out, which leaves two items.
  add("Behind", {0, 0, -5}, "0x");
  add("Empty", {0, 0, 5}, "");
  const auto items = engine::CollectWorldTextDrawList(s, *camera);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "2x");  // far to near
  // At distance 20 a unit is 25 px: x is 500 + 10 × 25 = 750, and the offset of 20 raises y by 500
  // px, to 0. A text anchored on the screen's very edge is still listed.
  EXPECT_NEAR(glm::distance(items[0].point, Vec2(750, 0)), 0, 1e-2f);
  EXPECT_NEAR(items[0].fontPixels, 25, 1e-3f);  // 1 unit at 20: 1 / 40 of 1000 px
  EXPECT_EQ(items[1].text, "1x");
  EXPECT_NEAR(glm::distance(items[1].point, Vec2(500, 500)), 0, 1e-2f);
  EXPECT_NEAR(items[1].fontPixels, 50, 1e-3f);
}

}  // namespace
