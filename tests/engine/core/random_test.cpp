// The seeded generator: repeatable sequences and the ranges of its mappings.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "engine/probe.h"

namespace {

using engine::Random;

// Replays seeds to pin down the generator: Randoms or engines built from equal seeds must give
// equal values, through the raw numbers and through the mappings drawn from them. UnitFromBits is
// first checked alone at chosen bit patterns and then serves as the reference for the float Range.
// The distribution tests count or average many draws, and their fixed seeds make the outcome
// repeatable.
TEST(Random, SameSeedSameSequenceOtherSeedOtherSequence) {
  Random a(42), b(42), c(43);
  int same = 0;
  for (int i = 0; i < 1000; ++i) {
    const uint64_t x = a.Next();
    EXPECT_EQ(x, b.Next());
    same += x == c.Next();
  }
  EXPECT_EQ(same, 0);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(a.Range(-3.0f, 7.0f), b.Range(-3.0f, 7.0f));
    EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    EXPECT_EQ(a.InsideUnitSphere(), b.InsideUnitSphere());
  }
  Random d(42);
  a.Seed(42);
  EXPECT_EQ(a.Next(), d.Next()) << "seeding again starts the sequence again";
}

TEST(Random, EnginesWithTheSameSeedDrawTheSameNumbers) {
  auto draw = [](uint64_t seed) {
    engine::EngineOptions o;
    o.contentDir = "";
    o.echoLog = false;
    o.seed = seed;
    // The engine lives only for this call, so GetRandom() has to take its sequence from o.seed and
    // not from where the previous engine left off.
    engine::Engine e(o);
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) out.push_back(engine::GetRandom().Range(0.0f, 1.0f));
    return out;
  };
  EXPECT_EQ(draw(7), draw(7));
  EXPECT_NE(draw(7), draw(8));
}

TEST(Random, UnitMappingReachesBothEnds) {
  EXPECT_EQ(engine::UnitFromBits(0), 0.0);
  EXPECT_EQ(engine::UnitFromBits(~0ULL), 1.0);
  EXPECT_EQ(engine::UnitFromBits((1ULL << 40) - 1), 0.0) << "only the top 24 bits count";
  EXPECT_EQ(engine::UnitFromBits(~0ULL - ((1ULL << 40) - 1)), 1.0);
  // The divisor is 2^24 - 1, not 2^24, which is what lets the largest 24-bit value map to exactly
  // 1.0.
  EXPECT_DOUBLE_EQ(engine::UnitFromBits(1ULL << 40), 1.0 / ((1 << 24) - 1)) << "the smallest step";
  EXPECT_NEAR(engine::UnitFromBits(1ULL << 63), 0.5, 1e-7);
  // Starts below the range so that the first value, 0, passes the strict comparison.
  double last = -1;
  for (uint64_t top = 0; top < (1u << 24); top += 4099) {
    const double u = engine::UnitFromBits(top << 40);
    EXPECT_GT(u, last);
    last = u;
  }
}

TEST(Random, FloatRangeIsTheUnitMappingScaledSoBothEndsComeUp) {
  struct Case {
    float min, max;
  };
  for (Case c : {Case{0, 1}, Case{-1, 1}, Case{2, 5}, Case{-7.5f, -0.25f}, Case{3, 3}}) {
    // bits shares r's seed and yields the raw numbers behind r's values, so the two stay in step
    // only if Range draws exactly one number per call.
    Random r(11), bits(11);
    for (int i = 0; i < 1000; ++i) {
      const float v = r.Range(c.min, c.max);
      const double u = engine::UnitFromBits(bits.Next());
      EXPECT_FLOAT_EQ(v, static_cast<float>(c.min + (static_cast<double>(c.max) - c.min) * u));
      EXPECT_GE(v, c.min);
      EXPECT_LE(v, c.max);
    }
    // The ends of the mapping land exactly on the ends of the range.
    EXPECT_EQ(static_cast<float>(c.min + (static_cast<double>(c.max) - c.min) * engine::UnitFromBits(0)), c.min);
    EXPECT_EQ(static_cast<float>(c.min + (static_cast<double>(c.max) - c.min) * engine::UnitFromBits(~0ULL)), c.max);
  }
  Random r(5);
  double sum = 0;
  const int n = 100000;
  for (int i = 0; i < n; ++i) sum += r.Range(0.0f, 1.0f);
  EXPECT_NEAR(sum / n, 0.5, 0.01);
}

TEST(Random, IntRangeExcludesTheTop) {
  struct Case {
    int min, max;
  };
  for (Case c : {Case{0, 3}, Case{-2, 2}, Case{10, 11}}) {
    Random r(3);
    std::map<int, int> seen;
    const int n = 30000;
    for (int i = 0; i < n; ++i) seen[r.Range(c.min, c.max)]++;
    ASSERT_EQ(static_cast<int>(seen.size()), c.max - c.min) << c.min << ".." << c.max;
    EXPECT_EQ(seen.begin()->first, c.min);
    EXPECT_EQ(seen.rbegin()->first, c.max - 1);
    // Allows a tenth either way: for {0, 3} each value is expected 10000 times, give or take 1000.
    for (auto& [v, count] : seen) EXPECT_NEAR(count, n / (c.max - c.min), n / (c.max - c.min) / 10) << v;
  }
  Random r(4);
  EXPECT_EQ(r.Range(5, 5), 5);
  // An empty or reversed range gives back its lower argument.
  EXPECT_EQ(r.Range(5, 2), 5);
  for (int i = 0; i < 1000; ++i) {
    // The width here is 2^32 - 1, more than an int can hold.
    EXPECT_LT(r.Range(INT_MIN, INT_MAX), INT_MAX);
    EXPECT_EQ(r.Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
  }
}

TEST(Random, InsideUnitSphereFillsTheBall) {
  Random r(9);
  engine::Vec3 sum{0, 0, 0};
  int outer = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    engine::Vec3 p = r.InsideUnitSphere();
    EXPECT_LE(glm::length(p), 1.0f + 1e-6f);
    sum += p;
    // 0.7937 cubed is about 0.5, so points spread evenly by volume land beyond it half the time; a
    // radius drawn evenly would do so only about 21% of the time.
    outer += glm::length(p) > 0.7937f;  // the outer half of the ball's volume
  }
  EXPECT_NEAR(glm::length(sum / static_cast<float>(n)), 0, 0.02);
  EXPECT_NEAR(outer / static_cast<double>(n), 0.5, 0.02);
}

}  // namespace
