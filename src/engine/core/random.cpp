/*
 * Produces repeatable random numbers: Seed fills the four state words, Next steps them and returns
 * 64 bits, and both Range overloads and InsideUnitSphere draw only through Next. Each draw moves
 * the shared state, so adding or reordering calls changes every later result for a seed.
 */
#include "engine/core/random.h"

namespace engine {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  for (auto& s : s_) s = SplitMix(seed);
}

uint64_t Random::Next() {
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

double UnitFromBits(uint64_t bits) { return static_cast<double>(bits >> 40) / static_cast<double>((1u << 24) - 1); }

float Random::Range(float min, float max) {
  const double u = UnitFromBits(Next());
  return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

// The span is taken in 64 bits because max - min can overflow an int: INT_MIN to INT_MAX spans
// 4294967295.
int Random::Range(int min, int max) {
  if (max <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(Next() % span));
}

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    // Braces evaluate left to right, fixing which draw becomes x, y and z.
    Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace engine
