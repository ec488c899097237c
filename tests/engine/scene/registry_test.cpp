// The one declaration of a component type: what registration accepts and refuses, what a scene
// may name, and the README's own example, compiled and loaded as it stands there.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "readme_example.h"
#include "support/temp_dir.h"

namespace registry_test {

// Two types that claim one name, and two enumerations that claim one name.
struct Twin : engine::Component {
  STICKSTACK_COMPONENT(Twin)
};
namespace other {
struct Twin : engine::Component {
  STICKSTACK_COMPONENT(Twin)
};
}  // namespace other

enum class Lane { Left, Right };
STICKSTACK_ENUM(Lane, Left, Right)
namespace other {
enum class Lane { Up, Down };
STICKSTACK_ENUM(Lane, Up, Down)
}  // namespace other

struct LaneUser : engine::Component {
  STICKSTACK_COMPONENT(LaneUser)
  Lane lane = Lane::Left;
  // Registering a component also claims the names of the enumerations its fields use, so
  // reflecting this one field is what puts "Lane" in the registry.
  static void Reflect(engine::TypeBuilder<LaneUser>& b) { b.REFLECT_FIELD(lane); }
};
struct OtherLaneUser : engine::Component {
  STICKSTACK_COMPONENT(OtherLaneUser)
  other::Lane lane = other::Lane::Up;
  static void Reflect(engine::TypeBuilder<OtherLaneUser>& b) { b.REFLECT_FIELD(lane); }
};

// Never registered, though its declaration is built below.
struct Unlisted : engine::Component {
  STICKSTACK_COMPONENT(Unlisted)
};

// One field for each kind of limit: an integer range, a float range, and a float with no declared
// range, which is still held to what a float can store.
struct Limits : engine::Component {
  STICKSTACK_COMPONENT(Limits)
  int32_t count = 1;
  float share = 0.5f;
  float free = 0;
  static void Reflect(engine::TypeBuilder<Limits>& b) {
    // Range applies to the field reflected just before it, so the order of this chain matters;
    // both ends belong to the range.
    b.REFLECT_FIELD(count).Range(0, 100).REFLECT_FIELD(share).Range(0, 1).REFLECT_FIELD(free);
  }
};

// Two final types under one name: lookups of a final type go by the type itself.
struct Plank final : engine::Component {
  STICKSTACK_COMPONENT(Plank)
};
namespace other {
struct Plank final : engine::Component {
  STICKSTACK_COMPONENT(Plank)
};
}  // namespace other

TEST(Registration, AFinalTypeIsFoundAsItselfHoweverItWasMade) {
  engine::EngineOptions o;
  o.contentDir = STICKSTACK_CONTENT_DIR;
  o.echoLog = false;
  engine::Engine e(o);
  engine::Scene& scene = e.NewEmptyScene("Planks");
  engine::SceneObject* mixed = scene.CreateObject("Mixed");
  mixed->AddComponent<Twin>();
  auto* theirs = mixed->AddComponent<other::Plank>();
  // Made by hand, without its type: found all the same.
  auto* ours = static_cast<Plank*>(mixed->AddComponent(std::make_unique<Plank>()));
  // Both components answer to the name "Plank" and theirs was added first, so a lookup by name
  // alone could return the wrong one here.
  EXPECT_EQ(mixed->GetComponent<Plank>(), ours);
  EXPECT_EQ(mixed->GetComponent<other::Plank>(), theirs);
  EXPECT_EQ(mixed->GetComponents<Plank>().size(), 1u);

  // Made from its declaration, as a scene file makes it.
  engine::SceneObject* loaded = scene.CreateObject("Loaded");
  engine::Component* made = loaded->AddComponent(engine::TypeOf<Plank>().create());
  EXPECT_EQ(loaded->GetComponent<Plank>(), made);
  EXPECT_EQ(loaded->GetComponent<other::Plank>(), nullptr);
  // The object has no children, so this also shows that the search starts with the object itself.
  EXPECT_EQ(loaded->GetComponentInChildren<Plank>(), made);
  // The scene now holds two Planks and one other::Plank; only the latter may be listed.
  EXPECT_EQ(scene.FindAll<other::Plank>(), std::vector<other::Plank*>{theirs});
}

TEST(Registration, TheSameTypeTwiceChangesNothingAnotherTypeUnderItsNameIsRefused) {
  // The registry is reached through Get() and belongs to no engine, so this test needs none. The
  // second call must return without throwing.
  engine::Register<Twin>();
  engine::Register<Twin>();
  EXPECT_EQ(engine::ComponentRegistry::Get().Find("Twin"), &engine::TypeOf<Twin>());
  EXPECT_THROW(engine::Register<other::Twin>(), engine::RegistrationError);
  EXPECT_EQ(engine::ComponentRegistry::Get().Find("Twin"), &engine::TypeOf<Twin>()) << "the first stays";
}

TEST(Registration, TwoEnumerationsUnderOneNameAreRefused) {
  // Order matters: LaneUser has to claim "Lane" first, so that the refusal comes from the call
  // inside the try block.
  engine::Register<LaneUser>();
  try {
    engine::Register<OtherLaneUser>();
    FAIL() << "a second enumeration named Lane was accepted";
  } catch (const engine::RegistrationError& e) {
    // The message has to name both the enumeration and the field that brought it in, so the clash
    // can be traced to its declaration.
    EXPECT_NE(std::string(e.what()).find("\"Lane\""), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("OtherLaneUser.lane"), std::string::npos) << e.what();
  }
  // Still Left and Right alone; had the refused Up and Down been merged in, there would be four.
  EXPECT_EQ(engine::ComponentRegistry::Get().FindEnum("Lane")->values.size(), 2u);
}

TEST(Registration, EnumerationNamesComeFromTheirDeclaration) {
  const engine::EnumInfo& info = engine::EnumInfoFor<example::BeaconColour>();
  EXPECT_EQ(info.name, "BeaconColour");
  // Fatal on a mismatch, because the lines below index the third entry.
  ASSERT_EQ(info.values.size(), 3u);
  EXPECT_EQ(info.values[2].first, "Green");
  EXPECT_EQ(info.values[2].second, 2);
}

class RegistrationScenes : public ::testing::Test {
 protected:
  RegistrationScenes() {
    engine::EngineOptions o;
    o.contentDir = dir_.Path();
    o.echoLog = false;
    engine_ = std::make_unique<engine::Engine>(o);
    // This runs again for each test of the fixture and relies on a repeated registration of the
    // same type being harmless.
    engine::Register<example::Beacon, Limits>();
  }
  // Loads one object with `component` from a scene file; returns the load's warnings.
  std::string Load(const nlohmann::json& component) {
    const std::string file = dir_.Write(
        "scene.json", nlohmann::json{{"objects", {{{"name", "Thing"}, {"components", {component}}}}}}.dump());
    // The log keeps growing over several loads in one test, so only entries from this index on
    // belong to this load.
    const size_t before = engine_->log.Entries().size();
    loaded_ = engine_->LoadSceneFile(file);
    std::string warnings;
    for (size_t i = before; i < engine_->log.Entries().size(); ++i) warnings += engine_->log.Entries()[i].text + "\n";
    return warnings;
  }

