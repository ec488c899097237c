// A mass knock-out: 40 ground stickmen of a running player army are knocked out in one frame, so
// that 40 ragdolls switch on, are thrown by their heads and fall onto the track (the run checks
// that they lie on it), come to rest, and two seconds later are put away below it. One benchmark iteration is one whole
// run of the level, frame by frame; the figures come from the frame times of that run.
//
// Counters (milliseconds per frame, averaged over the iterations):
//   median_ms          the median frame of the run
//   knockout_ms        the frame of the knock-out (events, ragdolls switched on, the throws)
//   worst_ms           the worst frame of the run, and worst_over_median
//   worst_over_median_cpu  the same ratio in this thread's CPU time (steadier on a shared machine)
//   before_ms          frames before the knock-out (50 stickmen alive)
//   falling_ms         frames while the 40 ragdolls fall (the 2 s after the knock-out)
//   after_ms           frames once the bodies are put away (the same 10 alive, no ragdoll)
//   falling_over_after the cost of 40 falling ragdolls: the same army with and without them
//   falling_over_before the same against the frames before, with the 40 still alive
//   life_worst_over_median  the worst frame of the ragdolls' life (the knock-out frame and the
//                      two seconds after it) over that life's median: whether switching them on
//                      makes a spike of its own beyond what their simulation costs
//   falling_share_physics_step  the part of the falling frames spent in the physics step
//                      (Bullet's own step and the spring points), from a run of its own
//
// BareBulletFall is the physical limit of that fall: the moment every ragdoll has switched on,
// its bodies (shapes, masses, poses, velocities, damping, friction, filters) and joints are copied
// into a bare Bullet world, with none of our engine around it, that has only them and the static
// solids they can touch (the track as one box), and both worlds then play the two seconds of the
// fall side by side, frame by frame.
//   game_ms            a frame of the game (the whole frame: the 10 stickmen still running too)
//   bare_ms            a frame of the bare world (Bullet's own broad phase, contacts and islands;
//                      its bodies only sleep by Bullet's own two-second rule)
//   game_over_bare     the two as a ratio; bodies, joints: what the copy holds
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "engine/core/frame_stages.h"
#include "engine/engine.h"
#include "engine/physics/physics_records.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ragdoll_rig.h"
#include "game/combat/player_stickman_army.h"
#include "game/flow/event_manager.h"
#include "game/register.h"
#include "game/stickman/stickman.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kTower = 10;
constexpr int kGround = 40;
constexpr float kDt = 1.0f / 60;
constexpr int kSettleFrames = 60;
constexpr int kBeforeFrames = 60;
constexpr int kFallingFrames = 120;  // the two seconds until the bodies are put away
constexpr int kAfterFrames = 60;

struct Level {
  std::unique_ptr<engine::Engine> engine;
  game::PlayerStickmanArmy* army = nullptr;
  std::string file;
  ~Level() {
    engine.reset();
    std::filesystem::remove(file);
  }
};

// The shipped player army on the shipped track, its rings sized for the ground stickmen.
std::unique_ptr<Level> MakeLevel() {
  auto level = std::make_unique<Level>();
  engine::EngineOptions o;
  o.contentDir = STICKSTACK_CONTENT_DIR;
  o.echoLog = false;
  level->engine = std::make_unique<engine::Engine>(o);
  game::RegisterAll();
  const json scene = {{"objects",
                       {{{"template", "templates/player_army.json"},
                         {"name", "PlayerStickmanArmy"},
                         {"overrides",
                          {{{"object", ""},
                            {"component", "PlayerStickmanArmy"},
                            {"fields",
                             {{"startTowerAmount", kTower},
                              {"startGroundAmount", kGround},
                              {"groundPositionAmountInCircle", 10},
                              {"groundPositionCircleAmount", 4},
                              {"groundPosInnerRadius", 0.7},
                              {"hitResponseDelay", 10}}}}}}},
                        // The ground from 15 behind the army to well past where it runs in the run.
                        {{"template", "templates/track.json"},
                         {"overrides", {{{"object", ""}, {"component", "Track"}, {"fields", {{"length", 400}}}}}}}}}};
  level->file = (std::filesystem::temp_directory_path() / "stickstack-knockout-bench.json").string();
  std::ofstream(level->file) << scene.dump();
  if (!level->engine->LoadSceneFile(level->file)) return nullptr;
  game::EventManager::OnSceneStartEvent();
  level->army = level->engine->ActiveScene()->FindFirst<game::PlayerStickmanArmy>();
  if (level->army) level->army->StartMoving();
  for (int i = 0; i < kSettleFrames; ++i) level->engine->Frame(kDt);
  return level;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// This thread's CPU time in milliseconds: on a shared machine a frame's wall time also counts
// the time another process held the core, which makes lone spikes of its own.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

std::vector<double>* g_cpuFrames = nullptr;

double TimedFrame(engine::Engine& e) {
  const auto t0 = Clock::now();
  const double c0 = CpuMs();
  e.Frame(kDt);
  if (g_cpuFrames) g_cpuFrames->push_back(CpuMs() - c0);
  return Ms(Clock::now() - t0);
}

double Mean(const std::vector<double>& v, size_t from, size_t to) {
  return std::accumulate(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to), 0.0) /
         static_cast<double>(to - from);
}

