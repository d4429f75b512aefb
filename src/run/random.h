#pragma once
// The run's one random source: std::mt19937 (its output is fixed by the standard) with an
// unbiased bounded draw of our own, so a replay gives the same game with every compiler.
#include <cstdint>
#include <random>

#include "platform/machine.h"

namespace kestora {

class Random {
 public:
  virtual ~Random() = default;
  // A uniform whole number from 0 to n - 1; 0 when n <= 0.
  virtual int Draw(int n);
  // Restarts the sequence from the time of day.
  void Reseed(const TimeOfDay& time);

 private:
  std::mt19937 engine_{0};
};

}  // namespace kestora
