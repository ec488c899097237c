// Routines: when each wait resumes, nesting, stopping, and what happens to their frames when the
// component goes away.
#include <gtest/gtest.h>

#include "engine/probe.h"

namespace {

using engine::Routine;
using engine::RoutineId;
using Lines = std::vector<std::string>;

// Routines write to the same trace as the probes' hooks, so one list shows their order against
// each other.
void Log(const std::string& line) { probe::Trace().push_back(line); }
long Frame() { return engine::Get().FrameCount(); }

struct Runner : engine::Component {
  STICKSTACK_COMPONENT(Runner)
};

class Routines : public ::testing::Test {
 protected:
  void SetUp() override {
    probe::Reset();
    engine_ = probe::MakeEngine(probe::ScenesDir());
    scene_ = &engine_->NewEmptyScene();
    object_ = scene_->CreateObject("Runner");
    runner_ = object_->AddComponent<Runner>();
  }
  void TearDown() override {
    // Destroying the engine also destroys the routine frames that are left, and their locals may
    // log as they go. The Reset after it clears those lines too.
    engine_.reset();
    probe::Reset();
  }
  engine::Engine& E() { return *engine_; }
  void Frames(int n, float dt = probe::kFrame) {
    for (int i = 0; i < n; ++i) E().Frame(dt);
  }

