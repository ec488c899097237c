// Scene files: a good one sets every kind of field; a bad one is refused as a whole, with an error
// naming the file, the object and the field, and the running scene goes on untouched.
#include <gtest/gtest.h>

#include "engine/probe.h"
#include "support/temp_dir.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using Lines = std::vector<std::string>;

// Every test starts from an engine that has loaded first.json, run one frame and had its hook
// trace taken, so hooks seen later are the test's own doing. A test then loads a file and judges
// the result from three sides: the live scene through S(), the log through Warned, and the hooks
// through probe::Take. BadSceneFile puts a table of faulty objects through this same fixture, each
// wrapped in a scene file written to dir_. Refusal is proved by comparing the running scene before
// and after, and then by running it for another frame.
class SceneFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The probes are reached through free functions that take no engine, so their state is shared
    // by the tests of the process and has to be cleared before each one.
    probe::Reset();
    engine_ = probe::MakeEngine(probe::ScenesDir());
    // A fatal failure in SetUp keeps the test body from running, which matters because S()
    // dereferences the active scene without a check.
    ASSERT_TRUE(engine_->LoadSceneFile("first.json"));
    // The frame lets first.json run its hooks, and Take then drops what they recorded; otherwise
    // the refusal test could not expect an empty trace.
    engine_->Frame(probe::kFrame);
    probe::Take();
  }
  void TearDown() override {
    // The engine goes before Reset, so that anything the probes record while it is destroyed is
    // cleared too and does not reach the next test.
    engine_.reset();
    probe::Reset();
  }
  engine::Engine& E() { return *engine_; }
  // Looked up anew on each call, so after a successful load it gives the new scene; a reference
  // kept from before the load would still mean the old one.
  engine::Scene& S() { return *E().ActiveScene(); }
  // Matches a part of the text, and counts entries of level Warning alone. It searches the whole
  // log, so a test that loads several files must clear the log between them or an earlier warning
  // may satisfy a later check.
  bool Warned(const std::string& part) const {
    for (auto& e : engine_->log.Entries())
      if (e.level == engine::LogLevel::Warning && e.text.find(part) != std::string::npos) return true;
    return false;
  }
  // Joins entries of every level, so that a failed check prints the whole log and not just the
  // warnings.
  std::string Warnings() const {
    std::string all;
    for (auto& e : engine_->log.Entries()) all += e.text + "\n";
    return all;
  }

  std::unique_ptr<engine::Engine> engine_;
  testing_support::TempDir dir_;
};

// Gives null when no object has the name, so a missing object shows up as a failed comparison and
// not as a crash.
template <class T>
T* On(engine::Scene& s, const std::string& name) {
  SceneObject* o = s.Find(name);
  return o ? o->GetComponent<T>() : nullptr;
}

TEST_F(SceneFiles, GoodFileSetsEveryKindOfField) {
  ASSERT_TRUE(E().LoadSceneFile("fields.json")) << Warnings();
  SceneObject* tuned = S().Find("Tuned");
  ASSERT_NE(tuned, nullptr);
  EXPECT_EQ(tuned->Tag(), "Player");
  EXPECT_EQ(tuned->Layer(), E().content.layers.IndexOf("Obstacle"));
  // The line before ties the name to the layer table; this one pins the number itself, so a
  // reordering of the table is noticed.
  EXPECT_EQ(tuned->Layer(), 6);
  EXPECT_EQ(tuned->Position(), engine::Vec3(1, 2, 3));
  // The direction comes out of a rotation computed in floating point, hence the tolerance; the
  // position is made of small whole numbers and is compared exactly.
  EXPECT_NEAR(tuned->Forward().x, 1, 1e-5f) << "90 degrees about y turns forward to +x";

  auto* f = tuned->GetComponent<probe::FieldProbe>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->speed, 2.5f);
  EXPECT_EQ(f->count, 7);
  EXPECT_TRUE(f->flag);
  EXPECT_EQ(f->label, "hello");
  EXPECT_EQ(f->offset, engine::Vec3(4, 5, 6));
  // The reference can be set only once the objects after this one exist, so resolving has to
  // follow the creation of the objects.
  EXPECT_EQ(f->target.Get(), S().Find("Inner")) << "a later object, by path";
  EXPECT_EQ(f->probe.Get(), On<probe::ProbeA>(S(), "Later"));
  // Asserted, because the spec behind the field is dereferenced further down to make an instance.
  ASSERT_TRUE(f->prefab);
  EXPECT_EQ(f->prefab.path, "templates/door.json");

  // The template instance: its own name and position, the template's values, the override's.
  SceneObject* door = S().Find("FrontDoor");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->Position(), engine::Vec3(0, 0, 9));
  auto* d = door->GetComponent<probe::FieldProbe>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->speed, 4.0f);
  // The same label appears on the plain instance made below, which shows that the template's value
  // survives where the scene does not replace it.
  EXPECT_EQ(d->label, "door");
  // Checked first, since a missing child and an unset reference would both be null and would pass
  // the comparison that follows.
  ASSERT_NE(door->FindChild("Hinge"), nullptr);
  EXPECT_EQ(d->target.Get(), door->FindChild("Hinge")) << "names inside the instance come first";

  // The template field makes live instances.
  SceneObject* made = S().Instantiate(*f->prefab.spec, {5, 0, 0}, engine::IdentityQuat());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Name(), "Door");
  EXPECT_EQ(made->Position(), engine::Vec3(5, 0, 0));
  EXPECT_EQ(made->GetComponent<probe::FieldProbe>()->label, "door");
}

