// Controller and clip files: what a broken file reports, and sharing by path.
#include <gtest/gtest.h>

#include "engine/anim/anim.h"
#include "support/temp_content.h"

namespace {

using engine::ContentError;

// The last key lies at 0.5 s, well before the end at 1 s, and the one track gives its bone the
// name Arm.
const char* kGoodClip = R"({"duration": 1, "tracks": {"Arm": [[0, [0, 0, 0]], [0.5, [45, 0, 0]]]}})";

// A plays the clip and B has none; the trigger "go" leads from A to B. The path is pasted into the
// JSON as it is, so it must hold nothing that needs escaping.
std::string Controller(const std::string& clip) {
  return R"({"parameters": ["go"], "states": [{"name": "A", "clip": ")" + clip +
         R"("}, {"name": "B"}], "transitions": [{"from": "A", "to": "B", "trigger": "go"}]})";
}

// An empty field means that the error is checked for the file alone, as with text that is not JSON
// at all.
struct BrokenCase {
  const char* what;
  std::string controller;  // written to anim/c.controller.json
  std::string clip;        // written to anim/x.clip.json
  std::string file;        // the file the error must name
  std::string field;       // and the field
};

// Each case breaks one thing, and the expected field points at the exact entry, counted from zero:
// a repeated "go" is parameters[1], the second of the pair. The same holds for clip keys, where
// the key out of order is blamed and not the one before it.
TEST(AnimFiles, BrokenFilesNameTheFileAndField) {
  const std::string c = "anim/c.controller.json", x = "anim/x.clip.json";
  const std::vector<BrokenCase> cases = {
      {"not JSON", "{\"states\": [", kGoodClip, c, ""},
      {"no states", R"({"parameters": []})", kGoodClip, c, "states"},
      {"unknown key", R"({"states": [{"name": "A"}], "layers": []})", kGoodClip, c, "layers"},
      {"parameter twice", R"({"parameters": ["go", "go"], "states": [{"name": "A"}]})", kGoodClip, c, "parameters[1]"},
      {"state twice", R"({"states": [{"name": "A"}, {"name": "A"}]})", kGoodClip, c, "states[1].name"},
      {"unknown default", R"({"states": [{"name": "A"}], "defaultState": "Z"})", kGoodClip, c, "defaultState"},
      {"transition to nowhere",
       R"({"parameters": ["go"], "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Z", "trigger": "go"}]})",
       kGoodClip, c, "transitions[0].to"},
      {"transition on unknown trigger",
       R"({"parameters": ["go"], "states": [{"name": "A"}], "transitions": [{"from": "AnyState", "to": "A", "trigger": "jump"}]})",
       kGoodClip, c, "transitions[0].trigger"},
      {"negative crossfade",
       R"({"parameters": ["go"], "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "trigger": "go", "duration": -1}]})",
       kGoodClip, c, "transitions[0].duration"},
      {"missing clip file", Controller("anim/missing.clip.json"), kGoodClip, c, "states[0].clip"},
      {"clip without duration", Controller(x), R"({"tracks": {}})", x, "duration"},
      {"clip key after its end", Controller(x),
       R"({"duration": 1, "tracks": {"Arm": [[0, [0, 0, 0]], [1.5, [0, 0, 0]]]}})", x, "tracks.Arm[1]"},
      {"clip keys out of order", Controller(x),
       R"({"duration": 1, "tracks": {"Arm": [[0.5, [0, 0, 0]], [0.2, [0, 0, 0]]]}})", x, "tracks.Arm[1]"},
      {"clip rotation of two numbers", Controller(x), R"({"duration": 1, "tracks": {"Arm": [[0, [0, 0]]]}})", x,
       "tracks.Arm[0]"},
      {"clip interpolation", Controller(x), R"({"duration": 1, "interpolation": "cubic", "tracks": {}})", x,
       "interpolation"},
  };
  for (const BrokenCase& k : cases) {
    // All cases write to the same two paths, so each gets content of its own.
    testing_support::TempContent content;
    content.Write(c, k.controller);
    content.Write(x, k.clip);
    // Called for its effect, once both files are written: the loader below takes no engine.
    content.Engine();
    ContentError error;
    EXPECT_EQ(engine::LoadAnimatorController(c, error), nullptr) << k.what;
    // The whole text is searched because a fault in a clip is reported through the controller that
    // uses it. For the clip without a duration, error.field is states[0].clip, and the clip's own
    // path and "duration" appear only in the full text.
    const std::string text = error.ToString();
    EXPECT_NE(text.find(k.file), std::string::npos) << k.what << ": " << text;
    if (!k.field.empty()) {
      EXPECT_NE(text.find("field \"" + k.field + "\""), std::string::npos) << k.what << ": " << text;
    }
    if (k.file == x) {
      EXPECT_EQ(error.field, "states[0].clip") << k.what << ": the controller names its clip field too";
    }
  }
}