// Knocks out every ground stickman during a frame, as a sweeping obstacle would.
struct BenchKnockOut : engine::Component {
  STICKSTACK_COMPONENT(BenchKnockOut)
  game::StickmanArmy* army = nullptr;
  bool armed = false;
  int knockedOut = 0;
  std::vector<engine::SceneObject*> heads;
  void Update() override {
    if (!armed) return;
    armed = false;
    for (size_t i = 0; i < army->stickmanOnGround.size(); ++i)
      if (engine::SceneObject* o = army->stickmanOnGround[i].Get())
        if (auto* s = o->GetComponent<game::Stickman>()) {
          s->Hit();
          ++knockedOut;
          if (engine::SceneObject* h = s->Head()) heads.push_back(h);
        }
  }
};

// The level with the army asked for and the knock-out on it, not yet armed; null once the run
// is skipped with the reason.
std::unique_ptr<Level> MakeKnockOutLevel(benchmark::State& state, BenchKnockOut*& knock) {
  auto level = MakeLevel();
  if (!level || !level->army || level->army->GetGroundListCount() != kGround) {
    state.SkipWithError("the level did not build the army asked for");
    return nullptr;
  }
  knock = level->army->Object().AddComponent<BenchKnockOut>();
  knock->army = level->army;
  return level;
}

void MassKnockOut(benchmark::State& state) {
  double median = 0, knockout = 0, worst = 0, before = 0, falling = 0, after = 0;
  double ratioWorst = 0, ratioWorstCpu = 0, ratioFallingAfter = 0, ratioFallingBefore = 0, ratioLife = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BenchKnockOut* knock = nullptr;
    auto level = MakeKnockOutLevel(state, knock);
    if (!level) return;
    engine::Engine& e = *level->engine;
    state.ResumeTiming();

    std::vector<double> frames, cpuFrames;
    g_cpuFrames = &cpuFrames;
    frames.reserve(kBeforeFrames + 1 + kFallingFrames + kAfterFrames);
    for (int i = 0; i < kBeforeFrames; ++i) frames.push_back(TimedFrame(e));
    knock->armed = true;
    frames.push_back(TimedFrame(e));
    bool onTheTrack = true;
    for (int i = 0; i < kFallingFrames + kAfterFrames; ++i) {
      frames.push_back(TimedFrame(e));
      // Halfway through their fall the bodies must lie on the track, not drop past its end.
      if (i == kFallingFrames * 3 / 4)
        for (engine::SceneObject* h : knock->heads) onTheTrack = onTheTrack && h->Position().y > -1;
    }

    state.PauseTiming();
    if (knock->knockedOut != kGround || static_cast<int>(knock->heads.size()) != kGround) {
      state.SkipWithError("not every ground stickman was knocked out");
      return;
    }
    if (!onTheTrack) {
      state.SkipWithError("the knocked-out bodies fell past the track instead of landing on it");
      return;
    }
    g_cpuFrames = nullptr;
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    const double runMedian = sorted[sorted.size() / 2];
    std::sort(cpuFrames.begin(), cpuFrames.end());
    ratioWorstCpu += cpuFrames.back() / cpuFrames[cpuFrames.size() / 2];
    const size_t k = kBeforeFrames;
    std::vector<double> life(frames.begin() + static_cast<long>(k),
                             frames.begin() + static_cast<long>(k + 1 + kFallingFrames));
    std::sort(life.begin(), life.end());
    ratioLife += life.back() / life[life.size() / 2];
    const double runFalling = Mean(frames, k + 1, k + 1 + kFallingFrames);
    const double runAfter = Mean(frames, k + 1 + kFallingFrames + 5, frames.size());  // once put away
    const double runBefore = Mean(frames, 0, k);
    median += runMedian;
    knockout += frames[k];
    worst += sorted.back();
    before += runBefore;
    falling += runFalling;
    after += runAfter;
    ratioWorst += sorted.back() / runMedian;
    ratioFallingAfter += runFalling / runAfter;
    ratioFallingBefore += runFalling / runBefore;
    ++runs;
    level.reset();
    state.ResumeTiming();
  }
  const double n = std::max(runs, 1);
  state.counters["median_ms"] = median / n;
  state.counters["knockout_ms"] = knockout / n;
  state.counters["worst_ms"] = worst / n;
  state.counters["worst_over_median"] = ratioWorst / n;
  state.counters["worst_over_median_cpu"] = ratioWorstCpu / n;
  state.counters["before_ms"] = before / n;
  state.counters["falling_ms"] = falling / n;
  state.counters["after_ms"] = after / n;
  state.counters["falling_over_after"] = ratioFallingAfter / n;
  state.counters["falling_over_before"] = ratioFallingBefore / n;
  state.counters["life_worst_over_median"] = ratioLife / n;
  // The stage clock reads the time at every stage's edge: the share comes from a run of its own.
  BenchKnockOut* knock = nullptr;
  if (auto level = MakeKnockOutLevel(state, knock)) {
    engine::Engine& e = *level->engine;
    for (int i = 0; i < kBeforeFrames; ++i) e.Frame(kDt);
    knock->armed = true;
    e.Frame(kDt);
    engine::FrameStageTimes stages;
    engine::AttachFrameStageTimes(&stages);
    for (int i = 0; i < kFallingFrames; ++i) e.Frame(kDt);
    engine::AttachFrameStageTimes(nullptr);
    state.counters["falling_share_physics_step"] = stages.Share(engine::FrameStage::PhysicsStep);
  }
}