  // Declared before engine_ and so destroyed after it: the content folder outlives the engine that
  // was given its path.
  testing_support::TempDir dir_;
  std::unique_ptr<engine::Engine> engine_;
  bool loaded_ = false;
};

TEST_F(RegistrationScenes, ATypeNeverRegisteredIsRefusedEvenOnceItsDeclarationWasBuilt) {
  (void)engine::TypeOf<Unlisted>();  // code touched the type: no longer enough to load it
  const std::string warnings = Load({{"type", "Unlisted"}});
  EXPECT_FALSE(loaded_);
  EXPECT_NE(warnings.find("unknown component type \"Unlisted\""), std::string::npos) << warnings;
}

TEST_F(RegistrationScenes, ValuesOutsideADeclaredRangeAreRefusedWithTheField) {
  struct Case {
    nlohmann::json fields;
    bool ok;
    std::string message;
  };
  // The first case sits on the ends of both ranges and must load; 101 and -1 fall just outside.
  // The last two fit a double but not a float, whose largest magnitude is about 3.4e38, so they
  // are refused though the field has no declared range.
  const Case cases[] = {
      {{{"count", 100}, {"share", 0}}, true, ""},
      {{{"count", 101}}, false, "Limits.count\": expected a value from 0 to 100"},
      {{{"count", -1}}, false, "Limits.count\": expected a value from 0 to 100"},
      {{{"share", 1.5}}, false, "Limits.share\": expected a value from 0 to 1"},
      {{{"free", 1e300}}, false, "Limits.free\": number out of range"},
      {{{"free", -3.5e38}}, false, "Limits.free\": number out of range"},
  };
  for (const Case& c : cases) {
    // A copy, because the case is const and its fields are printed without the type if a check
    // fails.
    nlohmann::json component = c.fields;
    component["type"] = "Limits";
    const std::string warnings = Load(component);
    EXPECT_EQ(loaded_, c.ok) << c.fields.dump() << "\n" << warnings;
    if (!c.ok) {
      EXPECT_NE(warnings.find(c.message), std::string::npos) << warnings;
    }
  }
}

TEST_F(RegistrationScenes, TheReadmeExampleLoadsRunsAndAnswersCalls) {
  const std::string warnings = Load({{"type", "Beacon"}, {"blinksPerSecond", 4}, {"colour", "Green"}});
  ASSERT_TRUE(loaded_) << warnings;
  auto* beacon = engine_->ActiveScene()->FindFirst<example::Beacon>();
  ASSERT_NE(beacon, nullptr);
  EXPECT_EQ(beacon->colour, example::BeaconColour::Green);
  // Eight steps of 1/32 s make 0.25 s, and at 4 blinks per second that brings the clock to 1. The
  // step is a power of two, so the sum picks up no rounding.
  for (int i = 0; i < 8; ++i) engine_->Frame(1.0f / 32);  // a quarter of a second: one blink
  EXPECT_FLOAT_EQ(beacon->clock, 1.0f);
  EXPECT_FALSE(beacon->bIsLit);

  const engine::ComponentType& type = beacon->Type();
  // A field can be found by name in the declaration and still be closed to writing.
  EXPECT_FALSE(type.FindField("bIsLit")->settable);
  // An enumeration field is written out as its value's name, not its number.
  EXPECT_EQ(type.FindField("colour")->dump(*beacon), "Green");
  // The method is found by name and called on the object through the declaration, with no direct
  // call to Beacon; the rate of 4 set by the scene must drop to 0.
  type.FindMethod("SwitchOff")->call(*beacon);
  EXPECT_EQ(beacon->blinksPerSecond, 0);

  // The returned warnings are dropped, since loaded_ already holds the outcome of this second
  // load.
  Load({{"type", "Beacon"}, {"blinksPerSecond", 31}});
  EXPECT_FALSE(loaded_) << "beyond the example's declared range";
}

}  // namespace registry_test
