// Materials: shared by path, and a renderer's own instance once it asks for one.
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "support/temp_content.h"

namespace {

using engine::MeshRenderer;
using engine::Vec4;

TEST(Material, LoadedOnceAndSharedByPath) {
  testing_support::TempContent c;
  c.Write("materials/red.json", R"({"colour": [1, 0, 0]})");
  // LoadMaterial takes no engine argument, so one has to exist before it is called.
  c.Engine();
  engine::ContentError error;
  auto a = engine::LoadMaterial("materials/red.json", error);
  auto b = engine::LoadMaterial("materials/red.json", error);
  ASSERT_NE(a, nullptr) << error.ToString();
  // Compares the two shared pointers, so equal content in two separate objects would not pass.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->name, "red");  // the file's stem without a name
  // The file gives three numbers; the fourth, alpha, is filled in as 1.
  EXPECT_EQ(a->colour, Vec4(1, 0, 0, 1));
}

TEST(Material, BrokenFilesNameTheFileAndField) {
  // In order: too few numbers, a number out of range, no colour at all, a name that is not a
  // string, and an unknown key. The last file lacks "colour" too, so the unknown key has to be
  // reported ahead of the missing one.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"colour": [1, 0]})", "colour"},  {R"({"colour": [1, 0, 2]})", "colour"},
      {R"({"name": "X"})", "colour"},       {R"({"name": 3, "colour": [1, 1, 1]})", "name"},
      {R"({"color": [1, 1, 1]})", "color"},
  };
  for (auto& [text, field] : cases) {
    testing_support::TempContent c;
    c.Write("materials/m.json", text);
    c.Engine();
    engine::ContentError error;
    EXPECT_EQ(engine::LoadMaterial("materials/m.json", error), nullptr) << text;
    EXPECT_EQ(error.file, "materials/m.json") << text;
    EXPECT_EQ(error.field, field) << text;
  }
}

// Two renderers in one scene that share a single material asset, neither having asked for its own
// instance yet.
class MaterialInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    content_.Write("materials/blue.json", R"({"name": "Blue", "colour": [0, 0, 1, 1]})");
    engine::RegisterRender();
    engine::Scene& s = content_.Engine().NewEmptyScene();
    engine::ContentError error;
    blue_ = engine::LoadMaterial("materials/blue.json", error);
    a_ = s.CreateObject("A")->AddComponent<MeshRenderer>();
    b_ = s.CreateObject("B")->AddComponent<MeshRenderer>();
    a_->SetSharedMaterial(blue_);
    b_->SetSharedMaterial(blue_);
  }
  // Declared first and so destroyed last: `blue_` lets go of its material before the content and
  // its engine go. The renderers are plain pointers because their scene objects own them.
  testing_support::TempContent content_;
  std::shared_ptr<engine::Material> blue_;
  MeshRenderer* a_ = nullptr;
  MeshRenderer* b_ = nullptr;
};

TEST_F(MaterialInstance, ColouringOneRendererLeavesTheOthersAlone) {
  const Vec4 grey(0.1f, 0.1f, 0.1f, 1);
  // The first call to Material() makes the renderer's own copy. Colour() makes none, which is why
  // `b_` can be read below and still report no material of its own.
  a_->Material().colour = grey;
  EXPECT_EQ(a_->Colour(), grey);
  EXPECT_EQ(b_->Colour(), Vec4(0, 0, 1, 1));
  EXPECT_EQ(blue_->colour, Vec4(0, 0, 1, 1)) << "the asset is untouched";
  EXPECT_TRUE(a_->HasOwnMaterial());
  EXPECT_FALSE(b_->HasOwnMaterial());
  EXPECT_EQ(&a_->Material(), &a_->Material()) << "one instance per renderer";
  EXPECT_EQ(a_->SharedMaterial().get(), &a_->Material()) << "the instance is what is drawn";
  EXPECT_EQ(a_->Material().name, "Blue (Instance)");
}

