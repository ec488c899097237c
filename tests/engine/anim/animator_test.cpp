// The animator's state machine: triggers by position, pending triggers, Play by name, transitions,
// crossfades, and clips writing bone rotations over time.
#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "support/temp_content.h"

namespace {

using engine::AngleAxis;
using engine::AngleBetween;
using engine::Animator;
using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

// Two bones under a rig; "Arm" has a rest rotation that every clip offset builds on.
struct Rig {
  SceneObject* root;
  SceneObject* arm;
  Animator* animator;
};

Rig MakeRig(engine::Engine& e, const std::string& controller) {
  engine::RegisterAnimation();
  engine::Scene& s = e.NewEmptyScene();
  Rig r;
  r.root = s.CreateObject("Rig");
  SceneObject* shoulder = s.CreateObject("Shoulder", r.root);
  r.arm = s.CreateObject("Arm", shoulder);
  r.arm->SetLocalRotation(AngleAxis(30, {0, 1, 0}));
  r.animator = r.root->AddComponent<Animator>();
  EXPECT_TRUE(r.animator->SetController(controller));
  return r;
}

const Quat kRest = AngleAxis(30, {0, 1, 0});
Quat ArmAt(float degreesAboutX) { return kRest * AngleAxis(degreesAboutX, {1, 0, 0}); }

// States A (arm at 0°), B (arm swinging 0° → 90° over 1 s and back over the next, linear) and
// C (no clip); "go" leads A → B → C, "fade" crossfades from any state to B in 0.5 s, "again"
// restarts B from any state, B included.
void WriteTestController(testing_support::TempContent& c, bool loop = true) {
  c.Write("anim/hold.clip.json", R"({"duration": 1, "tracks": {"Arm": [[0, [0, 0, 0]]]}})");
  c.Write("anim/swing.clip.json", std::string(R"({"duration": 2, "interpolation": "linear", "loop": )") +
                                      (loop ? "true" : "false") +
                                      R"(, "tracks": {"Arm": [[0, [0, 0, 0]], [1, [90, 0, 0]]]}})");
  c.Write("anim/test.controller.json", R"({
    "parameters": ["go", "fade", "again"],
    "states": [{"name": "A", "clip": "anim/hold.clip.json"},
               {"name": "B", "clip": "anim/swing.clip.json"},
               {"name": "C"}],
    "transitions": [{"from": "A", "to": "B", "trigger": "go"},
                    {"from": "B", "to": "C", "trigger": "go"},
                    {"from": "AnyState", "to": "B", "trigger": "fade", "duration": 0.5},
                    {"from": "AnyState", "to": "B", "trigger": "again", "canTransitionToSelf": true}]})");
}

bool AnyTriggerSet(const Animator& a) {
  for (auto& p : a.Parameters())
    if (p.set) return true;
  return false;
}

// What the stickman does to switch state: reset every parameter, then fire the one at `position`.
void FireByPosition(Animator& a, size_t position) {
  for (auto& p : std::vector<engine::AnimatorParameter>(a.Parameters())) a.ResetTrigger(p.name);
  a.SetTrigger(a.Parameters()[position].name);
}

TEST(Animator, StickmanTriggerAtEachPositionSelectsItsState) {
  auto e = testing_support::GameContentEngine();
  Rig r = MakeRig(*e, "anim/stickman.controller.json");
  const std::vector<std::string> states = {"Idle",       "Run",          "CarryRun", "CarryIdle1", "CarryIdle2",
                                           "CarryIdle3", "TowerTopIdle", "Dance",    "Wave"};
  ASSERT_EQ(r.animator->Parameters().size(), states.size());
  for (size_t i = 0; i < states.size(); ++i) EXPECT_EQ(r.animator->Parameters()[i].name, states[i]);
  EXPECT_EQ(r.animator->CurrentState(), "Idle");  // the entry state
  for (size_t position = 0; position < states.size(); ++position) {
    r.animator->Play(position == 0 ? "Run" : "Idle");  // somewhere else, so that the transition shows
    FireByPosition(*r.animator, position);
    e->Frame(1.0f / 60);
    EXPECT_EQ(r.animator->CurrentState(), states[position]) << "position " << position;
    EXPECT_FALSE(AnyTriggerSet(*r.animator)) << "the transition consumes its trigger";
  }
}

TEST(Animator, TriggerThatCannotFireStaysPendingUntilReset) {
  testing_support::TempContent c;
  WriteTestController(c);
  Rig r = MakeRig(c.Engine(), "anim/test.controller.json");
  r.animator->Play("B");
  r.animator->SetTrigger("fade");  // into B while in B: not allowed, so it waits
  c.Engine().Frame(0.25f);
  EXPECT_EQ(r.animator->CurrentState(), "B");
  EXPECT_TRUE(r.animator->Parameters()[1].set);
  r.animator->Play("A");
  c.Engine().Frame(0.25f);
  EXPECT_EQ(r.animator->CurrentState(), "B") << "the stale trigger fires as soon as it can";

  r.animator->SetTrigger("fade");
  r.animator->Play("A");
  r.animator->ResetTrigger("fade");
  c.Engine().Frame(0.25f);
  EXPECT_EQ(r.animator->CurrentState(), "A") << "a reset trigger never fires";
}

