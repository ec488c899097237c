#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

namespace engine {

namespace {
// A sound's pitch spread is cut into this many steps, from -spread to +spread semitones.
constexpr int kPitchSteps = 7;
// The limiter lets go over about a fifth of a second: fast enough not to duck the next sound,
// slow enough not to pump with a thud's low cycles.
constexpr double kLimiterReleaseSeconds = 0.2;
// A change of volume or of sound on/off glides (from full to nothing in 10 ms) instead of clicking.
constexpr double kVolumeGlideSeconds = 0.01;

double Coefficient(double seconds) { return 1 - std::exp(-1 / (seconds * kAudioSampleRate)); }
}  // namespace

AudioMixer::AudioMixer(const std::vector<SoundRecipe>& sounds, uint64_t seed) : pitchRandom_(seed) {
  clips_.reserve(sounds.size());
  for (const SoundRecipe& r : sounds) clips_.push_back({&r, Synthesise(r, kAudioSampleRate)});
}

const AudioMixer::Clip* AudioMixer::FindClip(const std::string& name) const {
  for (const Clip& c : clips_)
    if (c.recipe->name == name) return &c;
  return nullptr;
}

int AudioMixer::DrawPitchStep(const Clip& clip) {
  if (clip.recipe->pitchSpread <= 0) return kPitchSteps / 2;
  std::vector<int> free;
  for (int step = 0; step < kPitchSteps; ++step) {
    const bool taken = std::any_of(voices_.begin(), voices_.end(),
                                   [&](const Voice& v) { return v.clip == &clip && v.pitchStep == step; });
    if (!taken) free.push_back(step);
  }
  if (free.empty()) return pitchRandom_.Range(0, kPitchSteps);
  return free[static_cast<size_t>(pitchRandom_.Range(0, static_cast<int>(free.size())))];
}

double AudioMixer::Remaining(const Voice& v) const {
  return static_cast<double>(v.delay) + (static_cast<double>(v.clip->samples.size()) - v.position) / v.rate;
}

void AudioMixer::StartVoice(const Clip& clip, size_t delay) {
  const int step = DrawPitchStep(clip);
  const double semitones = clip.recipe->pitchSpread * (step - kPitchSteps / 2) / (kPitchSteps / 2);
  const Voice voice{&clip, 0.0, std::exp2(semitones / 12.0), delay, started_++, step};

  // A sound at its own limit replaces its oldest voice; the mixer at its limit replaces the voice
  // nearest its end, which is missed least.
  auto oldest = voices_.end();
  int ofThisSound = 0;
  for (auto it = voices_.begin(); it != voices_.end(); ++it) {
    if (it->clip != &clip) continue;
    ++ofThisSound;
    if (oldest == voices_.end() || it->order < oldest->order) oldest = it;
  }
  if (ofThisSound >= std::max(1, clip.recipe->maxVoices)) {
    *oldest = voice;
    return;
  }
  if (static_cast<int>(voices_.size()) < kMaxVoices) {
    voices_.push_back(voice);
    return;
  }
  auto nearestEnd = std::min_element(voices_.begin(), voices_.end(),
                                     [&](const Voice& a, const Voice& b) { return Remaining(a) < Remaining(b); });
  *nearestEnd = voice;
}

void AudioMixer::Start(const std::vector<std::string>& sounds) {
  // Of a burst of one sound in one frame only the last maxVoices plays would outlast the frame,
  // so only they start, each a little after the one before.
  std::map<const Clip*, int> total, seen;
  for (const std::string& name : sounds)
    if (const Clip* clip = FindClip(name)) ++total[clip];
  for (const std::string& name : sounds) {
    const Clip* clip = FindClip(name);
    if (!clip || clip->samples.empty()) continue;
    const int skipped = std::max(0, total[clip] - std::max(1, clip->recipe->maxVoices));
    const int k = seen[clip]++;
    if (k < skipped) continue;
    StartVoice(*clip, static_cast<size_t>(std::lround((k - skipped) * kBurstStaggerSeconds * kAudioSampleRate)));
  }
}

void AudioMixer::Render(float* out, size_t count) {
  const float target = settings_.soundOn ? settings_.volume : 0.0f;
  if (outputGain_ < 0) outputGain_ = target;
  static const float release = static_cast<float>(Coefficient(kLimiterReleaseSeconds));
  constexpr float glide = static_cast<float>(1 / (kVolumeGlideSeconds * kAudioSampleRate));
  for (size_t i = 0; i < count; ++i) {
    double sum = 0;
    for (Voice& v : voices_) {
      if (v.delay > 0) {
        --v.delay;
        continue;
      }
      const std::vector<float>& s = v.clip->samples;
      const size_t at = static_cast<size_t>(v.position);
      if (at + 1 >= s.size()) {
        v.position = static_cast<double>(s.size());
        continue;
      }
      const double f = v.position - static_cast<double>(at);
      sum += s[at] + (s[at + 1] - s[at]) * f;
      v.position += v.rate;
    }
    const float level = static_cast<float>(std::abs(sum));
    if (level * limiterGain_ > kCeiling) limiterGain_ = kCeiling / level;
    outputGain_ += std::clamp(target - outputGain_, -glide, glide);
    out[i] = static_cast<float>(sum) * limiterGain_ * outputGain_;
    limiterGain_ += (1 - limiterGain_) * release;
  }
  std::erase_if(voices_, [](const Voice& v) { return v.delay == 0 && v.position >= v.clip->samples.size() - 1.0; });
  rendered_ += count;
}

void AudioMixer::RenderFrame(Audio& requests, double seconds, std::vector<float>& out) {
  Start(requests.TakeRequests());
  frameTime_ += seconds;
  const size_t end = static_cast<size_t>(std::llround(frameTime_ * kAudioSampleRate));
  const size_t count = end > rendered_ ? end - rendered_ : 0;
  const size_t at = out.size();
  out.resize(at + count);
  Render(out.data() + at, count);
}

std::vector<AudioMixer::VoiceInfo> AudioMixer::Voices() const {
  std::vector<VoiceInfo> out;
  for (const Voice& v : voices_) out.push_back({v.clip->recipe->name, static_cast<float>(v.rate), v.delay, v.position});
  return out;
}

}  // namespace engine
