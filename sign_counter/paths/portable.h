#pragma once

// The portable path: plain C++, a byte at a time by table, 16 bytes to a
// part. Every build has it.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "counting/block_counting.h"

using Portable = PathTag<Path::portable>;

namespace sign_detail {

constexpr std::size_t PartBytes(Portable) { return 16; }

inline PartMasks ClassifyPart(Portable, const char* p) {
  PartMasks masks;
  for (std::size_t i = 0; i < PartBytes(Portable{}); ++i) {
    masks.signs |= static_cast<std::uint32_t>(IsSign(p[i])) << i;
    masks.line_feeds |= static_cast<std::uint32_t>(p[i] == '\n') << i;
  }
  return masks;
}

// The popcount of each byte value: std::popcount is a library call where
// the processor has no instruction for it.
inline constexpr std::array<std::uint8_t, 256> byte_popcounts = [] {
  std::array<std::uint8_t, 256> counts{};
  for (std::size_t i = 1; i < counts.size(); ++i) {
    counts[i] = static_cast<std::uint8_t>(counts[i >> 1] + (i & 1));
  }
  return counts;
}();

template <std::unsigned_integral Mask>
std::uint32_t Popcount(Portable, Mask x) {
  std::uint32_t count = 0;
  for (std::size_t i = 0; i < sizeof x; ++i) {
    count += byte_popcounts[(x >> 8 * i) & 0xFF];
  }
  return count;
}

// The accumulator is one plain count, and the line feeds a part's mask.
std::uint32_t AccumulatorOf(Portable);
constexpr std::size_t AccumulatorLimit(Portable) { return 1 << 16; }

inline void AccumulatePart(Portable, const char* p, std::uint32_t& sum,
                           std::uint32_t& line_feeds) {
  const PartMasks masks = ClassifyPart(Portable{}, p);
  sum += Popcount(Portable{}, masks.signs);
  line_feeds |= masks.line_feeds;
}

inline bool AnyLineFeed(Portable, std::uint32_t line_feeds) {
  return line_feeds != 0;
}

inline std::uint32_t SumAccumulator(Portable, std::uint32_t sum) { return sum; }

}  // namespace sign_detail

// The counting on the portable path, with all it calls inlined (see
// CountSignsByBlock in paths.h).
template <Layout layout, typename State, typename BlockFn>
[[gnu::flatten]] std::uint32_t CountSignsOn(Portable tag, std::string_view text,
                                            State& state, BlockFn block_lines) {
  return sign_detail::CountBlocks<layout>(tag, text, state, block_lines);
}
