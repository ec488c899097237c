#include "engine/routine/routine.h"

#include <algorithm>

#include "engine/core/time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() { Clear(); }

// Counts a pass under way and tidies up when the outermost one ends, also when a routine throws:
// records must not pile up behind an exception that a caller caught.
class RoutineScheduler::PassScope {
 public:
  explicit PassScope(RoutineScheduler& s) : s_(s) { ++s_.depth_; }
  ~PassScope() {
    --s_.depth_;
    s_.Compact();
  }

 private:
  RoutineScheduler& s_;
};

RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
  if (!routine) return 0;
  auto rec = std::make_unique<Record>();
  rec->id = nextId_++;
  rec->owner = owner;
  rec->ownerRef = owner;
  rec->stack.push_back(routine.Release());
  Record& r = *rec;
  const RoutineId id = r.id;
  records_.push_back(std::move(rec));
  PassScope pass(*this);
  Drive(r);
  return id;
}

void RoutineScheduler::Destroy(Record& r) {
  // Innermost first, so that a nested routine's locals go before its caller's.
  while (!r.stack.empty()) {
    r.stack.back().destroy();
    r.stack.pop_back();
  }
  r.finished = true;
}

void RoutineScheduler::Stop(RoutineId id) {
  for (auto& r : records_)
    if (r->id == id && !r->finished) {
      r->stopped = true;
      if (!r->running) Destroy(*r);
    }
  Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (auto& r : records_)
    if (r->owner == owner && !r->finished) {
      r->stopped = true;
      if (!r->running) Destroy(*r);
    }
  Compact();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  for (auto& r : records_)
    if (r->id == id) return !r->finished;
  return false;
}

size_t RoutineScheduler::Count() const {
  return std::count_if(records_.begin(), records_.end(), [](auto& r) { return !r->finished; });
}

void RoutineScheduler::Drive(Record& r) {
  for (;;) {
    if (r.stopped) {
      Destroy(r);
      return;
    }
    Routine::Handle h = r.stack.back();
    h.promise().wait = WaitKind::None;
    r.running = true;
    h.resume();
    r.running = false;
    if (r.stopped) {
      Destroy(r);
      return;
    }
    if (h.done()) {
      std::exception_ptr error = h.promise().error;
      h.destroy();
      r.stack.pop_back();
      if (error) {
        Destroy(r);
        std::rethrow_exception(error);
      }
      if (r.stack.empty()) {
        r.finished = true;
        return;
      }
      continue;  // the caller goes on in the same frame
    }
    auto& p = h.promise();
    if (p.wait == WaitKind::Child) {
      Routine::Handle child = p.child;
      p.child = {};
      r.stack.push_back(child);
      continue;  // a nested routine runs at once up to its first wait
    }
    r.suspendFrame = time_.frameCount;
    r.suspendPass = pass_;
    if (p.wait == WaitKind::Seconds) r.resumeAt = time_.time + p.seconds;
    return;
  }
}

bool RoutineScheduler::Ready(const Record& r, bool endOfFrame) const {
  if (r.finished || r.running || r.stack.empty()) return false;
  auto& p = r.stack.back().promise();
  if (endOfFrame) return p.wait == WaitKind::EndOfFrame && r.suspendPass < pass_;
  if (r.suspendFrame >= time_.frameCount) return false;  // waits started this frame end next frame
  switch (p.wait) {
    case WaitKind::NextFrame:
    case WaitKind::None:
      return true;
    case WaitKind::Seconds:
      // With the tolerance 1.5 s at 1/60 s frames resumes on frame 90, not 91.
      return time_.time + kTimeEpsilon >= r.resumeAt;
    case WaitKind::Until:
      return !p.condition || p.condition();
    default:
      return false;
  }
}

void RoutineScheduler::ResumeFrame() {
  ++pass_;
  PassScope scope(*this);
  const size_t n = records_.size();  // routines started during the pass wait for the next one
  for (size_t i = 0; i < n; ++i) {
    Record& r = *records_[i];
    if (Ready(r, false)) Drive(r);
  }
}

void RoutineScheduler::ResumeEndOfFrame() {
  ++pass_;
  PassScope scope(*this);
  const size_t n = records_.size();
  for (size_t i = 0; i < n; ++i) {
    Record& r = *records_[i];
    if (Ready(r, true)) Drive(r);
  }
}

void RoutineScheduler::Clear() {
  for (auto& r : records_) Destroy(*r);
  records_.clear();
}

void RoutineScheduler::Compact() {
  if (depth_ > 0) return;
  std::erase_if(records_, [](auto& r) { return r->finished; });
}

}  // namespace engine