BENCHMARK(MassKnockOut)->Iterations(5)->Unit(benchmark::kMillisecond);

// A limb of a knocked-out stickman while its ragdoll is on.
bool IsFallingPart(const btCollisionObject* o) {
  return o->getUserIndex() == engine::physics_detail::kKindRagdollPart && !o->isStaticOrKinematicObject();
}

// The ragdolls of a running game and the track under them, copied into a world of plain Bullet.
struct BareFall {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the track's box; the limbs share the game's
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btTypedConstraint>> joints;

  // Copies every dynamic ragdoll part, every static solid the parts can touch (one box for a
  // track built of segments) of `from`, and every joint between two parts copied.
  explicit BareFall(btDiscreteDynamicsWorld& from) {
    world.setGravity(from.getGravity());
    world.getSolverInfo() = from.getSolverInfo();
    // Statics the limbs cannot touch would only fill the copy.
    int partGroups = 0, partMasks = 0;
    for (int i = 0; i < from.getNumCollisionObjects(); ++i) {
      const btCollisionObject* o = from.getCollisionObjectArray()[i];
      if (!IsFallingPart(o)) continue;
      partGroups |= o->getBroadphaseHandle()->m_collisionFilterGroup;
      partMasks |= o->getBroadphaseHandle()->m_collisionFilterMask;
    }
    std::unordered_map<const btCollisionObject*, btRigidBody*> copies;
    for (int i = 0; i < from.getNumCollisionObjects(); ++i) {
      btCollisionObject* o = from.getCollisionObjectArray()[i];
      btRigidBody* body = btRigidBody::upcast(o);
      const bool part = IsFallingPart(o) && body;
      const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
      const bool meetsParts =
          (proxy->m_collisionFilterGroup & partMasks) != 0 && (partGroups & proxy->m_collisionFilterMask) != 0;
      if (!body || !o->hasContactResponse()) continue;
      if (!part && !(o->isStaticObject() && meetsParts)) continue;
      btCollisionShape* shape = o->getCollisionShape();
      btTransform pose = o->getWorldTransform();
      if (shape->isCompound()) {
        btVector3 lo, hi;
        shape->getAabb(btTransform::getIdentity(), lo, hi);
        shapes.push_back(std::make_unique<btBoxShape>((hi - lo) * 0.5f));
        shape = shapes.back().get();
        pose = pose * btTransform(btQuaternion::getIdentity(), (hi + lo) * 0.5f);
      }
      const float mass = part ? 1.0f / body->getInvMass() : 0.0f;
      btVector3 inertia(0, 0, 0);
      if (part) shape->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
      info.m_startWorldTransform = pose;
      info.m_linearDamping = body->getLinearDamping();
      info.m_angularDamping = body->getAngularDamping();
      info.m_friction = body->getFriction();
      info.m_restitution = body->getRestitution();
      info.m_rollingFriction = body->getRollingFriction();
      info.m_linearSleepingThreshold = body->getLinearSleepingThreshold();
      info.m_angularSleepingThreshold = body->getAngularSleepingThreshold();
      auto copy = std::make_unique<btRigidBody>(info);
      copy->setLinearVelocity(body->getLinearVelocity());
      copy->setAngularVelocity(body->getAngularVelocity());
      world.addRigidBody(copy.get(), proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
      copies[o] = copy.get();
      bodies.push_back(std::move(copy));
      if (part) ++parts;
    }
    for (int i = 0; i < from.getNumConstraints(); ++i) {
      btTypedConstraint* c = from.getConstraint(i);
      auto a = copies.find(&c->getRigidBodyA()), b = copies.find(&c->getRigidBodyB());
      if (a == copies.end() || b == copies.end()) continue;
      if (c->getConstraintType() == HINGE_CONSTRAINT_TYPE) {
        auto* h = static_cast<btHingeConstraint*>(c);
        auto copy = std::make_unique<btHingeConstraint>(*a->second, *b->second, h->getAFrame(), h->getBFrame());
        copy->setLimit(h->getLowerLimit(), h->getUpperLimit(), h->getLimitSoftness(), h->getLimitBiasFactor(),
                       h->getLimitRelaxationFactor());
        joints.push_back(std::move(copy));
      } else if (c->getConstraintType() == CONETWIST_CONSTRAINT_TYPE) {
        auto* k = static_cast<btConeTwistConstraint*>(c);
        auto copy = std::make_unique<btConeTwistConstraint>(*a->second, *b->second, k->getAFrame(), k->getBFrame());
        copy->setLimit(k->getSwingSpan1(), k->getSwingSpan2(), k->getTwistSpan(), k->getLimitSoftness(),
                       k->getBiasFactor(), k->getRelaxationFactor());
        copy->setDamping(k->getDamping());
        joints.push_back(std::move(copy));
      } else {
        continue;
      }
      world.addConstraint(joints.back().get(), true);
    }
  }
  int parts = 0;
};

int DynamicRagdollParts(btDiscreteDynamicsWorld& w) {
  int n = 0;
  for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
    if (IsFallingPart(w.getCollisionObjectArray()[i])) ++n;
  }
  return n;
}

