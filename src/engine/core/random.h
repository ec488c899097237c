#pragma once
// Seeded random numbers. The generator and the mappings are our own so that a seed gives the
// same numbers on every standard library.
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint64_t Next();  // 64 random bits (xoshiro256**)

  // Uniform float in [min, max], both ends included.
  float Range(float min, float max);
  // Uniform int in [min, max), the upper end excluded; returns min when max <= min.
  int Range(int min, int max);
  // A uniform point inside the unit sphere.
  Vec3 InsideUnitSphere();

 private:
  uint64_t s_[4];
};

// The mapping behind Range(float, float): the top 24 of 64 random bits onto [0, 1], so that both
// ends come up.
double UnitFromBits(uint64_t bits);

}  // namespace engine
