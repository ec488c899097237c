// TutorialManager on a small track of the test's own: key points every 10 units, two prompts of
// the shape the tutorial expects, the player's army driven by pointer drags.
#include "game/ui/tutorial_manager.h"

#include <gtest/gtest.h>

#include "engine/ui/ui.h"
#include "game/combat/player_controller.h"
#include "game/combat/player_stickman_army.h"
#include "support/army_scene.h"

namespace {

using engine::PointerEvent;
using game::PlayerStickmanArmy;
using game::TutorialManager;
using nlohmann::json;
using testing_support::ArmyObject;
using testing_support::ArmyScene;

constexpr float kSpeed = 4;
const std::vector<std::string> kTexts{"steer", "down to one", "all up", "good luck"};

json Prompt(const std::string& name) {
  auto node = [](const std::string& n, json components = json::array(), json children = json::array(),
                 bool active = true) {
    components.push_back({{"type", "RectNode"}});
    return json{{"name", n}, {"active", active}, {"components", components}, {"children", children}};
  };
  json button =
      node("TutorialButton",
           json::array({{{"type", "Image"}},
                        {{"type", "Button"}, {"target", "Tutorial"}, {"operation", "OnClickTutorialUIBtn"}}}),
           json::array(), false);
  // json::array spelled out: a braced list of one json is a copy for GCC and an array for clang.
  json panel = node("Panel", json::array(),
                    json::array({node("Text", json::array({json{{"type", "Label"}}})), node("Icon"), button}));
  return node(name, json::array(), json::array({panel}), false);
}

// `keyPointZ`: the key points along the track; `prompts`: how many of the two prompts to list.
json TutorialObject(std::vector<float> keyPointZ = {5, 15, 25, 35}, int prompts = 2) {
  json keyPoints = json::array(), names = json::array();
  for (size_t i = 0; i < keyPointZ.size(); ++i) {
    keyPoints.push_back({{"name", "KeyPoint" + std::to_string(i)}, {"position", {0, 0, keyPointZ[i]}}});
    names.push_back("KeyPoints/KeyPoint" + std::to_string(i));
  }
  json uis = json::array();
  for (int i = 0; i < prompts; ++i) uis.push_back("UI/Screen/Prompt" + std::to_string(i));
  return {{"name", "Tutorial"},
          {"components",
           {{{"type", "TutorialManager"},
             {"tutorialCanvas", "UI/Screen"},
             {"keyPoints", names},
             {"tutorialUIs", uis},
             {"tutorialTexts", kTexts}}}},
          {"children",
           {{{"name", "UI"},
             {"components", {{{"type", "Canvas"}}}},
             {"children",
              {{{"name", "Background"}}, {{"name", "Screen"}, {"children", {Prompt("Prompt0"), Prompt("Prompt1")}}}}}},
            {{"name", "KeyPoints"}, {"children", keyPoints}}}}};
}

class Tutorial : public ::testing::Test {
 protected:
  void Load(int tower, int ground, json tutorial = TutorialObject()) {
    scene.Load({{{"name", "PlayerController"}, {"components", {{{"type", "PlayerController"}}}}},
                ArmyObject({{"startTowerAmount", tower},
                            {"startGroundAmount", ground},
                            {"longitudinalSpeed", kSpeed},
                            {"addStickmanDuration", 0.1}},
                           "PlayerStickmanArmy"),
                {{"name", "Finish"}, {"position", {0, 0, 1000}}},
                tutorial});
    army = scene.First<PlayerStickmanArmy>();
    tutorial_ = scene.First<TutorialManager>();
    ASSERT_TRUE(army && tutorial_);
  }
  void StartRun() {
    game::EventManager::StartGameEvent();
    scene.Frames(1);
  }
  float Z() const { return army->Object().Position().z; }
  // Frames until the army stands still (a prompt stopped it); false if it is still running after
  // `seconds`.
  bool RunUntilStopped(float seconds = 10) {
    for (int i = 0; i < static_cast<int>(seconds / ArmyScene::kDt); ++i) {
      const float z = Z();
      scene.Frames(1);
      if (Z() == z) return true;
    }
    return false;
  }
  // Scene::Find sees active objects only; the prompts are found from the screen.
  engine::SceneObject* Prompt(int i) { return scene.Find("Screen")->FindChild("Prompt" + std::to_string(i)); }
  bool Active(const std::string& name) { return Prompt(name.back() - '0')->ActiveSelf(); }
  engine::SceneObject* ActiveButton() {
    for (auto* b : scene.Scene().FindAll<engine::Button>())
      if (b->Object().ActiveInHierarchy()) return &b->Object();
    return nullptr;
  }
  bool PressButton() {
    std::string reason;
    const bool pressed = engine::PressButton(scene.Scene(), "TutorialButton", &reason);
    scene.Frames(1);
    return pressed;
  }
  void Pointer(PointerEvent::Kind kind, float y) {
    scene.Engine().pointer.Queue({kind, {0.5f, y}});
    scene.Frames(1);
  }
  // One drag of the finger far enough for a step, then a rest long enough for the thresholds to
  // return and the transfer to end.
  void Drag(float dy) {
    Pointer(PointerEvent::Down, 0.5f);
    Pointer(PointerEvent::Move, 0.5f + dy);
    Pointer(PointerEvent::Up, 0.5f + dy);
    scene.Seconds(0.6f);
  }
  std::string PromptText(int prompt) {
    return Prompt(prompt)->FindChild("Panel/Text")->GetComponent<engine::Label>()->Text();
  }

