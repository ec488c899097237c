// The order of component hooks across scene loads and frames, traced by probes that append
// "Type:Hook" to one list while the engine runs.
#include <gtest/gtest.h>

#include "engine/probe.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using probe::Take;
using Lines = std::vector<std::string>;

// Each test gets an engine of its own, but the trace and the actions set with probe::On are shared
// by the whole process, so they are reset at both ends of a test.
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    probe::Reset();
    engine_ = probe::MakeEngine(probe::ScenesDir());
  }
  // The engine goes before the reset, so that lines traced while it shuts down cannot reach the
  // next test.
  void TearDown() override {
    engine_.reset();
    probe::Reset();
  }
  engine::Engine& E() { return *engine_; }
  // Looked up afresh on each call because a load replaces the scene: a reference kept from before
  // the load would point at a destroyed one. There must be an active scene when this is called.
  engine::Scene& S() { return *E().ActiveScene(); }

  std::unique_ptr<engine::Engine> engine_;
};

// A physics world that only writes its steps to the trace.
struct TracingPhysics : engine::ScenePhysics {
  // std::to_string writes six decimals, so a step of 0.02f is traced as "physics:Step 0.020000".
  void Step(float dt) override { probe::Trace().push_back("physics:Step " + std::to_string(dt)); }
};

TEST_F(Lifecycle, SceneFileCreatesObjectByObjectInFileOrderAndStartsOnTheNextFrame) {
  // The load itself runs Awake and OnEnable as a pair for one component before it goes on to the
  // next, so B's Awake may rely on A being enabled already. Start is left for the first frame, and
  // Sleeper's D is absent from the trace.
  ASSERT_TRUE(E().LoadSceneFile("first.json"));
  // One {A, B} with child OneChild {C}; Sleeper {D} inactive; Two {E}.
  EXPECT_EQ(Take(), (Lines{"ProbeA:Awake", "ProbeA:OnEnable", "ProbeB:Awake", "ProbeB:OnEnable", "ProbeC:Awake",
                           "ProbeC:OnEnable", "ProbeE:Awake", "ProbeE:OnEnable"}));

  E().Frame(0.02f);                                                                         // exactly one physics step
  // Within a frame the grouping is the other way round: one hook runs for every active component
  // before the next hook begins, so no FixedUpdate comes before another component's Start.
  EXPECT_EQ(Take(), (Lines{"ProbeA:Start", "ProbeB:Start", "ProbeC:Start", "ProbeE:Start",  //
                           "ProbeA:FixedUpdate", "ProbeB:FixedUpdate", "ProbeC:FixedUpdate", "ProbeE:FixedUpdate",  //
                           "ProbeA:Update", "ProbeB:Update", "ProbeC:Update", "ProbeE:Update",                      //
                           "ProbeA:LateUpdate", "ProbeB:LateUpdate", "ProbeC:LateUpdate", "ProbeE:LateUpdate"}));

  // The inactive object's component waited; activating it creates and enables it at once.
  S().Find("One")->SetActive(true);  // already active: nothing
  SceneObject* sleeper = nullptr;
  for (auto& o : S().Objects())
    if (o->Name() == "Sleeper") sleeper = o.get();
  ASSERT_NE(sleeper, nullptr);
  // An empty trace here shows that activating One a second time did not repeat its OnEnable.
  EXPECT_EQ(Take(), Lines{});
  sleeper->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"ProbeD:Awake", "ProbeD:OnEnable"}));
  E().Frame(0.02f);
  Lines frame = Take();
  ASSERT_FALSE(frame.empty());
  // D is the only component that has not started yet, and starting comes before the fixed and
  // frame updates, so its Start must lead the frame although the others were created earlier.
  EXPECT_EQ(frame.front(), "ProbeD:Start");
  EXPECT_EQ(std::count(frame.begin(), frame.end(), "ProbeD:Start"), 1);
}

