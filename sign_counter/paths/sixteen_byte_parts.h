// Compiled for the SSE2 and the SSSE3 paths, inside each one's namespace
// and target region: 16 bytes a part, a byte mask for the signs (0xFF for a
// sign, else 0) turned into a bit mask by movemask, and an accumulator of a
// count per byte. The path has declared SignMask(bytes), the byte mask of
// the signs among 16 bytes.

constexpr std::size_t part_bytes = 16;

P26_PART __m128i Load16(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

P26_PART std::uint32_t BitMask(__m128i byte_mask) {
  return static_cast<std::uint32_t>(_mm_movemask_epi8(byte_mask));
}

P26_PART ByteClasses<std::uint32_t> ClassifyPart(const char* p) {
  const __m128i bytes = Load16(p);
  return {BitMask(SignMask(bytes)),
          BitMask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
          BitMask(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')))};
}

// The accumulator: a count in each byte, to which a part adds 1 for a sign
// (by subtracting its byte mask of 0xFF), up to 255.
using Accumulator = __m128i;
constexpr std::size_t accumulator_limit = UINT8_MAX;

P26_PART void AccumulatePart(const char* p, Accumulator& sum,
                             Accumulator& line_feeds) {
  const __m128i bytes = Load16(p);
  sum = _mm_sub_epi8(sum, SignMask(bytes));
  line_feeds =
      _mm_or_si128(line_feeds, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')));
}

P26_PART bool AnyLineFeed(const Accumulator& line_feeds) {
  return _mm_movemask_epi8(line_feeds) != 0;
}

P26_PART std::uint32_t SumAccumulator(const Accumulator& sum) {
  const __m128i sums = _mm_sad_epu8(sum, _mm_setzero_si128());
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}