  ArmyScene scene;
  PlayerStickmanArmy* army = nullptr;
  TutorialManager* tutorial_ = nullptr;
};

TEST_F(Tutorial, TheFirstFrameTurnsTheSpeedBonusOffAndKeepsTheLevelsSpeed) {
  Load(3, 4);
  scene.Frames(1);
  EXPECT_FLOAT_EQ(army->speedRemapNewMin, 0);
  EXPECT_FLOAT_EQ(army->speedRemapNewMax, 0);
  EXPECT_FLOAT_EQ(tutorial_->defaultPlayerSpeed, kSpeed);
  EXPECT_EQ(tutorial_->uiBackground.Get(), scene.Find("Background"));
}

TEST_F(Tutorial, StageZeroStopsTheArmyShowsItsPromptAndTheButtonRunsItOn) {
  Load(3, 4);
  StartRun();
  ASSERT_TRUE(RunUntilStopped());
  EXPECT_NEAR(Z(), 5 - 2.5f, kSpeed * ArmyScene::kDt) << "stopped within reach of the first key point";
  EXPECT_FLOAT_EQ(army->longitudinalSpeed, 0);
  EXPECT_TRUE(army->bRestrictInput);
  EXPECT_TRUE(Active("Prompt0"));
  EXPECT_FALSE(Active("Prompt1"));
  EXPECT_EQ(PromptText(0), kTexts[0]);
  EXPECT_EQ(ActiveButton(), nullptr);

  // The army stands and the input is locked until the button comes, 2.5 s after the prompt.
  const float stoppedAt = Z();
  Drag(-0.1f);
  EXPECT_EQ(army->GetTowerListCount(), 3) << "a drag while the prompt waits moves nobody";
  scene.Seconds(2.5f - 0.6f - 0.1f - 4 * ArmyScene::kDt);
  EXPECT_EQ(ActiveButton(), nullptr);
  scene.Seconds(0.15f);
  ASSERT_NE(ActiveButton(), nullptr);
  EXPECT_FLOAT_EQ(Z(), stoppedAt);

  ASSERT_TRUE(PressButton());
  EXPECT_FALSE(army->bRestrictInput);
  EXPECT_FALSE(Active("Prompt0"));
  EXPECT_EQ(ActiveButton(), nullptr) << "the button hides with its prompt";
  EXPECT_EQ(tutorial_->tutorialStagesCount, 1);
  EXPECT_FLOAT_EQ(army->longitudinalSpeed, kSpeed);
  scene.Frames(10);
  EXPECT_GT(Z(), stoppedAt);
}

TEST_F(Tutorial, AllFourStagesWithTheMovesTheyAskFor) {
  Load(3, 2);
  StartRun();
  ASSERT_TRUE(RunUntilStopped());
  scene.Seconds(2.6f);
  ASSERT_TRUE(PressButton());

  // Stage 1: the army stops at the second key point and waits, after the button too, until the
  // tower is down to one stickman.
  ASSERT_TRUE(RunUntilStopped());
  EXPECT_NEAR(Z(), 15 - 2.5f, kSpeed * ArmyScene::kDt);
  EXPECT_TRUE(Active("Prompt1"));
  EXPECT_EQ(PromptText(1), kTexts[1]);
  scene.Seconds(2.6f);
  ASSERT_TRUE(PressButton());
  EXPECT_FALSE(Active("Prompt1"));
  scene.Seconds(1);
  EXPECT_FLOAT_EQ(army->longitudinalSpeed, 0) << "the button alone does not pass stage 1";
  Drag(-0.1f);
  EXPECT_EQ(army->GetTowerListCount(), 2);
  EXPECT_EQ(tutorial_->tutorialStagesCount, 1);
  Drag(-0.1f);
  EXPECT_EQ(army->GetTowerListCount(), 1);
  EXPECT_EQ(tutorial_->tutorialStagesCount, 2);
  EXPECT_FLOAT_EQ(army->longitudinalSpeed, kSpeed);

  // Stage 2: the same prompt with the next text; the army runs on when the rings are empty.
  ASSERT_TRUE(RunUntilStopped());
  EXPECT_NEAR(Z(), 25 - 2.5f, kSpeed * ArmyScene::kDt);
  EXPECT_TRUE(Active("Prompt1"));
  EXPECT_EQ(PromptText(1), kTexts[2]);
  scene.Seconds(2.6f);
  ASSERT_TRUE(PressButton());
  const int ground = army->GetGroundListCount();
  ASSERT_GT(ground, 0);
  for (int i = 0; i < ground; ++i) {
    EXPECT_EQ(tutorial_->tutorialStagesCount, 2);
    EXPECT_FLOAT_EQ(army->longitudinalSpeed, 0);
    Drag(0.1f);
  }
  EXPECT_EQ(army->GetGroundListCount(), 0);
  EXPECT_EQ(tutorial_->tutorialStagesCount, 3);
  EXPECT_FALSE(tutorial_->bCanProceedNextStep);

  // Stage 3: passed by its button; then the tutorial is over and the army runs to the end.
  ASSERT_TRUE(RunUntilStopped());
  EXPECT_EQ(PromptText(1), kTexts[3]);
  scene.Seconds(2.6f);
  ASSERT_TRUE(PressButton());
  EXPECT_EQ(tutorial_->tutorialStagesCount, 4);
  EXPECT_FALSE(RunUntilStopped(3)) << "no stage after the fourth";
  EXPECT_FALSE(army->bRestrictInput);
}

TEST_F(Tutorial, AStageWhoseMoveIsAlreadyMadePassesOnItsFirstFrameWithoutAPrompt) {
  Load(1, 4);  // the tower already holds exactly one stickman
  StartRun();
  ASSERT_TRUE(RunUntilStopped());
  scene.Seconds(2.6f);
  ASSERT_TRUE(PressButton());
  EXPECT_EQ(tutorial_->tutorialStagesCount, 1);
  scene.Frames(1);
  EXPECT_EQ(tutorial_->tutorialStagesCount, 2) << "stage 1 passed on its first frame";
  // The army runs past the second key point without stopping; the third one stops it.
  ASSERT_TRUE(RunUntilStopped());
  EXPECT_NEAR(Z(), 25 - 2.5f, kSpeed * ArmyScene::kDt);
  EXPECT_EQ(PromptText(1), kTexts[2]);
}

TEST_F(Tutorial, PressingTheButtonTwiceDoesNoHarm) {
  Load(3, 4);
  StartRun();
  ASSERT_TRUE(RunUntilStopped());
  scene.Seconds(2.6f);
  tutorial_->OnClickTutorialUIBtn();
  tutorial_->OnClickTutorialUIBtn();
  EXPECT_TRUE(tutorial_->bCanProceedNextStep);
  EXPECT_FALSE(army->bRestrictInput);
  scene.Frames(1);
  EXPECT_EQ(tutorial_->tutorialStagesCount, 1) << "one press, one stage";
  EXPECT_FALSE(tutorial_->bCanProceedNextStep);
}

TEST_F(Tutorial, WithoutKeyPointsTheTutorialNeverStarts) {
  Load(3, 4, TutorialObject({}));
  StartRun();
  EXPECT_FALSE(RunUntilStopped(3));
  EXPECT_EQ(tutorial_->tutorialStagesCount, 0);
  EXPECT_FALSE(army->bRestrictInput);
}

TEST_F(Tutorial, AFifthKeyPointHasNoStage) {
  Load(1, 0, TutorialObject({5, 10, 15, 20, 25}));
  EXPECT_TRUE(scene.Warnings().empty());
  scene.Frames(1);
  EXPECT_NE(scene.Warnings().find("keyPoints has 5 entries"), std::string::npos) << scene.Warnings();
  StartRun();
  ASSERT_TRUE(RunUntilStopped());  // stage 0; stages 1 and 2 pass at once with one on the tower and none on the ground
  scene.Seconds(2.6f);
  ASSERT_TRUE(PressButton());
  ASSERT_TRUE(RunUntilStopped());  // stage 3
  scene.Seconds(2.6f);
  ASSERT_TRUE(PressButton());
  EXPECT_EQ(tutorial_->tutorialStagesCount, 4);
  EXPECT_FALSE(RunUntilStopped(3)) << "the army runs past the fifth key point";
}

TEST_F(Tutorial, AStageWithoutItsPromptNeitherStopsTheArmyNorLocksTheInput) {
  Load(3, 4, TutorialObject({5, 15, 25, 35}, /*prompts=*/1));
  StartRun();
  ASSERT_TRUE(RunUntilStopped());
  scene.Seconds(2.6f);
  ASSERT_TRUE(PressButton());
  EXPECT_FALSE(RunUntilStopped(4)) << "no prompt for stage 1: the army runs on";
  EXPECT_NE(scene.Warnings().find("tutorialUIs element 1 is missing"), std::string::npos) << scene.Warnings();
  EXPECT_FALSE(army->bRestrictInput);
  // Its move still passes the stage.
  Drag(-0.1f);
  Drag(-0.1f);
  EXPECT_EQ(tutorial_->tutorialStagesCount, 2);
}

TEST_F(Tutorial, AStagePassedBeforeItsButtonCameGivesTheInputBack) {
  Load(3, 4);
  StartRun();
  ASSERT_TRUE(RunUntilStopped());
  scene.Seconds(2.6f);
  ASSERT_TRUE(PressButton());
  ASSERT_TRUE(RunUntilStopped());  // stage 1's prompt; its button is still 2.5 s away
  ASSERT_TRUE(army->bRestrictInput);
  // An obstacle takes the tower down to one while the army stands.
  army->RemoveFromTowerList(2);
  army->RemoveFromTowerList(1);
  scene.Frames(1);
  EXPECT_EQ(tutorial_->tutorialStagesCount, 2);
  EXPECT_FALSE(army->bRestrictInput);
  EXPECT_FALSE(Active("Prompt1"));
  // Stage 2's prompt, when it comes, waits its own 2.5 s for its button.
  ASSERT_TRUE(RunUntilStopped());
  EXPECT_TRUE(Active("Prompt1"));
  EXPECT_EQ(ActiveButton(), nullptr);
  scene.Seconds(2.4f);
  EXPECT_EQ(ActiveButton(), nullptr);
  scene.Seconds(0.2f);
  EXPECT_NE(ActiveButton(), nullptr);
}

TEST_F(Tutorial, SetTutorialUITxtWritesTheShownPromptsLabel) {
  Load(3, 4);
  StartRun();
  tutorial_->SetTutorialUITxt("nothing shown");  // no active label: nothing to write
  EXPECT_EQ(PromptText(0), "");
  ASSERT_TRUE(RunUntilStopped());
  tutorial_->SetTutorialUITxt("hello");
  EXPECT_EQ(PromptText(0), "hello");
}

}  // namespace

