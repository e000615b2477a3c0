#pragma once

// The AVX-512 path (AVX512BW, with POPCNT, BMI1 and LZCNT): the nibble
// lookups of the AVX2 path, 64 bytes a part, and each mask straight from a
// compare into a mask register.

#include "counting/path.h"
#include "paths/nibble_tables.h"

#define P26_AVX512_FEATURES "avx512f,avx512bw,popcnt,bmi,lzcnt"
P26_PATH(avx512, 40, P26_AVX512_FEATURES, P26_X86);

#if P26_X86
#include <immintrin.h>

P26_TARGET_REGION(P26_AVX512_FEATURES)
namespace sign_detail::avx512 {

constexpr std::size_t part_bytes = 64;

using Vector = __m512i;

// The masked forms, with the lanes of mask 0 zeroed: GCC 12 takes the
// plain ones' undefined lanes for uninitialized values.
P26_PART Vector TableVector(const NibbleTable& table) {
  return _mm512_maskz_broadcast_i32x4(
      0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data())));
}

P26_PART Vector Shuffle(Vector table, Vector indexes) {
  return _mm512_shuffle_epi8(table, indexes);
}

// As for SSSE3, a byte is its low nibble's index.
P26_PART Vector LowNibbles(Vector bytes) { return bytes; }

P26_PART Vector HighNibbles(Vector bytes) {
  return _mm512_and_si512(_mm512_srli_epi16(bytes, 4), _mm512_set1_epi8(0x0F));
}

#include "paths/nibble_lookup.h"

P26_PART __m512i Load64(const char* p) { return _mm512_loadu_si512(p); }

// The signs among 64 bytes: those whose two entries share a bit.
P26_PART __mmask64 SignBits(__m512i bytes) {
  const auto [low, high] = NibbleEntries(bytes);
  return _mm512_test_epi8_mask(low, high);
}

P26_PART std::uint64_t BitMask(__mmask64 mask) {
  return static_cast<std::uint64_t>(_cvtmask64_u64(mask));
}

P26_PART ByteClasses<std::uint64_t> ClassifyPart(const char* p) {
  const __m512i bytes = Load64(p);
  return {BitMask(SignBits(bytes)),
          BitMask(_mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\n'))),
          BitMask(_mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\r')))};
}

P26_PART std::uint32_t Popcount(std::uint32_t x) {
  return static_cast<std::uint32_t>(__builtin_popcount(x));
}
P26_PART std::uint32_t Popcount(std::uint64_t x) {
  return static_cast<std::uint32_t>(__builtin_popcountll(x));
}

// The accumulator: a count in each byte, up to 255; the line feeds are
// kept as bytes of 0xFF.
using Accumulator = __m512i;
constexpr std::size_t accumulator_limit = UINT8_MAX;

P26_PART void AccumulatePart(const char* p, Accumulator& sum,
                             Accumulator& line_feeds) {
  const __m512i bytes = Load64(p);
  sum = _mm512_sub_epi8(sum, _mm512_movm_epi8(SignBits(bytes)));
  line_feeds = _mm512_mask_mov_epi8(
      line_feeds, _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\n')),
      _mm512_set1_epi8(-1));
}

P26_PART bool AnyLineFeed(const Accumulator& line_feeds) {
  return _mm512_test_epi8_mask(line_feeds, line_feeds) != 0;
}

P26_PART std::uint32_t SumAccumulator(const Accumulator& sum) {
  const __m512i sums = _mm512_sad_epu8(sum, _mm512_setzero_si512());
  const __m256i half =
      _mm256_add_epi64(_mm512_maskz_extracti64x4_epi64(0xFF, sums, 0),
                       _mm512_maskz_extracti64x4_epi64(0xFF, sums, 1));
  const __m128i quarter = _mm_add_epi64(_mm256_castsi256_si128(half),
                                        _mm256_extracti128_si256(half, 1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(quarter)) +
         static_cast<std::uint32_t>(
             _mm_cvtsi128_si32(_mm_srli_si128(quarter, 8)));
}

// The counting and the answers, compiled for this path.
#include "counting/per_path.h"

}  // namespace sign_detail::avx512
P26_END_TARGET_REGION

#endif
