/*
 * Maps every call sign of a shape to a dense integer code and back. Random calls are drawn by
 * picking a code, and uniqueness is tracked with one bit per code. Info gives each shape's letter
 * counts and prefix count; RandomCode builds a code, and Decode spells it out. CallPool keeps one
 * bitmap per shape, sized by CodeCount. TakeNew widens its draws through TryTake and Claim, and
 * ends with a scan of the 2x3 series.
 */
#include "tools/fccgen/call_sign.h"

#include <string_view>

namespace tovalin::fccgen {
namespace {

// One-letter prefixes K, N and W; two-letter prefixes KA..KZ, NA..NZ, WA..WZ
// and AA..AL. 2x3 calls are issued from the K, N and W series only.
constexpr std::string_view kOneLetter = "KNW";
constexpr int kTwoLetterCount = 3 * 26 + 12;
// Stops at 78, so 2x3 prefix indices never reach the AA..AL branch of AppendPrefix.
constexpr int kTwoLetter2x3Count = 3 * 26;

struct ShapeInfo {
  int prefix_letters;
  int suffix_letters;
  int prefix_count;
};

constexpr ShapeInfo Info(CallShape shape) {
  switch (shape) {
    case CallShape::k1x2:
      return {1, 2, 3};
    case CallShape::k1x3:
      return {1, 3, 3};
    case CallShape::k2x1:
      return {2, 1, kTwoLetterCount};
    case CallShape::k2x2:
      return {2, 2, kTwoLetterCount};
    case CallShape::k2x3:
      break;
  }
  return {2, 3, kTwoLetter2x3Count};
}

constexpr uint64_t Power26(int n) {
  uint64_t p = 1;
  while (n-- > 0) p *= 26;
  return p;
}

// Example: k1x2 has 3 x 10 x 26^2 = 20,280 codes; k2x3 has 78 x 10 x 17,576 = 13,709,280.
uint64_t CodeCount(CallShape shape) {
  const ShapeInfo info = Info(shape);
  return uint64_t(info.prefix_count) * 10 * Power26(info.suffix_letters);
}

// index must be below info.prefix_count; for two letters, 27 gives 'N' then 'B' (27 / 26 = 1, 27 %
// 26 = 1), and 80 gives 'A' then 'C'.
void AppendPrefix(const ShapeInfo& info, uint32_t index, std::string* call) {
  if (info.prefix_letters == 1) {
    call->push_back(kOneLetter[index]);
  } else if (index < 78) {
    call->push_back(kOneLetter[index / 26]);
    call->push_back(static_cast<char>('A' + index % 26));
  } else {
    call->push_back('A');
    call->push_back(static_cast<char>('A' + (index - 78)));
  }
}

// A code is (prefix index * 10 + digit) * 26^suffix letters + suffix number.
void Decode(CallShape shape, uint64_t code, std::string* call) {
  const ShapeInfo info = Info(shape);
  const uint64_t suffix_span = Power26(info.suffix_letters);
  // Example for k2x1: code 812 splits into suffix 812 % 26 = 6 ('G') and head 31, which is prefix
  // index 3 ('KD') and digit 1, giving KD1G.
  uint64_t suffix = code % suffix_span;
  const uint64_t head = code / suffix_span;
  call->clear();
  AppendPrefix(info, static_cast<uint32_t>(head / 10), call);
  call->push_back(static_cast<char>('0' + head % 10));
  char letters[3];
  // Filled from the last letter back so the most significant base-26 digit comes first; three
  // slots cover the longest suffix.
  for (int i = info.suffix_letters - 1; i >= 0; --i) {
    letters[i] = static_cast<char>('A' + suffix % 26);
    suffix /= 26;
  }
  call->append(letters, static_cast<size_t>(info.suffix_letters));
}

uint64_t RandomCode(CallShape shape, int digit, Rng& rng) {
  const ShapeInfo info = Info(shape);
  const uint64_t prefix = rng.Below(static_cast<uint32_t>(info.prefix_count));
  const uint64_t suffix = rng.Below(static_cast<uint32_t>(Power26(info.suffix_letters)));
  return (prefix * 10 + static_cast<uint64_t>(digit)) * Power26(info.suffix_letters) + suffix;
}

}  // namespace

void RandomCall(CallShape shape, char digit, Rng& rng, std::string* call) {
  Decode(shape, RandomCode(shape, digit - '0', rng), call);
}

void RandomDigitFirstCall(Rng& rng, std::string* call) {
  call->clear();
  call->push_back(rng.Digit());
  call->push_back(rng.Letter());
  call->push_back(rng.Digit());
  const uint32_t letters = 1 + rng.Below(3);
  for (uint32_t i = 0; i < letters; ++i) call->push_back(rng.Letter());
}

CallPool::CallPool() {
  for (int s = 0; s < kCallShapeCount; ++s) {
    used_[static_cast<size_t>(s)].assign((CodeCount(CallShape(s)) + 63) / 64, 0);
  }
}

bool CallPool::Claim(CallShape shape, uint64_t code) {
  // code must be below CodeCount(shape); code 130 lands in word 2, bit 2.
  uint64_t& word = used_[static_cast<size_t>(shape)][code / 64];
  const uint64_t bit = uint64_t(1) << (code % 64);
  if (word & bit) return false;
  word |= bit;
  return true;
}

bool CallPool::TryTake(CallShape shape, int digit, Rng& rng, int tries, std::string* call) {
  for (int i = 0; i < tries; ++i) {
    // A negative digit draws a fresh one on every try.
    const int d = digit >= 0 ? digit : static_cast<int>(rng.Below(10));
    const uint64_t code = RandomCode(shape, d, rng);
    if (Claim(shape, code)) {
      Decode(shape, code, call);
      return true;
    }
  }
  return false;
}

void CallPool::TakeNew(CallShape shape, char digit, Rng& rng, std::string* call) {
  // The fallbacks widen in turn: the asked shape and digit, then any digit, then the 2x3 series,
  // which is the largest.
  if (TryTake(shape, digit - '0', rng, 16, call)) return;
  if (TryTake(shape, -1, rng, 32, call)) return;
  if (TryTake(CallShape::k2x3, -1, rng, 64, call)) return;
  // Practically never reached: walk the 2x3 series from a random point to the
  // first free call.
  const uint64_t count = CodeCount(CallShape::k2x3);
  const uint64_t start = rng.Next() % count;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t code = (start + i) % count;
    if (Claim(CallShape::k2x3, code)) {
      Decode(CallShape::k2x3, code, call);
      return;
    }
  }
}

}  // namespace tovalin::fccgen
