#include "bot/planner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bot {

namespace {

constexpr float kTowerHalfWidth = 0.3f;   // the tower's trigger box is 0.6 wide
constexpr float kTowerFront = 0.5f;       // and reaches this far ahead of the army
constexpr float kStickmanRadius = 0.25f;  // a stickman's capsule, and a little for its sway
constexpr float kSpringTrail = 0.6f;      // how far the rings trail behind their slots
constexpr float kGroundHeight = 1.05f;    // the top of a ground stickman's head
constexpr float kBeamClearance = 0.1f;    // room kept under a beam above the tower's top
constexpr float kRowDepth = 2.0f;         // blockers that start this close together form one row
constexpr float kPickupReach = 1.3f;      // a loose stickman joins this far from the army's centre
constexpr float kTimedLaneStep = 0.25f;
// Frames of slack on either side of a timed crossing, for what the watch cannot know exactly.
constexpr int kTimingSlackFrames = 4;

float Clamp(float x, float limit) { return std::clamp(x, -limit, limit); }

bool Passed(const Thing& t, const ArmySight& a) { return t.room.max.z < a.position.z - a.back - kSpringTrail; }

// The rows of blockers not yet passed, nearest first: a row is a blocker and those starting
// close behind it.
std::vector<std::vector<Thing>> Rows(const std::vector<Thing>& things, const ArmySight& a, float lookAhead) {
  std::vector<std::vector<Thing>> rows;
  for (const Thing& t : things) {
    if (t.type != Thing::Type::Blocker || Passed(t, a)) continue;
    if (t.room.min.z > a.position.z + lookAhead) break;
    if (rows.empty() || t.room.min.z > rows.back().front().room.min.z + kRowDepth) rows.emplace_back();
    rows.back().push_back(t);
  }
  return rows;
}

float NearestTo(const std::vector<float>& xs, float to) {
  float best = to, bestD = std::numeric_limits<float>::max();
  for (float x : xs)
    if (std::abs(x - to) < bestD) {
      bestD = std::abs(x - to);
      best = x;
    }
  return best;
}

bool HasMoving(const std::vector<Thing>& row) {
  return std::any_of(row.begin(), row.end(), [](const Thing& t) { return t.moving; });
}

}  // namespace

// --- what lies ahead --------------------------------------------------------------------------------

std::vector<Thing> Planner::ThingsAhead(const ArmySight& a, const ObstacleWatch& watch, float lookAhead) {
  std::vector<Thing> things;
  const float ay = a.position.y, az = a.position.z;
  for (const auto& [key, w] : watch.All()) {
    Thing t;
    t.key = key;
    t.moving = w.moving && !w.stopped;
    // A stopped obstacle stays where it stopped; a moving one may be anywhere it has been.
    t.room = t.moving ? w.envelope : w.now.Bounds();
    if (t.room.max.z < az - a.back - kSpringTrail - 0.5f || t.room.min.z > az + lookAhead) continue;
    if (w.kind != Solid::Kind::Obstacle) {
      // A step lower than the army's feet is one it stands on.
      if (t.room.max.y <= ay + 0.15f) continue;
      t.type = Thing::Type::Step;
    } else if (t.room.max.y <= ay + 0.05f) {
      continue;  // sunk below the track for good
    } else if (t.room.min.y >= ay + kGroundHeight + 0.15f) {
      t.type = Thing::Type::Overhead;
    } else {
      t.type = Thing::Type::Blocker;
    }
    things.push_back(t);
  }
  std::stable_sort(things.begin(), things.end(),
                   [](const Thing& x, const Thing& y) { return x.room.min.z < y.room.min.z; });
  return things;
}

Outline Planner::OutlineOf(const ArmySight& a, int tower, int ground) {
  Outline o;
  o.towerTop = static_cast<float>(std::max(tower, 1)) * a.stickmanHeight + kBeamClearance;
  if (ground <= 0) return o;
  o.ground = true;
  const float r = a.RingReach(ground) + kStickmanRadius;
  o.left = std::max(kTowerHalfWidth, r);
  o.right = std::max(kTowerHalfWidth, r);
  o.front = std::max(kTowerFront, r);
  o.back = r + kSpringTrail;
  // Stickmen already out, wherever their springs have carried them.
  if (a.ground > 0) {
    o.left = std::max(o.left, a.left + kStickmanRadius);
    o.right = std::max(o.right, a.right + kStickmanRadius);
    o.front = std::max(o.front, a.front + kStickmanRadius);
    o.back = std::max(o.back, a.back + kStickmanRadius);
  }
  return o;
}