void BareBulletFall(benchmark::State& state) {
  double game = 0, bare = 0, bodies = 0, joints = 0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BenchKnockOut* knock = nullptr;
    auto level = MakeKnockOutLevel(state, knock);
    if (!level) return;
    engine::Engine& e = *level->engine;
    knock->armed = true;
    engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(e.ActiveScene());
    if (!physics) {
      state.SkipWithError("the level has no physics world");
      return;
    }
    btDiscreteDynamicsWorld& dynamics = physics->Dynamics();
    const int wanted = kGround * engine::RagdollRig::kPartCount;
    int frames = 0;
    for (; DynamicRagdollParts(dynamics) < wanted && frames < kFallingFrames; ++frames) e.Frame(kDt);
    BareFall copy(dynamics);
    // A ragdoll's parts hang in a tree: one joint fewer than parts.
    if (copy.parts != wanted ||
        copy.joints.size() != static_cast<size_t>(kGround * (engine::RagdollRig::kPartCount - 1))) {
      state.SkipWithError("the knocked-out ragdolls did not all switch on, or did not copy");
      return;
    }
    state.ResumeTiming();

    Clock::duration gameTime{}, bareTime{};
    for (int i = frames; i < kFallingFrames; ++i) {
      const auto t0 = Clock::now();
      e.Frame(kDt);
      const auto t1 = Clock::now();
      copy.world.stepSimulation(kDt, 1, physics->FixedStep());
      gameTime += t1 - t0;
      bareTime += Clock::now() - t1;
    }

    state.PauseTiming();
    const double played = kFallingFrames - frames;
    game += Ms(gameTime) / played;
    bare += Ms(bareTime) / played;
    bodies += static_cast<double>(copy.bodies.size());
    joints += static_cast<double>(copy.joints.size());
    ++runs;
    level.reset();
    state.ResumeTiming();
  }
  const double n = std::max(runs, 1);
  state.counters["game_ms"] = game / n;
  state.counters["bare_ms"] = bare / n;
  state.counters["game_over_bare"] = game / std::max(bare, 1e-9);
  state.counters["bodies"] = bodies / n;
  state.counters["joints"] = joints / n;
}

BENCHMARK(BareBulletFall)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