TEST_F(Lifecycle, ObjectDeactivatedByItsOwnCreationHookHoldsItsOtherComponentsBack) {
  // One {A, B} with child OneChild {C}; A's creation hook deactivates One.
  probe::On("ProbeA:Awake", [](engine::Component& c) { c.Object().SetActive(false); });
  ASSERT_TRUE(E().LoadSceneFile("first.json"));
  EXPECT_EQ(Take(), (Lines{"ProbeA:Awake", "ProbeE:Awake", "ProbeE:OnEnable"}));
  probe::Reset();
  SceneObject* one = S().Objects().front().get();
  ASSERT_EQ(one->Name(), "One");
  one->SetActive(true);
  // A has had its Awake and gets only the OnEnable it missed, while B and C get both. Awake is
  // thus not repeated by a later activation.
  EXPECT_EQ(Take(), (Lines{"ProbeA:OnEnable", "ProbeB:Awake", "ProbeB:OnEnable", "ProbeC:Awake", "ProbeC:OnEnable"}));
}

TEST_F(Lifecycle, StartRunsOnceOnTheFirstFrameTheComponentIsEnabled) {
  E().NewEmptyScene();
  auto* a = S().CreateObject("X")->AddComponent<probe::ProbeA>();
  // AddComponent has already run Awake and OnEnable, so this adds an OnDisable; the Take below
  // drops those lines and leaves a component that has never started.
  a->SetEnabled(false);
  Take();
  E().Frame(probe::kFrame);
  EXPECT_EQ(Take(), Lines{}) << "a disabled component gets no first-frame hook";
  // Outside a frame each switch calls its hook at once. Going on, off and on again before the
  // first frame must neither lose the pending Start nor queue it twice.
  a->SetEnabled(true);
  a->SetEnabled(false);
  a->SetEnabled(true);
  EXPECT_EQ(Take(), (Lines{"ProbeA:OnEnable", "ProbeA:OnDisable", "ProbeA:OnEnable"}));
  // The other hooks are filtered out, so the expected lists do not depend on how many fixed steps
  // fit into a frame of kFrame.
  const std::set<std::string> hooks = {"OnEnable", "OnDisable", "Start", "Update"};
  E().Frame(probe::kFrame);
  EXPECT_EQ(probe::OnlyHooks(Take(), hooks), (Lines{"ProbeA:Start", "ProbeA:Update"}));
  // Once started, a component that is switched off and on gets its enable hooks again but no
  // second Start.
  a->SetEnabled(false);
  a->SetEnabled(true);
  E().Frame(probe::kFrame);
  EXPECT_EQ(probe::OnlyHooks(Take(), hooks), (Lines{"ProbeA:OnDisable", "ProbeA:OnEnable", "ProbeA:Update"}));
}

// Call is reflected so that Invoke can reach it by the name "Call"; the trace line shows where in
// the frame invoked methods run.
struct Stepper : engine::Component {
  STICKSTACK_COMPONENT(Stepper)
  void Call() { probe::Trace().push_back("call"); }
  static void Reflect(engine::TypeBuilder<Stepper>& b) { b.REFLECT_METHOD(Call); }
};

// Resumes twice within one frame when started before it: NextFrame comes back after the updates
// and tweens, EndOfFrame only after drawing. The two lines mark both resume points.
engine::Routine NextThenEnd() {
  co_await engine::NextFrame{};
  probe::Trace().push_back("routine:next");
  co_await engine::EndOfFrame{};
  probe::Trace().push_back("routine:end");
}

