// The stage clock: with times attached, each stage of a frame gets its share; detached, nothing is
// charged, and a scope left open when the times are detached charges nothing afterwards.
#include "engine/core/frame_stages.h"

#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "engine/physics/physics.h"
#include "engine/register_engine.h"
#include "support/temp_content.h"

namespace {

using engine::FrameStage;

double Of(const engine::FrameStageTimes& t, FrameStage s) { return t.seconds[static_cast<size_t>(s)]; }

TEST(FrameStages, EachStageOfAFrameIsChargedOnlyWhileAttached) {
  auto e = testing_support::GameContentEngine();
  engine::RegisterEngineTypes();
  engine::Scene& s = e->NewEmptyScene();
  engine::SceneObject* rig = s.CreateObject("Rig");
  s.CreateObject("Arm", rig);
  auto* animator = rig->AddComponent<engine::Animator>();
  ASSERT_TRUE(animator->SetController("anim/stickman.controller.json"));
  engine::SceneObject* box = s.CreateObject("Box");
  box->AddComponent<engine::Rigidbody>();
  box->AddComponent<engine::BoxCollider>();

  engine::FrameStageTimes times;
  engine::AttachFrameStageTimes(&times);
  for (int i = 0; i < 10; ++i) e->Frame(1.0f / 60);
  engine::AttachFrameStageTimes(nullptr);
  for (FrameStage stage :
       {FrameStage::PhysicsStep, FrameStage::Hooks, FrameStage::Animation, FrameStage::TransformSync})
    EXPECT_GT(Of(times, stage), 0) << engine::kFrameStageNames[static_cast<size_t>(stage)];
  double shares = 0;
  for (size_t i = 0; i < times.seconds.size(); ++i) shares += times.Share(static_cast<FrameStage>(i));
  EXPECT_NEAR(shares, 1.0, 1e-9);

  const engine::FrameStageTimes before = times;
  for (int i = 0; i < 10; ++i) e->Frame(1.0f / 60);
  EXPECT_EQ(times.seconds, before.seconds) << "nothing is charged once detached";
  double atDetach = 0;
  {
    engine::AttachFrameStageTimes(&times);
    engine::StageScope open(FrameStage::Hooks);
    engine::AttachFrameStageTimes(nullptr);  // charges the open scope up to here
    atDetach = Of(times, FrameStage::Hooks);
    for (int i = 0; i < 3; ++i) e->Frame(1.0f / 60);
  }  // leaves after the detach: charges nothing more
  EXPECT_EQ(Of(times, FrameStage::Hooks), atDetach);
}

}  // namespace
