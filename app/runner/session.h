#pragma once
// Session: one run of the game, headless or in the window. It owns the engine, plays the input
// script at frame boundaries, records live input and writes state dumps. The window and the
// headless runner advance the game through the same Step(), one fixed frame at a time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/wav_writer.h"
#include "engine/engine.h"
#include "runner/input_script.h"
#include "runner/options.h"

namespace runner {

class Session {
 public:
  // Reads the input script and opens the engine; returns nullptr with `error` set on bad input,
  // before the prefs file is touched.
  static std::unique_ptr<Session> Open(const Options& options, std::string& error);

  engine::Engine& GetEngine() { return *engine_; }
  const Options& GetOptions() const { return options_; }

  // Loads the first scene of the build list, or the --scene file.
  bool Start(std::string& error);
  // Plays the script lines that are due, then runs one frame.
  void Step(const std::function<void()>& draw = {});
  // Simulated seconds at the current frame boundary.
  double Now() const { return static_cast<double>(frames_) * options_.dt; }
  long Frames() const { return frames_; }

  // Live input from the window: applied at the next frame boundary and recorded with its time.
  // There is no live dump, so a recording holds what a player did and nothing that writes files.
  void QueuePointer(const engine::PointerEvent& e);
  void QueueClick(const std::string& objectName);
  // "Type.Method", as an input script's call.
  void QueueCall(const std::string& call);
  // Runs at every frame boundary, before that boundary's input is applied: a player that is a
  // program (the bot) reads the scene there and answers through the queue above, so that what it
  // does is applied and recorded exactly as a person's input. An empty function removes it.
  void SetBeforeFrame(std::function<void(Session&)> hook) { beforeFrame_ = std::move(hook); }

  // Where the window plays the frame's sound: each frame's mixed samples, as the WAV file of
  // --audio-wav gets them. An empty function stops it.
  void SetAudioOutput(std::function<void(const float* samples, size_t count)> output);

  bool WriteDump(const std::string& path, std::string& error) const;
  // Writes the recording and the final dump asked for on the command line.
  bool Finish(std::string& error);

 private:
  Session() = default;
  void Apply(const InputAction& a);
  // The mixer starts when something will hear it: the window's speakers or --audio-wav.
  void StartMixer();
  void MixFrame();

  Options options_;
  std::unique_ptr<engine::Engine> engine_;
  std::vector<InputAction> script_;
  std::string dumpFolder_;  // the only folder the script's dump lines write into
  size_t next_ = 0;
  std::vector<InputAction> live_;
  std::vector<InputAction> recorded_;
  std::function<void(Session&)> beforeFrame_;
  long frames_ = 0;
  std::unique_ptr<engine::AudioMixer> mixer_;
  engine::WavWriter wav_;
  std::function<void(const float*, size_t)> audioOutput_;
  std::vector<float> audioBlock_;
};

// Opens and starts a session, hands it to `play`, then writes the recording and the final dump.
// Returns the exit code (2 for bad input, 1 when the game cannot start or save).
int RunSession(const Options& options, const std::function<int(Session&)>& play);
// `stickstack --headless`: runs for --seconds of simulated time. Returns the exit code.
int RunHeadless(const Options& options);
// `stickstack --check`: loads every scene and template (and the --scene file); prints each error.
int RunCheck(const Options& options);

}  // namespace runner
