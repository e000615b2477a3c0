#pragma once

// The AVX-512 path (AVX512BW, with POPCNT, BMI1 and LZCNT): the nibble
// lookups of the AVX2 path, 64 bytes a part, each mask straight from a
// compare into a mask register. It also asks for VBMI2, which it does not
// use, as the mark of the processors that run 512-bit code at full speed,
// Intel's Ice Lake and later and AMD's Zen 4 and later: Skylake-SP and
// Cascade Lake, which lack it, lower the core's clock for 512-bit work, for
// a gain that is small even where it is free (on a Zen 5, AVX-512 took 0.92
// to 1.05 of AVX2's time), and take the AVX2 path.

#include "counting/path.h"
#include "paths/nibble_tables.h"

#define P26_AVX512_FEATURES "avx512f,avx512bw,avx512vbmi2,popcnt,bmi,lzcnt"
P26_PATH(avx512, 40, P26_AVX512_FEATURES, P26_X86);

#if P26_X86
#include "paths/x86_intrinsics.h"

P26_TARGET_REGION(P26_AVX512_FEATURES)
namespace sign_detail::avx512 {

constexpr std::size_t part_bytes = 64;

using Vector = __m512i;

// Here and below, the intrinsics of AVX-512 whose plain forms leave lanes
// undefined, which GCC 12 takes for uninitialized values, are taken in their
// masked forms, with every lane in the mask.
P26_PART Vector TableVector(const NibbleTable& table) {
  const __m128i entries =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data()));
  return _mm512_maskz_broadcast_i32x4(0xFFFF, entries);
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

// The signs among 64 bytes: those whose two entries share a bit. A mask
// register's bits are a plain 64-bit integer's.
P26_PART std::uint64_t SignBits(__m512i bytes) {
  const auto [low, high] = NibbleEntries(bytes);
  return _mm512_test_epi8_mask(low, high);
}

P26_PART std::uint64_t BytesEqual(__m512i bytes, char c) {
  return _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(c));
}

P26_PART ByteClasses<std::uint64_t> ClassifyPart(const char* p) {
  const __m512i bytes = Load64(p);
  return {SignBits(bytes), BytesEqual(bytes, '\n'), BytesEqual(bytes, '\r')};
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
  line_feeds = _mm512_mask_mov_epi8(line_feeds, BytesEqual(bytes, '\n'),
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
