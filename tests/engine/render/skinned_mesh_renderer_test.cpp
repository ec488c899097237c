// Skinned meshes: blend-shape weights and body parts that follow their bones.
#include <gtest/gtest.h>

#include "engine/render/render.h"
#include "support/temp_content.h"

namespace {

using engine::SkinnedMeshRenderer;
using engine::Vec3;

TEST(SkinnedMeshRenderer, BlendShapeWeightsByIndexAndName) {
  testing_support::TempContent c;
  auto* r = c.Engine().NewEmptyScene().CreateObject("Cube")->AddComponent<SkinnedMeshRenderer>();
  r->mesh = engine::Primitive::Box;
  r->size = Vec3(1, 1, 1);
  // Each shape's vector is the factor on the size at weight 100. The two shapes change different
  // axes, so their effects can be told apart when both are on.
  r->blendShapes = {{"Swell", Vec3(2, 0.5f, 1), 0}, {"Stretch", Vec3(1, 1, 3), 0}};
  EXPECT_EQ(r->BlendShapeCount(), 2);
  EXPECT_EQ(r->GetBlendShapeIndex("Stretch"), 1);
  EXPECT_EQ(r->GetBlendShapeIndex("Shrink"), -1);

  r->SetBlendShapeWeight(0, 50);
  EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(0), 50);
  // Weight 50 goes half the way from 1 to the shape's factor: x is 1 + 0.5 * (2 - 1) = 1.5 and y
  // is 1 + 0.5 * (0.5 - 1) = 0.75.
  EXPECT_EQ(r->DeformedSize(), Vec3(1.5f, 0.75f, 1));
  r->SetBlendShapeWeight(0, 100);
  r->SetBlendShapeWeight(1, 100);
  // Both shapes at full weight: Swell gives x and y, Stretch gives z. Where one acts the other's
  // factor is 1, so this does not show how two shapes on one axis would combine.
  EXPECT_EQ(r->DeformedSize(), Vec3(2, 0.5f, 3));
  // Outside the list: ignored, and reads 0.
  r->SetBlendShapeWeight(2, 70);
  r->SetBlendShapeWeight(-1, 70);
  EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(2), 0);
  EXPECT_EQ(r->DeformedSize(), Vec3(2, 0.5f, 3));
}

TEST(SkinnedMeshRenderer, BlendShapesAndPartsLoadFromATemplate) {
  testing_support::TempContent c;
  c.Write("templates/cube.json", R"({"name": "Cube", "components": [{"type": "SkinnedMeshRenderer", "mesh": "Box",
      "blendShapes": [{"name": "Swell", "scale": [2.37, 0.585, 1.06], "weight": 20}]}]})");
  c.Write("templates/broken.json", R"({"name": "Cube", "components": [{"type": "SkinnedMeshRenderer",
      "parts": [{"bone": "Arm", "radius": -1}]}]})");
  engine::RegisterRender();
  engine::Engine& e = c.Engine();
  std::vector<engine::ContentError> errors;
  auto* cube = e.NewEmptyScene().Instantiate(*e.content.LoadTemplate("templates/cube.json", errors), {0, 0, 0},
                                             engine::IdentityQuat());
  ASSERT_NE(cube, nullptr);
  auto* r = cube->GetComponent<SkinnedMeshRenderer>();
  EXPECT_FLOAT_EQ(r->GetBlendShapeWeight(0), 20);
  EXPECT_EQ(r->GetBlendShapeIndex("Swell"), 0);

  auto broken = e.content.LoadTemplate("templates/broken.json", errors);
  // A negative radius passes loading, because the parts list is checked when the component is
  // made. The template is therefore expected here and the refusal comes from Instantiate.
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(e.content.Instantiate(*broken, *e.ActiveScene(), {0, 0, 0}, engine::IdentityQuat(), nullptr, errors),
            nullptr);
  ASSERT_EQ(errors.size(), 1u);
  // The error's field is the whole list; the faulty entry's key appears in the message.
  EXPECT_EQ(errors[0].field, "SkinnedMeshRenderer.parts");
  EXPECT_NE(errors[0].message.find("radius"), std::string::npos) << errors[0].message;
}

TEST(SkinnedMeshRenderer, PartsFollowTheirBones) {
  testing_support::TempContent c;
  engine::Scene& s = c.Engine().NewEmptyScene();
  auto* root = s.CreateObject("Root");
  auto* shoulder = s.CreateObject("Shoulder", root);
  shoulder->SetLocalPosition({0, 1, 0});
  // The mesh object stands outside the Root hierarchy. Its bones are looked up by name from
  // `rootBone`, not among its own children.
  auto* r = s.CreateObject("Mesh")->AddComponent<SkinnedMeshRenderer>();
  r->rootBone = root;
  r->parts = {{"Shoulder", Vec3(0, 0, 0), Vec3(0, -0.5f, 0), 0.1f}, {"Missing", Vec3(0, 0, 0), Vec3(0, 0, 0), 0.1f}};
  std::vector<engine::WorldCapsule> out;
  r->AppendCapsules(out);
  ASSERT_EQ(out.size(), 1u) << "a part without its bone is left out";
  // The shoulder is at y = 1 and the part's far end 0.5 below it in bone space, so the end lies at
  // y = 0.5.
  EXPECT_LT(glm::distance(out[0].b, Vec3(0, 0.5f, 0)), 1e-5f);

  // Swing the bone up and double the whole body's size: the capsule follows, radius included.
  shoulder->SetLocalRotation(engine::AngleAxis(180, {0, 0, 1}));
  root->SetLocalScale({2, 2, 2});
  // AppendCapsules adds to the vector, so without this out[0] would still be the capsule from
  // before the move.
  out.clear();
  r->AppendCapsules(out);
  // The turn by 180 degrees sends the far end from -0.5 to +0.5 above the shoulder. Doubling then
  // puts the shoulder at 2 * 1 = 2, the end at 2 * 1.5 = 3 and the radius at 2 * 0.1 = 0.2.
  EXPECT_LT(glm::distance(out[0].a, Vec3(0, 2, 0)), 1e-5f);
  EXPECT_LT(glm::distance(out[0].b, Vec3(0, 3, 0)), 1e-5f);
  EXPECT_FLOAT_EQ(out[0].radius, 0.2f);
}

}  // namespace
