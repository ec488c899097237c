// The tuning panels: buttons step the live values of the player's input and army by
// increaseDecreaseAmount × val (no bounds: a value may go below zero), each value's label shows
// it, and SaveDebugValues writes them all under their prefs keys.
#include "game/combat/player_controller.h"
#include "game/combat/player_stickman_army.h"
#include "game/flow/save_manager.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

// Ties the tuning buttons, their labels and the saved values to the live controller and army. One
// table pairs each key with a label and a getter, and both the first filling of the labels and the
// saving walk through it. The buttons bypass the table: they change the live object at once and
// then refresh the label. The army is reached through the controller, so without a controller
// neither can be tuned. Changes stay in the live objects until SaveDebugValues hands them to the
// SaveManager.
void Show(engine::Label* label, float v) {
  if (label) label->SetText(TuningText(v));
}
// The argument's type picks the overload, so a flag held as a float has to be compared with 0
// first; passed as it is, it would print "1".
void Show(engine::Label* label, bool v) {
  if (label) label->SetText(v ? "True" : "False");
}

// One tuned value: its prefs key, its label and where it lives.
struct Tuned {
  const char* key;
  // A pointer to a member, because the table is shared and static while the labels belong to one
  // UIManager; it is resolved with this->* at the time of use.
  engine::Ref<engine::Label> UIManager::*label;
  // InitialFieldValues uses this to leave out the army's rows when there is no army, so it must
  // agree with what the getter reads.
  bool onController;  // else on the army
  // All getters share one signature and return a float, which lets a single loop handle every row;
  // each takes both owners and reads just one.
  float (*get)(const PlayerController&, const PlayerStickmanArmy&);
  bool flag = false;  // saved as 1 or 0, shown as True or False
};

using C = const PlayerController&;
using A = const PlayerStickmanArmy&;

// In the order of writing (kTuningKeys).
const Tuned kTuned[] = {
    {"ADUP", &UIManager::ADUPText, true, [](C c, A) { return c.AcceptanceDistanceUp(); }},
    {"ADDOWN", &UIManager::ADDOWNText, true, [](C c, A) { return c.AcceptanceDistanceDown(); }},
    {"MouseSpeed", &UIManager::MouseSpeedContsText, true, [](C c, A) { return c.MouseSpeedConstant(); }},
    {"ZSpeed", &UIManager::ZSpeedText, false, [](C, A a) { return a.longitudinalSpeed; }},
    {"HorizontalSpeed", &UIManager::HorizontalSpeedText, true, [](C c, A) { return c.HorizontalSensitivity(); }},
    {"HitResponseDelay", &UIManager::HitResponseDelayText, false, [](C, A a) { return a.hitResponseDelay; }},
    {"VerticalInput", &UIManager::VerticalInputText, true, [](C c, A) { return c.VerticalInputStep(); }},
    {"TowerSlideDuration", &UIManager::TowerSlideDurationText, false, [](C, A a) { return a.towerSlideDuration; }},
    {"SendToBattleDly", &UIManager::SendToBattleDlyText, false, [](C, A a) { return a.sendToBattleDelay; }},
    {"SendToBattleDur", &UIManager::SendToBattleDurText, false, [](C, A a) { return a.sendToBattleDuration; }},
    {"SendToAtkTowerDly", &UIManager::SendToAtkTowerDlyText, false, [](C, A a) { return a.sendToAttackTowerDelay; }},
    {"SendToAtkTowerDur", &UIManager::SendToAtkTowerDurText, false, [](C, A a) { return a.sendToAttackTowerDuration; }},
    {"SlideWaitDelay", &UIManager::SlideWaitDelayText, false, [](C, A a) { return a.slideWaitDelay; }},
    {"SlideWaitDelayDec", &UIManager::SlideWaitDelayDecText, false, [](C, A a) { return a.slideWaitDelayDecrement; }},
    {"WobbleDamping", &UIManager::WobbleDampingText, false, [](C, A a) { return a.woobleDamping; }},
    {"BendDamping", &UIManager::BendDampingText, false, [](C, A a) { return a.bendDamping; }},
    {"ToggleWobbleBend", &UIManager::ToggleWobbleBendText, false, [](C, A a) { return a.bAllowWobble ? 1.0f : 0.0f; },
     true},
    {"AddStickmanDur", &UIManager::AddStickmanDurText, false, [](C, A a) { return a.addStickmanDuration; }},
};
// Compares the number of rows only. Key texts and their order have to be kept equal to kTuningKeys
// by hand.
static_assert(std::size(kTuned) == std::size(kTuningKeys));

}  // namespace

