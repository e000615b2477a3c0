#pragma once

// The SSE2 path, and what it shares with the SSSE3 path: 16 bytes a part,
// a byte mask for the signs (0xFF for a sign, else 0) turned into a bit
// mask by movemask, and an accumulator of a count per byte.

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "counting/block_counting.h"
#include "paths/portable.h"

#define SIGNS_SSE2_TARGET "sse2"

using Sse2 = PathTag<Path::sse2>;
using Ssse3 = PathTag<Path::ssse3>;

#if defined(SIGNS_X86)
#include <immintrin.h>

namespace sign_detail {

// The signs as SSE2 compares them: a pair of signs that differ only in
// their lowest bit, such as ( and ), is found by one compare of the bytes
// with that bit set; every other sign by a compare of its own.
inline constexpr bool IsPairedSign(char c) {
  return IsSign(static_cast<char>(c ^ 1));
}
inline constexpr auto pair_count = static_cast<std::size_t>(
    std::count_if(signs.begin(), signs.end(), IsPairedSign) / 2);
inline constexpr std::size_t single_count = signs.size() - 2 * pair_count;

// The odd byte of each pair, and the signs that have no pair.
inline constexpr std::array<char, pair_count> paired_signs = [] {
  std::array<char, pair_count> odd{};
  std::size_t n = 0;
  for (const char c : signs) {
    if (IsPairedSign(c) && (c & 1) != 0) {
      odd.at(n++) = c;
    }
  }
  return odd;
}();
inline constexpr std::array<char, single_count> single_signs = [] {
  std::array<char, single_count> single{};
  std::size_t n = 0;
  for (const char c : signs) {
    if (!IsPairedSign(c)) {
      single.at(n++) = c;
    }
  }
  return single;
}();

template <typename Tag>
concept SixteenBytePath = std::same_as<Tag, Sse2> || std::same_as<Tag, Ssse3>;

[[gnu::target("sse2")]] inline __m128i Load16(const void* p) {
  return _mm_loadu_si128(static_cast<const __m128i*>(p));
}

template <std::size_t... pair, std::size_t... single>
[[gnu::target("sse2")]] inline __m128i MatchSigns(
    __m128i bytes, std::index_sequence<pair...>,
    std::index_sequence<single...>) {
  const __m128i odd = _mm_or_si128(bytes, _mm_set1_epi8(1));
  __m128i mask = _mm_setzero_si128();
  ((mask = _mm_or_si128(
        mask, _mm_cmpeq_epi8(odd, _mm_set1_epi8(paired_signs[pair])))),
   ...);
  ((mask = _mm_or_si128(
        mask, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(single_signs[single])))),
   ...);
  return mask;
}

// The byte mask of the signs among 16 bytes.
[[gnu::target("sse2")]] inline __m128i SignMask(Sse2, __m128i bytes) {
  return MatchSigns(bytes, std::make_index_sequence<pair_count>{},
                    std::make_index_sequence<single_count>{});
}

template <SixteenBytePath Tag>
constexpr std::size_t PartBytes(Tag) {
  return 16;
}

template <SixteenBytePath Tag>
[[gnu::target("sse2")]] inline PartMasks ClassifyPart(Tag tag, const char* p) {
  const __m128i bytes = Load16(p);
  const __m128i line_feeds = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
  return {static_cast<std::uint32_t>(_mm_movemask_epi8(SignMask(tag, bytes))),
          static_cast<std::uint32_t>(_mm_movemask_epi8(line_feeds))};
}

// SSE2 has no popcount instruction.
template <std::unsigned_integral Mask>
std::uint32_t Popcount(Sse2, Mask x) {
  return Popcount(Portable{}, x);
}

// The accumulator: a count in each byte, to which a part adds 1 for a sign
// (by subtracting its byte mask of 0xFF), up to 255.
template <SixteenBytePath Tag>
__m128i AccumulatorOf(Tag);

template <SixteenBytePath Tag>
constexpr std::size_t AccumulatorLimit(Tag) {
  return UINT8_MAX;
}

template <SixteenBytePath Tag>
[[gnu::target("sse2")]] inline void AccumulatePart(Tag tag, const char* p,
                                                   __m128i& sum,
                                                   __m128i& line_feeds) {
  const __m128i bytes = Load16(p);
  sum = _mm_sub_epi8(sum, SignMask(tag, bytes));
  line_feeds =
      _mm_or_si128(line_feeds, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
}

template <SixteenBytePath Tag>
[[gnu::target("sse2")]] inline bool AnyLineFeed(Tag,
                                                const __m128i& line_feeds) {
  return _mm_movemask_epi8(line_feeds) != 0;
}

template <SixteenBytePath Tag>
[[gnu::target("sse2")]] inline std::uint32_t SumAccumulator(
    Tag, const __m128i& sum) {
  const __m128i sums = _mm_sad_epu8(sum, _mm_setzero_si128());
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}

}  // namespace sign_detail

template <Layout layout, typename State, typename BlockFn>
[[gnu::target(SIGNS_SSE2_TARGET), gnu::flatten, gnu::noinline]] std::uint32_t
CountSignsOn(Sse2 tag, std::string_view text, State& state,
             BlockFn block_lines) {
  return sign_detail::CountBlocks<layout>(tag, text, state, block_lines);
}

#endif