TEST_F(Lifecycle, OneFrameRunsItsStepsInOrder) {
  // The factory is set before the scene is made, so that the new scene gets the tracing physics.
  E().physicsFactory = [](engine::Scene&) { return std::make_unique<TracingPhysics>(); };
  E().NewEmptyScene();
  S().CreateObject("A")->AddComponent<probe::ProbeA>();
  SceneObject* b = S().CreateObject("B");
  b->AddComponent<probe::ProbeB>();
  auto* stepper = S().CreateObject("Stepper")->AddComponent<Stepper>();
  // This frame uses up the Start of A and B, so that only C, added below, has one left in the
  // frame under test.
  E().Frame(0.02f);
  Take();

  S().CreateObject("C")->AddComponent<probe::ProbeC>();  // first frame comes next
  stepper->StartRoutine(NextThenEnd());
  stepper->Invoke("Call", 0);
  // Even with a delay of 0 the callback does not run here but in the tween step of the next frame,
  // after the Update hooks.
  E().tweens.DelayedCall(0, [] { probe::Trace().push_back("tween"); });
  // A updates before B, so B is marked before its own turn comes: it has had its FixedUpdate in
  // this frame but gets no Update or LateUpdate. Its OnDisable and OnDestroy follow after the late
  // updates and before drawing.
  probe::On("ProbeA:Update", [b](engine::Component& c) { c.GetScene().Destroy(b); });
  Take();

  // A frame of 0.02 holds one fixed step, so FixedUpdate and the physics step show up once each; a
  // longer frame would repeat step 2.
  E().Frame(0.02f, [] { probe::Trace().push_back("draw"); });
  EXPECT_EQ(Take(), (Lines{"ProbeC:Start",                                                    // 1
                           "ProbeA:FixedUpdate", "ProbeB:FixedUpdate", "ProbeC:FixedUpdate",  // 2
                           "physics:Step 0.020000",                                           //
                           "ProbeA:Update", "ProbeC:Update", "tween",                         // 3
                           "routine:next", "call",                                            // 4
                           "ProbeA:LateUpdate", "ProbeC:LateUpdate",                          // 5
                           "ProbeB:OnDisable", "ProbeB:OnDestroy",                            // 6
                           "draw",                                                            // 7
                           "routine:end"}));                                                  // 8
}

struct PhysicsCase {
  const char* name;
  float dt;
  float timeScale;
  int frames;
  // Fixed steps expected over the whole run of frames, not in each frame.
  int steps;
};

class PhysicsSteps : public Lifecycle, public ::testing::WithParamInterface<PhysicsCase> {};

// Both hooks read the same DeltaTime(), which has to answer differently depending on the phase it
// is called from: the fixed step in FixedUpdate, the scaled frame time in Update.
struct StepTimer : engine::Component {
  STICKSTACK_COMPONENT(StepTimer)
  std::vector<float> fixedDt, frameDt;
  void FixedUpdate() override { fixedDt.push_back(engine::DeltaTime()); }
  void Update() override { frameDt.push_back(engine::DeltaTime()); }
};

TEST_P(PhysicsSteps, StepsFollowTheAccumulatorOfScaledTime) {
  const PhysicsCase& c = GetParam();
  int physicsSteps = 0;
  struct CountingPhysics : engine::ScenePhysics {
    // The scene owns the physics object, so the count is kept in a variable of the test, which can
    // read it without reaching into the scene.
    int* n;
    explicit CountingPhysics(int* count) : n(count) {}
    void Step(float) override { ++*n; }
  };
  E().physicsFactory = [&](engine::Scene&) { return std::make_unique<CountingPhysics>(&physicsSteps); };
  E().NewEmptyScene();
  auto* timer = S().CreateObject("T")->AddComponent<StepTimer>();
  E().time.timeScale = c.timeScale;
  for (int i = 0; i < c.frames; ++i) E().Frame(c.dt);
  EXPECT_EQ(static_cast<int>(timer->fixedDt.size()), c.steps);
  // FixedUpdate and the physics step go in pairs, so both counts must match the same number.
  EXPECT_EQ(physicsSteps, c.steps);
  // Time scale changes how many steps are run, not their length: at half speed a step still reads
  // as the full fixedDeltaTime.
  for (float d : timer->fixedDt) EXPECT_FLOAT_EQ(d, E().time.fixedDeltaTime) << "inside a step dt reads as the step";
  // Update runs once in each frame whatever the number of steps. Under Paused that makes 30
  // updates with a delta of 0 and no fixed step at all.
  ASSERT_EQ(static_cast<int>(timer->frameDt.size()), c.frames);
  for (float d : timer->frameDt) EXPECT_FLOAT_EQ(d, c.dt * c.timeScale);
}