// The found controller is kept, so the scene is searched only while the reference is empty.
PlayerController* UIManager::Controller() {
  // A screens template cannot name the level's controller; the scene's own one is the player's.
  if (!playerController) playerController = GetScene().FindFirst<PlayerController>();
  // Every tuning press comes through here, so the flag keeps a scene without a controller from
  // logging the same warning each time.
  if (!playerController && !warnedNoController_) {
    engine::GetLog().Warning("UIManager: no PlayerController in the scene; the tuning panels change nothing");
    warnedNoController_ = true;
  }
  return playerController.Get();
}

// Asked from the controller on each call and not stored, so a change of army there is picked up.
PlayerStickmanArmy* UIManager::Army() {
  PlayerController* c = Controller();
  return c ? c->StickmanArmy() : nullptr;
}

// Defined in this source file though declared in the header, so it can be used only from here.
// With a value of 0.5, an amount of 0.1 and val = -1, the new value is 0.4.
template <class Owner, class Get, class Set>
void UIManager::Step(Owner* owner, Get get, Set set, engine::Label* label, float val) {
  if (!owner) return;
  set(*owner, get(*owner) + increaseDecreaseAmount * val);
  // Reads the value back instead of showing the sum, so the label tells what the owner really
  // holds.
  Show(label, get(*owner));
}

// Runs at scene start, so the labels show the live values before any button is pressed.
void UIManager::InitialFieldValues() {
  const PlayerController* c = Controller();
  const PlayerStickmanArmy* a = c ? c->StickmanArmy() : nullptr;
  for (const Tuned& t : kTuned) {
    if (!c || (!t.onController && !a)) continue;
    engine::Label* label = (this->*t.label).Get();
    const float v = t.get(*c, *a);
    // A flag travels through the getter as 1 or 0 and is turned back into a bool here to choose
    // the wording.
    if (t.flag)
      Show(label, v != 0);
    else
      Show(label, v);
  }
}

void UIManager::SaveDebugValues() {
  SaveManager* save = SaveManager::Instance.Get();
  const PlayerController* c = Controller();
  const PlayerStickmanArmy* a = c ? c->StickmanArmy() : nullptr;
  // Checked before the first write, so either the whole set is handed over or none of it.
  if (!save || !c || !a) {
    engine::GetLog().Warning("UIManager: the tuned values are not saved (no SaveManager, PlayerController or army)");
    return;
  }
  for (const Tuned& t : kTuned) {
    const float v = t.get(*c, *a);
    if (t.flag)
      save->SetSaveValues(v != 0, t.key);
    else
      save->SetSaveValues(v, t.key);
  }
}

void UIManager::ToggleSettingsUI() {
  // The flag flips even when the panel is missing; OnStart sets it again from the panel's real
  // state.
  toggleUI = !toggleUI;
  if (debugPanel) debugPanel->SetActive(toggleUI);
}

// Has a flag of its own, so both panels can be open at the same time.
void UIManager::ToggleSecondSettingsUI() {
  toggleSecondUI = !toggleSecondUI;
  if (debugPanel2) debugPanel2->SetActive(toggleSecondUI);
}

// The amount is shared by all the stepping buttons on both panels. After choice 2 it is 0.01, and
// a button with val = 3 then adds 0.03.
void UIManager::ChangeAddSubtractAmount(float val) {
  if (const auto step = StepForChoice(val)) increaseDecreaseAmount = *step;
}

