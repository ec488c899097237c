// Operations by name: static operations a module registers, public operations of components
// found in the scene, what a name that reaches nothing says, and the actions a front end presses.
#include "engine/scene/operations.h"

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace operations_test {

// Counts the calls that reach the static operations; the fixture sets it back to 0 because it
// outlives each test's engine.
int rings = 0;
void Ring() { ++rings; }
// A second function of the same signature, used to claim a name that Ring already holds.
void RingTwice() { rings += 2; }

struct Bell : engine::Component {
  STICKSTACK_COMPONENT(Bell)
  int strikes = 0;
  void Strike() { ++strikes; }
  static void Reflect(engine::TypeBuilder<Bell>& b) { b.REFLECT_METHOD(Strike); }
};

class Operations : public ::testing::Test {
 protected:
  // The constructor body runs again for each test while registrations stay, so this relies on a
  // repeated registration of the same type or function being accepted. Options is static because
  // it is called before the fixture is fully built.
  Operations() : engine_(Options()) {
    engine::Register<Bell>();
    engine::RegisterStaticOperation("OperationsTestChime", "Ring", &Ring);
    rings = 0;
  }
  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.contentDir = "";
    o.echoLog = false;
    return o;
  }
  Bell* AddBell(engine::Scene& s, const std::string& name) { return s.CreateObject(name)->AddComponent<Bell>(); }
  engine::Engine engine_;
};

TEST_F(Operations, AStaticOperationIsCalledByItsNameWithOrWithoutAScene) {
  std::string reason;
  // A static operation belongs to no component, so it needs no scene and null is accepted.
  EXPECT_TRUE(engine::CallOperation(nullptr, "OperationsTestChime.Ring", reason)) << reason;
  engine::Scene& s = engine_.NewEmptyScene();
  EXPECT_TRUE(engine::CallOperation(&s, "OperationsTestChime.Ring", reason)) << reason;
  EXPECT_EQ(rings, 2);
}

TEST_F(Operations, RegisteringTheSameOperationAgainChangesNothingAnotherUnderItsNameIsRefused) {
  engine::RegisterStaticOperation("OperationsTestChime", "Ring", &Ring);
  // The function decides, not the name alone: the same pointer again is a repetition, another one
  // under a taken name is an error.
  EXPECT_THROW(engine::RegisterStaticOperation("OperationsTestChime", "Ring", &RingTwice), engine::RegistrationError);
  EXPECT_EQ(engine::FindStaticOperation("OperationsTestChime", "Ring"), &Ring) << "the first stays";
}

TEST_F(Operations, AComponentOperationGoesToTheFirstActiveEnabledComponentOfTheType) {
  engine::Scene& s = engine_.NewEmptyScene();
  // The two that must be passed over are created first, so taking simply the first Bell would
  // strike the wrong one.
  Bell* inactive = AddBell(s, "Inactive");
  inactive->Object().SetActive(false);
  Bell* disabled = AddBell(s, "Disabled");
  disabled->SetEnabled(false);
  Bell* first = AddBell(s, "First");
  Bell* second = AddBell(s, "Second");
  std::string reason;
  EXPECT_TRUE(engine::CallOperation(&s, "Bell.Strike", reason)) << reason;
  EXPECT_EQ(first->strikes, 1);
  EXPECT_EQ(inactive->strikes + disabled->strikes + second->strikes, 0);
}

TEST_F(Operations, ANameThatReachesNothingSaysWhy) {
  engine::Scene& s = engine_.NewEmptyScene();
  AddBell(s, "Bell");
  // The form is checked first: "Bell." has its dot but no method. A known type then reports the
  // missing operation, and a type with no active component is reported as such.
  const std::pair<const char*, const char*> cases[] = {
      {"Strike", "\"Strike\" is not an operation name of the form Type.Method"},
      {"Bell.", "\"Bell.\" is not an operation name of the form Type.Method"},
      {"OperationsTestChime.Clang", "OperationsTestChime has no operation \"Clang\" without arguments"},
      {"Bell.Ring", "Bell has no public operation \"Ring\" without arguments"},
      {"Gong.Strike", "no active Gong in the scene"},
  };
  for (const auto& [call, expected] : cases) {
    std::string reason;
    EXPECT_FALSE(engine::CallOperation(&s, call, reason)) << call;
    EXPECT_EQ(reason, expected) << call;
  }
  std::string reason;
  // For a component operation a null scene gives the same answer as a scene without a Bell.
  EXPECT_FALSE(engine::CallOperation(nullptr, "Bell.Strike", reason));
  EXPECT_EQ(reason, "no active Bell in the scene");
  EXPECT_EQ(rings, 0);
}

}  // namespace operations_test
