// Calls scheduled by method name: when they run, what stops them and what does not.
#include <gtest/gtest.h>

#include "engine/probe.h"

namespace {

using Lines = std::vector<std::string>;

struct Caller : engine::Component {
  STICKSTACK_COMPONENT(Caller)
  std::vector<long> pings;
  // Lets a test act from inside a running call, to cancel or schedule others while the pass is
  // under way.
  std::function<void()> onPong;
  void Ping() {
    // The frame number goes into `pings` for tests about timing; the trace line serves those about
    // order.
    pings.push_back(engine::Get().FrameCount());
    probe::Trace().push_back("Ping");
  }
  void Pong() {
    probe::Trace().push_back("Pong");
    if (onPong) onPong();
  }
  // Invoke finds a method by the name given here. A name not listed is refused with a warning, as
  // "Nope" is below.
  static void Reflect(engine::TypeBuilder<Caller>& b) { b.REFLECT_METHOD(Ping).REFLECT_METHOD(Pong); }
};

class Invoke : public ::testing::Test {
 protected:
  void SetUp() override {
    probe::Reset();
    engine_ = probe::MakeEngine(probe::ScenesDir());
    engine_->NewEmptyScene();
    parent_ = engine_->ActiveScene()->CreateObject("Parent");
    object_ = engine_->ActiveScene()->CreateObject("Caller", parent_);
    caller_ = object_->AddComponent<Caller>();
  }
  void TearDown() override {
    // The engine goes first, so that whatever its shutdown adds to the trace is wiped by the Reset
    // after it.
    engine_.reset();
    probe::Reset();
  }
  void Frames(int n, float dt = probe::kFrame) {
    for (int i = 0; i < n; ++i) engine_->Frame(dt);
  }

