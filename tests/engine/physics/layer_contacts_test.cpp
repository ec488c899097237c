// The game's contact rules against the shipped collision matrix: every layer pair that
// content/layer_contacts.json says a component reacts to still reports a trigger entry, and the
// pairs the matrix now ignores for speed (a stickman against its neighbours or the ground) never do.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "physics_fixture.h"

namespace physics_test {
namespace {

struct LayerPair {
  std::string a, b, by;
};

std::vector<LayerPair> NeededPairs() {
  const auto path = std::filesystem::path(STICKSTACK_CONTENT_DIR) / "layer_contacts.json";
  const nlohmann::json doc = nlohmann::json::parse(std::ifstream(path));
  std::vector<LayerPair> out;
  for (const auto& rule : doc.at("contacts"))
    for (const auto& pair : rule.at("pairs")) out.push_back({pair.at(0), pair.at(1), rule.at("by")});
  return out;
}

class LayerContactsTest : public PhysicsTest {
 protected:
  // A kinematic trigger on layer `a` (a stickman in its slot, an army's sphere, a tower box) is
  // carried through a static box on layer `b`; the entry seen by the trigger's object.
  bool Reports(const std::string& a, const std::string& b) {
    events_.clear();
    SceneObject* mover = Make("Mover_" + a, {-3, 0, 0});
    mover->SetLayer(Layer(a.c_str()));
    Body(mover, true, false);
    Sphere(mover, 0.4f, true);
    Log(mover);
    SceneObject* other = Make("Other_" + b, {0, 0, 0});
    other->SetLayer(Layer(b.c_str()));
    Box(other, {1, 2, 2}, false);
    for (int i = 0; i < 20; ++i) {
      mover->SetPosition({-3 + 0.3f * static_cast<float>(i), 0, 0});
      Step();
    }
    const std::string entry = mover->Name() + " enter " + other->Name();
    scene_->Destroy(mover);
    scene_->Destroy(other);
    Step();
    return Count(entry) == 1;
  }
};

TEST_F(LayerContactsTest, EveryPairAContactRuleNeedsReportsBothWays) {
  const std::vector<LayerPair> pairs = NeededPairs();
  ASSERT_FALSE(pairs.empty());
  for (const LayerPair& p : pairs) {
    ASSERT_GE(Layer(p.a.c_str()), 0) << p.a;
    ASSERT_GE(Layer(p.b.c_str()), 0) << p.b;
    EXPECT_TRUE(Reports(p.a, p.b)) << p.a << " x " << p.b << " (" << p.by << ")";
    EXPECT_TRUE(Reports(p.b, p.a)) << p.b << " x " << p.a << " (" << p.by << ")";
  }
}

TEST_F(LayerContactsTest, PairsNoRuleReactsToAreNeverTested) {
  const char* ignored[][2] = {
      {"PlayerStickman", "PlayerStickman"}, {"PlayerStickman", "Ground"}, {"EnemyStickman", "EnemyStickman"},
      {"TowerCollider", "PlayerStickman"},  {"Army", "Obstacle"},         {"Coin", "Ground"}};
  for (auto& p : ignored) EXPECT_FALSE(Reports(p[0], p[1])) << p[0] << " x " << p[1];
  // Solid bodies still meet the ground: ragdolls fall onto the track, dropped crowns roll on it.
  EXPECT_TRUE(engine_.content.layers.Collides(Layer("Ragdoll"), Layer("Ground")));
  EXPECT_TRUE(engine_.content.layers.Collides(Layer("Default"), Layer("Ground")));
}

}  // namespace
}  // namespace physics_test
