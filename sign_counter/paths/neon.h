#pragma once

// The NEON path of 64-bit ARM, which every such processor has: the nibble
// lookups by tbl, 32 bytes a part, and a movemask made the NEON way.

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "counting/block_counting.h"
#include "paths/nibble_lookup.h"

using Neon = PathTag<Path::neon>;

#if defined(SIGNS_NEON)
#include <arm_neon.h>

namespace sign_detail {

constexpr std::size_t PartBytes(Neon) { return 32; }

// The byte mask of the signs among 16 bytes: tbl gives 0 for an index of
// 16 or more, so the low nibble is taken apart; cmtst sets the bytes whose
// two entries share a bit.
inline uint8x16_t SignMask(Neon, uint8x16_t bytes) {
  const uint8x16_t low = vqtbl1q_u8(vld1q_u8(low_nibble_table.data()),
                                    vandq_u8(bytes, vdupq_n_u8(0x0F)));
  const uint8x16_t high =
      vqtbl1q_u8(vld1q_u8(high_nibble_table.data()), vshrq_n_u8(bytes, 4));
  return vtstq_u8(low, high);
}

// NEON has no movemask: each byte mask keeps one bit of each byte, bit j
// for byte j of each group of 8, and three pairwise adds fold the groups of
// the sign masks and of the line feed masks into a byte each, which end up
// side by side in 64 bits.
inline PartMasks ClassifyPart(Neon tag, const char* p) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(p);
  const uint8x16_t first = vld1q_u8(bytes);
  const uint8x16_t second = vld1q_u8(bytes + 16);
  const uint8x16_t bit = {1, 2, 4, 8, 16, 32, 64, 128,
                          1, 2, 4, 8, 16, 32, 64, 128};
  const uint8x16_t line_feed = vdupq_n_u8('\n');
  const uint8x16_t sign_bits = vpaddq_u8(vandq_u8(SignMask(tag, first), bit),
                                         vandq_u8(SignMask(tag, second), bit));
  const uint8x16_t line_feed_bits =
      vpaddq_u8(vandq_u8(vceqq_u8(first, line_feed), bit),
                vandq_u8(vceqq_u8(second, line_feed), bit));
  const uint8x16_t both = vpaddq_u8(sign_bits, line_feed_bits);
  const std::uint64_t masks =
      vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(both, both)), 0);
  return {static_cast<std::uint32_t>(masks),
          static_cast<std::uint32_t>(masks >> 32)};
}

// cnt and addv.
template <std::unsigned_integral Mask>
std::uint32_t Popcount(Neon, Mask x) {
  return static_cast<std::uint32_t>(std::popcount(x));
}

// The accumulator: a count in each byte, to which each of a part's two
// vectors adds 1 for a sign, so 127 parts at most.
uint8x16_t AccumulatorOf(Neon);

constexpr std::size_t AccumulatorLimit(Neon) { return UINT8_MAX / 2; }

inline void AccumulatePart(Neon tag, const char* p, uint8x16_t& sum,
                           uint8x16_t& line_feeds) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(p);
  const uint8x16_t first = vld1q_u8(bytes);
  const uint8x16_t second = vld1q_u8(bytes + 16);
  sum = vsubq_u8(vsubq_u8(sum, SignMask(tag, first)), SignMask(tag, second));
  const uint8x16_t line_feed = vdupq_n_u8('\n');
  line_feeds = vorrq_u8(line_feeds, vorrq_u8(vceqq_u8(first, line_feed),
                                             vceqq_u8(second, line_feed)));
}

inline bool AnyLineFeed(Neon, const uint8x16_t& line_feeds) {
  return vmaxvq_u8(line_feeds) != 0;
}

inline std::uint32_t SumAccumulator(Neon, const uint8x16_t& sum) {
  return vaddlvq_u8(sum);
}

}  // namespace sign_detail

template <Layout layout, typename State, typename BlockFn>
[[gnu::flatten, gnu::noinline]] std::uint32_t CountSignsOn(
    Neon tag, std::string_view text, State& state, BlockFn block_lines) {
  return sign_detail::CountBlocks<layout>(tag, text, state, block_lines);
}

#endif