// One faulty object and the parts of the warning it must cause. The strings are literals, so the
// plain pointers stay valid for the whole run.
struct BadCase {
  const char* name;
  const char* object;  // JSON of the second object of the scene
  // Names from the top of the scene down, joined with "/": a fault in the child Knob of Door is
  // reported at "Door/Knob".
  const char* objectPath;
  // "Component.field" for a value inside a component, as in "FieldProbe.speed"; the bare key, such
  // as "layer" or "overrides", for a fault outside a component's fields.
  const char* field;
  const char* message;  // a part of the message
};

// The fixture runs once for each case, so every case gets a fresh engine and directory and no case
// sees the log of another.
class BadSceneFile : public SceneFiles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneFile, IsRefusedAsAWholeNamingTheFileObjectAndField) {
  const BadCase& c = GetParam();
  // A good object first: refusing means that it is not created either.
  const std::string file = dir_.Write(
      std::string(c.name) + ".json",
      std::string(R"({"objects": [{"name": "Fine", "components": [{"type": "ProbeC"}]}, )") + c.object + "]}");
  engine::Scene* before = E().ActiveScene();
  // A Ref turns false once its object is destroyed, so it shows that the old object itself
  // survived, where a lookup by name could find a replacement.
  Ref<SceneObject> one = S().Find("One");
  const long objects = static_cast<long>(S().Objects().size());

  EXPECT_FALSE(E().LoadSceneFile(file));
  const std::string where =
      "scene not loaded: " + file + ": object \"" + c.objectPath + "\": field \"" + c.field + "\": ";
  EXPECT_TRUE(Warned(where)) << "expected a warning starting with\n  " << where << "\ngot\n" << Warnings();
  // Looked for apart from the prefix, because the message is a fragment that need not follow it
  // directly: "has no component" comes after the name of the object it speaks of.
  EXPECT_TRUE(Warned(c.message)) << Warnings();
  // Must come before the next Frame, whose Update hooks would fill the trace.
  EXPECT_EQ(probe::Take(), Lines{}) << "no hook of either scene ran";
  EXPECT_EQ(E().ActiveScene(), before);
  EXPECT_EQ(S().Name(), "first");
  EXPECT_TRUE(one);
  // An unchanged count shows that "Fine", which is valid by itself, was not added to the running
  // scene either.
  EXPECT_EQ(static_cast<long>(S().Objects().size()), objects);
  // The same scene pointer would not prove that the scene still runs, so one more frame has to
  // reach its components.
  E().Frame(probe::kFrame);
  EXPECT_GE(probe::IndexOf(probe::Take(), "ProbeA:Update"), 0) << "the old scene goes on";
}