namespace {

// The shipped tutorial (placed by the first level): a text for every key point, in track order,
// and prompts of the shape the manager reads, hidden with their buttons until a stage shows them.
TEST(ShippedTutorial, HasATextForEachKeyPointAndPromptsOfTheExpectedShape) {
  ArmyScene scene;
  scene.Load({ArmyObject({}, "PlayerStickmanArmy"),
              {{"name", "Finish"}, {"position", {0, 0, 100}}},
              {{"template", "templates/tutorial.json"}}});
  ASSERT_EQ(scene.Warnings(), "");
  const auto* tutorial = scene.First<TutorialManager>();
  ASSERT_TRUE(tutorial);
  ASSERT_EQ(tutorial->keyPoints.size(), 4u);
  EXPECT_EQ(tutorial->tutorialTexts.size(), tutorial->keyPoints.size());
  for (size_t i = 1; i < tutorial->keyPoints.size(); ++i)
    EXPECT_GT(tutorial->keyPoints[i]->Position().z, tutorial->keyPoints[i - 1]->Position().z + 5) << i;
  EXPECT_GT(tutorial->keyPoints[0]->Position().z, tutorial->minCheckDistanceToKeyPoint) << "not at the start line";
  ASSERT_EQ(tutorial->tutorialUIs.size(), 2u);
  for (const auto& prompt : tutorial->tutorialUIs) {
    ASSERT_TRUE(prompt);
    EXPECT_FALSE(prompt->ActiveSelf());
    engine::SceneObject* panel = prompt->Child(0);
    ASSERT_TRUE(panel && panel->Child(0) && panel->Child(2));
    EXPECT_TRUE(panel->Child(0)->GetComponent<engine::Label>());
    const auto* button = panel->Child(2)->GetComponent<engine::Button>();
    ASSERT_TRUE(button);
    EXPECT_FALSE(panel->Child(2)->ActiveSelf());
    EXPECT_EQ(button->Receiver(), tutorial);
    EXPECT_EQ(button->operation, "OnClickTutorialUIBtn");
  }
}

}  // namespace
