// Stickmen: the template each army spawns from, staged on its own, and every loose stickman of the
// level. A stickman carries on its root the Stickman and the capsule its contacts and moves use;
// below it the ragdoll at child path 0, 1, 1, an animator and a skinned mesh, and the head (with
// the rigid body its death pushes), head socket and weapon its fields name. It stands on a layer
// that the contacts do not take for something else, and a loose one is tagged "Stickman".
#include <algorithm>
#include <string>

#include "engine/anim/animator.h"
#include "engine/physics/active_ragdoll.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/army/stickman_army.h"
#include "game/rules/level_check.h"
#include "game/stickman/stickman.h"

namespace game::rules {

namespace {

// Layers the contacts and the tower boxes react to: a stickman on one of them would be taken for an
// obstacle, a step, an enemy or a tower by the stickmen and armies around it.
constexpr const char* kTakenLayers[] = {"Obstacle",      "StepObstacle",  "EndLevelStepObstacle",
                                        "EnemyStickman", "TowerCollider", "EnemyTowerCollider"};

void CheckRagdoll(const RuleReport& report, const engine::SceneObject& root) {
  const engine::SceneObject* at = &root;
  for (int index : kRagdollPath) {
    const engine::SceneObject* next = at->Child(index);
    if (!next) {
      report.Object(*at, "children",
                    Quoted(*at) + " has " + std::to_string(at->ChildCount()) +
                        (at->ChildCount() == 1 ? " child" : " children") +
                        ": the ragdoll controller of a stickman stands at child path 0, 1, 1 (the body, its rig, "
                        "the rig's ragdoll), and its death needs it");
      return;
    }
    at = next;
  }
  if (!at->GetComponent<engine::ActiveRagdoll>())
    report.Object(*at, "components",
                  "child path 0, 1, 1 of the stickman carries no ActiveRagdoll: the death needs the ragdoll "
                  "controller there");
}

void CheckParts(const RuleReport& report, const Stickman& stickman) {
  const engine::SceneObject& root = stickman.Object();
  if (const engine::SceneObject* head = stickman.Head()) {
    if (!head->GetComponent<engine::Rigidbody>())
      report.Field(stickman, "head",
                   "names " + Quoted(*head) +
                       ", which has no Rigidbody: the death throws the body by its head's "
                       "rigid body");
  } else {
    report.Field(stickman, "head", "not set: the death throws the body by its head's rigid body");
  }
  if (!stickman.HeadSocket()) report.Field(stickman, "headSocket", "not set: the army's crown sits on it");
  if (!stickman.Weapon()) report.Field(stickman, "weapon", "not set: a ground stickman shows it, a tower one hides it");
  if (!FirstBelow<engine::Animator>(root))
    report.Object(root, "components", "no Animator on the stickman or below it: its animation states play there");
  if (!FirstBelow<engine::SkinnedMeshRenderer>(root))
    report.Object(root, "components",
                  "no SkinnedMeshRenderer below the stickman: its army's material and its showing and hiding go "
                  "there");
}

void CheckStickman(const engine::Content& content, const RuleReport& report, const Stickman& stickman) {
  const engine::SceneObject& root = stickman.Object();
  auto* capsule = root.GetComponent<engine::CapsuleCollider>();
  if (!capsule)
    report.Object(root, "components",
                  "no CapsuleCollider on the stickman's own object: its contacts come through it, and its moves "
                  "switch it off");
  else if (!capsule->isTrigger)
    report.Field(*capsule, "isTrigger", "the stickman's capsule must be a trigger: its contacts are trigger entries");
  CheckRagdoll(report, root);
  CheckParts(report, stickman);
  const std::string layer = LayerName(content, root);
  if (std::find(std::begin(kTakenLayers), std::end(kTakenLayers), layer) != std::end(kTakenLayers))
    report.Object(root, "layer",
                  "a stickman on layer \"" + layer +
                      "\", which the contacts take for something else: the stickmen and tower boxes "
                      "around it would react to it");
}

}  // namespace

void CheckStickmanTemplate(LevelCheck& check, const std::string& templateFile) {
  if (!check.stickmanTemplatesChecked.insert(templateFile).second) return;
  engine::StagedScene staged;
  std::vector<engine::ContentError> refused;  // the loader's own check reports these
  if (!staged.StageTemplate(check.content, templateFile, check.scratch, refused) || staged.Objects().empty()) return;
  const RuleReport report(staged, check.problems);
  const engine::SceneObject& root = *staged.Objects().front();
  const Stickman* stickman = root.GetComponent<Stickman>();
  if (!stickman) {
    report.Object(root, "components",
                  "the root of a stickman template carries no Stickman: the army spawns stickmen from it");
    return;
  }
  CheckStickman(check.content, report, *stickman);
}

void CheckLooseStickmen(LevelCheck& check) {
  for (Stickman* stickman : AllOf<Stickman>(check.level)) {
    const engine::SceneObject& o = stickman->Object();
    // One that stands in an army's hierarchy in the file is the army's business.
    if (HasComponentInParents(o, "StickmanArmy")) continue;
    // Loose stickmen are mostly instances of one template: what is wrong with it is said once.
    const std::string file = check.level.FileOf(o);
    if (file == check.level.File() || check.stickmanTemplatesChecked.insert(file).second)
      CheckStickman(check.content, check.report, *stickman);
    if (!o.CompareTag("Stickman"))
      check.report.Object(
          o, "tag",
          "a loose stickman tagged \"" + o.Tag() + "\": armies recruit only the stickmen tagged \"Stickman\"");
  }
}

}  // namespace game::rules