// The name of a case becomes both its file name and, through the lambda at the end, its test name,
// so it must be unique and hold just letters, digits or underscores. Templates are found in the
// engine's content directory although the scene file lies in dir_. Several values sit right at a
// limit: layer 32 is one past 31, and 4294967296 is 2^32, too large for any 32-bit integer.
// "FieldProbe#3" with one FieldProbe present skips #2, the one number "add" could make. Faults of
// a group are reported on Holder, since a group has no root object to name.
INSTANTIATE_TEST_SUITE_P(
    SceneFiles, BadSceneFile,
    ::testing::Values(
        BadCase{"UnknownComponent", R"({"name": "Door", "components": [{"type": "Nope"}]})", "Door", "components",
                "unknown component type \"Nope\""},
        BadCase{"UnknownField", R"({"name": "Door", "components": [{"type": "FieldProbe", "sped": 1}]})", "Door",
                "FieldProbe.sped", "unknown field"},
        BadCase{"StringForNumber", R"({"name": "Door", "components": [{"type": "FieldProbe", "speed": "fast"}]})",
                "Door", "FieldProbe.speed", "expected a number"},
        BadCase{"FractionForInteger", R"({"name": "Door", "components": [{"type": "FieldProbe", "count": 1.5}]})",
                "Door", "FieldProbe.count", "expected an integer"},
        BadCase{"IntegerOutOfRange", R"({"name": "Door", "components": [{"type": "FieldProbe", "count": 4294967296}]})",
                "Door", "FieldProbe.count", "integer out of range"},
        BadCase{"ShortVector", R"({"name": "Door", "components": [{"type": "FieldProbe", "offset": [1, 2]}]})", "Door",
                "FieldProbe.offset", "expected an array of 3 numbers"},
        BadCase{"NumberForBool", R"({"name": "Door", "components": [{"type": "FieldProbe", "flag": 1}]})", "Door",
                "FieldProbe.flag", "expected true or false"},
        BadCase{"MissingReference", R"({"name": "Door", "components": [{"type": "FieldProbe", "target": "Nobody"}]})",
                "Door", "FieldProbe.target", "no object named \"Nobody\""},
        BadCase{"ReferenceWithoutTheComponent",
                R"({"name": "Door", "components": [{"type": "FieldProbe", "probe": "Fine"}]})", "Door",
                "FieldProbe.probe", "has no component"},
        BadCase{"UnknownLayer", R"({"name": "Door", "layer": "Lava"})", "Door", "layer", "unknown layer \"Lava\""},
        BadCase{"LayerOutOfRange", R"({"name": "Door", "layer": 32})", "Door", "layer", "0-31"},
        BadCase{"MissingTemplateOfAnInstance", R"({"template": "templates/missing.json", "name": "Door"})", "Door",
                "template", "templates/missing.json"},
        BadCase{"MissingTemplateOfAField",
                R"({"name": "Door", "components": [{"type": "FieldProbe", "prefab": "templates/missing.json"}]})",
                "Door", "FieldProbe.prefab", "cannot load template \"templates/missing.json\""},
        BadCase{"RuntimeState", R"({"name": "Door", "components": [{"type": "FieldProbe", "hits": 3}]})", "Door",
                "FieldProbe.hits", "runtime state"},
        BadCase{
            "InAChild",
            R"({"name": "Door", "children": [{"name": "Knob", "components": [{"type": "FieldProbe", "speed": "x"}]}]})",
            "Door/Knob", "FieldProbe.speed", "expected a number"},
        BadCase{"OverrideWithAWrongValue",
                R"({"template": "templates/door.json", "name": "Front",
                    "overrides": [{"object": "", "component": "FieldProbe", "fields": {"speed": "fast"}}]})",
                "Front", "FieldProbe.speed", "expected a number"},
        BadCase{"OverrideWithAMissingReference",
                R"({"template": "templates/door.json", "name": "Front",
                    "overrides": [{"object": "", "component": "FieldProbe", "fields": {"target": "Nobody"}}]})",
                "Front", "FieldProbe.target", "no object named \"Nobody\""},
        BadCase{"OverrideOfAMissingObject",
                R"({"template": "templates/door.json", "name": "Front",
                    "overrides": [{"object": "Nope", "component": "FieldProbe", "fields": {}}]})",
                "Front", "overrides", "no object \"Nope\""},
        BadCase{"UnknownObjectKey", R"({"name": "Door", "colour": "red"})", "Door", "colour", "unknown key"},
        // The component of an override: "Type#n" counts from 1; anything else names no component.
        BadCase{"OverrideNumberThatIsNoNumber",
                R"({"template": "templates/door.json", "name": "Front",
                    "overrides": [{"object": "", "component": "FieldProbe#x", "fields": {}}]})",
                "Front", "overrides", "override of FieldProbe#x on \"\": after \"#\" comes the number"},
        BadCase{"OverrideNumberZero",
                R"({"template": "templates/door.json", "name": "Front",
                    "overrides": [{"object": "", "component": "FieldProbe#0", "fields": {}}]})",
                "Front", "overrides", "after \"#\" comes the number"},
        BadCase{"OverrideNumberNegative",
                R"({"template": "templates/door.json", "name": "Front",
                    "overrides": [{"object": "", "component": "FieldProbe#-1", "fields": {}}]})",
                "Front", "overrides", "after \"#\" comes the number"},
        BadCase{"OverrideNumberTooLarge",
                R"({"template": "templates/door.json", "name": "Front",
                    "overrides": [{"object": "", "component": "FieldProbe#99999999999", "fields": {}}]})",
                "Front", "overrides", "after \"#\" comes the number"},
        BadCase{"OverrideAddingPastTheNext",
                R"({"template": "templates/door.json", "name": "Front",
                    "overrides": [{"object": "", "component": "FieldProbe#3", "add": true, "fields": {}}]})",
                "Front", "overrides", "the object has 1 FieldProbe, so \"add\" makes FieldProbe#2"},
        BadCase{"OverrideWithAnUnknownKey",
                R"({"template": "templates/door.json", "name": "Front",
                    "overrides": [{"object": "", "component": "FieldProbe", "feilds": {"speed": 2}}]})",
                "Front", "overrides", "unknown key \"feilds\""},
        BadCase{"OverrideOfAnObjectThatIsNoPath",
                R"({"template": "templates/door.json", "name": "Front",
                    "overrides": [{"object": 3, "component": "FieldProbe", "fields": {}}]})",
                "Front", "overrides", "\"object\" must be the \"/\"-path of an object"},
        BadCase{"OverrideAddThatIsNoBoolean",
                R"({"template": "templates/door.json", "name": "Front",
                    "overrides": [{"object": "", "component": "FieldProbe", "add": "yes", "fields": {}}]})",
                "Front", "overrides", "\"add\" must be true or false"},
        // A group of objects has no root: keys of one object and whole-template overrides do not apply.
        BadCase{"GroupInstanceWithAName",
                R"({"name": "Holder", "children": [{"template": "templates/pair.json", "name": "P"}]})", "Holder",
                "name", "is a group of objects: its instance takes only"},
        BadCase{"GroupOverrideWithoutAnObject",
                R"({"name": "Holder", "children": [{"template": "templates/pair.json",
                    "overrides": [{"component": "FieldProbe", "fields": {"speed": 1}}]}]})",
                "Holder", "overrides", "is a group of objects: \"object\" names one of them"},
        BadCase{"GroupAsAFieldTemplate",
                R"({"name": "Door", "components": [{"type": "FieldProbe", "prefab": "templates/pair.json"}]})", "Door",
                "FieldProbe.prefab", "is a group of objects; a field takes a template of one object"},
        BadCase{"ExpectsOutsideATemplateRoot", R"({"name": "Door", "expects": [{"name": "Army"}]})", "Door", "expects",
                "only the root of a template file takes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFiles, BadSceneOfTheBuildListLeavesTheRunningSceneInPlace) {
  // The load is asked for by scene name and from inside a running Update, so the refusal has to
  // hold in the middle of a frame and not just for a direct call to LoadSceneFile.
  probe::On("ProbeA:Update", [](engine::Component&) { engine::Get().LoadScene("broken"); });
  E().Frame(probe::kFrame);
  // Separates the two frames: the trace read below is meant to show the second one, without
  // another request to load.
  probe::Reset();
  EXPECT_EQ(S().Name(), "first");
  EXPECT_TRUE(Warned("scene not loaded: broken.json: object \"Door\": field \"components\": ")) << Warnings();
  E().Frame(probe::kFrame);
  Lines trace = probe::Take();
  EXPECT_GE(probe::IndexOf(trace, "ProbeA:Update"), 0);
  // None of these hooks may appear: a scene switch left half done would show as objects waking, or
  // being disabled or destroyed, in this frame.
  EXPECT_EQ(probe::OnlyHooks(trace, {"Awake", "OnEnable", "OnDisable", "OnDestroy"}), Lines{});
}

