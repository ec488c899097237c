// StagedScene: a file built as the loader builds it, for checks, without bringing anything to
// life; and the files it names for what it staged.
#include "engine/scene/staged_scene.h"

#include <gtest/gtest.h>

#include "engine/probe.h"
#include "support/temp_content.h"

namespace {

// Writes a small content directory, then stages files from it into a StagedScene and reads the
// result back. The engine supplies the content, a scratch scene is passed in beside it and stays
// empty, and the staged objects are held by the StagedScene itself. Tests pick objects by index,
// so they depend on the order of the objects in level.json.
struct StagedSceneTest : ::testing::Test {
  StagedSceneTest() {
    // Files name component types by string and an unknown type is an error, so the probes are
    // registered before any file is staged.
    probe::RegisterProbes();
    probe::Reset();
    content.Write("build.json", R"({"scenes": ["scenes/A.json", "scenes/B.json", "scenes/C.json"]})");
    content.Write("templates/thing.json", R"({"name": "Thing", "tag": "Thing",
      "components": [{"type": "FieldProbe", "speed": 2, "count": 1, "target": "Part"}, {"type": "ProbeA"}],
      "children": [{"name": "Part"}]})");
    // Parents come before their children, which gives the indexes used below: 0 Kept, 1 its Part,
    // 2 Changed, 3 its Part, 4 Off, 5 the Twin under Off, 6 the top Twin.
    content.Write("scenes/level.json", R"({"objects": [
      {"template": "templates/thing.json", "name": "Kept"},
      {"template": "templates/thing.json", "name": "Changed", "tag": "Other",
       "overrides": [{"component": "FieldProbe", "fields": {"speed": 5}}]},
      {"name": "Off", "active": false, "children": [{"name": "Twin"}]},
      {"name": "Twin"}]})");
  }
  engine::Engine& Engine() { return content.Engine(); }

  testing_support::TempContent content;
};

TEST_F(StagedSceneTest, StagesEveryObjectWithItsFieldsAndBringsNothingToLife) {
  // Declared before the staged scene, so it is destroyed after it and outlives the staged objects.
  engine::Scene scratch(Engine(), "scratch", -1);
  engine::StagedScene staged;
  std::vector<engine::ContentError> errors;
  // The streamed part is evaluated only on failure, so errors[0] is not touched when the list is
  // empty; a failed staging must therefore report at least one error.
  ASSERT_TRUE(staged.StageFile(Engine().content, "scenes/level.json", scratch, errors)) << errors[0].ToString();
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(staged.Objects().size(), 7u);  // two things with their parts, Off, its Twin, Twin
  EXPECT_TRUE(probe::Take().empty()) << "no hook ran";
  EXPECT_TRUE(scratch.Objects().empty());

  const engine::SceneObject* part = staged.Objects()[1].get();
  EXPECT_EQ(engine::StagedScene::PathOf(*part), "Kept/Part");
  EXPECT_EQ(staged.Objects()[2]->GetComponent<probe::FieldProbe>()->target.Get(), staged.Objects()[3].get())
      << "references are resolved, the second instance's to its own part";
  EXPECT_EQ(staged.Objects()[2]->GetComponent<probe::FieldProbe>()->speed, 5);

  // Find sees what a live scene would: the Twin under the inactive object is skipped.
  const engine::SceneObject* twin = staged.Find("Twin");
  ASSERT_TRUE(twin);
  EXPECT_EQ(twin->Parent(), nullptr);
  // This Twin has no "active" key of its own; it is inactive through its parent.
  EXPECT_FALSE(engine::StagedScene::ActiveInHierarchy(*staged.Objects()[5]));
}

TEST_F(StagedSceneTest, NamesTheFileThatSetEachValue) {
  engine::Scene scratch(Engine(), "scratch", -1);
  engine::StagedScene staged;
  std::vector<engine::ContentError> errors;
  ASSERT_TRUE(staged.StageFile(Engine().content, "scenes/level.json", scratch, errors));
  const engine::SceneObject& kept = *staged.Objects()[0];
  const engine::SceneObject& changed = *staged.Objects()[2];
  const auto* probeOfChanged = changed.GetComponent<probe::FieldProbe>();
  // The source is kept for each field: the override names speed alone, so count on the same
  // component still belongs to the template.
  EXPECT_EQ(staged.FileOf(changed, probeOfChanged, "speed"), "scenes/level.json") << "an override's field";
  EXPECT_EQ(staged.FileOf(changed, probeOfChanged, "count"), "templates/thing.json") << "the template's own";
  EXPECT_EQ(staged.FileOfKey(changed, "tag"), "scenes/level.json") << "the instance changed the tag";
  EXPECT_EQ(staged.FileOfKey(kept, "tag"), "templates/thing.json");
  // Who placed an object differs from who set its values: the level placed the root of Kept, while
  // its Part is there because the template has it.
  EXPECT_EQ(staged.FileThatPlaced(kept), "scenes/level.json");
  EXPECT_EQ(staged.FileThatPlaced(*staged.Objects()[1]), "templates/thing.json");
  EXPECT_EQ(staged.FileOf(*staged.Objects()[4]), "scenes/level.json");
}

TEST_F(StagedSceneTest, ARefusedFileOrTemplateStagesNothing) {
  content.Write("scenes/broken.json",
                R"({"objects": [{"name": "A", "components": [{"type": "FieldProbe", "speed": "x"}]}]})");
  engine::Scene scratch(Engine(), "scratch", -1);
  engine::StagedScene staged;
  std::vector<engine::ContentError> errors;
  EXPECT_FALSE(staged.StageFile(Engine().content, "scenes/broken.json", scratch, errors));
  EXPECT_FALSE(errors.empty());
  EXPECT_TRUE(staged.Objects().empty());

  // The list belongs to the caller and still holds the errors of the refused scene.
  errors.clear();
  ASSERT_TRUE(staged.StageTemplate(Engine().content, "templates/thing.json", scratch, errors));
  EXPECT_EQ(staged.Objects().size(), 2u);
  EXPECT_FALSE(staged.StageTemplate(Engine().content, "templates/absent.json", scratch, errors));
  EXPECT_TRUE(staged.Objects().empty()) << "a new staging drops the last one";
}

}  // namespace
