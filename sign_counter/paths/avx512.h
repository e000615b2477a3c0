#pragma once

// The AVX-512 path (AVX512BW, VBMI2 and VPOPCNTDQ, with POPCNT, BMI1 and
// LZCNT): the nibble lookups of the AVX2 path, 64 bytes a part, each mask
// straight from a compare into a mask register, and where blocks of 64
// bytes have many lines, a block's answers formed in vectors, eight lines
// at a time.

#include "counting/path.h"
#include "paths/nibble_tables.h"

#define P26_AVX512_FEATURES \
  "avx512f,avx512bw,avx512vbmi2,avx512vpopcntdq,popcnt,bmi,lzcnt"
P26_PATH(avx512, 40, P26_AVX512_FEATURES, P26_X86);

#if P26_X86
#include <immintrin.h>

P26_TARGET_REGION(P26_AVX512_FEATURES)
namespace sign_detail::avx512 {

constexpr std::size_t part_bytes = 64;

using Vector = __m512i;

// Here and below, the intrinsics of AVX-512 whose plain forms leave lanes
// undefined, which GCC 12 takes for uninitialized values, are taken in their
// masked forms, with every lane in the mask.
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

// The bytes 0 to 63; 0 to 7 in each 8 bytes; 7 in each 8 bytes, as
// indexes within each lane of 16.
inline constexpr std::array<std::uint8_t, 64> byte_indexes = [] {
  std::array<std::uint8_t, 64> indexes{};
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    indexes.at(i) = static_cast<std::uint8_t>(i);
  }
  return indexes;
}();
inline constexpr std::array<std::uint8_t, 64> indexes_in_eight = [] {
  std::array<std::uint8_t, 64> indexes{};
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    indexes.at(i) = static_cast<std::uint8_t>(i % 8);
  }
  return indexes;
}();
inline constexpr std::array<std::uint8_t, 64> last_of_eight = [] {
  std::array<std::uint8_t, 64> indexes{};
  for (std::size_t i = 0; i < indexes.size(); ++i) {
    indexes.at(i) = static_cast<std::uint8_t>(i % 16 / 8 * 8 + 7);
  }
  return indexes;
}();

P26_PART __m512i Load64(const std::array<std::uint8_t, 64>& bytes) {
  return _mm512_loadu_si512(bytes.data());
}

// The short answers to the lines that a block ends, formed eight lines at a
// time: the line feeds' positions packed together; the signs up to and
// with each (popcounts of masks made by shifts), less those up to the line
// feed before; those counts' answers gathered from the table; and their
// bytes, up to each one's length, packed together and stored at once.
// Returns where the answers end. Up to 64 bytes are stored at p.
// short_answers is the table of ShortAnswers for the line end. For blocks
// of 64 bytes only (see AnswerBlock).
P26_PART char* AnswerLinesAtOnce(char* p, const Block<Layout::wide>& block,
                                 const std::uint64_t* short_answers) {
  const std::uint64_t line_feeds = block.classes.line_feeds;
  __m512i positions =
      _mm512_maskz_compress_epi8(line_feeds, Load64(byte_indexes));
  const __m512i signs =
      _mm512_set1_epi64(static_cast<long long>(block.classes.signs));
  // The signs through the line feed before, in lane 7: for the first line,
  // less those before the block.
  __m512i before =
      _mm512_set1_epi64(-static_cast<long long>(block.count_before));
  const auto lines = static_cast<int>(Popcount(line_feeds));
  for (int first = 0; first < lines; first += 8) {
    const __m512i at = _mm512_maskz_cvtepu8_epi64(
        0xFF, _mm512_maskz_extracti32x4_epi32(0xF, positions, 0));
    const __m512i through = _mm512_sub_epi64(
        _mm512_maskz_sllv_epi64(0xFF, _mm512_set1_epi64(2), at),
        _mm512_set1_epi64(1));
    const __m512i counted =
        _mm512_popcnt_epi64(_mm512_and_si512(signs, through));
    const __m512i counts = _mm512_sub_epi64(
        counted, _mm512_maskz_alignr_epi64(0xFF, counted, before, 7));
    const int rest = lines - first;
    const auto lanes =
        static_cast<__mmask8>(rest >= 8 ? 0xFF : (1U << rest) - 1);
    const __m512i answers = _mm512_mask_i64gather_epi64(
        _mm512_setzero_si512(), lanes, counts, short_answers, 8);
    const __mmask64 answer_bytes = _mm512_cmplt_epu8_mask(
        Load64(indexes_in_eight),
        _mm512_shuffle_epi8(answers, Load64(last_of_eight)));
    _mm512_storeu_si512(p, _mm512_maskz_compress_epi8(answer_bytes, answers));
    p += Popcount(static_cast<std::uint64_t>(_cvtmask64_u64(answer_bytes)));
    before = counted;
    positions =
        _mm512_maskz_alignr_epi64(0xFF, _mm512_setzero_si512(), positions, 1);
  }
  return p;
}

// The counting and the answers, compiled for this path.
#include "counting/per_path.h"

}  // namespace sign_detail::avx512
P26_END_TARGET_REGION

#endif
