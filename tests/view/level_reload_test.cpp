// The designer's reload (F5): the scene playing is read again from disk, templates and materials
// too, and starts afresh; a refused file leaves the scene playing as it was, its errors kept for
// the screen and written to the log. No window is needed for this part.
#include "view/level_reload.h"

#include <gtest/gtest.h>

#include "engine/probe.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render.h"
#include "game/register.h"
#include "support/temp_content.h"

namespace {

// Holds a small content folder with a three-scene build list whose level is made from one
// template, which in turn uses one material. The chain lets a test edit a file the scene reaches
// only indirectly and see whether the reload picks it up. Component types are registered before
// any scene is loaded, since the template names them by type.
struct LevelReloadTest : ::testing::Test {
  LevelReloadTest() {
    game::RegisterAll();
    engine::RegisterRender();
    probe::RegisterProbes();
    content.Write("build.json", R"({"scenes": ["scenes/Logo.json", "scenes/Loading.json", "scenes/Level.json"]})");
    content.Write("scenes/Logo.json", R"({"objects": []})");
    content.Write("scenes/Loading.json", R"({"objects": []})");
    content.Write("scenes/Level.json", R"({"objects": [{"template": "templates/thing.json"}]})");
    WriteThing(1, "[1, 0, 0, 1]");
  }
  // Rewrites the template and its material together; the probe's speed and the renderer's colour
  // then show separately which of the two files was read again.
  void WriteThing(int speed, const std::string& colour) {
    content.Write("templates/thing.json", R"({"name": "Thing", "components": [{"type": "FieldProbe", "speed": )" +
                                              std::to_string(speed) +
                                              R"(}, {"type": "MeshRenderer", "sharedMaterial": "materials/m.json"}]})");
    content.Write("materials/m.json", R"({"name": "M", "colour": )" + colour + "}");
  }
  engine::SceneObject* Thing() { return engine().ActiveScene()->Find("Thing"); }
  engine::Engine& engine() { return content.Engine(); }

  testing_support::TempContent content;
};

TEST_F(LevelReloadTest, AnEditedTemplateAndMaterialAreReadAgainAndTheLevelStartsAfresh) {
  // Index 2 is scenes/Level.json, the third entry in the build list.
  engine().LoadScene(2);
  ASSERT_TRUE(Thing());
  engine().Frame(1.0f / 60);
  // Kept only to compare addresses; it is not read through after the reload, which puts another
  // scene in its place.
  const engine::Scene* before = engine().ActiveScene();
  // Speed goes from 1 to 7 and the colour from red to blue, so a value kept from the first load
  // would fail the checks below.
  WriteThing(7, "[0, 0, 1, 1]");

  // The empty path is enough here, as the scene's file comes from the build list.
  const view::ReloadResult r = view::ReloadActiveScene(engine(), "");
  ASSERT_TRUE(r.reloaded);
  EXPECT_EQ(r.file, "scenes/Level.json");
  EXPECT_TRUE(r.errors.empty());
  EXPECT_NE(engine().ActiveScene(), before);
  EXPECT_EQ(engine().ActiveScene()->BuildIndex(), 2);
  ASSERT_TRUE(Thing());
  EXPECT_EQ(Thing()->GetComponent<probe::FieldProbe>()->speed, 7) << "the template was read again";
  EXPECT_EQ(Thing()->GetComponent<engine::MeshRenderer>()->Colour(), engine::Vec4(0, 0, 1, 1))
      << "the material was read again";
  EXPECT_TRUE(engine().log.Contains("reload: scenes/Level.json read again from disk; Level starts afresh"));
  // A level of the build list is also held to the level rules, which this one breaks.
  ASSERT_FALSE(r.rules.empty());
  EXPECT_NE(r.rules.front().find("the level has no PlayerStickmanArmy"), std::string::npos) << r.rules.front();
}

TEST_F(LevelReloadTest, ARefusedFileLeavesTheLevelPlayingAndSaysWhy) {
  engine().LoadScene(2);
  engine::Scene* before = engine().ActiveScene();
  // The first object is still valid and only the second is wrong: a string stands where the speed
  // needs a number. One bad field is enough to refuse the whole file.
  content.Write("scenes/Level.json", R"({"objects": [{"template": "templates/thing.json"},
    {"name": "Broken", "components": [{"type": "FieldProbe", "speed": "fast"}]}]})");

  const view::ReloadResult r = view::ReloadActiveScene(engine(), "");
  EXPECT_FALSE(r.reloaded);
  EXPECT_EQ(engine().ActiveScene(), before);
  EXPECT_TRUE(Thing());
  ASSERT_EQ(r.errors.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // message begins with the file, object and field.
  EXPECT_EQ(r.errors[0].rfind("scenes/Level.json: object \"Broken\": field \"FieldProbe.speed\"", 0), 0u)
      << r.errors[0];
  EXPECT_TRUE(r.rules.empty());
  EXPECT_TRUE(engine().log.Contains("reload: scenes/Level.json was refused (1 error(s)); Level plays on as it was"));

  // Mended, it loads on the next try.
  content.Write("scenes/Level.json", R"({"objects": [{"template": "templates/thing.json"}]})");
  // The earlier refusal leaves nothing behind that blocks a later reload.
  EXPECT_TRUE(view::ReloadActiveScene(engine(), "").reloaded);
  EXPECT_NE(engine().ActiveScene(), before);
}

TEST_F(LevelReloadTest, ASceneOutsideTheBuildIsReadFromItsSceneFile) {
  const std::string sandbox = content.Engine().content.Dir() + "/sandbox/Sandbox.json";
  content.Write("sandbox/Sandbox.json", R"({"objects": [{"template": "templates/thing.json"}]})");
  // Loaded by path rather than by build index, so the scene has no entry in the build list to lead
  // back to its file.
  ASSERT_TRUE(engine().LoadSceneFile(engine().content.PathOf(sandbox)));
  WriteThing(3, "[1, 1, 1, 1]");

  const view::ReloadResult none = view::ReloadActiveScene(engine(), "");
  EXPECT_FALSE(none.reloaded) << "without the --scene file there is nothing to read";
  ASSERT_EQ(none.errors.size(), 1u);
  EXPECT_NE(none.errors[0].find("the scene \"Sandbox\" came from no file"), std::string::npos);

  // The caller supplies the same path the scene was loaded from; with it the reload succeeds and
  // the probe shows the new speed of 3.
  const view::ReloadResult r = view::ReloadActiveScene(engine(), engine().content.PathOf(sandbox));
  ASSERT_TRUE(r.reloaded) << (r.errors.empty() ? "" : r.errors[0]);
  EXPECT_EQ(Thing()->GetComponent<probe::FieldProbe>()->speed, 3);
  EXPECT_TRUE(r.rules.empty()) << "a scene outside the build is no level";
}

}  // namespace
