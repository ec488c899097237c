// What the screens added to buttons and drawing: an operation's argument, keys, a receiver found
// by type, the pressed and disabled states, masks, rounded corners, outlines and tool panels.
#include <gtest/gtest.h>

#include "engine/ui/ui_test_support.h"

namespace {

using engine::Vec2;

// The receiver for the buttons' operations, with a method for a float, an int, a bool and no
// argument. Each stores or counts what reached it, so a test can tell which one ran and with what
// value. A button names its operation by string, and the names it can find are the ones listed in
// Reflect.
struct Panel : engine::Component {
  STICKSTACK_COMPONENT(Panel)
  float lastFloat = 0;
  int lastInt = 0;
  bool lastFlag = false;
  int plain = 0;
  void Step(float v) { lastFloat = v; }
  void Pick(int v) { lastInt = v; }
  void Switch(bool v) { lastFlag = v; }
  void Plain() { ++plain; }
  static void Reflect(engine::TypeBuilder<Panel>& b) {
    b.REFLECT_METHOD(Step).REFLECT_METHOD(Pick).REFLECT_METHOD(Switch).REFLECT_METHOD(Plain);
  }
};

// A 1080 × 1920 canvas on a screen of the same size: canvas units are pixels, y flipped.
struct Widgets : ::testing::Test {
  testing_support::TempDir dir;
  engine::Engine e{uitest::QuietOptions()};
  Panel* panel = nullptr;
  // The types are registered first because the scene file refers to them by name. A failed ASSERT
  // here leaves only this function, not the test that called it, so panel stays null and tests
  // that use it may check it themselves.
  void Load(const std::string& objects) {
    engine::RegisterUi();
    engine::Register<Panel>();
    e.pointer.screenSize = {1080, 1920};
    ASSERT_TRUE(e.LoadSceneFile(uitest::WriteScene(dir, "widgets", objects))) << uitest::Warnings(e);
    panel = e.ActiveScene()->FindFirst<Panel>();
  }
  engine::Button* ButtonOn(const char* name) { return e.ActiveScene()->Find(name)->GetComponent<engine::Button>(); }
  // Returns the first drawn item of that object and kind, or null. Each call rebuilds items, so a
  // pointer from an earlier call is no longer valid: finish with one item before asking for the
  // next.
  const engine::UiDrawItem* Item(const char* name, engine::UiDrawItem::Kind kind = engine::UiDrawItem::Image) {
    items = engine::CollectUiDrawList(*e.ActiveScene());
    for (const auto& i : items)
      if (i.object->Name() == name && i.kind == kind) return &i;
    return nullptr;
  }
  std::vector<engine::UiDrawItem> items;
};

// "Down" finds its receiver by component type, "Pick" and "Off" by the object name "Manager".
// "Down" and "Off" share the key Minus, but "Off" starts switched off. "Bar" and "Shine" are masks
// one inside the other, with "Dot" below both.
const char* kButtons = R"(
  {"name": "Manager", "components": [{"type": "Panel"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Down", "position": [-300, 0, 0], "components": [{"type": "RectNode", "size": [200, 200]},
      {"type": "Image", "sprite": "RoundedRect", "cornerRadius": 30},
      {"type": "Button", "component": "Panel", "operation": "Step", "argument": -2.5, "keys": ["Minus"]}], "children": [
      {"name": "DownCaption", "components": [{"type": "RectNode", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        {"type": "Label", "text": "-", "outlineColor": [0, 0, 0, 1]}]}]},
    {"name": "Pick", "position": [0, 0, 0], "components": [{"type": "RectNode", "size": [200, 200]}, {"type": "Image"},
      {"type": "Button", "target": "Manager", "operation": "Pick", "argument": 2.6}]},
    {"name": "Off", "position": [300, 0, 0], "components": [{"type": "RectNode", "size": [200, 200]}, {"type": "Image"},
      {"type": "Button", "target": "Manager", "operation": "Switch", "argument": 0, "keys": ["Minus"], "interactable": false}]},
    {"name": "Bar", "position": [0, 600, 0], "components": [{"type": "RectNode", "size": [400, 60]}, {"type": "Image"}, {"type": "Mask"}], "children": [
      {"name": "Fill", "position": [-300, 0, 0], "components": [{"type": "RectNode", "size": [400, 60]}, {"type": "Image"}], "children": [
        {"name": "Shine", "components": [{"type": "RectNode", "size": [100, 100]}, {"type": "Image"}, {"type": "Mask"}], "children": [
          {"name": "Dot", "components": [{"type": "RectNode", "size": [300, 20]}, {"type": "Image"}]}]}]}]}]})";

