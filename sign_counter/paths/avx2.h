#pragma once

// The AVX2 path (with POPCNT, BMI1 and LZCNT, which every processor with
// AVX2 has): the nibble lookups of the SSSE3 path, 32 bytes a part.

#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "counting/block_counting.h"
#include "paths/nibble_lookup.h"

#define SIGNS_AVX2_TARGET "avx2,popcnt,bmi,lzcnt"

using Avx2 = PathTag<Path::avx2>;

#if defined(SIGNS_X86)
#include <immintrin.h>

namespace sign_detail {

constexpr std::size_t PartBytes(Avx2) { return 32; }

[[gnu::target("avx2")]] inline __m256i Load32(const void* p) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(p));
}

// The byte mask of the signs among 32 bytes, as for SSSE3.
[[gnu::target("avx2")]] inline __m256i SignMask(Avx2, __m256i bytes) {
  // The tables, once for each 16-byte lane.
  const __m256i low_table = _mm256_broadcastsi128_si256(_mm_loadu_si128(
      reinterpret_cast<const __m128i*>(low_nibble_table.data())));
  const __m256i high_table = _mm256_broadcastsi128_si256(_mm_loadu_si128(
      reinterpret_cast<const __m128i*>(high_nibble_table.data())));
  const __m256i low = _mm256_shuffle_epi8(low_table, bytes);
  const __m256i high = _mm256_shuffle_epi8(
      high_table,
      _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F)));
  const __m256i both = _mm256_and_si256(low, high);
  if constexpr (nibble_bits_below_bit_7) {
    return _mm256_cmpgt_epi8(both, _mm256_setzero_si256());
  } else {
    return _mm256_xor_si256(_mm256_cmpeq_epi8(both, _mm256_setzero_si256()),
                            _mm256_set1_epi8(-1));
  }
}

[[gnu::target("avx2")]] inline PartMasks ClassifyPart(Avx2 tag, const char* p) {
  const __m256i bytes = Load32(p);
  const __m256i line_feeds = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'));
  return {
      static_cast<std::uint32_t>(_mm256_movemask_epi8(SignMask(tag, bytes))),
      static_cast<std::uint32_t>(_mm256_movemask_epi8(line_feeds))};
}

template <std::unsigned_integral Mask>
[[gnu::target("popcnt")]] std::uint32_t Popcount(Avx2, Mask x) {
  return static_cast<std::uint32_t>(std::popcount(x));
}

// The accumulator: a count in each byte, up to 255.
[[gnu::target("avx2")]] __m256i AccumulatorOf(Avx2);

constexpr std::size_t AccumulatorLimit(Avx2) { return UINT8_MAX; }

[[gnu::target("avx2")]] inline void AccumulatePart(Avx2 tag, const char* p,
                                                   __m256i& sum,
                                                   __m256i& line_feeds) {
  const __m256i bytes = Load32(p);
  sum = _mm256_sub_epi8(sum, SignMask(tag, bytes));
  line_feeds = _mm256_or_si256(
      line_feeds, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n')));
}

[[gnu::target("avx2")]] inline bool AnyLineFeed(Avx2,
                                                const __m256i& line_feeds) {
  return _mm256_testz_si256(line_feeds, line_feeds) == 0;
}

[[gnu::target("avx2")]] inline std::uint32_t SumAccumulator(
    Avx2, const __m256i& sum) {
  const __m256i sums = _mm256_sad_epu8(sum, _mm256_setzero_si256());
  const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums),
                                     _mm256_extracti128_si256(sums, 1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(half)) +
         static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(half, 8)));
}

}  // namespace sign_detail

template <Layout layout, typename State, typename BlockFn>
[[gnu::target(SIGNS_AVX2_TARGET), gnu::flatten, gnu::noinline]] std::uint32_t
CountSignsOn(Avx2 tag, std::string_view text, State& state,
             BlockFn block_lines) {
  return sign_detail::CountBlocks<layout>(tag, text, state, block_lines);
}

#endif
