#pragma once

// The portable path: plain C++, a byte at a time by table, 16 bytes to a
// part. Every build has it.

#include "counting/path.h"

P26_PATH(portable, 0, "", true);

namespace sign_detail {

// The popcount of each byte value: std::popcount is a library call where
// the processor has no instruction for it.
inline constexpr std::array<std::uint8_t, 256> byte_popcounts = [] {
  std::array<std::uint8_t, 256> counts{};
  for (std::size_t i = 1; i < counts.size(); ++i) {
    counts.at(i) = static_cast<std::uint8_t>(counts.at(i >> 1) + (i & 1));
  }
  return counts;
}();

// The set bits of x, by bytes.
template <typename Mask>
std::uint32_t TablePopcount(Mask x) {
  std::uint32_t count = 0;
  for (std::size_t i = 0; i < sizeof x; ++i) {
    count += byte_popcounts[(x >> 8 * i) & 0xFF];
  }
  return count;
}

}  // namespace sign_detail

namespace sign_detail::portable {

constexpr std::size_t part_bytes = 16;

P26_PART ByteClasses<std::uint32_t> ClassifyPart(const char* p) {
  ByteClasses<std::uint32_t> classes{};
  for (std::size_t i = 0; i < part_bytes; ++i) {
    classes.signs |= static_cast<std::uint32_t>(IsSign(p[i])) << i;
    classes.line_feeds |= static_cast<std::uint32_t>(p[i] == '\n') << i;
    classes.returns |= static_cast<std::uint32_t>(p[i] == '\r') << i;
  }
  return classes;
}

P26_PART std::uint32_t Popcount(std::uint32_t x) { return TablePopcount(x); }
P26_PART std::uint32_t Popcount(std::uint64_t x) { return TablePopcount(x); }

// The accumulator is one plain count, and the line feeds a part's mask.
using Accumulator = std::uint32_t;
constexpr std::size_t accumulator_limit = std::size_t{1} << 16;

P26_PART void AccumulatePart(const char* p, Accumulator& sum,
                             Accumulator& line_feeds) {
  const ByteClasses<std::uint32_t> classes = ClassifyPart(p);
  sum += Popcount(classes.signs);
  line_feeds |= classes.line_feeds;
}

P26_PART bool AnyLineFeed(const Accumulator& line_feeds) {
  return line_feeds != 0;
}

P26_PART std::uint32_t SumAccumulator(const Accumulator& sum) { return sum; }

// The counting and the answers, compiled for this path.
#include "counting/per_path.h"

}  // namespace sign_detail::portable