TEST_F(Widgets, AButtonPassesItsArgumentInTheOperationsType) {
  Load(kButtons);
  ASSERT_TRUE(panel);
  std::string reason;
  EXPECT_TRUE(engine::PressButton(*e.ActiveScene(), "Down", &reason)) << reason;
  EXPECT_FLOAT_EQ(panel->lastFloat, -2.5f);
  // The argument is 2.6, so cutting off the fraction would give 2 and rounding gives 3.
  EXPECT_TRUE(engine::PressButton(*e.ActiveScene(), "Pick", &reason)) << reason;
  EXPECT_EQ(panel->lastInt, 3) << "an integer parameter rounds to nearest";

  const engine::ComponentType& t = panel->Type();
  EXPECT_TRUE(t.FindMethod("Switch")->TakesArgument());
  EXPECT_FALSE(t.FindMethod("Plain")->TakesArgument());
  // The argument is handed over as a float whatever the parameter's type. 0.2 shows that a flag is
  // compared with 0 directly: rounded to an integer first, it would come out false.
  t.FindMethod("Switch")->callWith(*panel, 0.2f);
  EXPECT_TRUE(panel->lastFlag) << "a flag is set by anything but 0";
  // The flag is still true from the call before, so false here proves that the method ran and
  // received 0.
  t.FindMethod("Switch")->call(*panel);
  EXPECT_FALSE(panel->lastFlag) << "called without an argument: 0";
  t.FindMethod("Plain")->call(*panel);
  EXPECT_EQ(panel->plain, 1);
}

TEST_F(Widgets, WithoutATargetTheFirstActiveComponentOfTheTypeTakesThePress) {
  Load(kButtons);
  engine::Button* down = ButtonOn("Down");
  EXPECT_EQ(down->Receiver(), panel);
  engine::SceneObject* manager = e.ActiveScene()->Find("Manager");
  // The scene's one Panel sits on this object, so no receiver is left once it is inactive.
  manager->SetActive(false);
  std::string reason;
  EXPECT_FALSE(down->Press(&reason));
  EXPECT_EQ(reason, "button \"Down\": no active Panel in the scene");
  down->operation = "Nope";
  // The receiver has to be back before the next press, or the missing Panel would be reported
  // again instead of the unknown operation.
  manager->SetActive(true);
  EXPECT_FALSE(down->Press(&reason));
  EXPECT_EQ(reason, "button \"Down\": Panel has no public operation \"Nope\"");
}

TEST_F(Widgets, AKeyGoesToTheFirstActiveInteractableButtonListingIt) {
  Load(kButtons);
  engine::Scene& s = *e.ActiveScene();
  // Both "Down" and "Off" list Minus; "Down" comes first in the scene and is interactable.
  EXPECT_EQ(engine::ButtonForKey(s, "Minus"), ButtonOn("Down"));
  EXPECT_EQ(engine::ButtonForKey(s, "Space"), nullptr);
  s.Find("Down")->SetActive(false);
  EXPECT_EQ(engine::ButtonForKey(s, "Minus"), nullptr) << "the other one is not interactable";
  ButtonOn("Off")->interactable = true;
  EXPECT_EQ(engine::ButtonForKey(s, "Minus"), ButtonOn("Off"));
}

