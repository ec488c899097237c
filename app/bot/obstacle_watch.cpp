#include "bot/obstacle_watch.h"

#include <algorithm>

namespace bot {

namespace {
// A cycle is looked for again every few frames, not every frame: it costs a pass over the history.
constexpr int kCycleSearchInterval = 15;
// The first frames after a load may still show the obstacles taking their starting poses.
constexpr size_t kSettleFrames = 5;
}  // namespace

void ObstacleWatch::Reset() {
  watched_.clear();
  frame_ = 0;
}

void ObstacleWatch::Observe(const std::vector<Solid>& solids) {
  ++frame_;
  for (const Solid& s : solids) {
    auto [it, fresh] = watched_.try_emplace(s.key);
    Watched& w = it->second;
    w.kind = s.kind;
    w.lastSeen = frame_;
    const Box bounds = s.obb.Bounds();
    if (fresh) {
      w.envelope = bounds;
    } else {
      if (w.now.Distance(s.obb) > kTolerance) w.moving = true;
      w.envelope = w.envelope.Union(bounds);
    }
    w.now = s.obb;
    w.history.push_back(s.obb);
    if (w.history.size() > static_cast<size_t>(2 * kMaxCycleFrames + kSettleFrames)) w.history.pop_front();
    if (!w.moving) continue;
    if (w.cycle > 0)
      CheckCycle(w);
    else if (!w.stopped && frame_ % kCycleSearchInterval == 0)
      FindCycle(w);
  }
  // A collider switched off or destroyed is gone from the track.
  for (auto it = watched_.begin(); it != watched_.end();) {
    if (it->second.lastSeen != frame_)
      it = watched_.erase(it);
    else
      ++it;
  }
}

void ObstacleWatch::FindCycle(Watched& w) const {
  const auto& h = w.history;
  const size_t n = h.size();
  if (n <= kSettleFrames) return;
  const size_t usable = n - kSettleFrames;
  for (size_t lag = kShortestCycleFrames; 2 * lag <= usable && lag <= static_cast<size_t>(kMaxCycleFrames); ++lag) {
    bool repeats = true;
    for (size_t i = n - 1; i >= kSettleFrames + lag && repeats; --i) repeats = h[i].Distance(h[i - lag]) <= kTolerance;
    if (!repeats) continue;
    // The cycle must show motion: a part resting for two "cycles" proves nothing.
    bool varied = false;
    for (size_t i = n - lag; i < n && !varied; ++i) varied = h[i].Distance(h[n - lag]) > 10 * kTolerance;
    if (varied) {
      w.cycle = static_cast<int>(lag);
      return;
    }
  }
}

void ObstacleWatch::CheckCycle(Watched& w) const {
  const auto& h = w.history;
  const size_t n = h.size();
  const size_t lag = static_cast<size_t>(w.cycle);
  if (n <= lag || h[n - 1].Distance(h[n - 1 - lag]) <= kTolerance) return;
  // Off its cycle: it stopped where it is (a freeze is for good), or it moves some other way,
  // and then its cycle is looked for afresh.
  w.cycle = 0;
  w.stopped = h[n - 1].Distance(h[n - 2]) <= kTolerance;
}

const ObstacleWatch::Watched* ObstacleWatch::Find(long key) const {
  auto it = watched_.find(key);
  return it == watched_.end() ? nullptr : &it->second;
}

std::optional<Obb> ObstacleWatch::Predict(long key, int frames) const {
  const Watched* w = Find(key);
  if (!w) return std::nullopt;
  if (!w->moving || w->stopped) return w->now;
  if (w->cycle <= 0) return std::nullopt;
  const long n = static_cast<long>(w->history.size());
  const long lag = w->cycle;
  // The same phase, whole cycles back, inside what has been seen.
  long back = lag - (static_cast<long>(std::max(frames, 0)) % lag);
  if (back == lag) back = 0;
  const long index = n - 1 - back;
  if (index < 0) return std::nullopt;
  return w->history[static_cast<size_t>(index)];
}

bool ObstacleWatch::AllCyclesKnown() const {
  return std::all_of(watched_.begin(), watched_.end(),
                     [](const auto& kv) { return !kv.second.moving || kv.second.stopped || kv.second.cycle > 0; });
}

}  // namespace bot