TEST_F(SceneFiles, FileThatIsNoSceneIsRefused) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Three stages of refusal: text that does not parse, valid JSON that is an array and not an
  // object, and an object with a key no scene file has. The fault lies outside any scene object,
  // so the warning names the file alone.
  for (Case c : {Case{"{\"objects\": [", "not valid JSON"}, Case{"[1, 2]", "a scene file is"},
                 Case{R"({"objects": [], "lights": []})", "unknown key of a scene file"}}) {
    const std::string file = dir_.Write("bad.json", c.text);
    // Each turn writes the same file name, so without this the warning of the turn before would
    // satisfy the check of the prefix.
    E().log.Clear();
    EXPECT_FALSE(E().LoadSceneFile(file)) << c.text;
    EXPECT_TRUE(Warned("scene not loaded: " + file + ": ")) << Warnings();
    EXPECT_TRUE(Warned(c.message)) << Warnings();
    EXPECT_EQ(S().Name(), "first");
  }
  E().log.Clear();
  // File gives a path in the directory without writing anything there, so the load fails at
  // opening.
  EXPECT_FALSE(E().LoadSceneFile(dir_.File("absent.json")));
  EXPECT_TRUE(Warned(dir_.File("absent.json") + ": cannot open")) << Warnings();
}

}  // namespace