TEST(Animator, FromStateTransitionsAndTransitionToSelf) {
  testing_support::TempContent c;
  WriteTestController(c);
  Rig r = MakeRig(c.Engine(), "anim/test.controller.json");
  EXPECT_EQ(r.animator->CurrentState(), "A");  // the first state without a defaultState
  r.animator->SetTrigger("go");
  c.Engine().Frame(0.25f);
  EXPECT_EQ(r.animator->CurrentState(), "B");
  c.Engine().Frame(0.25f);
  EXPECT_FLOAT_EQ(r.animator->StateTime(), 0.5f);
  r.animator->SetTrigger("again");
  c.Engine().Frame(0.25f);
  EXPECT_EQ(r.animator->CurrentState(), "B");
  EXPECT_FLOAT_EQ(r.animator->StateTime(), 0.25f) << "B restarted";
  r.animator->SetTrigger("go");
  c.Engine().Frame(0.25f);
  EXPECT_EQ(r.animator->CurrentState(), "C");
  r.animator->SetTrigger("go");  // C has no transition on it
  c.Engine().Frame(0.25f);
  EXPECT_EQ(r.animator->CurrentState(), "C");
  EXPECT_TRUE(r.animator->Parameters()[0].set);
}

TEST(Animator, PlayByNameSwitchesAtOnce) {
  auto e = testing_support::GameContentEngine();
  engine::RegisterAnimation();
  auto* camera = e->NewEmptyScene().CreateObject("Camera");
  auto* a = camera->AddComponent<Animator>();
  ASSERT_TRUE(a->SetController("anim/camera.controller.json"));
  EXPECT_EQ(a->CurrentState(), "StartCamera");
  EXPECT_TRUE(a->Parameters().empty());
  a->Play("PlayCamera");
  EXPECT_EQ(a->CurrentState(), "PlayCamera");
  a->Play("DeathCamera");
  EXPECT_EQ(a->CurrentState(), "DeathCamera");
  a->Play("NoSuchCamera");
  EXPECT_EQ(a->CurrentState(), "DeathCamera");
  EXPECT_TRUE(e->log.Contains("Animator on \"Camera\": no state \"NoSuchCamera\" in anim/camera.controller.json"));
  e->Frame(1.0f / 60);
  EXPECT_EQ(a->CurrentState(), "DeathCamera");
}

TEST(Animator, ClipRotatesBoneOverTimeAndLoops) {
  testing_support::TempContent c;
  WriteTestController(c);
  Rig r = MakeRig(c.Engine(), "anim/test.controller.json");
  r.animator->Play("B");
  // Seconds into the state → the arm's swing: up for 1 s, back down over the next (the loop
  // runs from the last key to the first), then again.
  const std::vector<std::pair<float, float>> expected = {{0.25f, 22.5f}, {0.5f, 45}, {1.0f, 90},
                                                         {1.5f, 45},     {2.0f, 0},  {2.25f, 22.5f}};
  float t = 0;
  for (auto [time, degrees] : expected) {
    while (t < time) {
      c.Engine().Frame(0.25f);
      t += 0.25f;
    }
    EXPECT_LT(AngleBetween(r.arm->LocalRotation(), ArmAt(degrees)), 0.05f) << "at " << time << " s";
  }
}

TEST(Animator, OneShotClipHoldsItsLastPose) {
  testing_support::TempContent c;
  WriteTestController(c, /*loop=*/false);
  Rig r = MakeRig(c.Engine(), "anim/test.controller.json");
  r.animator->Play("B");
  for (int i = 0; i < 12; ++i) c.Engine().Frame(0.25f);
  EXPECT_FLOAT_EQ(r.animator->StateTime(), 2.0f);
  EXPECT_LT(AngleBetween(r.arm->LocalRotation(), ArmAt(90)), 0.05f);
}

TEST(Animator, CrossfadeBlendsFromThePoseAtTheTrigger) {
  testing_support::TempContent c;
  WriteTestController(c, /*loop=*/false);
  Rig r = MakeRig(c.Engine(), "anim/test.controller.json");
  c.Engine().Frame(0.25f);  // A holds the arm at rest
  r.animator->Play("C");    // no clip: the bones go back to rest as well
  c.Engine().Frame(0.25f);
  EXPECT_LT(AngleBetween(r.arm->LocalRotation(), kRest), 0.05f);
  // Move the arm by hand: the fade starts from wherever the bone is.
  r.arm->SetLocalRotation(ArmAt(-40));
  r.animator->SetTrigger("fade");
  c.Engine().Frame(0.25f);
  EXPECT_TRUE(r.animator->InTransition());
  // Halfway through the fade, halfway between -40° and B's 22.5° at 0.25 s.
  EXPECT_LT(AngleBetween(r.arm->LocalRotation(), ArmAt(-8.75f)), 0.5f);
  c.Engine().Frame(0.25f);
  EXPECT_FALSE(r.animator->InTransition());
  EXPECT_LT(AngleBetween(r.arm->LocalRotation(), ArmAt(45)), 0.05f);
}

TEST(Animator, DisabledAnimatorLeavesBonesAlone) {
  testing_support::TempContent c;
  WriteTestController(c);
  Rig r = MakeRig(c.Engine(), "anim/test.controller.json");
  r.animator->Play("B");
  r.animator->SetEnabled(false);
  r.arm->SetLocalRotation(ArmAt(-70));  // as a ragdoll would
  c.Engine().Frame(0.25f);
  EXPECT_LT(AngleBetween(r.arm->LocalRotation(), ArmAt(-70)), 0.05f);
  r.animator->SetEnabled(true);
  c.Engine().Frame(0.25f);
  EXPECT_LT(AngleBetween(r.arm->LocalRotation(), ArmAt(22.5f)), 0.05f);
}

TEST(Animator, UnknownTriggerNameIsReported) {
  auto e = testing_support::GameContentEngine();
  Rig r = MakeRig(*e, "anim/stickman.controller.json");
  r.animator->SetTrigger("Jump");
  EXPECT_TRUE(e->log.Contains("Animator on \"Rig\": no parameter \"Jump\""));
  EXPECT_FALSE(AnyTriggerSet(*r.animator));
}

}  // namespace
