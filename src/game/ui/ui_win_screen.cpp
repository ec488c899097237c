// The win screen: the level's results are filled in, then five pop-ins run one after another,
// each starting when the one before has ended.
#include <functional>
#include <memory>
#include <vector>

#include "game/combat/player_stickman_army.h"
#include "game/level/end_level_manager.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

// A step of a chain: starts its tween and returns it, or returns nothing when its object is
// missing (the chain then goes straight on to the next step).
using ChainStep = std::function<engine::TweenHandle()>;

void RunChain(std::shared_ptr<std::vector<ChainStep>> steps, size_t i) {
  for (; i < steps->size(); ++i) {
    if (engine::TweenHandle t = (*steps)[i]()) {
      t->OnComplete([steps, i] { RunChain(steps, i + 1); });
      return;
    }
  }
}

ChainStep ScaleTo(engine::SceneObject* o, float seconds, engine::Ease ease) {
  engine::Ref<engine::SceneObject> target = o;
  return [target, seconds, ease]() -> engine::TweenHandle {
    if (!target) return nullptr;
    auto t = engine::Get().tweens.Scale(target.Get(), {1, 1, 1}, seconds);
    t->SetEase(ease);
    return t;
  };
}

}  // namespace

void UIManager::OnWinGame() {
  if (playCanvas) playCanvas->SetActive(false);
  if (winCanvas) winCanvas->SetActive(true);
  if (winLoseBackground) winLoseBackground->SetActive(true);
  engine::SceneObject* nextButton = winCanvas ? winCanvas->Child(2) : nullptr;
  if (nextButton) nextButton->SetLocalScale({0, 0, 0});
  engine::SceneObject* multiplierImage = totalMultiplierTxT ? totalMultiplierTxT->Object().Parent() : nullptr;

  // The one place where the level's coins are multiplied.
  if (EndLevelManager* m = GetScene().FindFirst<EndLevelManager>()) {
    if (coinCount) coinCount->SetText(std::to_string(m->CoinCount()));
    const int result = m->MultiplyCoins();
    if (coinResult) coinResult->SetText(std::to_string(result));
    if (totalCoin) totalCoin->SetText(std::to_string(m->GetTotalCoins()));
    if (totalMultiplierTxT) totalMultiplierTxT->SetText(MultiplierText(m->CoinMultiplier()));
    if (totalCrown) {
      const PlayerStickmanArmy* army = GetScene().FindFirst<PlayerStickmanArmy>();
      const engine::SceneObject* crowns = army ? army->crownParent.Get() : nullptr;
      totalCrown->SetText(std::to_string(crowns ? crowns->ChildCount() : 0));
    }
  }

  if (coinNCrownPanel) coinNCrownPanel->SetLocalScale({0, 0, 0});
  if (multiplierImage) multiplierImage->SetLocalScale({0, 0, 0});
  barColour_ = {1, 1, 1, 0};
  if (barImg) barImg->color = barColour_;
  if (totalPanel) totalPanel->SetLocalScale({0, 0, 0});

  const float d = winUIElementsAnimDuration;
  engine::Ref<engine::Image> bar = barImg;
  engine::Ref<UIManager> self = this;
  auto fadeBar = [bar, self]() -> engine::TweenHandle {
    if (!bar || !self) return nullptr;
    return engine::Get().tweens.Value(
        0, 1, 1,
        [bar, self](float a) {
          if (!bar || !self) return;
          self->barColour_.w = a;
          bar->color = self->barColour_;
        },
        bar.Get());
  };
  auto steps = std::make_shared<std::vector<ChainStep>>(std::vector<ChainStep>{
      ScaleTo(coinNCrownPanel.Get(), d, engine::Ease::OutQuad),
      ScaleTo(multiplierImage, d, engine::Ease::OutBounce),
      fadeBar,
      ScaleTo(totalPanel.Get(), d, engine::Ease::OutBounce),
      ScaleTo(nextButton, d, engine::Ease::OutBounce),
  });
  RunChain(steps, 0);
}

}  // namespace game
