#pragma once
// Amateur call signs: the five shapes (prefix letters x suffix letters), the
// real prefixes of each, and the pool that hands out every call only once.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/fccgen/random.h"

namespace tovalin::fccgen {

enum class CallShape { k1x2, k1x3, k2x1, k2x2, k2x3 };
inline constexpr int kCallShapeCount = 5;

// Writes a call of the shape and digit, unchecked for uniqueness (previous and
// trustee calls).
void RandomCall(CallShape shape, char digit, Rng& rng, std::string* call);

// A call that begins with a digit, such as "3A2BC" (a fault of the FCC data).
void RandomDigitFirstCall(Rng& rng, std::string* call);

class CallPool {
 public:
  CallPool();

  // Writes into *call a call that the pool has not handed out before: of the
  // shape and digit when one is free, else of the shape with any digit, else a
  // 2x3 call. The pool's capacity is far above the largest licence count.
  void TakeNew(CallShape shape, char digit, Rng& rng, std::string* call);

 private:
  bool TryTake(CallShape shape, int digit, Rng& rng, int tries, std::string* call);
  bool Claim(CallShape shape, uint64_t code);

  std::array<std::vector<uint64_t>, kCallShapeCount> used_;
};

}  // namespace tovalin::fccgen
