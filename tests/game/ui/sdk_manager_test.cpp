/*
 * Checks how the game's manager for outside services names and sends level progress, starts
 * analytics and the social service, and stops time while the game is hidden. Most tests build an
 * engine without content, add a manager for one kind of scene, then raise the scene-start event or
 * run a frame and read the counters kept by the engine's services. A social request goes out when
 * the manager is created, but its answer arrives only with the next frame, so the order of these
 * steps matters. The current manager is held in a static reference, which is why several tests
 * replace or destroy scenes.
 */
#include "game/ui/sdk_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "game/flow/event_manager.h"
#include "game/register.h"

namespace {

// Only the digits are padded, so -1 becomes "-001" and longer numbers are left whole. The argument
// is 64 bits wide because one more than the largest int has to fit. The smallest 64-bit value has
// no positive counterpart, so turning it positive before printing would overflow.
TEST(SDKManager, ProgressionNamesPadTheirDigitsToThreeAfterTheSign) {
  const std::pair<int64_t, const char*> cases[] = {
      {1, "Level_001"},
      {12, "Level_012"},
      {999, "Level_999"},
      {1000, "Level_1000"},
      {0, "Level_000"},
      {-1, "Level_-001"},
      {-12, "Level_-012"},
      {-1000, "Level_-1000"},
      {int64_t{std::numeric_limits<int>::max()} + 1, "Level_2147483648"},
      {std::numeric_limits<int64_t>::min(), "Level_-9223372036854775808"},
  };
  for (auto& [level, name] : cases) EXPECT_EQ(game::ProgressionName(level), name) << level;
}

class SDKManagerTest : public ::testing::Test {
 protected:
  SDKManagerTest() : engine_(Options("Linux")) { game::RegisterAll(); }
  static engine::EngineOptions Options(const std::string& platform) {
    engine::EngineOptions o;
    o.contentDir = "";
    o.echoLog = false;
    o.platform = platform;
    return o;
  }
  // Activating the object is what runs the creation hook, so by the time this returns the manager
  // has subscribed and, where needed, sent its social request.
  game::SDKManager* Add(engine::Scene& s, game::SDKSceneType type) {
    // Made inactive so that the scene type is set before the creation hook, as a scene file does.
    engine::SceneObject* o = s.CreateObject("SDKManager");
    o->SetActive(false);
    auto* m = o->AddComponent<game::SDKManager>();
    m->sceneType = type;
    o->SetActive(true);
    return m;
  }
  engine::Engine engine_;
};

TEST_F(SDKManagerTest, LevelStartIsSentOnSceneStartForTheSavedLevel) {
  engine::Scene& s = engine_.NewEmptyScene();
  Add(s, game::SDKSceneType::Game);
  game::EventManager::OnSceneStartEvent();
  // Nothing is saved yet, so the level reads as 0 and is reported as 1; the saved 11 below is
  // reported as 12.
  ASSERT_EQ(engine_.analytics.Events().size(), 1u);
  EXPECT_EQ(engine_.analytics.Events()[0].name, "Level_001");
  EXPECT_TRUE(engine_.log.Contains("Event Debug LevelStarted Level_001"));
  engine_.prefs.SetInt("LevelToLoad", 11);
  // The level is read from the prefs at the time of the call, so the value saved after the scene
  // start is the one reported.
  game::SDKManager::instance->SDKLevelDeath();
  EXPECT_EQ(engine_.analytics.Events().back().name, "Level_012");
  EXPECT_EQ(engine_.analytics.Events().back().status, engine::ProgressionStatus::Fail);
}

// A hand-edited prefs file may hold any int; the level number is one more, never an overflow.
TEST_F(SDKManagerTest, TheReportedLevelOfAnExtremeSavedLevelDoesNotOverflow) {
  engine::Scene& s = engine_.NewEmptyScene();
  Add(s, game::SDKSceneType::Game);
  // One is added to each saved value: the largest int gives 2147483648, which needs more than 32
  // bits, -2 gives -1, and the smallest int gives -2147483647.
  const std::pair<int, const char*> cases[] = {{std::numeric_limits<int>::max(), "Level_2147483648"},
                                               {-2, "Level_-001"},
                                               {std::numeric_limits<int>::min(), "Level_-2147483647"}};
  for (auto& [saved, name] : cases) {
    engine_.prefs.SetInt("LevelToLoad", saved);
    game::EventManager::OnSceneStartEvent();
    EXPECT_EQ(engine_.analytics.Events().back().name, name) << saved;
    EXPECT_TRUE(engine_.log.Contains(std::string("Event Debug LevelStarted ") + name)) << saved;
  }
}

TEST_F(SDKManagerTest, TheLogoManagerStartsAnalyticsTwiceExceptOnIOS) {
  for (const char* platform : {"Linux", "iOS"}) {
    // Each platform gets an engine of its own, so the counts start from zero in both passes.
    engine::Engine e(Options(platform));
    engine::Scene& s = e.NewEmptyScene();
    Add(s, game::SDKSceneType::Logo);
    e.Frame(1.0f / 60);
    EXPECT_EQ(e.analytics.BuildVersion(), "1.6");
    EXPECT_EQ(e.analytics.Initializations(), std::string(platform) == "iOS" ? 1 : 2) << platform;
  }
}

TEST_F(SDKManagerTest, SocialServiceIsInitialisedOnceThenActivated) {
  engine::Scene& s = engine_.NewEmptyScene();
  Add(s, game::SDKSceneType::Logo);
  // The request is already out after creation, while activation has to wait for the answer in the
  // next frame.
  EXPECT_EQ(engine_.social.InitRequests(), 1);
  engine_.Frame(1.0f / 60);  // the service answers
  EXPECT_TRUE(engine_.social.IsInitialized());
  EXPECT_EQ(engine_.social.Activations(), 1);
  engine::Scene& next = engine_.NewEmptyScene();
  Add(next, game::SDKSceneType::Game);
  EXPECT_EQ(engine_.social.InitRequests(), 1);
  // The service is already initialised, so the second manager activates it on creation, without a
  // new request and without a frame.
  EXPECT_EQ(engine_.social.Activations(), 2);
}

TEST_F(SDKManagerTest, AFailedSocialInitIsLoggedAndTheGameRunsOn) {
  engine::Scene& s = engine_.NewEmptyScene();
  // Must be set before the manager is added, because adding it sends the request that is to fail.
  engine_.social.SetFailNextInit(true);
  Add(s, game::SDKSceneType::Logo);
  engine_.Frame(1.0f / 60);
  EXPECT_FALSE(engine_.social.IsInitialized());
  EXPECT_EQ(engine_.social.Activations(), 0);
  EXPECT_TRUE(engine_.log.Contains("Failed to Initialize the social SDK"));
}

TEST_F(SDKManagerTest, HidingTheGamePausesTime) {
  engine::Scene& s = engine_.NewEmptyScene();
  Add(s, game::SDKSceneType::Logo);
  // The argument tells whether the game is shown: false stops time and true starts it again. No
  // frame has run, so this works even before the service has answered.
  engine_.social.SimulateHide(false);
  EXPECT_EQ(engine_.time.timeScale, 0.0f);
  engine_.social.SimulateHide(true);
  EXPECT_EQ(engine_.time.timeScale, 1.0f);
}

// Only the logo scene's manager starts the social service; the level scenes' managers find it
// started and register nothing. Its answers must still reach the game in every later scene.
TEST_F(SDKManagerTest, HidingTheGamePausesItInALevelLongAfterTheLogoManagerIsGone) {
  Add(engine_.NewEmptyScene(), game::SDKSceneType::Logo);
  engine_.Frame(1.0f / 60);  // the service answers and stays initialised
  // Two rounds, so that the second level follows a scene whose manager never registered anything
  // with the service.
  for (int level = 0; level < 2; ++level) {
    Add(engine_.NewEmptyScene(), game::SDKSceneType::Game);  // the previous scene and its manager go
    engine_.Frame(1.0f / 60);
    EXPECT_EQ(engine_.social.InitRequests(), 1);
    engine_.social.SimulateHide(false);
    EXPECT_EQ(engine_.time.timeScale, 0.0f) << "level " << level;
    engine_.social.SimulateHide(true);
    EXPECT_EQ(engine_.time.timeScale, 1.0f) << "level " << level;
  }
}

// The service may answer after the manager that asked is gone with its scene.
TEST_F(SDKManagerTest, ALateAnswerActivatesTheAppWithoutTheManagerThatAsked) {
  engine::Scene& s = engine_.NewEmptyScene();
  game::SDKManager* asked = Add(s, game::SDKSceneType::Loading);
  s.Destroy(&asked->Object());
  // Carries out the destruction now, so that the manager is really gone before the frame that
  // brings the answer.
  s.FlushDestroyed();
  ASSERT_FALSE(game::SDKManager::instance);
  engine_.Frame(1.0f / 60);  // the initialisation completes now
  EXPECT_TRUE(engine_.social.IsInitialized());
  EXPECT_EQ(engine_.social.Activations(), 1);
  // The handler for hiding must not depend on the destroyed manager either.
  engine_.social.SimulateHide(false);
  EXPECT_EQ(engine_.time.timeScale, 0.0f);
}

TEST_F(SDKManagerTest, ASecondManagerNeitherReplacesTheFirstNorIsDestroyed) {
  engine::Scene& s = engine_.NewEmptyScene();
  auto* first = Add(s, game::SDKSceneType::Game);
  auto* second = Add(s, game::SDKSceneType::Game);
  engine_.Frame(1.0f / 60);
  // The static reference stays with the manager that came first; the second lives on beside it.
  EXPECT_EQ(game::SDKManager::instance.Get(), first);
  EXPECT_TRUE(second->IsAlive());
  // Both report the start: each subscribed on creation.
  game::EventManager::OnSceneStartEvent();
  // One scene start gives two events here, so a scene holding two managers reports its level
  // twice.
  EXPECT_EQ(engine_.analytics.Events().size(), 2u);
}

}  // namespace
