#pragma once
// Plays a runner session in the window: `view::RunWindow(options, session)` from main(). A
// template over the runner's Options and Session so that the view library itself needs no link
// to the runner: it only uses the fields and calls named here.
#include "engine/audio/mixer.h"
#include "view/audio_output.h"
#include "view/view.h"

namespace view {

template <class RunnerOptions, class RunnerSession>
int RunWindow(const RunnerOptions& o, RunnerSession& session) {
  WindowOptions w;
  w.width = o.width;
  w.height = o.height;
  w.fullscreen = o.fullscreen;
  w.vsync = o.vsync;
  w.screenshotPath = o.screenshot;
  w.screenshotAt = o.at;
  Host host;
  host.engine = &session.GetEngine();
  host.frameSeconds = o.dt;
  host.step = [&session](const std::function<void()>& draw) { session.Step(draw); };
  host.queuePointer = [&session](const engine::PointerEvent& e) { session.QueuePointer(e); };
  host.queueCall = [&session](const std::string& call) { session.QueueCall(call); };
  host.queueClick = [&session](const std::string& name) { session.QueueClick(name); };
  if (!o.scene.empty()) host.sceneFile = session.GetEngine().content.PathOf(o.scene);
  const Host& driven = host;  // const: the non-template overload is chosen
  // The frames' sound goes to the speakers (a screenshot is silent).
  AudioOutput speakers(engine::kAudioSampleRate);
  if (w.screenshotPath.empty() && speakers.Open())
    session.SetAudioOutput([&speakers](const float* samples, size_t count) { speakers.Push(samples, count); });
  const int code = RunWindow(w, driven);
  session.SetAudioOutput({});
  return code;
}

}  // namespace view