TEST_F(Widgets, AButtonShowsPressedWhileHeldOverItAndDisabledWhenSwitchedOff) {
  Load(kButtons);
  engine::Button* down = ButtonOn("Down");
  // A frame without pointer input, so the states read next are the resting ones.
  e.Frame(uitest::kDt);
  EXPECT_EQ(down->State(), engine::ButtonState::Normal);
  EXPECT_EQ(ButtonOn("Off")->State(), engine::ButtonState::Disabled);
  EXPECT_EQ(Item("Off")->buttonState, engine::ButtonState::Disabled);

  // Down on "Down" (x = 240 of 1080, the middle of the screen's height).
  e.pointer.Queue({engine::PointerEvent::Down, {240.0f / 1080, 0.5f}});
  e.Frame(uitest::kDt);
  EXPECT_EQ(down->State(), engine::ButtonState::Pressed);
  // The caption is a separate object below the button, and its draw item has to carry the button's
  // state and rectangle as well as its own.
  const engine::UiDrawItem* caption = Item("DownCaption", engine::UiDrawItem::Text);
  ASSERT_TRUE(caption);
  EXPECT_TRUE(caption->onButton) << "the caption inside shows its button's state";
  EXPECT_EQ(caption->buttonState, engine::ButtonState::Pressed);
  // The button's centre is 300 left of the middle, at (540 − 300, 960) = (240, 960) on the screen.
  // Half its size of 200 less gives the corner (140, 860).
  uitest::ExpectRect(caption->buttonRect, {140, 860}, {200, 200});
  EXPECT_EQ(caption->outline, engine::Vec4(0, 0, 0, 1));

  // The pointer, still held down, moves to the middle of the screen, which is the centre of
  // "Pick".
  e.pointer.Queue({engine::PointerEvent::Move, {0.5f, 0.5f}});
  e.Frame(uitest::kDt);
  EXPECT_EQ(down->State(), engine::ButtonState::Normal) << "dragged off, it no longer shows pressed";
  EXPECT_EQ(ButtonOn("Pick")->State(), engine::ButtonState::Normal) << "nor does the one under the pointer now";
  e.pointer.Queue({engine::PointerEvent::Up, {0.5f, 0.5f}});
  e.Frame(uitest::kDt);
  // Step would have stored -2.5, so 0 means that it did not run.
  EXPECT_FLOAT_EQ(panel->lastFloat, 0) << "released elsewhere: no press";
}

TEST_F(Widgets, MasksCutWhatIsBelowThemToTheirOverlap) {
  Load(kButtons);
  e.Frame(uitest::kDt);
  EXPECT_FALSE(Item("Bar")->clipped) << "a mask's own image is not cut";
  const engine::UiDrawItem* fill = Item("Fill");
  ASSERT_TRUE(fill->clipped);
  // The clip is the bar's whole rectangle and not its overlap with "Fill". The bar's centre is 600
  // up, at y = 960 − 600 = 360, so it starts at 330; in x it starts at 540 − 200 = 340.
  uitest::ExpectRect(fill->clip, {340, 330}, {400, 60});
  uitest::ExpectRect(fill->rect, {40, 330}, {400, 60});  // the rectangle itself is whole
  // Two masks lie above "Dot", and "Shine" ends at x 290, before the bar begins at 340. The
  // overlap's width stops at 0 instead of becoming 290 − 340 = −50.
  const engine::UiDrawItem* dot = Item("Dot");
  ASSERT_TRUE(dot->clipped);
  // Shine spans x 190..290 and y 310..410 of the screen; the bar 340..740 and 330..390.
  uitest::ExpectRect(dot->clip, {340, 330}, {0, 60});
  // One canvas unit is one pixel here, so the radius of 30 arrives unchanged. "Pick" sets no
  // radius and gets -1.
  EXPECT_FLOAT_EQ(Item("Down")->cornerPixels, 30);
  EXPECT_FLOAT_EQ(Item("Pick")->cornerPixels, -1) << "automatic";
}

// One tool panel lies inside the canvas and one outside it. "Row" has a label of its own and four
// children, one of them inactive; "Empty" has neither a label nor a button. Several of the labels
// have no RectNode, which must not cause a warning inside a tool panel.
const char* kPanels = R"(
  {"name": "Manager", "components": [{"type": "Panel"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Tools", "components": [{"type": "RectNode", "size": [500, 500]}, {"type": "Image"}, {"type": "ToolPanel", "title": "Tools"}], "children": [
      {"name": "Row", "components": [{"type": "Label", "text": "Speed"}], "children": [
        {"name": "Value", "components": [{"type": "Label", "text": "4"}]},
        {"name": "Hidden", "active": false, "components": [{"type": "Label", "text": "x"}]},
        {"name": "Up", "components": [{"type": "RectNode", "size": [500, 500]}, {"type": "Label", "text": "+"},
          {"type": "Button", "component": "Panel", "operation": "Step", "argument": 1}]},
        {"name": "Bare", "components": [{"type": "Button", "component": "Panel", "operation": "Plain"}]}]},
      {"name": "Empty"}]}]},
  {"name": "Floating", "components": [{"type": "ToolPanel", "title": "Second", "placement": [0.5, 0.5]}], "children": [
    {"name": "Only", "components": [{"type": "Label", "text": "Hello"}]}]})";