// With a step of 0.02, 6 frames of 1/60 make 0.1 s and so 5 steps, and 12 such frames at half
// speed make the same 0.1 s. One frame of 1 s would need 50 steps but stops at 16; its Update
// still reads the full 1 s, so the cap limits the steps and not the frame's delta.
INSTANTIATE_TEST_SUITE_P(Lifecycle, PhysicsSteps,
                         ::testing::Values(PhysicsCase{"SixtyHertz", 1.0f / 60, 1, 6, 5},
                                           PhysicsCase{"FiftyHertz", 0.02f, 1, 10, 10},
                                           PhysicsCase{"HalfSpeed", 1.0f / 60, 0.5f, 12, 5},
                                           PhysicsCase{"Paused", 1.0f / 60, 0, 30, 0},
                                           PhysicsCase{"LongFrameIsCapped", 1.0f, 1, 1, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, LoadDuringAFrameTearsTheOldSceneDownAfterDrawingThenCreatesTheNewOne) {
  ASSERT_TRUE(E().LoadSceneFile("first.json"));
  E().Frame(probe::kFrame);
  // Taken while the first scene runs, to show further down that its objects, its components and
  // its child objects are gone after the swap.
  Ref<SceneObject> one = S().Find("One");
  Ref<engine::Component> a = one->GetComponent<probe::ProbeA>();
  Ref<SceneObject> child = S().Find("OneChild");
  ASSERT_TRUE(one && a && child);
  // Inside a frame LoadScene only notes the request. The remaining updates, the late updates and
  // the drawing still see the old scene, and the swap comes after them.
  probe::On("ProbeA:Update", [](engine::Component&) { engine::Get().LoadScene("second"); });
  Take();

  E().Frame(0.02f, [] { probe::Trace().push_back("draw"); });
  EXPECT_EQ(probe::OnlyHooks(Take(), {"Update", "LateUpdate", "draw", "OnDisable", "OnDestroy", "Awake", "OnEnable"}),
            (Lines{"ProbeA:Update", "ProbeB:Update", "ProbeC:Update", "ProbeE:Update",                  //
                   "ProbeA:LateUpdate", "ProbeB:LateUpdate", "ProbeC:LateUpdate", "ProbeE:LateUpdate",  //
                   "draw",                                                                              //
                   // the old scene: every component disabled, then every one destroyed; the
                   // inactive object's component was never created
                   "ProbeA:OnDisable", "ProbeB:OnDisable", "ProbeC:OnDisable", "ProbeE:OnDisable",  //
                   "ProbeA:OnDestroy", "ProbeB:OnDestroy", "ProbeC:OnDestroy", "ProbeE:OnDestroy",  //
                   // the new one, object by object
                   "ProbeC:Awake", "ProbeC:OnEnable", "ProbeD:Awake", "ProbeD:OnEnable"}));
  // S() already gives the new scene, since the swap is finished when Frame returns.
  EXPECT_EQ(S().Name(), "second");
  EXPECT_FALSE(one);
  EXPECT_FALSE(a);
  EXPECT_FALSE(child);
  probe::Reset();
  E().Frame(probe::kFrame);
  // The new components were created at the end of the previous frame, so their first Start belongs
  // to this one.
  EXPECT_EQ(probe::OnlyHooks(Take(), {"Start"}), (Lines{"ProbeC:Start", "ProbeD:Start"}));
}

struct LoadPath {
  const char* name;
  // Starts the load of "first" and tells whether it left an active scene. Outside a frame both
  // ways finish before they return, which is why the test needs no Frame call.
  std::function<bool(engine::Engine&)> load;
};

class LoadFromACreationHook : public Lifecycle, public ::testing::WithParamInterface<LoadPath> {};

TEST_P(LoadFromACreationHook, RunsAfterTheSceneThatIsBuildingNotInsideIt) {
  // Loading from inside another load would tear down a scene that is still being created, and the
  // outer load would then throw the new scene away.
  int requests = 0;
  // E is the last component created in the first scene, so the request arrives while the load is
  // still running. The counter lets only the first call ask for a load.
  probe::On("ProbeE:Awake", [&](engine::Component&) {
    if (requests++ == 0) engine::Get().LoadScene("second");
  });
  ASSERT_TRUE(GetParam().load(E()));
  // The outer load reports success, yet the scene left running is the one requested from inside
  // it: the waiting request is carried out before the outer call returns.
  EXPECT_EQ(S().Name(), "second");
  EXPECT_EQ(probe::OnlyHooks(Take(), {"Awake", "OnDisable"}),
            (Lines{"ProbeA:Awake", "ProbeB:Awake", "ProbeC:Awake", "ProbeE:Awake",                  // first, whole
                   "ProbeA:OnDisable", "ProbeB:OnDisable", "ProbeC:OnDisable", "ProbeE:OnDisable",  // then torn down
                   "ProbeC:Awake", "ProbeD:Awake"}));                                               // second
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, LoadFromACreationHook,
                         ::testing::Values(LoadPath{"SceneFile",
                                                    [](engine::Engine& e) { return e.LoadSceneFile("first.json"); }},
                                           LoadPath{"BuildList",
                                                    [](engine::Engine& e) {
                                                      // This path gives no result to pass on, so success
                                                      // is read from the active scene.
                                                      e.LoadScene("first");
                                                      return e.ActiveScene() != nullptr;
                                                    }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Lifecycle, LoadRequestedWhileAnEmptySceneReplacesTheOldOneWaitsForTheNextFrame) {
  ASSERT_TRUE(E().LoadSceneFile("first.json"));
  // ProbeA is disabled while NewEmptyScene takes the old scene down, so this request arrives in
  // the middle of the replacement. If it were carried out there, the reference returned below
  // would belong to a scene already replaced; it is kept for the next frame instead.
  probe::On("ProbeA:OnDisable", [](engine::Component&) { engine::Get().LoadScene("second"); });
  engine::Scene& empty = E().NewEmptyScene("Empty");
  EXPECT_EQ(&empty, E().ActiveScene()) << "the scene handed back is the one running";
  EXPECT_EQ(S().Name(), "Empty");
  E().Frame(probe::kFrame);
  EXPECT_EQ(S().Name(), "second");
}

// --- destruction -----------------------------------------------------------------------------------

struct HookCase {
  const char* hook;
  int frame;  // the frame whose hook acts (Start only happens on the first)
};

// The hook's name becomes the end of the test's name, where GoogleTest takes only letters, digits
// and underscores.
std::string HookCaseName(const ::testing::TestParamInfo<HookCase>& info) { return info.param.hook; }

class DestroyInHook : public Lifecycle, public ::testing::WithParamInterface<HookCase> {};

TEST_P(DestroyInHook, IsDeferredToTheEndOfTheFrameWithTheDisableHookFirst) {
  const HookCase& c = GetParam();
  E().NewEmptyScene();
  S().CreateObject("X")->AddComponent<probe::ProbeA>();
  SceneObject* y = S().CreateObject("Y");
  y->AddComponent<probe::ProbeB>();
  // A child of Y, though only Y is passed to Destroy: the whole branch has to go with it.
  S().CreateObject("YChild", y)->AddComponent<probe::ProbeC>();
  S().CreateObject("Z")->AddComponent<probe::ProbeD>();
  Ref<SceneObject> yRef = y;
  Ref<SceneObject> childRef = S().Find("YChild");
  bool seenDestroying = false;
  // FrameCount reads 1 in the first frame, so the comparison makes the hook act in one chosen
  // frame only. The weak reference is copied into the action, and Get() gives the plain pointer
  // that Destroy takes.
  probe::On(std::string("ProbeA:") + c.hook, [&, yRef](engine::Component& self) {
    if (engine::Get().FrameCount() == c.frame) self.GetScene().Destroy(yRef.Get());
  });
  // Z is created last, so D's LateUpdate runs after A's and can observe the marked objects even
  // when A destroys Y from its own LateUpdate.
  probe::On("ProbeD:LateUpdate", [&](engine::Component&) {
    if (engine::Get().FrameCount() == c.frame)
      seenDestroying = yRef && yRef->IsDestroying() && childRef->IsDestroying();
  });
  Take();
  // Runs the frames before the one under test. For {"Update", 2} that is one frame, and the Frame
  // call below is then number 2; for {"Start", 1} the loop does nothing.
  for (int f = 1; f < c.frame; ++f) E().Frame(0.02f);
  Take();
  E().Frame(0.02f);
  Lines trace = Take();

  EXPECT_TRUE(seenDestroying) << "still there, but read as destroyed, for the rest of the frame";
  const int acted = probe::IndexOf(trace, std::string("ProbeA:") + c.hook);
  ASSERT_GE(acted, 0);
  // The last four lines must be the teardown: parent and child are both disabled before either is
  // destroyed, with the parent first each time.
  const Lines tail(trace.end() - 4, trace.end());
  EXPECT_EQ(tail, (Lines{"ProbeB:OnDisable", "ProbeC:OnDisable", "ProbeB:OnDestroy", "ProbeC:OnDestroy"}));
  // Looks at the lines between the destroying hook and the four teardown lines. rfind with
  // position 0 can match only at the start of a line, so it serves as a test for the prefix.
  for (int i = acted + 1; i < static_cast<int>(trace.size()) - 4; ++i)
    EXPECT_TRUE(trace[static_cast<size_t>(i)].rfind("ProbeB", 0) != 0 &&
                trace[static_cast<size_t>(i)].rfind("ProbeC", 0) != 0)
        << "hook after Destroy: " << trace[static_cast<size_t>(i)];
  EXPECT_GE(probe::IndexOf(trace, "ProbeD:LateUpdate"), 0) << "the others go on";
  EXPECT_FALSE(yRef);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(S().Find("Y"), nullptr);
  // One more frame shows that no hook of the destroyed components is left over in a later phase.
  E().Frame(0.02f);
  for (auto& line : Take()) EXPECT_TRUE(line.rfind("ProbeB", 0) != 0 && line.rfind("ProbeC", 0) != 0) << line;
}

// Start happens only in frame 1. The other hooks act in frame 2, when every component has had its
// Start and a missing hook can only come from the destruction.
INSTANTIATE_TEST_SUITE_P(Lifecycle, DestroyInHook,
                         ::testing::Values(HookCase{"Start", 1}, HookCase{"FixedUpdate", 2}, HookCase{"Update", 2},
                                           HookCase{"LateUpdate", 2}),
                         HookCaseName);

TEST_F(Lifecycle, DestroyFromADestroyHookIsCarriedOutInTheSameFrame) {
  E().NewEmptyScene();
  SceneObject* y = S().CreateObject("Y");
  y->AddComponent<probe::ProbeB>();
  Ref<SceneObject> z = S().CreateObject("Z");
  z->AddComponent<probe::ProbeD>();
  // This runs while the scene is already carrying out destructions, so the list grows as it is
  // worked through. Z must be picked up in the same pass and not be left for another frame.
  probe::On("ProbeB:OnDestroy", [z](engine::Component& c) { c.GetScene().Destroy(z.Get()); });
  E().Frame(probe::kFrame);
  Take();
  // Called between frames, so Y stays until the end of the next one.
  S().Destroy(y);
  E().Frame(probe::kFrame);
  // D gets its whole teardown, OnDisable included, after B has finished its own.
  EXPECT_EQ(probe::OnlyHooks(Take(), {"OnDisable", "OnDestroy"}),
            (Lines{"ProbeB:OnDisable", "ProbeB:OnDestroy", "ProbeD:OnDisable", "ProbeD:OnDestroy"}));
  EXPECT_FALSE(z);
  EXPECT_TRUE(S().Objects().empty());
}

class CreateInHook : public Lifecycle, public ::testing::WithParamInterface<HookCase> {};

TEST_P(CreateInHook, CreatedObjectIsEnabledAtOnceAndStartsOnTheNextFrame) {
  const HookCase& c = GetParam();
  // Set before the component is added because Awake runs inside AddComponent; the case {"Awake",
  // 0} would otherwise miss it. FrameCount still reads 0 then.
  probe::On(std::string("ProbeA:") + c.hook, [&](engine::Component& self) {
    if (engine::Get().FrameCount() == c.frame) self.GetScene().CreateObject("S")->AddComponent<probe::Spawned>();
  });
  E().NewEmptyScene();
  S().CreateObject("X")->AddComponent<probe::ProbeA>();
  for (int f = 0; f < c.frame; ++f) E().Frame(0.02f);  // frame 0: created outside any frame
  Lines trace = Take();
  const int acted = probe::IndexOf(trace, std::string("ProbeA:") + c.hook);
  ASSERT_GE(acted, 0);
  // Makes sure that the two lines after the acting hook exist before they are read by index.
  ASSERT_GE(trace.size(), static_cast<size_t>(acted + 3));
  // The new component's Awake and OnEnable run inside AddComponent, so they directly follow the
  // line of the hook that called it.
  EXPECT_EQ(trace[static_cast<size_t>(acted + 1)], "Spawned:Awake");
  EXPECT_EQ(trace[static_cast<size_t>(acted + 2)], "Spawned:OnEnable");
  EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](auto& l) { return l.rfind("Spawned", 0) == 0; }), 2)
      << "no other hook of the new component in the frame it was made";

  E().Frame(0.02f);
  trace = Take();
  // In most cases X has started before and Spawned is the only one waiting. In the Awake case
  // neither has, but Spawned was enabled inside A's Awake, before A itself, and so starts first.
  EXPECT_EQ(probe::IndexOf(trace, "Spawned:Start"), 0);
  EXPECT_LT(probe::IndexOf(trace, "Spawned:FixedUpdate"), probe::IndexOf(trace, "Spawned:Update"));
  EXPECT_GE(probe::IndexOf(trace, "Spawned:LateUpdate"), 0);
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, CreateInHook,
                         ::testing::Values(HookCase{"Awake", 0}, HookCase{"Start", 1}, HookCase{"FixedUpdate", 1},
                                           HookCase{"Update", 1}, HookCase{"LateUpdate", 1}),
                         HookCaseName);

TEST_F(Lifecycle, ObjectCreatedAndDestroyedInOneHookNeverStarts) {
  probe::On("ProbeA:Update", [](engine::Component& self) {
    // Acts in frame 2 only, so a single object is made; the third frame run below would show hooks
    // arriving late.
    if (engine::Get().FrameCount() != 2) return;
    SceneObject* s = self.GetScene().CreateObject("S");
    s->AddComponent<probe::Spawned>();
    self.GetScene().Destroy(s);
  });
  E().NewEmptyScene();
  S().CreateObject("X")->AddComponent<probe::ProbeA>();
  E().Frame(probe::kFrame);
  E().Frame(probe::kFrame);
  E().Frame(probe::kFrame);
  Lines spawned;
  for (auto& l : Take())
    if (l.rfind("Spawned", 0) == 0) spawned.push_back(l);
  // The object lives for part of one frame and gets no Start or update, but the hooks it did get
  // are paired: OnEnable with OnDisable, Awake with OnDestroy.
  EXPECT_EQ(spawned, (Lines{"Spawned:Awake", "Spawned:OnEnable", "Spawned:OnDisable", "Spawned:OnDestroy"}));
}

// --- activation and routines ------------------------------------------------------------------------

engine::Routine CountFrames(int* frames) {
  for (;;) {
    ++*frames;
    co_await engine::NextFrame{};
  }
}

struct SwitchCase {
  const char* name;
  // Called with false to switch the component off and with true to undo it by the same means, on
  // the parent, the object or the component.
  std::function<void(SceneObject& parent, SceneObject& object, engine::Component& c, bool on)> flip;
  bool routineSurvives;
};

class SwitchOff : public Lifecycle, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchOff, DeactivationStopsTheRoutinesDisablingDoesNot) {
  const SwitchCase& c = GetParam();
  E().NewEmptyScene();
  SceneObject* parent = S().CreateObject("Parent");
  SceneObject* object = S().CreateObject("Object", parent);
  auto* a = object->AddComponent<probe::ProbeA>();
  int frames = 0;
  a->StartRoutine(CountFrames(&frames));
  E().Frame(probe::kFrame);
  Take();
  // The count when the component is switched off; what is expected later is measured from here.
  const int before = frames;

