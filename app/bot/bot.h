#pragma once
// Bot: a player that is a program. At every frame boundary it looks at the scene (Look), notes
// the obstacles (ObstacleWatch), decides (Planner) and answers as a person would: a press, move
// or release of one finger (Finger), and taps on the screens' buttons where they show, all
// through the session's input queue. It never calls into the game, so that its recorded input replays to the
// same state.
//
// It keeps a record of each level it plays, from the level's load to the load that follows its
// end screen's button: won or lost, the time from the start button to the level's end, the coins
// saved, the crowns held and the stickmen left.
#include <functional>
#include <string>
#include <vector>

#include "bot/finger.h"
#include "bot/obstacle_watch.h"
#include "bot/planner.h"
#include "bot/sight.h"
#include "runner/session.h"

namespace bot {

struct LevelRecord {
  enum class Outcome { Won, Lost, Unfinished };
  std::string level;
  Outcome outcome = Outcome::Unfinished;
  double seconds = 0;  // from the start button to the end of the level
  int coins = 0;       // the saved coins it added
  int crowns = 0;
  int stickmen = 0;
  bool closed = false;  // the scene after it has loaded
};

class Bot {
 public:
  // Seconds it watches the obstacles before it presses a start button at most, and the longest
  // it waits on top of that for a good moment to go.
  static constexpr double kLongestWatchSeconds = 12;
  static constexpr double kLongestWaitSeconds = 10;
  // A player reads the end screen for a moment before pressing its button.
  static constexpr double kEndScreenSeconds = 1;
  // Frames between two taps: a tap's press and release take two, and the screen answers after.
  static constexpr long kTapFrames = 6;
  // The first moment of a scene, in which nothing is tapped.
  static constexpr double kFirstLookSeconds = 0.5;

  Bot(Aim aim, int levels);

  // One frame boundary: look, decide, answer through the session's queue.
  void Act(runner::Session& session);
  // Every level played is closed (or one was lost: the game's own buttons lead no further).
  bool Done() const { return done_; }
  const std::vector<LevelRecord>& Records() const { return records_; }
  // Each record as it closes, for a running commentary.
  void OnRecord(std::function<void(const LevelRecord&)> f) { onRecord_ = std::move(f); }

 private:
  void NewScene(const Sight& s, engine::Engine& e);
  bool PressButtons(const Sight& s, runner::Session& session, const Plan& plan);
  // Taps the screen at a viewport point; false while the finger must first lift or the last tap
  // is still being answered.
  bool Tap(runner::Session& session, const engine::Vec2& at);
  void Drag(const Sight& s, runner::Session& session, const Plan& plan);
  void Close(engine::Engine& e);

  // STICKSTACK_BOT_TRACE: what it sees and wants, on stderr, every few frames.
  static constexpr long kTraceFrames = 15;

  Aim aim_;
  int levels_;
  Planner planner_;
  bool trace_ = false;
  int lastCount_ = 0;  // the army's size at the last trace line
  ObstacleWatch watch_;
  Finger finger_;
  std::vector<LevelRecord> records_;
  std::function<void(const LevelRecord&)> onRecord_;
  long sceneSerial_ = -1;
  long frame_ = 0;         // frames seen in this scene
  long startFrame_ = -1;   // the first frame of play, after the start button's tap
  long endFrame_ = -1;     // the first frame after the game's end
  long screenFrame_ = -1;  // the first frame an end screen showed
  long waitFrames_ = 0;    // frames a press was held back for a good moment
  long lastTapFrame_ = -1;
  bool started_ = false;
  bool pressedEnd_ = false;
  int coinsBefore_ = 0;
  bool done_ = false;
};

}  // namespace bot
