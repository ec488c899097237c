/*
 * Runs animations from a list of shared tweens. The factory methods wrap access to the target in
 * closures and add the tween to the list, where it waits for Advance, so settings chained onto the
 * returned handle apply from the first step. Advance adds the frame's time, captures the start
 * value once the delay is over, applies the eased value and fires the callbacks. Tweens that end
 * are flagged, then removed after the pass.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/scene/object.h"

namespace engine {

float ApplyEase(Ease ease, float x) {
  x = Clamp01(x);
  switch (ease) {
    case Ease::Linear: return x;
    case Ease::InQuad: return x * x;
    case Ease::InOutQuad: return x < 0.5f ? 2 * x * x : 1 - (-2 * x + 2) * (-2 * x + 2) / 2;
    // Four parabolas joined end to end. For x = 0.5 the second applies: 0.5 - 1.5 / 2.75 is about
    // -0.045, and 7.5625 times its square plus 0.75 gives about 0.766.
    case Ease::OutBounce: {
      const float n1 = 7.5625f, d1 = 2.75f;
      if (x < 1 / d1) return n1 * x * x;
      if (x < 2 / d1) {
        x -= 1.5f / d1;
        return n1 * x * x + 0.75f;
      }
      if (x < 2.5f / d1) {
        x -= 2.25f / d1;
        return n1 * x * x + 0.9375f;
      }
      x -= 2.625f / d1;
      return n1 * x * x + 0.984375f;
    }
    case Ease::OutQuad:
    default: return 1 - (1 - x) * (1 - x);
  }
}

TweenHandle TweenManager::Add(const Tracked* target, float duration) {
  auto t = std::make_shared<Tween>();
  if (target) {
    // Holding the life token lets Advance see that the target is gone without touching the object.
    t->target_ = target->Life();
    t->hasTarget_ = true;
  }
  t->duration_ = duration;
  tweens_.push_back(t);
  return t;
}

namespace {
template <class Get, class Set>
void Drive(Tween& t, std::shared_ptr<Vec3> from, Vec3 to, Get get, Set set,
           std::function<void()>& start, std::function<void(float)>& apply) {
  // Both closures share `from`. It is filled when the tween starts, so a delayed move sets off
  // from where the object is by then.
  start = [from, get] { *from = get(); };
  apply = [from, to, set](float e) { set(*from + (to - *from) * e); };
  (void)t;
}
}  // namespace

TweenHandle TweenManager::Move(SceneObject* target, const Vec3& to, float duration) {
  auto t = Add(target, duration);
  auto from = std::make_shared<Vec3>();
  Drive(*t, from, to, [target] { return target->Position(); }, [target](const Vec3& v) { target->SetPosition(v); },
        t->start_, t->apply_);
  return t;
}

TweenHandle TweenManager::LocalMove(SceneObject* target, const Vec3& to, float duration) {
  auto t = Add(target, duration);
  auto from = std::make_shared<Vec3>();
  Drive(*t, from, to, [target] { return target->LocalPosition(); },
        [target](const Vec3& v) { target->SetLocalPosition(v); }, t->start_, t->apply_);
  return t;
}

TweenHandle TweenManager::Scale(SceneObject* target, const Vec3& to, float duration) {
  auto t = Add(target, duration);
  auto from = std::make_shared<Vec3>();
  Drive(*t, from, to, [target] { return target->LocalScale(); }, [target](const Vec3& v) { target->SetLocalScale(v); },
        t->start_, t->apply_);
  return t;
}

TweenHandle TweenManager::Value(float from, float to, float duration, std::function<void(float)> set,
                                const Tracked* owner) {
  auto t = Add(owner, duration);
  t->apply_ = [from, to, set = std::move(set)](float e) { set(from + (to - from) * e); };
  return t;
}

TweenHandle TweenManager::Int(int from, int to, float duration, std::function<void(int)> set, const Tracked* owner) {
  auto t = Add(owner, duration);
  // Rounds to the nearest: 0 to 5 at e = 0.5 gives 2.5 and sets 3. Truncating would show 5 only at
  // the very end.
  t->apply_ = [from, to, set = std::move(set)](float e) {
    set(static_cast<int>(std::lround(from + (to - from) * static_cast<double>(e))));
  };
  return t;
}

TweenHandle TweenManager::Float(const Tracked* target, std::function<float()> get, std::function<void(float)> set,
                                float to, float duration) {
  auto t = Add(target, duration);
  auto from = std::make_shared<float>(0.0f);
  t->start_ = [from, get = std::move(get)] { *from = get(); };
  t->apply_ = [from, to, set = std::move(set)](float e) { set(*from + (to - *from) * e); };
  return t;
}

TweenHandle TweenManager::DelayedCall(float delay, std::function<void()> fn, bool unscaled) {
  // With no duration, Advance completes it on the first pass that reaches the delay.
  auto t = Add(nullptr, 0);
  t->delay_ = delay;
  t->unscaled_ = unscaled;
  t->onComplete_ = std::move(fn);
  return t;
}

void TweenManager::KillAll() {
  for (auto& t : tweens_) t->killed_ = true;  // handles held elsewhere read as ended
  tweens_.clear();
}

void TweenManager::Advance(float scaledDt, float unscaledDt) {
  // A snapshot: callbacks may add tweens (they start advancing on the next pass) or kill them all.
  const std::vector<TweenHandle> pass = tweens_;
  for (const TweenHandle& t : pass) {
    if (t->killed_ || t->done_) continue;
    // Checked before the closures run, since those of Move, LocalMove and Scale hold the target as
    // a raw pointer.
    if (t->hasTarget_ && !(t->target_ && t->target_->alive)) {
      t->killed_ = true;
      continue;
    }
    t->elapsed_ += t->unscaled_ ? unscaledDt : scaledDt;
    if (t->elapsed_ + kTimeEpsilon < t->delay_) continue;
    if (!t->started_) {
      t->started_ = true;
      if (t->start_) t->start_();
    }
    // Time beyond the delay counts toward the run: delay 0.5, duration 0.4 and 0.6 elapsed give x
    // = 0.25.
    const double run = t->elapsed_ - t->delay_;
    const float x = t->duration_ <= 0 || run + kTimeEpsilon >= t->duration_
                        ? 1.0f
                        : Clamp01(static_cast<float>(run / t->duration_));
    if (t->apply_) t->apply_(ApplyEase(t->ease_, x));
    if (t->onUpdate_) t->onUpdate_();
    // The callbacks above may have killed the tween, so the flag is read again. Setting done_
    // first lets the completion callback see the tween as ended.
    if (x >= 1.0f && !t->killed_) {
      t->done_ = true;
      if (t->onComplete_) t->onComplete_();
    }
  }
  std::erase_if(tweens_, [](const TweenHandle& t) { return t->killed_ || t->done_; });
}

}  // namespace engine
