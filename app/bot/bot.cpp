#include "bot/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/level/end_level_manager.h"

namespace bot {

namespace {
// How close to its lane the army counts as there, and the fastest it is steered sideways.
constexpr float kLaneTolerance = 0.04f;
}  // namespace

Bot::Bot(Aim aim, int levels)
    : aim_(aim), levels_(levels), planner_(aim), trace_(std::getenv("STICKSTACK_BOT_TRACE") != nullptr) {}

void Bot::NewScene(const Sight& s, engine::Engine& e) {
  // The level before it ends with this load: its coins are saved by now.
  if (!records_.empty() && !records_.back().closed) Close(e);
  sceneSerial_ = s.sceneSerial;
  watch_.Reset();
  finger_.Reset();
  frame_ = 0;
  startFrame_ = endFrame_ = screenFrame_ = -1;
  waitFrames_ = 0;
  lastTapFrame_ = -1;
  started_ = pressedEnd_ = false;
  if (done_ || !s.army.present) return;
  LevelRecord r;
  r.level = s.scene;
  records_.push_back(r);
  coinsBefore_ = e.prefs.GetInt(game::kCoinsKey, 0);
}

void Bot::Close(engine::Engine& e) {
  LevelRecord& r = records_.back();
  r.coins = e.prefs.GetInt(game::kCoinsKey, 0) - coinsBefore_;
  r.closed = true;
  if (onRecord_) onRecord_(r);
  const int played = static_cast<int>(records_.size());
  if (r.outcome != LevelRecord::Outcome::Won || (levels_ > 0 && played >= levels_)) done_ = true;
}

void Bot::Act(runner::Session& session) {
  engine::Engine& e = session.GetEngine();
  const Sight s = Look(e, session.GetOptions().dt);
  if (s.sceneSerial != sceneSerial_) NewScene(s, e);
  if (done_ || records_.empty() || records_.back().closed) return;
  ++frame_;
  watch_.Observe(s.solids);
  LevelRecord& r = records_.back();

  // The level's end: the game stops taking drags; its screen says how it went.
  if (s.control.started && startFrame_ < 0) startFrame_ = frame_;
  if (startFrame_ >= 0 && !s.control.started && endFrame_ < 0) {
    endFrame_ = frame_;
    r.seconds = static_cast<double>(endFrame_ - startFrame_) * s.dt;
  }
  if ((s.nextButton || s.tryAgainButton) && screenFrame_ < 0) {
    screenFrame_ = frame_;
    r.outcome = s.nextButton ? LevelRecord::Outcome::Won : LevelRecord::Outcome::Lost;
    r.crowns = s.army.crowns;
    r.stickmen = s.army.tower + s.army.ground;
    if (endFrame_ < 0 && startFrame_ >= 0) r.seconds = static_cast<double>(frame_ - startFrame_) * s.dt;
  }

  const Plan plan = planner_.Decide(s, watch_);
  if (trace_ && frame_ % kTraceFrames == 0)
    std::fprintf(
        stderr,
        "trace f%ld z%.1f x%.2f y%.1f -> x%.2f  T%d G%d want%d  v%.2f busy%d restr%d wait%d stage%d free%d/%d held%d\n",
        frame_, s.army.position.z, s.army.position.x, s.army.position.y, plan.targetX, s.army.tower, s.army.ground,
        plan.tower, s.army.speed, s.army.busy, s.army.restricted, plan.waitToGo, s.tutorialStage, s.army.freeTowerSlots,
        s.army.freeGroundSlots, finger_.Held());
  if (trace_ && s.army.tower + s.army.ground != lastCount_) {
    std::fprintf(stderr, "bot: count %d -> %d (T%d G%d) at z %.1f x %.2f%s\n", lastCount_, s.army.tower + s.army.ground,
                 s.army.tower, s.army.ground, s.army.position.z, s.army.position.x,
                 s.army.inCombat ? " in a fight" : "");
    lastCount_ = s.army.tower + s.army.ground;
  }
  if (trace_ && frame_ % kTraceFrames == 0)
    for (const auto& en : s.enemies)
      std::fprintf(stderr, "   enemy z%.1f x%.1f T%d G%d alive%d r%.1f\n", en.position.z, en.position.x, en.tower,
                   en.ground, en.alive, en.radius);
  if (PressButtons(s, session, plan)) return;
  if (s.control.started)
    Drag(s, session, plan);
  else if (finger_.Held())
    session.QueuePointer(finger_.Release());
}

bool Bot::PressButtons(const Sight& s, runner::Session& session, const Plan& plan) {
  const double seen = static_cast<double>(frame_) * s.dt;
  if (s.nextButton || s.tryAgainButton) {
    if (pressedEnd_ || static_cast<double>(frame_ - screenFrame_) * s.dt < kEndScreenSeconds) return false;
    if (!Tap(session, s.nextButton ? *s.nextButton : *s.tryAgainButton)) return true;
    pressedEnd_ = true;
    // A lost level saves nothing, and the game's only way on plays it again: the record is
    // complete with the tap.
    if (!s.nextButton) Close(session.GetEngine());
    return true;
  }
  const bool timing = aim_ == Aim::Win;
  // Sending the army on when the obstacle it must time is about to sweep its lane is no good:
  // hold the press a little, as a player who watches would.
  const bool hold = timing && plan.waitToGo && static_cast<double>(waitFrames_) * s.dt < kLongestWaitSeconds;
  if (s.tutorialButton) {
    if (hold) {
      ++waitFrames_;
      return false;
    }
    if (Tap(session, *s.tutorialButton)) waitFrames_ = 0;
    return true;
  }
  if (s.startButton && !started_) {
    // First watch the obstacles go round, to know their cycles.
    if (timing && !watch_.AllCyclesKnown() && seen < kLongestWatchSeconds) return false;
    if (hold) {
      ++waitFrames_;
      return false;
    }
    if (!Tap(session, *s.startButton)) return true;
    started_ = true;
    waitFrames_ = 0;
    return true;
  }
  return false;
}

bool Bot::Tap(runner::Session& session, const engine::Vec2& at) {
  // A finger still down would drag across the button; it lifts first, and taps the frame after.
  if (finger_.Held()) {
    session.QueuePointer(finger_.Release());
    return false;
  }
  // The button takes the tap on the release, a frame after the press: until the screen has
  // answered, it still shows.
  if (lastTapFrame_ >= 0 && frame_ - lastTapFrame_ < kTapFrames) return false;
  // A screen is laid out for the window in its first frames: a button shows where it is only
  // after them, as it does to a player's eye.
  if (static_cast<double>(frame_) * session.GetOptions().dt < kFirstLookSeconds) return false;
  for (const engine::PointerEvent& e : finger_.Tap(at)) session.QueuePointer(e);
  lastTapFrame_ = frame_;
  return true;
}

void Bot::Drag(const Sight& s, runner::Session& session, const Plan& plan) {
  const ArmySight& a = s.army;
  const bool accepting = s.control.started && !a.restricted && a.alive;
  FingerWish wish;
  const float error = plan.targetX - a.position.x;
  if (std::abs(error) > kLaneTolerance) {
    const float most = Planner::kSideSpeed * s.dt;
    wish.steer = std::clamp(error, -most, most);
  }
  // One transfer at a time: the army refuses another while one is under way.
  if (!a.busy && !a.endLevel) {
    if (a.tower < plan.tower && a.ground > 0 && a.freeTowerSlots > 0)
      wish.transfer = FingerWish::Transfer::Up;
    else if (a.tower > plan.tower && a.tower > 1 && a.freeGroundSlots > 0)
      wish.transfer = FingerWish::Transfer::Down;
  }
  if (auto event = finger_.Next(wish, s.control, accepting, s.axisScale, s.dt)) session.QueuePointer(*event);
}

}  // namespace bot