bool Planner::LaneFree(const std::vector<Thing>& row, const Outline& o, float x) {
  return std::all_of(row.begin(), row.end(), [&](const Thing& t) {
    return t.type != Thing::Type::Blocker || x + o.right + kMargin <= t.room.min.x ||
           x - o.left - kMargin >= t.room.max.x;
  });
}

std::vector<float> Planner::FreeLanes(const std::vector<Thing>& row, const Outline& o, float clamp, float step) {
  std::vector<float> lanes;
  const int n = static_cast<int>(std::floor(2 * clamp / step + 1e-3f));
  for (int i = 0; i <= n; ++i) {
    const float x = -clamp + static_cast<float>(i) * step;
    if (LaneFree(row, o, x)) lanes.push_back(x);
  }
  return lanes;
}

bool Planner::PassesClear(const ObstacleWatch& watch, const Thing& t, const ArmySight& a, const Outline& o, float x,
                          float speed, float dt) {
  if (speed <= 0.01f || dt <= 0) return false;
  const float perFrame = speed * dt;
  const float z0 = a.position.z, ay = a.position.y;
  const float near = t.room.min.z - (z0 + std::max(o.front, kTowerFront));
  const float far = t.room.max.z - (z0 - o.back);
  if (far < 0) return true;
  const long first = std::max(0L, static_cast<long>(std::floor(near / perFrame)) - kTimingSlackFrames);
  const long arrive = std::max(0L, static_cast<long>(std::ceil(far / perFrame)));
  const long last = arrive + kTimingSlackFrames;
  for (long f = first; f <= last; ++f) {
    const auto pose = watch.Predict(t.key, static_cast<int>(f));
    if (!pose) return false;
    // Where the army stands in that frame; the slack frames reach out beyond the crossing.
    const float z = z0 + perFrame * static_cast<float>(std::min(f, arrive));
    const Box tower{{x - kTowerHalfWidth - kMargin, ay, z - 0.35f},
                    {x + kTowerHalfWidth + kMargin, ay + o.towerTop, z + kTowerFront + 0.1f}};
    if (Intersects(*pose, tower)) return false;
    if (o.ground) {
      const Box ground{{x - o.left - kMargin, ay, z - o.back - 0.1f},
                       {x + o.right + kMargin, ay + kGroundHeight, z + o.front + 0.1f}};
      if (Intersects(*pose, ground)) return false;
    }
  }
  return true;
}

// --- the decisions ------------------------------------------------------------------------------------

Plan Planner::Decide(const Sight& s, const ObstacleWatch& watch) const {
  Plan plan = aim_ == Aim::Win ? DecideToWin(s, watch) : DecideToLose(s);
  plan.tower = std::min(plan.tower, plan.towerCap);
  return plan;
}

Plan Planner::DecideToLose(const Sight& s) const {
  const ArmySight& a = s.army;
  Plan plan;
  plan.targetX = 0;
  plan.tower = 1;
  // The tutorial holds the army until its move is made; everything after it is played badly.
  const bool heldByTutorial = a.moving && a.speed <= 0.01f;
  if (heldByTutorial && s.tutorialStage == 2) plan.tower = a.tower + a.ground;
  return plan;
}