// Both acceptance distances move together; only the upper one's label follows (the lower one's
// shows its value from the scene start).
void UIManager::AddSubtractADUP(float val) {
  // Written out because Step handles one value and one label, while this button changes two
  // values.
  PlayerController* c = Controller();
  if (!c) return;
  c->SetAcceptanceDistanceUp(c->AcceptanceDistanceUp() + increaseDecreaseAmount * val);
  c->SetAcceptanceDistanceDown(c->AcceptanceDistanceDown() + increaseDecreaseAmount * val);
  Show(ADUPText.Get(), c->AcceptanceDistanceUp());
}

// Property is pasted into both names: MouseSpeedConstant yields the getter MouseSpeedConstant()
// and the setter SetMouseSpeedConstant(). The macro also takes val from the method around it, so
// that parameter's name must stay.
#define TUNE_CONTROLLER(Property, label)                                    \
  Step(                                                                     \
      Controller(), [](const PlayerController& c) { return c.Property(); }, \
      [](PlayerController& c, float v) { c.Set##Property(v); }, label.Get(), val)
// Writes the army's field directly, with no setter in between, so the change takes effect wherever
// the field is next read.
#define TUNE_ARMY(field, label)                                    \
  Step(                                                            \
      Army(), [](const PlayerStickmanArmy& a) { return a.field; }, \
      [](PlayerStickmanArmy& a, float v) { a.field = v; }, label.Get(), val)

// Each stepper below must name the same value and label as its row in kTuned; otherwise a label
// would show one value at scene start and another after a press.
void UIManager::AddSubtractMouseSpeedConstant(float val) { TUNE_CONTROLLER(MouseSpeedConstant, MouseSpeedContsText); }
void UIManager::AddSubtractZSpeed(float val) { TUNE_ARMY(longitudinalSpeed, ZSpeedText); }
// The value behind this button is the controller's HorizontalSensitivity, while its key and label
// say HorizontalSpeed.
void UIManager::AddSubtractHorizontalSpeed(float val) { TUNE_CONTROLLER(HorizontalSensitivity, HorizontalSpeedText); }
void UIManager::AddSubtractHitResponceDelay(float val) { TUNE_ARMY(hitResponseDelay, HitResponseDelayText); }
void UIManager::AddSubtractVerticalInputStep(float val) { TUNE_CONTROLLER(VerticalInputStep, VerticalInputText); }
void UIManager::AddSubtractTowerSlideDuration(float val) { TUNE_ARMY(towerSlideDuration, TowerSlideDurationText); }
void UIManager::AddSubtractSendBattleDelay(float val) { TUNE_ARMY(sendToBattleDelay, SendToBattleDlyText); }
void UIManager::AddSubtractSendBattleDuration(float val) { TUNE_ARMY(sendToBattleDuration, SendToBattleDurText); }
void UIManager::AddSubtractSendToAttackTowerDelay(float val) {
  TUNE_ARMY(sendToAttackTowerDelay, SendToAtkTowerDlyText);
}
void UIManager::AddSubtractSendToAttackTowerDuration(float val) {
  TUNE_ARMY(sendToAttackTowerDuration, SendToAtkTowerDurText);
}
void UIManager::AddSubtractSlideWaitDelay(float val) { TUNE_ARMY(slideWaitDelay, SlideWaitDelayText); }
void UIManager::AddSubtractSlideWaitDelayDec(float val) { TUNE_ARMY(slideWaitDelayDecrement, SlideWaitDelayDecText); }
// The army spells this field woobleDamping, and the macro argument has to match it.
void UIManager::AddSubtractWobbleDamping(float val) { TUNE_ARMY(woobleDamping, WobbleDampingText); }
void UIManager::AddSubtractBendDamping(float val) { TUNE_ARMY(bendDamping, BendDampingText); }
void UIManager::AddSubtractAddStickmanDuration(float val) { TUNE_ARMY(addStickmanDuration, AddStickmanDurText); }

#undef TUNE_CONTROLLER
#undef TUNE_ARMY

// Sets the state it is given and does not flip the current one, so passing true twice leaves
// wobble allowed.
void UIManager::ToggleWobble(bool val) {
  if (PlayerStickmanArmy* a = Army()) a->bAllowWobble = val;
  Show(ToggleWobbleBendText.Get(), val);
}

}  // namespace game