  std::unique_ptr<engine::Engine> engine_;
  engine::Scene* scene_ = nullptr;
  engine::SceneObject* object_ = nullptr;
  Runner* runner_ = nullptr;
};

// --- waits -------------------------------------------------------------------------------------

Routine BeforeAndAfter() {
  Log("before");
  co_await engine::NextFrame{};
  Log("after");
}

TEST_F(Routines, RunAtOnceUpToTheFirstWait) {
  // The body runs inside StartRoutine up to its first co_await, so "before" is in the trace when
  // the call returns.
  runner_->StartRoutine(BeforeAndAfter());
  EXPECT_EQ(probe::Take(), Lines{"before"});
  E().Frame(probe::kFrame);
  EXPECT_EQ(probe::Take(), Lines{"after"});
  // A routine that has run to its end leaves no record with the scene.
  EXPECT_EQ(scene_->Routines().Count(), 0u);
}

Routine WaitAndRecord(float seconds, long* resumedOn) {
  co_await engine::WaitSeconds{seconds};
  *resumedOn = Frame();
}

struct SecondsCase {
  const char* name;
  float seconds;
  float dt;
  float timeScale;
  // Counted from the start of the routine, not of the engine. The test adds the 7 frames it runs
  // beforehand.
  long frames;  // frames after the start at which the routine resumes
};

class WaitSeconds : public Routines, public ::testing::WithParamInterface<SecondsCase> {};

TEST_P(WaitSeconds, ResumesOnTheFrameWhoseScaledTimeReachesTheWait) {
  const SecondsCase& c = GetParam();
  E().time.timeScale = c.timeScale;
  Frames(7, c.dt);  // so that the wait starts at an uneven time
  long resumedOn = -1;
  runner_->StartRoutine(WaitAndRecord(c.seconds, &resumedOn));
  // Stops one frame short to show that the routine does not resume early, then runs the frame in
  // which it should.
  Frames(static_cast<int>(c.frames) - 1, c.dt);
  EXPECT_EQ(resumedOn, -1) << "one frame early";
  E().Frame(c.dt);
  EXPECT_EQ(resumedOn, 7 + c.frames);
}

INSTANTIATE_TEST_SUITE_P(Routines, WaitSeconds,
                         ::testing::Values(SecondsCase{"OneAndAHalfAt60", 1.5f, 1.0f / 60, 1, 90},
                                           SecondsCase{"OneAt60", 1.0f, 1.0f / 60, 1, 60},
                                           SecondsCase{"HalfAt30", 0.5f, 1.0f / 30, 1, 15},
                                           SecondsCase{"TenAt50", 10.0f, 0.02f, 1, 500},
                                           SecondsCase{"MinuteAt100", 60.0f, 0.01f, 1, 6000},
                                           SecondsCase{"HalfSpeed", 1.0f, 1.0f / 60, 0.5f, 120},
                                           SecondsCase{"ZeroWaitsAFrame", 0.0f, 1.0f / 60, 1, 1},
                                           SecondsCase{"BetweenFrames", 0.11f, 0.1f, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, TimeScaleZeroHoldsAWaitInSeconds) {
  long resumedOn = -1;
  runner_->StartRoutine(WaitAndRecord(0.5f, &resumedOn));
  Frames(10);
  E().time.timeScale = 0;
  Frames(1000);
  EXPECT_EQ(resumedOn, -1);
  E().time.timeScale = 1;
  // 0.5 s is 30 frames of 1/60 s: 10 ran before the freeze and 19 run here, so one is still
  // missing. Together with the 1000 frozen frames the routine resumes on frame 10 + 1000 + 20 =
  // 1030.
  Frames(19);
  EXPECT_EQ(resumedOn, -1);
  E().Frame(probe::kFrame);
  EXPECT_EQ(resumedOn, 1030);
}

Routine RecordEveryFrame(std::vector<long>* frames) {
  // Has no end of its own: it goes on until its frame is destroyed along with the component or the
  // engine.
  for (;;) {
    co_await engine::NextFrame{};
    frames->push_back(Frame());
  }
}

TEST_F(Routines, NextFrameResumesOncePerFrameStartingWithTheNext) {
  std::vector<long> frames;
  Frames(3);
  runner_->StartRoutine(RecordEveryFrame(&frames));
  Frames(3);
  EXPECT_EQ(frames, (std::vector<long>{4, 5, 6}));

  // Started from a per-frame hook: not in the same frame's routine pass.
  std::vector<long> fromUpdate;
  // Six frames have run by now, so the next four are frames 7 to 10. The routine starts during
  // frame 8, before that frame's routine pass, and must still sit that pass out: 9 and 10 are
  // recorded, not 8.
  probe::On("ProbeA:Update", [&](engine::Component& c) {
    if (Frame() == 8) c.StartRoutine(RecordEveryFrame(&fromUpdate));
  });
  object_->AddComponent<probe::ProbeA>();
  Frames(4);
  EXPECT_EQ(fromUpdate, (std::vector<long>{9, 10}));
}

Routine WaitFor(bool* flag, int* checks, long* resumedOn) {
  // The condition holds copies of the pointers, and the engine calls it on later frames. The flag
  // and the counter therefore have to live in the test for as long as the wait is pending.
  co_await engine::WaitUntil{[flag, checks] {
    ++*checks;
    return *flag;
  }};
  *resumedOn = Frame();
}

TEST_F(Routines, WaitUntilChecksOncePerFrameAfterThePerFrameHooks) {
  bool flag = false;
  int checks = 0;
  long resumedOn = -1;
  probe::On("ProbeA:Update", [&](engine::Component&) {
    if (Frame() == 5) flag = true;
  });
  object_->AddComponent<probe::ProbeA>();
  runner_->StartRoutine(WaitFor(&flag, &checks, &resumedOn));
  EXPECT_EQ(checks, 0) << "a wait started now is first checked on the next frame";
  Frames(4);
  // Four frames give four checks. The count would be higher if the condition were also tested at
  // the start or more than once a frame.
  EXPECT_EQ(checks, 4);
  EXPECT_EQ(resumedOn, -1);
  E().Frame(probe::kFrame);
  EXPECT_EQ(resumedOn, 5) << "set by a per-frame hook, seen in the same frame";
  EXPECT_EQ(checks, 5);
}

Routine AtEndOfFrame(long* resumedOn) {
  co_await engine::EndOfFrame{};
  *resumedOn = Frame();
  Log("routine:end");
}

// The second wait begins while the first frame's end is being handled, which shows whether one end
// of frame can serve both waits.
Routine EndThenEnd(long* first, long* second) {
  co_await engine::EndOfFrame{};
  *first = Frame();
  co_await engine::EndOfFrame{};
  *second = Frame();
}

struct EndCase {
  const char* hook;  // the hook of frame 2 that starts the routine
  long frame;        // the frame whose end resumes it
};

class EndOfFrame : public Routines, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndOfFrame, ResumesAfterDrawingOfTheFrameItWasStartedIn) {
  long resumedOn = -1;
  probe::On(std::string("ProbeA:") + GetParam().hook, [&](engine::Component& c) {
    if (Frame() == 2) c.StartRoutine(AtEndOfFrame(&resumedOn));
  });
  object_->AddComponent<probe::ProbeA>();
  // Frame() calls this to draw, so the trace shows where drawing falls among the hooks and the
  // routine.
  auto draw = [] { Log("draw"); };
  // Frames of 0.02 s instead of the usual 1/60 s: the FixedUpdate case needs a fixed step to fall
  // in frame 2.
  E().Frame(0.02f, draw);
  E().Frame(0.02f, draw);
  EXPECT_EQ(resumedOn, GetParam().frame);
  // One more frame shows that the wait resumes once and is not repeated at the next frame's end.
  E().Frame(0.02f, draw);
  EXPECT_EQ(resumedOn, GetParam().frame);
  Lines trace = probe::Take();
  const int end = probe::IndexOf(trace, "routine:end");
  ASSERT_GT(end, 0);
  // The line just before the routine's own must be the drawing, so no hook may come between them.
  EXPECT_EQ(trace[static_cast<size_t>(end - 1)], "draw");
}

INSTANTIATE_TEST_SUITE_P(Routines, EndOfFrame,
                         ::testing::Values(EndCase{"FixedUpdate", 2}, EndCase{"Update", 2}, EndCase{"LateUpdate", 2}),
                         [](const auto& info) { return std::string(info.param.hook); });

TEST_F(Routines, EndOfFrameFromOutsideAFrameOrFromAnEndOfFrameWaitsForTheNextFrame) {
  long first = -1, second = -1;
  E().Frame(probe::kFrame);
  // Started between frames 1 and 2, so it resumes at the end of frame 2. Its second wait then
  // begins too late for that frame and ends with frame 3.
  runner_->StartRoutine(EndThenEnd(&first, &second));
  E().Frame(probe::kFrame);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, -1);
  E().Frame(probe::kFrame);
  EXPECT_EQ(second, 3);
}

Routine Inner(int depth) {
  Log("inner" + std::to_string(depth) + ":begin");
  // The deeper routine is awaited before this one's own wait, so each level ends at least a frame
  // after the one inside it.
  if (depth > 1) co_await Inner(depth - 1);
  co_await engine::NextFrame{};
  Log("inner" + std::to_string(depth) + ":end@" + std::to_string(Frame()));
}

Routine NoWait() {
  Log("nowait");
  co_return;
}

Routine Outer() {
  Log("outer:begin");
  // A routine that ends without waiting does not hold up its caller: the next line runs in the
  // same call, with no frame in between.
  co_await NoWait();
  Log("outer:after nowait");
  co_await Inner(2);
  Log("outer:end@" + std::to_string(Frame()));
}

TEST_F(Routines, NestedRoutineRunsAtOnceAndItsCallerGoesOnInTheFrameItEnds) {
  runner_->StartRoutine(Outer());
  EXPECT_EQ(probe::Take(), (Lines{"outer:begin", "nowait", "outer:after nowait", "inner2:begin", "inner1:begin"}));
  E().Frame(probe::kFrame);
  // At frame 1 inner1 ends and inner2 goes on at once, but to a fresh NextFrame, which is not met
  // until frame 2. There inner2 ends, and Outer, which has no wait left, ends with it.
  EXPECT_EQ(probe::Take(), Lines{"inner1:end@1"}) << "inner1 ends; inner2 goes on to its own wait";
  E().Frame(probe::kFrame);
  EXPECT_EQ(probe::Take(), (Lines{"inner2:end@2", "outer:end@2"}));
  EXPECT_EQ(scene_->Routines().Count(), 0u);
}

// --- stopping --------------------------------------------------------------------------------------

Routine Ticker(std::string name) {
  for (;;) {
    co_await engine::NextFrame{};
    // `name` is taken by value, so the coroutine frame keeps its own copy. A reference to the
    // caller's temporary string would dangle after the first wait.
    Log(name);
  }
}

TEST_F(Routines, StopRoutineStopsOnlyThatOne) {
  RoutineId a = runner_->StartRoutine(Ticker("a"));
  runner_->StartRoutine(Ticker("b"));
  E().Frame(probe::kFrame);
  runner_->StopRoutine(a);
  runner_->StopRoutine(a);  // twice: nothing more
  E().Frame(probe::kFrame);
  // One "a" and one "b" from the first frame, then "b" alone. Stopping an id that has already been
  // stopped changes nothing.
  EXPECT_EQ(probe::Take(), (Lines{"a", "b", "b"}));
  EXPECT_FALSE(scene_->Routines().IsRunning(a));
}

TEST_F(Routines, StopAllRoutinesStopsOnlyThoseOfTheComponent) {
  // A second component on the same object, to show that routines belong to the component and not
  // to the object.
  auto* other = object_->AddComponent<Runner>();
  runner_->StartRoutine(Ticker("mine1"));
  other->StartRoutine(Ticker("other"));
  runner_->StartRoutine(Ticker("mine2"));
  runner_->StopAllRoutines();
  E().Frame(probe::kFrame);
  EXPECT_EQ(probe::Take(), Lines{"other"});
}

Routine StopsItself(std::shared_ptr<RoutineId> self, Runner* runner) {
  // This wait must come before `*self` is read. The id is known once StartRoutine returns, and the
  // body up to here runs before that.
  co_await engine::NextFrame{};
  Log("stopping");
  // The routine is running at this moment. It carries on to its next co_await and is not resumed
  // from there.
  runner->StopRoutine(*self);
  co_await engine::NextFrame{};
  Log("after stop");
}

TEST_F(Routines, RoutineStoppingItselfDoesNotResumeAgain) {
  // A shared slot for the id: the routine receives it at its start, and it is filled in when
  // StartRoutine returns.
  auto id = std::make_shared<RoutineId>();
  *id = runner_->StartRoutine(StopsItself(id, runner_));
  runner_->StartRoutine(Ticker("neighbour"));
  Frames(3);
  EXPECT_EQ(probe::Take(), (Lines{"stopping", "neighbour", "neighbour", "neighbour"}));
  EXPECT_FALSE(scene_->Routines().IsRunning(*id));
}

Routine StopsAllOfItsComponent(Runner* runner) {
  co_await engine::NextFrame{};
  Log("stopping all");
  runner->StopAllRoutines();
  co_await engine::NextFrame{};
  Log("after stop");
}

TEST_F(Routines, RoutineStoppingItsComponentsRoutinesStopsThoseLaterInTheSamePass) {
  auto* other = object_->AddComponent<Runner>();
  runner_->StartRoutine(Ticker("earlier"));
  runner_->StartRoutine(StopsAllOfItsComponent(runner_));
  runner_->StartRoutine(Ticker("later"));
  other->StartRoutine(Ticker("other"));
  Frames(2);
  // In frame 1 "earlier" has had its turn before the stop, while "later" loses its turn in the
  // same pass. "other" belongs to another component and runs in both frames, which leaves a count
  // of 1.
  EXPECT_EQ(probe::Take(), (Lines{"earlier", "stopping all", "other", "other"}));
  EXPECT_EQ(scene_->Routines().Count(), 1u);
}

Routine StartsAnother(Runner* runner) {
  co_await engine::NextFrame{};
  Log("parent@" + std::to_string(Frame()));
  // Called in the middle of a routine pass. The new routine logs "before" at once, but its
  // NextFrame must not be met by the pass still running.
  runner->StartRoutine(BeforeAndAfter());
}

TEST_F(Routines, RoutineStartedByARoutineRunsAtOnceAndWaitsForTheNextPass) {
  runner_->StartRoutine(StartsAnother(runner_));
  E().Frame(probe::kFrame);
  EXPECT_EQ(probe::Take(), (Lines{"parent@1", "before"}));
  E().Frame(probe::kFrame);
  EXPECT_EQ(probe::Take(), Lines{"after"});
}

// --- frames and their locals ----------------------------------------------------------------------

struct Local {
  std::string name;
  int* alive;
  // `alive` counts the locals that exist now, and so the coroutine frames holding one. Copying is
  // deleted because a copy would lower the count without having raised it.
  Local(std::string n, int* a) : name(std::move(n)), alive(a) { ++*alive; }
  ~Local() {
    --*alive;
    Log("~" + name);
  }
  Local(const Local&) = delete;
  Local& operator=(const Local&) = delete;
};

Routine HoldsLocal(std::string name, int* alive, int depth) {
  // Made before the inner routine is awaited, so depth 2 creates r2, r1 and r0 in that order, and
  // all three are alive at once.
  Local local(name + std::to_string(depth), alive);
  if (depth > 0) co_await HoldsLocal(name, alive, depth - 1);
  // Waits for as long as the frame lives (`local` keeps the count above 0). Written as a condition
  // rather than for (;;): clang 14 would otherwise take the coroutine for an endless recursion.
  while (*alive > 0) co_await engine::WaitSeconds{1000};
}

struct EndCaseOfRunner {
  const char* name;
  std::function<void(engine::Engine&, engine::SceneObject&, Runner&)> end;
};

class RoutineFrames : public Routines, public ::testing::WithParamInterface<EndCaseOfRunner> {};

TEST_P(RoutineFrames, AreDestroyedInnermostFirstWhenTheComponentStopsThem) {
  int alive = 0;
  runner_->StartRoutine(HoldsLocal("r", &alive, 2));
  Frames(2);
  ASSERT_EQ(alive, 3);
  // Throws away what was traced so far, so that the lines below come from ending the routine.
  probe::Take();
  GetParam().end(E(), *object_, *runner_);
  // Some of the endings do not finish at once: Destroy, for example, leaves the removal to a later
  // point in the frame. Two frames let them complete before the count is checked.
  Frames(2);
  EXPECT_EQ(alive, 0);
  Lines destroyed;
  for (auto& line : probe::Take())
    if (line[0] == '~') destroyed.push_back(line);
  // An inner frame goes before the one awaiting it, so a local of the outer routine outlives the
  // inner routines it was made for.
  EXPECT_EQ(destroyed, (Lines{"~r0", "~r1", "~r2"}));
}

// Deactivating the object ends its routines for good, unlike calls scheduled with Invoke, which
// survive it.
INSTANTIATE_TEST_SUITE_P(
    Routines, RoutineFrames,
    ::testing::Values(
        EndCaseOfRunner{"StopAll", [](engine::Engine&, engine::SceneObject&, Runner& r) { r.StopAllRoutines(); }},
        EndCaseOfRunner{"Deactivate", [](engine::Engine&, engine::SceneObject& o, Runner&) { o.SetActive(false); }},
        EndCaseOfRunner{"DestroyComponent",
                        [](engine::Engine&, engine::SceneObject& o, Runner& r) { o.GetScene()->Destroy(&r); }},
        EndCaseOfRunner{"DestroyObject",
                        [](engine::Engine&, engine::SceneObject& o, Runner&) { o.GetScene()->Destroy(&o); }},
        EndCaseOfRunner{"LoadScene", [](engine::Engine& e, engine::SceneObject&, Runner&) { e.LoadScene("second"); }},
        EndCaseOfRunner{"NewScene", [](engine::Engine& e, engine::SceneObject&, Runner&) { e.NewEmptyScene(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, FramesAreDestroyedWithTheEngine) {
  int alive = 0;
  runner_->StartRoutine(HoldsLocal("r", &alive, 1));
  Frames(1);
  ASSERT_EQ(alive, 2);
  // Done here and not left to TearDown: that runs after `alive` has gone out of scope, while the
  // locals still count down through their pointer to it.
  engine_.reset();
  EXPECT_EQ(alive, 0);
}

Routine TouchesItsComponentAfterEveryWait(engine::Ref<Runner> self, int* resumes) {
  for (;;) {
    co_await engine::NextFrame{};
    // The Ref is tested after every wait, because the component may have gone while the routine
    // was suspended.
    if (!self) co_return;
    ++*resumes;
    self->Object().SetLocalPosition({0, static_cast<float>(*resumes), 0});
  }
}

TEST_F(Routines, DestroyedComponentsRoutineNeverResumesAgain) {
  int resumes = 0;
  runner_->StartRoutine(TouchesItsComponentAfterEveryWait(runner_, &resumes));
  Frames(2);
  // Called between frames 2 and 3, so the object is still in place during the routine pass of
  // frame 3. That gives the third resume; `self` must still read as present there.
  scene_->Destroy(object_);
  Frames(3);
  EXPECT_EQ(resumes, 3) << "removal comes after the next frame's routine pass; after that, nothing";
  EXPECT_EQ(scene_->Routines().Count(), 0u);
}

}  // namespace

namespace {

engine::Routine Forever(int* ticks) {
  for (;;) {
    // Counts before the first wait, so a routine that is really started brings `ticks` to 1 at
    // once, without a frame.
    ++*ticks;
    co_await engine::NextFrame{};
  }
}

struct TestRoutineHolder : engine::Component {
  STICKSTACK_COMPONENT(TestRoutineHolder)
};

TEST(RoutineStart, IsRefusedOnAnInactiveObject) {
  engine::EngineOptions o;
  o.contentDir = "";
  o.echoLog = false;
  engine::Engine e(o);
  engine::Scene& s = e.NewEmptyScene();
  auto* obj = s.CreateObject("holder");
  auto* c = obj->AddComponent<TestRoutineHolder>();
  obj->SetActive(false);
  int ticks = 0;
  // An id of 0 means that nothing was started. The body must not run even up to its first wait, so
  // `ticks` stays 0.
  EXPECT_EQ(c->StartRoutine(Forever(&ticks)), 0);
  e.Frame(1.0f / 60);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(s.Routines().Count(), 0u);
  // The refusal is reported as a warning in the log, not as an error or an exception.
  EXPECT_EQ(e.log.Entries().back().level, engine::LogLevel::Warning);
}

}  // namespace

namespace {

engine::Routine ThrowsAfterAFrame() {
  // The wait moves the throw out of StartRoutine and into the routine pass, so the exception comes
  // out of Frame().
  co_await engine::NextFrame{};
  throw std::runtime_error("boom");
}

TEST(RoutineError, ReachesTheCallerAndLeavesNoRecordBehind) {
  engine::EngineOptions o;
  o.contentDir = "";
  o.echoLog = false;
  engine::Engine e(o);
  engine::Scene& s = e.NewEmptyScene();
  auto* c = s.CreateObject("holder")->AddComponent<TestRoutineHolder>();
  c->StartRoutine(ThrowsAfterAFrame());
  int ticks = 0;
  // Started after the thrower, and so behind it in the pass that the exception interrupts.
  c->StartRoutine(Forever(&ticks));
  EXPECT_THROW(e.Frame(1.0f / 60), std::runtime_error);
  EXPECT_EQ(s.Routines().Count(), 1u);  // the thrower is gone, the other one runs on
  e.Frame(1.0f / 60);
  // The start counts 1 and the second frame adds at least 1. Whether this routine was also resumed
  // in the interrupted frame is left open, hence "at least" 2.
  EXPECT_GE(ticks, 2);
}

}  // namespace