bool Planner::TimeTheRow(const Sight& s, const ObstacleWatch& watch, const std::vector<Thing>& row, float pref,
                         bool running, int preferredTower, Plan& plan) const {
  const ArmySight& a = s.army;
  const int all = a.tower + a.ground;
  const int most = a.MostOnTower();
  const float clamp = std::max(0.0f, s.control.clamp - 0.02f);
  std::vector<Thing> standing, sweeping;
  for (const Thing& t : row) (t.moving ? sweeping : standing).push_back(t);
  // Keep the tower as it is while that works (its speed sets the moment of the crossing); else
  // try one a little taller or shorter, for a little faster or slower.
  const int first = std::clamp(preferredTower, 1, std::max(most, 1));
  std::vector<int> towers{first};
  if (running && a.bonusAtFull != a.bonusAtEmpty)
    for (int d = 1; d < most; ++d) {
      if (first + d <= most) towers.push_back(first + d);
      if (first - d >= 1) towers.push_back(first - d);
    }
  for (int tower : towers) {
    const Outline o = OutlineOf(a, tower, all - tower);
    const float v = running ? a.speed - a.Bonus(a.tower) + a.Bonus(tower) : a.runSpeed + a.Bonus(tower);
    std::vector<float> candidates = FreeLanes(standing, o, clamp, kTimedLaneStep);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](float x, float y) { return std::abs(x - pref) < std::abs(y - pref); });
    for (float x : candidates) {
      const bool clear = std::all_of(sweeping.begin(), sweeping.end(),
                                     [&](const Thing& t) { return PassesClear(watch, t, a, o, x, v, s.dt); });
      if (!clear) continue;
      plan.tower = tower;
      plan.targetX = x;
      return true;
    }
  }
  // No moment works: as far as the track allows from the middle of what sweeps it.
  float middle = 0;
  for (const Thing& t : sweeping) middle += (t.room.min.x + t.room.max.x) * 0.5f / static_cast<float>(sweeping.size());
  plan.targetX = middle > 0 ? -clamp : clamp;
  plan.tower = most;
  return false;
}