  c.flip(*parent, *object, *a, false);
  EXPECT_EQ(Take(), Lines{"ProbeA:OnDisable"});
  for (int i = 0; i < 3; ++i) E().Frame(probe::kFrame);
  c.flip(*parent, *object, *a, true);
  // OnEnable is the only line after three frames, which also shows that no update hook ran while
  // the component was off.
  EXPECT_EQ(Take(), Lines{"ProbeA:OnEnable"});
  for (int i = 0; i < 3; ++i) E().Frame(probe::kFrame);
  // A surviving routine goes on through the three frames off and the three on, hence before + 6. A
  // stopped one stays at its old count, because activating the object again does not restart it.
  EXPECT_EQ(frames, c.routineSurvives ? before + 6 : before);
  EXPECT_EQ(S().Routines().Count(), c.routineSurvives ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, SwitchOff,
    ::testing::Values(
        SwitchCase{"DeactivateObject",
                   [](SceneObject&, SceneObject& o, engine::Component&, bool on) { o.SetActive(on); }, false},
        SwitchCase{"DeactivateParent",
                   [](SceneObject& p, SceneObject&, engine::Component&, bool on) { p.SetActive(on); }, false},
        SwitchCase{"DisableComponent",
                   [](SceneObject&, SceneObject&, engine::Component& c, bool on) { c.SetEnabled(on); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- weak references -----------------------------------------------------------------------------

struct RefCase {
  const char* name;
  std::function<void(engine::Engine&, SceneObject& parent, SceneObject& object, engine::Component& c)> act;
  // What is expected to be gone after the act and one more frame. Destroying only the component
  // leaves the object, so the two flags differ there.
  bool objectGone;
  bool componentGone;
  bool atOnce;  // a scene replaced outside a frame goes at once
};

class WeakRefs : public Lifecycle, public ::testing::WithParamInterface<RefCase> {};

TEST_P(WeakRefs, ReadEmptyOnceTheTargetIsDestroyed) {
  const RefCase& c = GetParam();
  E().NewEmptyScene();
  SceneObject* parent = S().CreateObject("Parent");
  SceneObject* object = S().CreateObject("Object", parent);
  object->AddComponent<probe::ProbeA>();
  auto* b = object->AddComponent<probe::ProbeB>();
  Ref<SceneObject> objectRef = object;
  Ref<probe::ProbeB> componentRef = b;
  // Made from the reference to the derived type; it must read empty at the same moment as the one
  // it came from.
  Ref<engine::Component> baseRef = componentRef;
  E().Frame(probe::kFrame);

  c.act(E(), *parent, *object, *b);
  EXPECT_EQ(!baseRef, c.atOnce) << "deferred: still readable until the frame's end";
  E().Frame(probe::kFrame);
  EXPECT_EQ(!objectRef, c.objectGone);
  EXPECT_EQ(!componentRef, c.componentGone);
  EXPECT_EQ(!baseRef, c.componentGone);
  EXPECT_EQ(objectRef.Get() == nullptr, c.objectGone);
  // The object outlived its component: B is no longer found on it, while its neighbour A stays.
  if (!c.objectGone) {
    EXPECT_EQ(objectRef->GetComponent<probe::ProbeB>(), nullptr);
    EXPECT_NE(objectRef->GetComponent<probe::ProbeA>(), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, WeakRefs,
    ::testing::Values(
        RefCase{"DestroyObject",
                [](engine::Engine&, SceneObject&, SceneObject& o, engine::Component&) { o.GetScene()->Destroy(&o); },
                true, true, false},
        RefCase{"DestroyParent",
                [](engine::Engine&, SceneObject& p, SceneObject&, engine::Component&) { p.GetScene()->Destroy(&p); },
                true, true, false},
        RefCase{"DestroyComponentOnly",
                [](engine::Engine&, SceneObject&, SceneObject& o, engine::Component& c) { o.GetScene()->Destroy(&c); },
                false, true, false},
        RefCase{"LoadScene",
                [](engine::Engine& e, SceneObject&, SceneObject&, engine::Component& c) {
                  // Nothing is loaded yet: the request is made by A's Update in the next frame, so
                  // the references are still readable right after the act.
                  probe::On("ProbeA:Update", [](engine::Component&) { engine::Get().LoadScene("second"); });
                  (void)e;
                  (void)c;
                },
                true, true, false},
        RefCase{"NewScene",
                [](engine::Engine& e, SceneObject&, SceneObject&, engine::Component&) { e.NewEmptyScene(); }, true,
                true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
