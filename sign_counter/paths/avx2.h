#pragma once

// The AVX2 path (with POPCNT, BMI1 and LZCNT, which every processor with
// AVX2 has): the nibble lookups of the SSSE3 path, 32 bytes a part.

#include "counting/path.h"
#include "paths/nibble_tables.h"

#define P26_AVX2_FEATURES "avx2,popcnt,bmi,lzcnt"
P26_PATH(avx2, 30, P26_AVX2_FEATURES, P26_X86);

#if P26_X86
#include "paths/x86_intrinsics.h"

P26_TARGET_REGION(P26_AVX2_FEATURES)
namespace sign_detail::avx2 {

constexpr std::size_t part_bytes = 32;

using Vector = __m256i;

P26_PART Vector TableVector(const NibbleTable& table) {
  return _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data())));
}

P26_PART Vector Shuffle(Vector table, Vector indexes) {
  return _mm256_shuffle_epi8(table, indexes);
}

// As for SSSE3, a byte is its low nibble's index.
P26_PART Vector LowNibbles(Vector bytes) { return bytes; }

P26_PART Vector HighNibbles(Vector bytes) {
  return _mm256_and_si256(_mm256_srli_epi16(bytes, 4), _mm256_set1_epi8(0x0F));
}

#include "paths/nibble_lookup.h"

P26_PART __m256i Load32(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

// The byte mask of the signs among 32 bytes.
P26_PART __m256i SignMask(__m256i bytes) {
  const auto [low, high] = NibbleEntries(bytes);
  const __m256i both = _mm256_and_si256(low, high);
  if constexpr (nibble_bits_below_bit_7) {
    return _mm256_cmpgt_epi8(both, _mm256_setzero_si256());
  } else {
    return _mm256_xor_si256(_mm256_cmpeq_epi8(both, _mm256_setzero_si256()),
                            _mm256_set1_epi8(-1));
  }
}

P26_PART std::uint32_t BitMask(__m256i byte_mask) {
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(byte_mask));
}

P26_PART ByteClasses<std::uint32_t> ClassifyPart(const char* p) {
  const __m256i bytes = Load32(p);
  return {BitMask(SignMask(bytes)),
          BitMask(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'))),
          BitMask(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r')))};
}

P26_PART std::uint32_t Popcount(std::uint32_t x) {
  return static_cast<std::uint32_t>(__builtin_popcount(x));
}
P26_PART std::uint32_t Popcount(std::uint64_t x) {
  return static_cast<std::uint32_t>(__builtin_popcountll(x));
}

// The accumulator: a count in each byte, up to 255.
using Accumulator = __m256i;
constexpr std::size_t accumulator_limit = UINT8_MAX;

P26_PART void AccumulatePart(const char* p, Accumulator& sum,
                             Accumulator& line_feeds) {
  const __m256i bytes = Load32(p);
  sum = _mm256_sub_epi8(sum, SignMask(bytes));
  line_feeds = _mm256_or_si256(
      line_feeds, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n')));
}

// By the bytes' top bits, as fast as vptest, which SIMDe (0.7.4) gets
// wrong: it tells a vector of zeros by any one of its 64-bit lanes.
P26_PART bool AnyLineFeed(const Accumulator& line_feeds) {
  return _mm256_movemask_epi8(line_feeds) != 0;
}

P26_PART std::uint32_t SumAccumulator(const Accumulator& sum) {
  const __m256i sums = _mm256_sad_epu8(sum, _mm256_setzero_si256());
  const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums),
                                     _mm256_extracti128_si256(sums, 1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(half)) +
         static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(half, 8)));
}

// The counting and the answers, compiled for this path.
#include "counting/per_path.h"

}  // namespace sign_detail::avx2
P26_END_TARGET_REGION

#endif