TEST_F(MaterialInstance, SettingASharedMaterialDropsTheInstance) {
  a_->Material().colour = Vec4(0, 1, 1, 1);
  // This is the same asset the instance was copied from, and setting it must still discard the
  // instance.
  a_->SetSharedMaterial(blue_);
  EXPECT_FALSE(a_->HasOwnMaterial());
  EXPECT_EQ(a_->Colour(), Vec4(0, 0, 1, 1));
  // The next instance copies the material shared now, not the old instance.
  EXPECT_EQ(a_->Material().colour, Vec4(0, 0, 1, 1));
}

TEST_F(MaterialInstance, SharedMaterialChangesShowEverywhere) {
  // Neither renderer has called Material(), so both still read the asset itself and see the change
  // at once.
  blue_->colour = Vec4(1, 1, 0, 1);
  EXPECT_EQ(a_->Colour(), Vec4(1, 1, 0, 1));
  EXPECT_EQ(b_->Colour(), Vec4(1, 1, 0, 1));
}

TEST_F(MaterialInstance, WithoutAMaterialTheInstanceStartsWhite) {
  a_->SetSharedMaterial(nullptr);
  EXPECT_EQ(a_->Colour(), Vec4(1, 1, 1, 1));
  // Material() has to give an instance even with nothing to copy. It starts as (1, 1, 1, 1), so
  // clearing x leaves (0, 1, 1, 1).
  a_->Material().colour.x = 0;  // red
  EXPECT_EQ(a_->Colour(), Vec4(0, 1, 1, 1));
}

TEST(Renderer, SceneFileSetsMaterialAndStartsHidden) {
  testing_support::TempContent c;
  c.Write("materials/blue.json", R"({"colour": [0, 0, 1]})");
  c.Write("templates/box.json", R"({"name": "Box", "components": [
      {"type": "MeshRenderer", "mesh": "Cylinder", "size": [1, 2, 1], "sharedMaterial": "materials/blue.json", "enabled": false}]})");
  c.Write("templates/bad.json", R"({"name": "Bad", "components": [
      {"type": "MeshRenderer", "sharedMaterial": "materials/none.json", "enabled": 0}]})");
  // Registered before the templates are loaded, since they name MeshRenderer by its type string.
  engine::RegisterRender();
  engine::Engine& e = c.Engine();
  std::vector<engine::ContentError> errors;
  auto spec = e.content.LoadTemplate("templates/box.json", errors);
  ASSERT_NE(spec, nullptr);
  engine::SceneObject* box = e.NewEmptyScene().Instantiate(*spec, {0, 0, 0}, engine::IdentityQuat());
  ASSERT_NE(box, nullptr);
  auto* r = box->GetComponent<MeshRenderer>();
  EXPECT_EQ(r->mesh, engine::Primitive::Cylinder);
  EXPECT_EQ(r->Colour(), Vec4(0, 0, 1, 1));
  // Visibility needs both an enabled renderer and an active object; the steps below switch one and
  // then the other.
  EXPECT_FALSE(r->IsVisible());
  r->SetEnabled(true);
  EXPECT_TRUE(r->IsVisible());
  box->SetActive(false);
  EXPECT_FALSE(r->IsVisible());

  // This template has two faults, yet one error is expected: `enabled` is a number instead of a
  // bool. The missing material file is not reported at loading.
  EXPECT_EQ(e.content.LoadTemplate("templates/bad.json", errors), nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].field, "MeshRenderer.enabled");
  // Built by hand with the missing material as its one fault, so that it gets as far as
  // Instantiate, where the material is looked up.
  auto badMaterial = std::make_shared<engine::ObjectSpec>();
  badMaterial->name = "Bad";
  badMaterial->file = "templates/bad.json";
  badMaterial->components.push_back({"MeshRenderer", {{"sharedMaterial", "materials/none.json"}}});
  // Emptied so that the count below covers the Instantiate call alone.
  errors.clear();
  EXPECT_EQ(e.content.Instantiate(*badMaterial, *e.ActiveScene(), {0, 0, 0}, engine::IdentityQuat(), nullptr, errors),
            nullptr);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].field, "MeshRenderer.sharedMaterial");
  EXPECT_NE(errors[0].message.find("materials/none.json"), std::string::npos) << errors[0].message;
}

}  // namespace
