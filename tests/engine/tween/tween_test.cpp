// Tweens: easings, the kinds of tween, delays, callbacks, real and scaled time, targets that go
// away, and scene loads.
#include <gtest/gtest.h>

#include "engine/probe.h"

namespace {

using engine::Ease;
using engine::TweenHandle;
using engine::Vec3;

constexpr float kEps = 1e-5f;

// --- easings -------------------------------------------------------------------------------------

struct EaseCase {
  // One point on a curve: ApplyEase(ease, x) must give expected. The inputs may lie outside 0..1.
  Ease ease;
  float x;
  float expected;
};

class Easing : public ::testing::TestWithParam<EaseCase> {};

// The rows at -0.5 and 1.5 pin down that ApplyEase clamps its input: without that, out-quad would
// give -1.25 and 0.75 there instead of 0 and 1.
TEST_P(Easing, MatchesTheCurve) {
  EXPECT_NEAR(engine::ApplyEase(GetParam().ease, GetParam().x), GetParam().expected, kEps);
}

// Out-quad is 1 − (1 − x)²; out-bounce is Penner's four parabolas with n = 7.5625, d = 2.75.
INSTANTIATE_TEST_SUITE_P(Tween, Easing,
                         ::testing::Values(EaseCase{Ease::OutQuad, 0, 0}, EaseCase{Ease::OutQuad, 0.25f, 0.4375f},
                                           EaseCase{Ease::OutQuad, 0.5f, 0.75f}, EaseCase{Ease::OutQuad, 1, 1},
                                           EaseCase{Ease::OutQuad, -0.5f, 0}, EaseCase{Ease::OutQuad, 1.5f, 1},
                                           EaseCase{Ease::OutBounce, 0, 0}, EaseCase{Ease::OutBounce, 0.2f, 0.3025f},
                                           EaseCase{Ease::OutBounce, 1 / 2.75f, 1},
                                           EaseCase{Ease::OutBounce, 0.5f, 0.765625f},
                                           EaseCase{Ease::OutBounce, 0.8f, 0.94f},
                                           EaseCase{Ease::OutBounce, 0.95f, 0.98453125f},
                                           EaseCase{Ease::OutBounce, 1, 1}));

TEST(TweenEasing, OutBounceNeverLeavesTheUnitRangeAndTouchesOneAtEachBounce) {
  // The x values are the joints between the four parabolas. The steepest one arrives with a slope
  // of about 5.5, so a step of 1e-6 to the left changes the result by roughly 5.5e-6, well inside
  // the 1e-4 allowed; a real jump would not fit.
  for (float x : {1 / 2.75f, 2 / 2.75f, 2.5f / 2.75f}) {
    // Each parabola ends at the next one's start: no jumps.
    EXPECT_NEAR(engine::ApplyEase(Ease::OutBounce, x - 1e-6f), engine::ApplyEase(Ease::OutBounce, x), 1e-4f) << x;
    EXPECT_NEAR(engine::ApplyEase(Ease::OutBounce, x), 1.0f, 1e-5f) << x;
  }
  // Both ends are sampled, 0 and 1 included. Only the upper bound has slack, for float rounding
  // where a parabola meets 1.
  for (int i = 0; i <= 1000; ++i) {
    float y = engine::ApplyEase(Ease::OutBounce, i / 1000.0f);
    EXPECT_GE(y, 0.0f);
    EXPECT_LE(y, 1.0f + 1e-6f);
  }
}

// --- the kinds of tween ------------------------------------------------------------------------------

class Tweens : public ::testing::Test {
 protected:
  // No frame is run here, so FrameCount() still stands at 0 when a test begins and the frame
  // numbers expected below count from the start of its tween. The parent's offset and scale make
  // world and local values differ: without the two local resets at the end, the object would sit
  // at local x (0 - 10) / 2 = -5 with scale 0.5.
  void SetUp() override {
    probe::Reset();
    engine_ = probe::MakeEngine(probe::ScenesDir());
    engine_->NewEmptyScene();
    parent_ = S().CreateObject("Parent");
    parent_->SetPosition({10, 0, 0});
    parent_->SetLocalScale({2, 2, 2});
    object_ = S().CreateObject("Object", parent_);  // keeps its world pose: undo that
    object_->SetLocalPosition({0, 0, 0});
    object_->SetLocalScale({1, 1, 1});
  }
  // The engine goes first, so whatever the probe components do while it is torn down happens
  // before the probe state is reset for the next test.
  void TearDown() override {
    engine_.reset();
    probe::Reset();
  }
  // Looks the scene up on every call, so after a load it gives the new scene and not the one made
  // in SetUp.
  engine::Scene& S() { return *engine_->ActiveScene(); }
  engine::TweenManager& T() { return engine_->tweens; }
  // With the default step 60 frames make one second, which is what the expected frame numbers rely
  // on.
  void Frames(int n, float dt = probe::kFrame) {
    for (int i = 0; i < n; ++i) engine_->Frame(dt);
  }