Plan Planner::DecideToWin(const Sight& s, const ObstacleWatch& watch) const {
  const ArmySight& a = s.army;
  const int all = a.tower + a.ground;
  const int most = a.MostOnTower();
  Plan plan;
  plan.targetX = a.position.x;
  plan.tower = most;
  if (!a.present || !a.alive) return plan;
  const float clamp = std::max(0.0f, s.control.clamp - 0.02f);
  const bool running = a.moving && a.speed > 0.01f;
  const float ay = a.position.y, az = a.position.z;

  // A tutorial stop that asks for the tower to come down to one stickman.
  if (s.tutorialStage == 1 && a.moving && !running) {
    plan.tower = 1;
    return plan;
  }
  const std::vector<Thing> things = ThingsAhead(a, watch, running ? kLookAhead : kTimingLookAhead);
  const float speed = running ? a.speed : a.runSpeed + a.Bonus(a.tower);

  // A beam overhead: only so many stickmen pass under it; the rest go to the ground in time. It
  // bounds the tower whatever else asks for one (an enemy to run through, a row too wide).
  int overheadCap = std::numeric_limits<int>::max();
  for (const Thing& t : things) {
    if (t.type != Thing::Type::Overhead || Passed(t, a)) continue;
    const int under =
        std::max(1, static_cast<int>(std::floor((t.room.min.y - ay - kBeamClearance) / a.stickmanHeight)));
    const int moves = std::max(0, a.tower - under);
    const float lead = (static_cast<float>(moves) * (a.transferSeconds + 4 * s.dt) + 0.5f) * speed + 3;
    if (t.room.min.z - (az + kTowerFront) <= lead) overheadCap = under;
    break;
  }
  plan.towerCap = overheadCap;

  // An enemy army near: outnumber it on the ground.
  float enemyLane = std::numeric_limits<float>::quiet_NaN();
  for (const EnemySight& e : s.enemies) {
    const float dz = e.position.z - az;
    if (!e.alive || e.tower + e.ground == 0 || dz < -3 || dz > 25) continue;
    // More on the ground than it has stickmen beats it: pair for pair, then at its tower, one
    // for one; a beaten army's crown and its fallen stickmen come over. A tower run into its
    // tower only trades stickman for stickman and leaves it unbeaten.
    if (all - 1 >= e.ground + e.tower + 1) {
      plan.tower = std::min(plan.tower, std::max(1, all - (e.ground + e.tower + 1)));
      enemyLane = e.position.x;
    } else {
      // Not to be beaten: keep away if the track allows, else trade stickman for stickman.
      const float away = e.position.x >= 0 ? -clamp : clamp;
      const float ours = a.RingReach(a.ground) + 1.5f;
      if (std::abs(away - e.position.x) > e.radius + ours) enemyLane = away;
      // Met or not, its ground stickmen must meet ours: run at a tower, they knock it down.
      if (e.ground > 0) plan.tower = 1;
    }
    break;
  }

  // A row further on that only a tower gets through: the stickmen go up one transfer at a time,
  // so the stacking starts as far ahead as those transfers take.
  bool stackEarly = false;
  if (running && a.ground > 0 && plan.tower >= most) {
    const Outline now = OutlineOf(a, a.tower, a.ground);
    const float lead = (static_cast<float>(a.ground) * (a.transferSeconds + 4 * s.dt) + 0.5f) * speed + 3;
    for (const auto& far : Rows(things, a, std::min(kLookAhead, lead))) {
      if (FreeLanes(far, now, clamp).empty() && !FreeLanes(far, OutlineOf(a, most, all - most), clamp).empty()) {
        stackEarly = true;
        break;
      }
    }
  }

  const auto rows = Rows(things, a, running ? kRowLookAhead : kTimingLookAhead);
  const Outline outline = OutlineOf(a, plan.tower, std::max(all - plan.tower, a.ground));

  // Where it would like to be: an enemy to meet, the nearest loose stickman it can reach along a
  // clear lane, or where it is.
  float pref = std::isnan(enemyLane) ? a.position.x : Clamp(enemyLane, clamp);
  float recruitZ = std::numeric_limits<float>::quiet_NaN();
  if (std::isnan(enemyLane)) {
    for (const Vec3& r : s.recruits) {
      const float dz = r.z - az;
      if (dz < 0.3f || dz > 25 || std::abs(r.y - ay) > 1.5f) continue;
      if (!std::isnan(recruitZ) && r.z >= recruitZ) continue;
      const float x = Clamp(r.x, clamp);
      const float side = std::max(0.0f, std::abs(x - a.position.x) - kPickupReach);
      if (side > kSideSpeed * dz / std::max(speed, 0.1f)) continue;
      std::vector<Thing> before;
      for (const Thing& t : things)
        if (t.type == Thing::Type::Blocker && t.room.min.z < r.z && !Passed(t, a)) before.push_back(t);
      if (!LaneFree(before, outline, x)) continue;
      recruitZ = r.z;
      pref = x;
    }
  }

  // A stopped army that a moving obstacle ahead waits for: go when the moment is right. The
  // speed until then is known only if nothing changes it: the tower has no bonus, or the
  // obstacle comes first.
  if (!running) {
    for (size_t i = 0; i < rows.size(); ++i) {
      if (!HasMoving(rows[i]) || !FreeLanes(rows[i], OutlineOf(a, most, all - most), clamp).empty()) continue;
      if (i == 0 || a.bonusAtFull == a.bonusAtEmpty) {
        Plan timed = plan;
        plan.waitToGo = !TimeTheRow(s, watch, rows[i], pref, false, a.tower, timed);
      }
      break;
    }
  }

  if (rows.empty() || rows.front().front().room.min.z > az + kRowLookAhead) {
    plan.targetX = pref;
    return plan;
  }
  const std::vector<Thing>& row = rows.front();
  const float rowStart = row.front().room.min.z;
  std::vector<float> lanes = FreeLanes(row, outline, clamp);
  if (lanes.empty()) {
    // Too wide for any gap: everyone onto the tower, and the tower's lane.
    plan.tower = std::max(plan.tower, most);
    lanes = FreeLanes(row, OutlineOf(a, most, all - most), clamp);
  }
  if (lanes.empty() && HasMoving(row)) {
    // Something sweeps the whole track: pass it when its cycle leaves the lane free.
    if (running) TimeTheRow(s, watch, row, pref, true, stackEarly ? most : a.tower, plan);
    return plan;
  }
  if (lanes.empty()) {
    // Nothing gets through whole: the lane that is blocked the least.
    float best = 0, bestCost = std::numeric_limits<float>::max();
    for (int i = 0; i <= 80; ++i) {
      const float x = -clamp + 2 * clamp * static_cast<float>(i) / 80;
      float cost = 0;
      for (const Thing& t : row)
        cost +=
            std::max(0.0f, std::min(x + kTowerHalfWidth, t.room.max.x) - std::max(x - kTowerHalfWidth, t.room.min.x));
      if (cost < bestCost) {
        bestCost = cost;
        best = x;
      }
    }
    plan.targetX = best;
    return plan;
  }
  const float lane = NearestTo(lanes, pref);
  plan.targetX = lane;
  // A loose stickman before the row: fetch it first if there is time to get back to the lane.
  if (!std::isnan(recruitZ) && recruitZ < rowStart) {
    const float lead = std::abs(lane - pref) / kSideSpeed * speed + 2;
    if (rowStart - recruitZ >= lead) plan.targetX = pref;
  }
  return plan;
}

}  // namespace bot
