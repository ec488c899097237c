#pragma once
// Routines: C++20 coroutines that the frame loop resumes after a wait.
//
//   engine::Routine Blink(engine::Ref<SceneObject> target) {
//     co_await engine::WaitSeconds{0.5f};
//     if (!target) co_return;            // re-check what you hold after every wait
//     co_await engine::WaitUntil{[] { return ready; }};
//     co_await OtherRoutine();           // nested: resumes when the inner routine ends
//     co_await engine::EndOfFrame{};
//   }
//   component.StartRoutine(Blink(obj));
//
// Take routine arguments by value: the frame outlives the caller's stack.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {

struct Time;

struct NextFrame {};
struct EndOfFrame {};
struct WaitSeconds {
  float seconds;
};
struct WaitUntil {
  std::function<bool()> condition;
};

enum class WaitKind { None, NextFrame, Seconds, Until, EndOfFrame, Child };

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    WaitKind wait = WaitKind::None;
    float seconds = 0;
    std::function<bool()> condition;
    Handle child;  // a nested routine waiting to be started
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(NextFrame) {
      wait = WaitKind::NextFrame;
      return {};
    }
    std::suspend_always await_transform(EndOfFrame) {
      wait = WaitKind::EndOfFrame;
      return {};
    }
    std::suspend_always await_transform(WaitSeconds w) {
      wait = WaitKind::Seconds;
      seconds = w.seconds;
      return {};
    }
    std::suspend_always await_transform(WaitUntil w) {
      wait = WaitKind::Until;
      condition = std::move(w.condition);
      return {};
    }
    std::suspend_always await_transform(Routine&& nested) {
      wait = WaitKind::Child;
      child = nested.Release();
      return {};
    }
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.Release()) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = o.Release();
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

// Runs the routines of one scene, in the order they were started.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();

  RoutineId Start(Component* owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineId id) const;
  size_t Count() const;

  void ResumeFrame();       // after the per-frame hooks: next-frame, seconds and condition waits
  void ResumeEndOfFrame();  // after drawing: end-of-frame waits
  void Clear();

 private:
  struct Record {
    RoutineId id;
    const Component* owner;
    Ref<Component> ownerRef;
    std::vector<Routine::Handle> stack;  // outermost first
    double resumeAt = 0;
    long suspendFrame = 0;
    unsigned suspendPass = 0;
    bool running = false;
    bool stopped = false;
    bool finished = false;
  };
  void Drive(Record& r);
  void Destroy(Record& r);
  bool Ready(const Record& r, bool endOfFrame) const;
  void Compact();
  class PassScope;

  const Time& time_;
  std::vector<std::unique_ptr<Record>> records_;
  RoutineId nextId_ = 1;
  unsigned pass_ = 0;
  int depth_ = 0;  // passes under way; compaction waits until none is
};

}  // namespace engine
