#pragma once
// Tweens: values driven from a start to an end over time with an easing. They live outside
// scenes; one whose target has been destroyed ends quietly, without its completion callback.
//
//   engine::Get().tweens.Move(obj, {0, 2, 0}, 0.5f)->SetEase(engine::Ease::OutBounce)
//       .OnComplete([] { ... });
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/ref.h"

namespace engine {

class SceneObject;

enum class Ease {
  OutQuad,  // the default: 1 - (1 - x)^2
  Linear,
  InQuad,
  InOutQuad,
  OutBounce,  // Penner's curve
};
float ApplyEase(Ease ease, float x);

class Tween {
 public:
  Tween& SetEase(Ease e) {
    ease_ = e;
    return *this;
  }
  Tween& SetDelay(float seconds) {
    delay_ = seconds;
    return *this;
  }
  // Runs in real time, unaffected by the time scale.
  Tween& SetUnscaled(bool unscaled = true) {
    unscaled_ = unscaled;
    return *this;
  }
  Tween& OnUpdate(std::function<void()> fn) {
    onUpdate_ = std::move(fn);
    return *this;
  }
  Tween& OnComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
  }
  void Kill() { killed_ = true; }
  bool IsActive() const { return !killed_ && !done_; }
  float Duration() const { return duration_; }

 private:
  friend class TweenManager;
  std::shared_ptr<LifeToken> target_;
  bool hasTarget_ = false;
  float duration_ = 0, delay_ = 0;
  double elapsed_ = 0;  // summed in double and compared with a tolerance (see kTimeEpsilon)
  Ease ease_ = Ease::OutQuad;
  bool unscaled_ = false, started_ = false, killed_ = false, done_ = false;
  std::function<void()> start_;
  std::function<void(float)> apply_;
  std::function<void()> onUpdate_, onComplete_;
};

using TweenHandle = std::shared_ptr<Tween>;

class TweenManager {
 public:
  // World and local position, local scale; the start value is taken when the tween starts.
  TweenHandle Move(SceneObject* target, const Vec3& to, float duration);
  TweenHandle LocalMove(SceneObject* target, const Vec3& to, float duration);
  TweenHandle Scale(SceneObject* target, const Vec3& to, float duration);
  // A float or int from `from` to `to`, handed to `set` every frame. `owner` (optional) ends the
  // tween quietly when it is destroyed.
  TweenHandle Value(float from, float to, float duration, std::function<void(float)> set, const Tracked* owner = nullptr);
  TweenHandle Int(int from, int to, float duration, std::function<void(int)> set, const Tracked* owner = nullptr);
  // An alpha (or any float) read from `get` at the start and driven to `to`.
  TweenHandle Float(const Tracked* target, std::function<float()> get, std::function<void(float)> set, float to,
                    float duration);
  // Calls `fn` after `delay` seconds (real seconds when `unscaled`).
  TweenHandle DelayedCall(float delay, std::function<void()> fn, bool unscaled = false);

  void Advance(float scaledDt, float unscaledDt);
  // Ends every tween without completion (also from a callback of the pass under way).
  void KillAll();
  size_t Count() const { return tweens_.size(); }

 private:
  TweenHandle Add(const Tracked* target, float duration);
  std::vector<TweenHandle> tweens_;
};

}  // namespace engine
