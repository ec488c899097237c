/*
 * Init only records the request; the next Tick settles the result, then runs a copy of the
 * callback, so that callback may call Init again.
 */
#include "engine/services/social.h"

namespace engine {

void Social::Init(std::function<void()> onInitialized, std::function<void(bool)> onHide) {
  ++initRequests_;
  onInitialized_ = std::move(onInitialized);
  onHide_ = std::move(onHide);
  pending_ = true;
}

void Social::Tick() {
  if (!pending_) return;
  pending_ = false;
  initialized_ = !failNext_;
  failNext_ = false;
  auto cb = onInitialized_;
  if (cb) cb();
}

void Social::SimulateHide(bool isGameShown) {
  if (onHide_) onHide_(isGameShown);
}

}  // namespace engine