  std::unique_ptr<engine::Engine> engine_;
  engine::SceneObject* parent_ = nullptr;
  engine::SceneObject* object_ = nullptr;
  Caller* caller_ = nullptr;
};

struct DelayCase {
  const char* name;
  float delay;
  float dt;
  // Frames are counted from the fixture's new engine, so the first Frame() call is frame 1.
  long frame;
};

class InvokeDelay : public Invoke, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(InvokeDelay, RunsOnceOnTheFrameTheDelayHasPassed) {
  const DelayCase& c = GetParam();
  caller_->Invoke("Ping", c.delay);
  EXPECT_TRUE(caller_->IsInvoking("Ping"));
  // Five frames more than needed, so that a call that ran twice or came late would show in
  // `pings`.
  Frames(static_cast<int>(c.frame) + 5, c.dt);
  EXPECT_EQ(caller_->pings, std::vector<long>{c.frame});
  EXPECT_FALSE(caller_->IsInvoking("Ping"));
}

// 0.5 s at 1/60 s is 30 frames and 10 s at 0.02 s is 500, so rounding in the summed time must not
// move the call by a frame. A zero delay still waits for frame 1.
INSTANTIATE_TEST_SUITE_P(Invoke, InvokeDelay,
                         ::testing::Values(DelayCase{"HalfAt60", 0.5f, 1.0f / 60, 30},
                                           DelayCase{"TenAt50", 10.0f, 0.02f, 500},
                                           DelayCase{"ZeroNextFrame", 0.0f, 1.0f / 60, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Invoke, TimeScaleZeroHoldsIt) {
  caller_->Invoke("Ping", 0.1f);
  engine_->time.timeScale = 0;
  Frames(100);
  EXPECT_TRUE(caller_->pings.empty());
  engine_->time.timeScale = 1;
  // The delay of 0.1 s is six frames of 1/60 s. The 100 frozen frames add to the frame count but
  // not to the game time, hence 106.
  Frames(6);
  EXPECT_EQ(caller_->pings, std::vector<long>{106});
}

struct SurviveCase {
  const char* name;
  std::function<void(engine::SceneObject& parent, engine::SceneObject& object, Caller& c)> act;
  bool runs;
};

class InvokeAfter : public Invoke, public ::testing::WithParamInterface<SurviveCase> {};

TEST_P(InvokeAfter, RunsUnlessTheComponentIsDestroyed) {
  // 0.25 s is 15 frames. The action comes after 3 of them, and 30 more leave ample time for the
  // call to run.
  caller_->Invoke("Ping", 0.25f);
  Frames(3);
  GetParam().act(*parent_, *object_, *caller_);
  Frames(30);
  EXPECT_EQ(probe::Take() == Lines{"Ping"}, GetParam().runs);
}

// Scheduled calls outlive a stop of all routines, a deactivated object and a disabled component.
// Destroying the component, its object, a parent or the scene drops them.
INSTANTIATE_TEST_SUITE_P(
    Invoke, InvokeAfter,
    ::testing::Values(
        SurviveCase{"StopAllRoutines", [](auto&, auto&, Caller& c) { c.StopAllRoutines(); }, true},
        SurviveCase{"DeactivateObject", [](auto&, engine::SceneObject& o, Caller&) { o.SetActive(false); }, true},
        SurviveCase{"DisableComponent", [](auto&, auto&, Caller& c) { c.SetEnabled(false); }, true},
        SurviveCase{"DestroyComponent", [](auto&, engine::SceneObject& o, Caller& c) { o.GetScene()->Destroy(&c); },
                    false},
        SurviveCase{"DestroyObject", [](auto&, engine::SceneObject& o, Caller&) { o.GetScene()->Destroy(&o); }, false},
        SurviveCase{"DestroyParent", [](engine::SceneObject& p, auto&, Caller&) { p.GetScene()->Destroy(&p); }, false},
        SurviveCase{"SceneReplaced", [](auto&, auto&, Caller&) { engine::Get().NewEmptyScene(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Invoke, DestroyedBeforeItIsDueInTheSameFrameIsDropped) {
  // Destroyed during the frame in which the call falls due: the call comes before the removal
  // but must not reach a component that reads as destroyed.
  caller_->Invoke("Ping", 0.05f);
  // The call's 0.05 s end in frame 3 at 1/60 s a frame, the same frame in which this hook destroys
  // the caller's object.
  probe::On("ProbeA:Update", [this](engine::Component&) {
    if (engine::Get().FrameCount() == 3) object_->GetScene()->Destroy(object_);
  });
  // Made outside the Parent hierarchy, so the killer is not part of what it destroys.
  engine_->ActiveScene()->CreateObject("Killer")->AddComponent<probe::ProbeA>();
  Frames(10);
  EXPECT_EQ(probe::IndexOf(probe::Take(), "Ping"), -1);
}

TEST_F(Invoke, UnknownMethodWarnsAndSchedulesNothing) {
  caller_->Invoke("Nope", 0.1f);
  EXPECT_TRUE(engine_->log.Contains("Invoke: Caller has no public operation \"Nope\""));
  EXPECT_FALSE(caller_->IsInvoking("Nope"));
  // With {} in place of a name, the question is whether a call of whatever name is pending.
  EXPECT_FALSE(caller_->IsInvoking({}));
  Frames(20);
  EXPECT_EQ(probe::Take(), Lines{});
}

// 0.04 s and 0.05 s both end between frames 2 and 3. Ping has to come first: it is due before the
// first Pong and was scheduled before the other one, which has the same delay.
TEST_F(Invoke, CallsDueInOneFrameRunInDueOrderThenInOrderOfScheduling) {
  caller_->Invoke("Pong", 0.05f);
  caller_->Invoke("Ping", 0.04f);
  caller_->Invoke("Pong", 0.04f);
  Frames(5);  // all due by frame 3 of 1/60 s: one pass
  EXPECT_EQ(probe::Take(), (Lines{"Ping", "Pong", "Pong"}));
}

TEST_F(Invoke, CancelInvokeCancelsByNameOrAll) {
  caller_->Invoke("Ping", 0.1f);
  caller_->Invoke("Pong", 0.1f);
  caller_->CancelInvoke("Pong");
  EXPECT_TRUE(caller_->IsInvoking("Ping"));
  EXPECT_FALSE(caller_->IsInvoking("Pong"));
  Frames(10);
  EXPECT_EQ(probe::Take(), Lines{"Ping"});
  caller_->Invoke("Ping", 0.1f);
  caller_->Invoke("Pong", 0.1f);
  caller_->CancelInvoke();
  EXPECT_FALSE(caller_->IsInvoking({}));
  Frames(10);
  EXPECT_EQ(probe::Take(), Lines{});
}

TEST_F(Invoke, CallCancelledByAnEarlierCallOfTheSameFrameDoesNotRun) {
  // Both calls fall due in frame 1 and Pong was scheduled first, so Ping is cancelled while the
  // pass that would run it is already under way.
  caller_->onPong = [this] { caller_->CancelInvoke("Ping"); };
  caller_->Invoke("Pong", 0.01f);
  caller_->Invoke("Ping", 0.01f);
  Frames(3);
  EXPECT_EQ(probe::Take(), Lines{"Pong"});
}

// If a call with no delay joined the running pass, one that schedules itself again would keep that
// pass from ending.
TEST_F(Invoke, CallScheduledByACallRunsOnALaterPass) {
  caller_->onPong = [this] { caller_->Invoke("Ping", 0); };
  caller_->Invoke("Pong", 0);
  engine_->Frame(probe::kFrame);
  EXPECT_EQ(probe::Take(), Lines{"Pong"});
  engine_->Frame(probe::kFrame);
  EXPECT_EQ(probe::Take(), Lines{"Ping"});
}

}  // namespace