  std::unique_ptr<engine::Engine> engine_;
  // Borrowed from the scene made in SetUp. A test that destroys these objects or replaces the
  // scene must not use the pointers afterwards.
  engine::SceneObject* parent_ = nullptr;
  engine::SceneObject* object_ = nullptr;
  float value_ = -1;
};

// One kind of tween, lasting one second. The from and to fields are in the units that read
// returns, which need not be those given to start: a Move to world x 14 reads as local x (14 - 10)
// / 2 = 2.
struct KindCase {
  const char* name;
  std::function<TweenHandle(engine::TweenManager&, engine::SceneObject& object, float& value)> start;
  std::function<float(engine::SceneObject& object, float value)> read;
  float from, to;
};

class TweenKind : public Tweens, public ::testing::WithParamInterface<KindCase> {};

// Since start never sets an ease, the readings show the default one. For Move from 10 to 14 they
// are 10 + 4 × 0.4375 = 11.75 after 15 frames and 13 after 30. The handle is used again after the
// manager has let go of the tween, so it must stay valid and report inactive.
TEST_P(TweenKind, FollowsOutQuadByDefaultAndCompletesOnTime) {
  const KindCase& c = GetParam();
  int updates = 0, completions = 0;
  long completedOn = -1;
  TweenHandle t = c.start(T(), *object_, value_);
  t->OnUpdate([&] { ++updates; }).OnComplete([&] {
    ++completions;
    completedOn = engine_->FrameCount();
  });
  Frames(15);  // a quarter: out-quad 0.4375
  EXPECT_NEAR(c.read(*object_, value_), c.from + (c.to - c.from) * 0.4375f, 1e-3f);
  Frames(15);  // half way: 0.75
  EXPECT_NEAR(c.read(*object_, value_), c.from + (c.to - c.from) * 0.75f, 1e-3f);
  // Stops on frame 59, one short of the end, so that finishing a frame early is caught as well as
  // finishing late.
  Frames(29);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(t->IsActive());
  Frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(completedOn, 60);
  // The completing frame counts as an update too, so 60 frames give 60 calls and not 59.
  EXPECT_EQ(updates, 60);
  EXPECT_FLOAT_EQ(c.read(*object_, value_), c.to);
  EXPECT_FALSE(t->IsActive());
  Frames(10);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(updates, 60);
  EXPECT_EQ(T().Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Tween, TweenKind,
                         ::testing::Values(
                             // The object sits at world (10, 0, 0) under a parent of scale 2.
                             KindCase{"Move",
                                      [](auto& tw, engine::SceneObject& o, float&) {
                                        return tw.Move(&o, {14, 0, 0}, 1);
                                      },
                                      [](engine::SceneObject& o, float) { return o.Position().x; }, 10, 14},
                             KindCase{"MoveLocalReadsWorld",
                                      [](auto& tw, engine::SceneObject& o, float&) {
                                        return tw.Move(&o, {14, 0, 0}, 1);
                                      },
                                      [](engine::SceneObject& o, float) { return o.LocalPosition().x; }, 0, 2},
                             KindCase{"LocalMove",
                                      [](auto& tw, engine::SceneObject& o, float&) {
                                        return tw.LocalMove(&o, {0, 4, 0}, 1);
                                      },
                                      [](engine::SceneObject& o, float) { return o.LocalPosition().y; }, 0, 4},
                             KindCase{"LocalMoveWorld",
                                      [](auto& tw, engine::SceneObject& o, float&) {
                                        // Local y 4 under a parent of scale 2 is world y 8.
                                        return tw.LocalMove(&o, {0, 4, 0}, 1);
                                      },
                                      [](engine::SceneObject& o, float) { return o.Position().y; }, 0, 8},
                             KindCase{"Scale",
                                      [](auto& tw, engine::SceneObject& o, float&) {
                                        return tw.Scale(&o, {1, 3, 1}, 1);
                                      },
                                      [](engine::SceneObject& o, float) { return o.LocalScale().y; }, 1, 3},
                             KindCase{"Value",
                                      [](auto& tw, engine::SceneObject&, float& v) {
                                        return tw.Value(2, 10, 1, [&v](float x) { v = x; });
                                      },
                                      [](engine::SceneObject&, float v) { return v; }, 2, 10},
                             KindCase{"Float",
                                      [](auto& tw, engine::SceneObject& o, float& v) {
                                        // Float takes its starting value from the getter, so v
                                        // must be set before the tween can read it. The lambdas
                                        // may hold v by reference because it is the fixture's
                                        // value_, which outlives this call.
                                        v = 1;
                                        return tw.Float(
                                            &o, [&v] { return v; }, [&v](float x) { v = x; }, 0, 1);
                                      },
                                      [](engine::SceneObject&, float v) { return v; }, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The setter is called every frame, even when the rounded number has not changed. Frame 47, for
// example, gives 10 × (1 - (13 / 60)²) = 9.53, already 10, and the remaining 13 frames repeat it,
// so the count of 60 would fail if repeats were skipped.
TEST_F(Tweens, IntTweenRoundsToTheNearestInteger) {
  std::vector<int> seen;
  T().Int(0, 10, 1, [&](int v) { seen.push_back(v); });
  Frames(60);
  ASSERT_EQ(seen.size(), 60u);
  for (size_t i = 0; i < seen.size(); ++i) {
    const float x = (i + 1) / 60.0f;
    EXPECT_EQ(seen[i], static_cast<int>(std::lround(10 * engine::ApplyEase(Ease::OutQuad, x)))) << "frame " << i + 1;
  }
  EXPECT_EQ(seen.back(), 10);
  EXPECT_EQ(seen[29], 8) << "half way, 7.5 rounds up";
}

// The ease is set after the tween is started but before its first frame, so the whole run follows
// the new curve. Out-quad would read 0.75 here.
TEST_F(Tweens, EaseCanBeChanged) {
  T().Value(0, 1, 1, [this](float v) { value_ = v; })->SetEase(Ease::OutBounce);
  Frames(30);
  EXPECT_NEAR(value_, 0.765625f, 1e-3f);
}

// The delay of 0.5 s ends on frame 30 and the move runs from there to frame 90. Frame 30 itself is
// an update at progress 0, which makes frames 30 to 90 inclusive 61 updates.
TEST_F(Tweens, DelayHoldsTheStartAndTheStartValueIsTakenWhenItEnds) {
  int updates = 0;
  long completedOn = -1;
  T().Move(object_, {20, 0, 0}, 1)->SetDelay(0.5f).OnUpdate([&] { ++updates; }).OnComplete([&] {
    completedOn = engine_->FrameCount();
  });
  Frames(10);
  // Tells the two possible start values apart: from 16, frame 60 reads 16 + 4 × 0.75 = 19, while a
  // start taken when Move was called would give 10 + 10 × 0.75 = 17.5.
  object_->SetPosition({16, 0, 0});  // moved during the delay
  Frames(19);
  EXPECT_EQ(updates, 0);
  EXPECT_FLOAT_EQ(object_->Position().x, 16);
  Frames(31);  // frame 60: half of the move
  EXPECT_NEAR(object_->Position().x, 16 + 4 * 0.75f, 1e-3f) << "from where the object was when the delay ended";
  Frames(30);
  EXPECT_EQ(completedOn, 90);
  EXPECT_EQ(updates, 61) << "the frame the delay ends already moves it";
}

// A one second wait under a given time scale, and the frame it must end on. At scale 0.5 a scaled
// second takes 120 frames, while an unscaled one still takes 60, even at scale 0.
struct ClockCase {
  const char* name;
  bool unscaled;
  float timeScale;
  long frame;  // -1: not within 300 frames
};

class TweenClock : public Tweens, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(TweenClock, DelayedCallRunsInScaledOrRealTime) {
  const ClockCase& c = GetParam();
  engine_->time.timeScale = c.timeScale;
  long calledOn = -1;
  T().DelayedCall(
      1, [&] { calledOn = engine_->FrameCount(); }, c.unscaled);
  // Far more than the 120 frames of the slowest case that ends, so a callback still not called by
  // then means the clock stands still.
  Frames(300);
  EXPECT_EQ(calledOn, c.frame);
}

TEST_P(TweenClock, TweenRunsInScaledOrRealTime) {
  const ClockCase& c = GetParam();
  engine_->time.timeScale = c.timeScale;
  long doneOn = -1;
  T().Value(0, 1, 1, [this](float v) { value_ = v; })->SetUnscaled(c.unscaled).OnComplete([&] {
    doneOn = engine_->FrameCount();
  });
  Frames(300);
  EXPECT_EQ(doneOn, c.frame);
}

INSTANTIATE_TEST_SUITE_P(Tween, TweenClock,
                         ::testing::Values(ClockCase{"Scaled", false, 1, 60}, ClockCase{"ScaledHalf", false, 0.5f, 120},
                                           ClockCase{"ScaledPaused", false, 0, -1},
                                           ClockCase{"RealHalf", true, 0.5f, 60}, ClockCase{"RealPaused", true, 0, 60}),
                         [](const auto& info) { return std::string(info.param.name); });

// As a float, 0.02 is slightly too small, so 500 exact steps add up to just under 10 s. A strict
// comparison with the duration would then finish on frame 501; this pins the end to frame 500 over
// a long run of additions.
TEST_F(Tweens, LongTweenAtFiftyHertzCompletesOnItsFrame) {
  long doneOn = -1;
  T().DelayedCall(10, [&] { doneOn = engine_->FrameCount(); });
  Frames(600, 0.02f);
  EXPECT_EQ(doneOn, 500);
}

// A way to start a one second tween and a way to take away what it depends on. After kill the
// object and parent may be gone, so the test looks only at its own counters, the handle and the
// manager.
struct GoneCase {
  const char* name;
  std::function<TweenHandle(engine::TweenManager&, engine::SceneObject& o, float& v)> start;
  std::function<void(engine::Engine&, engine::SceneObject& parent, engine::SceneObject& o)> kill;
};

class TargetGone : public Tweens, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(TargetGone, EndsQuietlyWithoutCompletion) {
  object_->AddComponent<probe::ProbeA>();  // the owner of the value tween
  int updates = 0, completions = 0;
  TweenHandle t = GetParam().start(T(), *object_, value_);
  t->OnUpdate([&] { ++updates; }).OnComplete([&] { ++completions; });
  // A third of the way through, so the tween is surely running when its target goes, and the 60
  // frames that follow would carry it past its end if it lived on.
  Frames(20);
  GetParam().kill(*engine_, *parent_, *object_);
  const int before = updates;
  Frames(60);
  EXPECT_EQ(completions, 0);
  EXPECT_LE(updates, before + 1) << "at most the frame of the Destroy call";
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(T().Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Tween, TargetGone,
    ::testing::Values(
        GoneCase{"MoveObjectDestroyed",
                 [](auto& tw, engine::SceneObject& o, float&) {
                   return tw.Move(&o, {1, 1, 1}, 1);
                 },
                 [](engine::Engine&, engine::SceneObject&, engine::SceneObject& o) { o.GetScene()->Destroy(&o); }},
        GoneCase{"LocalMoveParentDestroyed",
                 [](auto& tw, engine::SceneObject& o, float&) {
                   // Only the parent is destroyed; the tween on the child has to end because the
                   // child goes with it.
                   return tw.LocalMove(&o, {1, 1, 1}, 1);
                 },
                 [](engine::Engine&, engine::SceneObject& p, engine::SceneObject&) { p.GetScene()->Destroy(&p); }},
        GoneCase{"ScaleSceneReplaced",
                 [](auto& tw, engine::SceneObject& o, float&) {
                   return tw.Scale(&o, {3, 3, 3}, 1);
                 },
                 [](engine::Engine& e, engine::SceneObject&, engine::SceneObject&) { e.NewEmptyScene(); }},
        GoneCase{"ValueOwnerDestroyed",
                 [](auto& tw, engine::SceneObject& o, float& v) {
                   // A value tween has no scene object of its own, so the component passed last is
                   // what ties its life to the scene.
                   return tw.Value(
                       0, 1, 1, [&v](float x) { v = x; }, o.GetComponent<probe::ProbeA>());
                 },
                 [](engine::Engine&, engine::SceneObject&, engine::SceneObject& o) {
                   // Destroys the component alone and leaves its object in place, so the tween has
                   // to watch its owner and not just the object.
                   o.GetScene()->Destroy(o.GetComponent<probe::ProbeA>());
                 }},
        GoneCase{"FloatTargetDestroyed",
                 [](auto& tw, engine::SceneObject& o, float& v) {
                   // The getter and setter touch only the fixture's value_, which stays valid. It
                   // is the object passed as target whose end must stop the tween.
                   return tw.Float(
                       &o, [&v] { return v; }, [&v](float x) { v = x; }, 5, 1);
                 },
                 [](engine::Engine&, engine::SceneObject&, engine::SceneObject& o) { o.GetScene()->Destroy(&o); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs a tween without a target beside one bound to an object of the old scene. Both would be done
// on frame 60, so the 70 frames run here are enough to show that the first finishes on time and
// the second never completes.
TEST_F(Tweens, TweensSurviveASceneLoad) {
  long doneOn = -1;
  int oldSceneCompletions = 0;
  T().Value(0, 1, 1, [this](float v) { value_ = v; })->OnComplete([&] { doneOn = engine_->FrameCount(); });
  T().Move(object_, {0, 5, 0}, 1)->OnComplete([&] { ++oldSceneCompletions; });
  Frames(10);
  engine_->LoadScene("second");
  // Checked before any further frame: the load takes effect within the call.
  ASSERT_EQ(S().Name(), "second");
  Frames(60);
  EXPECT_EQ(doneOn, 60) << "the load does not stop or delay it";
  EXPECT_EQ(oldSceneCompletions, 0);
}

// Kill leaves the value where the last frame put it, 1 - (50 / 60)² = 0.306 after frame 10, and
// does not jump to the end value.
TEST_F(Tweens, KillEndsWithoutCompletion) {
  int completions = 0;
  TweenHandle t = T().Value(0, 1, 1, [this](float v) { value_ = v; });
  t->OnComplete([&] { ++completions; });
  Frames(10);
  const float at = value_;
  t->Kill();
  Frames(60);
  EXPECT_EQ(completions, 0);
  EXPECT_FLOAT_EQ(value_, at);
  EXPECT_FALSE(t->IsActive());
}

// The call comes on frame 6, in the middle of the manager's pass. The new tween of three frames
// must wait for the next pass; if it were advanced in the same one, the list would begin at 6.
TEST_F(Tweens, CompletionMayStartAnotherTweenWhichAdvancesFromTheNextFrame) {
  std::vector<long> secondUpdates;
  T().DelayedCall(0.1f, [&] {
    T().Value(0, 1, 0.05f, [](float) {})->OnUpdate([&] { secondUpdates.push_back(engine_->FrameCount()); });
  });
  Frames(20);
  EXPECT_EQ(secondUpdates, (std::vector<long>{7, 8, 9}));
}

// Both delayed calls are due on frame 6, and the first one empties the manager while it is still
// going through its tweens. The pass has to cope with that and skip the second call although its
// time has come.
TEST_F(Tweens, CompletionMayKillEveryTween) {
  int laterCompletions = 0;
  TweenHandle later;
  T().DelayedCall(0.1f, [&] { T().KillAll(); });
  later = T().DelayedCall(0.1f, [&] { ++laterCompletions; });
  TweenHandle longer = T().Value(0, 1, 5, [](float) {});
  Frames(20);
  EXPECT_EQ(laterCompletions, 0) << "killed by the first call of the same pass";
  EXPECT_FALSE(later->IsActive());
  EXPECT_FALSE(longer->IsActive()) << "a handle of a killed tween says so";
  EXPECT_EQ(T().Count(), 0u);
}

}  // namespace
