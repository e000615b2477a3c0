#pragma once

// The NEON path of 64-bit ARM, which every such processor has: the nibble
// lookups by tbl, 32 bytes a part, and a movemask made the NEON way.

#include "counting/path.h"
#include "paths/nibble_tables.h"

P26_PATH(neon, 50, "", P26_ARM64);

#if P26_ARM64
#include <arm_neon.h>

namespace sign_detail::neon {

constexpr std::size_t part_bytes = 32;

using Vector = uint8x16_t;

P26_PART Vector TableVector(const NibbleTable& table) {
  return vld1q_u8(table.data());
}

P26_PART Vector Shuffle(Vector table, Vector indexes) {
  return vqtbl1q_u8(table, indexes);
}

// tbl gives 0 for an index of 16 or more, so the low nibble is taken apart;
// a byte of 0x80 or above has a high nibble whose entry is 0.
P26_PART Vector LowNibbles(Vector bytes) {
  return vandq_u8(bytes, vdupq_n_u8(0x0F));
}

P26_PART Vector HighNibbles(Vector bytes) { return vshrq_n_u8(bytes, 4); }

#include "paths/nibble_lookup.h"

// The byte mask of the signs among 16 bytes: cmtst sets the bytes whose
// two entries share a bit.
P26_PART uint8x16_t SignMask(uint8x16_t bytes) {
  const auto [low, high] = NibbleEntries(bytes);
  return vtstq_u8(low, high);
}

// NEON has no movemask: each byte mask keeps one bit of each byte, bit j
// for byte j of each group of 8, and pairwise adds fold the groups of the
// three masks into a byte each, which end up side by side.
P26_PART ByteClasses<std::uint32_t> ClassifyPart(const char* p) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(p);
  const uint8x16_t first = vld1q_u8(bytes);
  const uint8x16_t second = vld1q_u8(bytes + 16);
  const uint8x16_t bit = {1, 2, 4, 8, 16, 32, 64, 128,
                          1, 2, 4, 8, 16, 32, 64, 128};
  const auto bits_of = [&bit](uint8x16_t a, uint8x16_t b) {
    return vpaddq_u8(vandq_u8(a, bit), vandq_u8(b, bit));
  };
  const uint8x16_t line_feed = vdupq_n_u8('\n');
  const uint8x16_t carriage_return = vdupq_n_u8('\r');
  const uint8x16_t sign_bits = bits_of(SignMask(first), SignMask(second));
  const uint8x16_t line_feed_bits =
      bits_of(vceqq_u8(first, line_feed), vceqq_u8(second, line_feed));
  const uint8x16_t return_bits = bits_of(vceqq_u8(first, carriage_return),
                                         vceqq_u8(second, carriage_return));
  const uint8x16_t both = vpaddq_u8(sign_bits, line_feed_bits);
  const uint64x2_t masks = vreinterpretq_u64_u8(
      vpaddq_u8(both, vpaddq_u8(return_bits, return_bits)));
  const std::uint64_t low = vgetq_lane_u64(masks, 0);
  return {static_cast<std::uint32_t>(low),
          static_cast<std::uint32_t>(low >> 32),
          static_cast<std::uint32_t>(vgetq_lane_u64(masks, 1))};
}

// cnt and addv.
P26_PART std::uint32_t Popcount(std::uint32_t x) {
  return static_cast<std::uint32_t>(std::popcount(x));
}
P26_PART std::uint32_t Popcount(std::uint64_t x) {
  return static_cast<std::uint32_t>(std::popcount(x));
}

// The accumulator: a count in each byte, to which each of a part's two
// vectors adds 1 for a sign, so 127 parts at most.
using Accumulator = uint8x16_t;
constexpr std::size_t accumulator_limit = UINT8_MAX / 2;

P26_PART void AccumulatePart(const char* p, Accumulator& sum,
                             Accumulator& line_feeds) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(p);
  const uint8x16_t first = vld1q_u8(bytes);
  const uint8x16_t second = vld1q_u8(bytes + 16);
  sum = vsubq_u8(vsubq_u8(sum, SignMask(first)), SignMask(second));
  const uint8x16_t line_feed = vdupq_n_u8('\n');
  line_feeds = vorrq_u8(line_feeds, vorrq_u8(vceqq_u8(first, line_feed),
                                             vceqq_u8(second, line_feed)));
}

P26_PART bool AnyLineFeed(const Accumulator& line_feeds) {
  return vmaxvq_u8(line_feeds) != 0;
}

P26_PART std::uint32_t SumAccumulator(const Accumulator& sum) {
  return vaddlvq_u8(sum);
}

// The counting and the answers, compiled for this path.
#include "counting/per_path.h"

}  // namespace sign_detail::neon

#endif
