// The coin counter of the win screen: the next-level button bursts a shower of coin sprites out
// of the results, each flies home into the total's coin icon; the first to finish its outward
// flight saves the coins and counts the total up; one second after the last is home, the next
// level loads.
#include "engine/scene/content.h"
#include "game/flow/scene_system.h"
#include "game/level/end_level_manager.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {
constexpr float kFlight = 0.3f;       // seconds, each of the three moves of a sprite
constexpr float kFlightDelay = 0.1f;  // before each flight
constexpr float kBurstRadius = 250;   // canvas units
constexpr float kCountUp = 0.5f;      // seconds for the total to count up
}  // namespace

void UIManager::InitNextLevelProcess() {
  if (!bDoOnce) return;
  bDoOnce = false;
  // The button has done its work: it greys out for the rest of the level.
  if (engine::SceneObject* next = winCanvas ? winCanvas->Child(2) : nullptr)
    if (auto* button = next->GetComponent<engine::Button>()) button->interactable = false;
  // The grid's coin count sets how many sprites one sprite is worth.
  const engine::SceneObject* levelEnd = GetScene().Find("LevelEnd");
  const engine::SceneObject* grid = levelEnd ? levelEnd->Child(2) : nullptr;
  const int gridCoins = grid ? grid->ChildCount() : 0;
  const EndLevelManager* manager = EndLevelManager::Instance.Get();
  spriteCount_ = game::CoinSpriteCount(manager ? manager->CoinCount() : 0, gridCoins);
  arrivedSprites_ = 0;

  if (!coinSpriteTemplate || !coinSpriteSpawnParent) {
    // Without sprites to fly, the level still saves its coins and moves on.
    engine::GetLog().Warning(
        "UIManager: no coin sprite template or spawn point; the coins are saved without the shower");
    UpdateTotalCoinCountText();
    Invoke("GoToNextLevel", 1);
    return;
  }
  const engine::Vec3 from = coinSpriteSpawnParent->Position();
  for (int i = 0; i < spriteCount_; ++i) SendCoinSprite(i, from);
}

void UIManager::SendCoinSprite(int index, const engine::Vec3& from) {
  engine::TweenManager& tweens = engine::Get().tweens;
  const engine::Vec3 burst = from + kBurstRadius * engine::GetRandom().InsideUnitSphere();
  engine::SceneObject* sprite =
      GetScene().Instantiate(*coinSpriteTemplate.spec, from, engine::IdentityQuat(), coinSpriteSpawnParent.Get());
  engine::Ref<UIManager> self = this;
  if (!sprite) {
    // The engine has said why; the count must still come round.
    if (index == 1) UpdateTotalCoinCountText();
    CoinSpriteHome();
    return;
  }
  sprite->SetLocalScale({0, 0, 0});
  tweens.Move(sprite, burst, kFlight)->SetDelay(kFlightDelay).OnComplete([self, index] {
    if (self && index == 1) self->UpdateTotalCoinCountText();
  });
  engine::Ref<engine::SceneObject> s = sprite;
  tweens.Scale(sprite, {1, 1, 1}, kFlight)->OnComplete([self, s] {
    if (!self || !s) return;
    const engine::SceneObject* home = self->CoinSpriteDestination();
    const engine::Vec3 to = home ? home->Position() : s->Position();
    engine::Get().tweens.Move(s.Get(), to, kFlight)->SetDelay(kFlightDelay).OnComplete([self, s] {
      if (s) s->SetActive(false);
      if (self) self->CoinSpriteHome();
    });
  });
}

void UIManager::CoinSpriteHome() {
  ++arrivedSprites_;
  engine::Get().audio.Play("coin");  // the mixer keeps a shower of them to a few voices
  if (arrivedSprites_ == spriteCount_) Invoke("GoToNextLevel", 1);
}

void UIManager::UpdateTotalCoinCountText() {
  engine::Prefs& prefs = engine::GetPrefs();
  const int before = prefs.GetInt(kCoinsKey, 0);
  if (EndLevelManager* manager = EndLevelManager::Instance.Get())
    manager->SaveCoins();
  else
    engine::GetLog().Warning("UIManager: no EndLevelManager; the level has no coins to save");
  const int after = prefs.GetInt(kCoinsKey, 0);
  engine::Ref<engine::Label> label = totalCoin;
  if (!label) return;
  engine::Get().tweens.Int(
      before, after, kCountUp,
      [label](int v) {
        if (label) label->SetText(std::to_string(v));
      },
      label.Get());
}

void UIManager::GoToNextLevel() {
  if (SceneSystem* scenes = SceneSystem::instance.Get())
    scenes->NextLevel();
  else
    engine::GetLog().Warning("UIManager: no SceneSystem in the scene; the next level cannot load");
}

}  // namespace game
