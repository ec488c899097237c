#pragma once
// A small social-network service in place of an outside SDK. Initialisation completes on the next
// frame, as an SDK's would asynchronously; the hide callback lets the host pause the game.
#include <functional>

namespace engine {

class Social {
 public:
  bool IsInitialized() const { return initialized_; }
  void Init(std::function<void()> onInitialized, std::function<void(bool isGameShown)> onHide);
  void ActivateApp() { ++activations_; }
  int Activations() const { return activations_; }
  int InitRequests() const { return initRequests_; }

  // Called once a frame by the engine: finishes a pending initialisation.
  void Tick();
  // Makes the next initialisation fail (tests).
  void SetFailNextInit(bool fail) { failNext_ = fail; }
  // The SDK's interface covering (false) or uncovering (true) the game.
  void SimulateHide(bool isGameShown);

 private:
  bool initialized_ = false;
  bool pending_ = false;
  bool failNext_ = false;
  int activations_ = 0;
  int initRequests_ = 0;
  std::function<void()> onInitialized_;
  std::function<void(bool)> onHide_;
};

}  // namespace engine
