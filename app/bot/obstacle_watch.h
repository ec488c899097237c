#pragma once
// ObstacleWatch: what a player learns by watching the obstacles. Every frame it notes where each
// solid collider stands; from that it knows the room a moving one sweeps (its envelope) and, once
// it has seen its motion repeat, its cycle, so that it can tell where the collider will be a
// number of frames from now. An obstacle that stops (a player's stickman froze it, the level
// ended) no longer follows its cycle: the watch sees the difference and takes it as standing.
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "bot/sight.h"

namespace bot {

class ObstacleWatch {
 public:
  // The longest cycle looked for, and the history kept to confirm it twice.
  static constexpr int kMaxCycleFrames = 600;
  static constexpr int kShortestCycleFrames = 20;
  // How far two poses may lie apart and still count as the same (world units).
  static constexpr float kTolerance = 0.03f;

  // Forgets everything: a new scene.
  void Reset();
  // Notes the solids of this frame.
  void Observe(const std::vector<Solid>& solids);

  struct Watched {
    Solid::Kind kind = Solid::Kind::Obstacle;
    Obb now;
    Box envelope;          // every place it has taken
    bool moving = false;   // seen in more than one place
    int cycle = 0;         // frames of its cycle, 0 while unknown
    bool stopped = false;  // it moved, and has left its cycle to stand still
    std::deque<Obb> history;
    long lastSeen = 0;
  };

  const Watched* Find(long key) const;
  const std::map<long, Watched>& All() const { return watched_; }
  // Where the solid stands `frames` frames after the last one observed: where it is for one at
  // rest or stopped, on its cycle for a moving one; nothing for a moving one whose cycle is not
  // known yet.
  std::optional<Obb> Predict(long key, int frames) const;
  // True when every moving solid's cycle is known (or it has stopped).
  bool AllCyclesKnown() const;
  long Frames() const { return frame_; }

 private:
  void FindCycle(Watched& w) const;
  void CheckCycle(Watched& w) const;

  std::map<long, Watched> watched_;
  long frame_ = 0;
};

}  // namespace bot