// The template itself loads, since the controller is not checked until the Animator is
// instantiated. The error then names the template and the component's field, and its message
// carries the controller's own file and field.
TEST(AnimFiles, SceneLoadRefusesAnimatorWithBrokenController) {
  testing_support::TempContent content;
  content.Write("anim/c.controller.json", R"({"states": []})");
  content.Write("templates/rig.json",
                R"({"name": "Rig", "components": [{"type": "Animator", "controller": "anim/c.controller.json"}]})");
  engine::RegisterAnimation();
  engine::Engine& e = content.Engine();
  std::vector<ContentError> errors;
  auto spec = e.content.LoadTemplate("templates/rig.json", errors);
  ASSERT_NE(spec, nullptr);
  EXPECT_EQ(e.content.Instantiate(*spec, e.NewEmptyScene(), {0, 0, 0}, engine::IdentityQuat(), nullptr, errors),
            nullptr);
  // Both calls add to the same list, so one entry means that the failure is reported once and not
  // again at each level.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].file, "templates/rig.json");
  EXPECT_EQ(errors[0].field, "Animator.controller");
  EXPECT_NE(errors[0].message.find("anim/c.controller.json: field \"states\""), std::string::npos) << errors[0].message;
}

TEST(AnimFiles, ControllersAndClipsAreSharedByPath) {
  testing_support::TempContent content;
  content.Write("anim/x.clip.json", kGoodClip);
  content.Write("anim/c.controller.json", Controller("anim/x.clip.json"));
  content.Write("anim/d.controller.json", Controller("anim/x.clip.json"));
  content.Engine();
  ContentError error;
  auto c1 = engine::LoadAnimatorController("anim/c.controller.json", error);
  auto c2 = engine::LoadAnimatorController("anim/c.controller.json", error);
  auto d = engine::LoadAnimatorController("anim/d.controller.json", error);
  // Two failed loads would compare equal as null, so c1 must be known to exist before it is
  // compared with c2.
  ASSERT_TRUE(c1 && d);
  EXPECT_EQ(c1, c2);
  // Two different controllers that name the same clip path hold the same clip.
  EXPECT_EQ(c1->states[0].clip, d->states[0].clip);
  // The controller file lists no bones; the names come from the tracks of its clips.
  EXPECT_EQ(c1->bones, std::vector<std::string>{"Arm"});
}

TEST(AnimFiles, ClipSamplingWrapsALoopAndHoldsAOneShot) {
  engine::AnimationClip clip;
  clip.duration = 2;
  clip.smooth = false;
  // The keys are 1 s apart, and so is the way round the loop: 0.5 s to the end and 0.5 s to the
  // first key. With smoothing off the angle therefore changes by 90 degrees a second both ways.
  clip.tracks.push_back({"Arm", {{0.5f, engine::AngleAxis(0, {1, 0, 0})}, {1.5f, engine::AngleAxis(90, {1, 0, 0})}}});
  const engine::ClipTrack& track = clip.tracks[0];
  // Wrap brings the time into the clip before Sample looks for the keys around it. The angle from
  // identity has no sign, which is enough for turns between 0 and 90 degrees.
  auto angleAt = [&](float t) {
    return engine::AngleBetween(clip.Sample(track, clip.Wrap(t)), engine::IdentityQuat());
  };
  // Looping: from the last key (1.5 s) round the end back to the first (0.5 s of the next cycle).
  EXPECT_NEAR(angleAt(1.0f), 45, 0.01);
  EXPECT_NEAR(angleAt(2.0f), 45, 0.01);  // wraps to 0: halfway from the last key back to the first
  // A quarter of the way from 90 back to 0; at 0.25 s, below, three quarters are done and 22.5 is
  // left.
  EXPECT_NEAR(angleAt(1.75f), 67.5, 0.01);
  EXPECT_NEAR(angleAt(0.25f), 22.5, 0.01);
  // Two whole cycles come off, which leaves 0.5 s, exactly the first key.
  EXPECT_NEAR(angleAt(4.5f), 0, 0.01);
  clip.loop = false;
  EXPECT_NEAR(angleAt(0.25f), 0, 0.01);  // before the first key: the first key
  EXPECT_NEAR(angleAt(1.75f), 90, 0.01);
  // A loop would wrap 7 s to 1 s and give 45; a one-shot stays on its last key.
  EXPECT_NEAR(angleAt(7.0f), 90, 0.01);
  clip.smooth = true;
  // This comes to about 14.06 degrees, where the straight line would give 22.5, so the check tells
  // the two apart.
  EXPECT_NEAR(angleAt(0.75f), 90 * 0.15625, 0.01);  // eased: 3u² − 2u³ at u = 0.25
}

}  // namespace