TEST_F(Widgets, AToolPanelIsTheWindowsNotTheCanvas) {
  Load(kPanels);
  e.Frame(uitest::kDt);
  EXPECT_EQ(uitest::Warnings(e).find("has no RectNode"), std::string::npos) << uitest::Warnings(e);
  EXPECT_TRUE(engine::CollectUiDrawList(*e.ActiveScene()).empty()) << "nothing of a panel is drawn on the canvas";
  // The point asked for below is the middle of the screen, where the 500 × 500 rectangle of "Up"
  // would lie if the canvas handled it.
  const engine::Canvas* canvas = e.ActiveScene()->FindFirst<engine::Canvas>();
  EXPECT_EQ(canvas->ButtonAt({540, 960}), nullptr) << "nor does the canvas press its buttons";

  const auto panels = engine::CollectToolPanels(*e.ActiveScene());
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(panels[0].panel->title, "Tools");
  ASSERT_EQ(panels[0].rows.size(), 1u) << "a child with nothing to show is no row";
  const auto& row = panels[0].rows[0];
  // The row's own label comes first, then its children in order: "Speed", "4", "+" and "Bare". The
  // inactive "Hidden" is left out.
  ASSERT_EQ(row.size(), 4u);
  EXPECT_EQ(row[0].text, "Speed");
  EXPECT_FALSE(row[0].button);
  EXPECT_EQ(row[1].text, "4");
  EXPECT_EQ(row[2].text, "+");
  // "Up" has both a label and a button, and they make one entry: the label's text with the button
  // attached.
  ASSERT_TRUE(row[2].button);
  EXPECT_EQ(row[3].text, "Bare") << "a button without a caption is named after its object";
  EXPECT_EQ(panels[1].panel->placement, Vec2(0.5f, 0.5f));

  e.ActiveScene()->Find("Tools")->SetActive(false);
  // "Floating" remains, since it does not hang under the panel that was hidden.
  EXPECT_EQ(engine::CollectToolPanels(*e.ActiveScene()).size(), 1u);
  std::string reason;
  EXPECT_FALSE(engine::PressButton(*e.ActiveScene(), "Up", &reason)) << "a hidden panel's buttons do not press";
}

TEST(FontSpec, ReadsTheFaceAndSizesFromTheContent) {
  testing_support::TempDir dir;
  std::string error;
  // The folder is still empty. A missing file is not an error, so the message stays empty too.
  const engine::UiFontSpec fallback = engine::LoadUiFontSpec(dir.Path(), error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(fallback.file, engine::DefaultUiFontSpec().file) << "no fonts.json: the game's own face";

  dir.Write("fonts.json", R"({"file": "fonts/Round.ttf", "sizes": [60, 20, 40]})");
  engine::UiFontSpec spec = engine::LoadUiFontSpec(dir.Path(), error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(spec.file, dir.Path() + "/fonts/Round.ttf") << "relative to the content folder";
  // The file lists 60, 20, 40; the loader returns the sizes in ascending order.
  EXPECT_EQ(spec.sizes, (std::vector<float>{20, 40, 60}));

  // Each pair is a file's text and a part of the message it must cause. Valid JSON of the wrong
  // kind and text that is no JSON at all share one message.
  const std::pair<const char*, const char*> bad[] = {
      {R"({"file": 3})", "file: expected the path of a TrueType file"},
      {R"({"sizes": [10, -1]})", "sizes: expected line heights above 0"},
      {R"({"sizes": []})", "sizes: expected an array of line heights"},
      {R"({"face": "x"})", "face: unknown key"},
      {R"([1, 2])", "expected a JSON object"},
      {"{nope", "expected a JSON object"},
  };
  for (auto [text, why] : bad) {
    SCOPED_TRACE(text);
    dir.Write("fonts.json", text);
    // Without this, the message of the case before could satisfy the checks if the loader reported
    // nothing.
    error.clear();
    spec = engine::LoadUiFontSpec(dir.Path(), error);
    // The message has to name the file as well as the cause.
    EXPECT_NE(error.find("fonts.json"), std::string::npos) << error;
    EXPECT_NE(error.find(why), std::string::npos) << error;
    EXPECT_EQ(spec.file, engine::DefaultUiFontSpec().file) << "a bad file gives the default face";
  }
}

}  // namespace
