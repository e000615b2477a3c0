#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
// A path for processors with AVX2, chosen at run time: the programs still
// run on any processor with SSE2.
#define SIGNS_HAVE_AVX2 1
#endif

// The ten ASCII punctuation signs. No byte of 0x80 or above is a sign,
// whatever the code page.
inline constexpr std::string_view signs = ".?!,;:-\"()";

namespace sign_detail {

// One entry per byte value, true for the signs.
inline constexpr std::array<bool, 256> sign_table = [] {
  std::array<bool, 256> table{};
  for (const char c : signs) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

// Text is classified 16 bytes at a time.
inline constexpr std::size_t block = 16;

// For the 16 bytes at p: bit i is set when byte i is a sign, bit 16 + i when
// it is a line feed. Byte by byte, for processors without SSE2.
inline std::uint32_t ClassifyBytes(const char* p) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < block; ++i) {
    const auto byte = static_cast<unsigned char>(p[i]);
    bits |= static_cast<std::uint32_t>(sign_table[byte]) << i |
            static_cast<std::uint32_t>(byte == '\n') << (block + i);
  }
  return bits;
}

#if defined(__SSE2__)
// 0xFF in each byte lane of bytes that holds a sign, else 0. The pairs
// ( ), , - and : ; differ only in their lowest bit, so with that bit set
// one compare finds both of a pair: seven compares for the ten signs.
inline __m128i SignLanes(__m128i bytes) {
  const __m128i odd = _mm_or_si128(bytes, _mm_set1_epi8(1));
  __m128i is_sign = _mm_cmpeq_epi8(odd, _mm_set1_epi8(')'));
  is_sign = _mm_or_si128(is_sign, _mm_cmpeq_epi8(odd, _mm_set1_epi8('-')));
  is_sign = _mm_or_si128(is_sign, _mm_cmpeq_epi8(odd, _mm_set1_epi8(';')));
  is_sign = _mm_or_si128(is_sign, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('.')));
  is_sign = _mm_or_si128(is_sign, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('?')));
  is_sign = _mm_or_si128(is_sign, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('!')));
  return _mm_or_si128(is_sign, _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
}

inline __m128i Load(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline std::uint32_t LineFeedBits(__m128i bytes) {
  return static_cast<std::uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
}

// The sum of the byte lanes of counts.
inline std::uint32_t LaneSum(__m128i counts) {
  const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums)) +
         static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}
#endif

// The same as ClassifyBytes, 16 bytes at once where the processor has SSE2.
inline std::uint32_t Classify(const char* p) {
#if defined(__SSE2__)
  const __m128i bytes = Load(p);
  return static_cast<std::uint32_t>(_mm_movemask_epi8(SignLanes(bytes))) |
         LineFeedBits(bytes) << block;
#else
  return ClassifyBytes(p);
#endif
}

// The number of set bits of a 16-bit mask, by table: std::popcount would be
// a library call on processors without a popcount instruction.
inline constexpr std::array<std::uint8_t, 256> bit_counts = [] {
  std::array<std::uint8_t, 256> counts{};
  for (std::size_t i = 1; i < counts.size(); ++i) {
    counts[i] = static_cast<std::uint8_t>(counts[i >> 1] + (i & 1));
  }
  return counts;
}();

inline std::uint32_t BitCount(std::uint32_t x) {
  return bit_counts[x & 0xFF] + bit_counts[(x >> 8) & 0xFF];
}

}  // namespace sign_detail

// True exactly for the bytes of signs.
inline bool IsSign(char c) {
  return sign_detail::sign_table[static_cast<unsigned char>(c)];
}

// How many bytes of the line are signs; every occurrence counts.
int CountSigns(std::string line);

// Counts the signs of text, at most one read's worth (under 4 GiB), line by
// line in one pass over it. For each line feed, in order, calls
// line_feed(state, position, count) with the line feed's position in text
// and the number of signs since the previous line feed (or the start of
// text), and stops as soon as that returns false. Returns the number of
// signs after the last line feed, or 0 when it stopped early.
//
// state is the caller's per-line state. It is worked on in a copy of the
// function's own, handed back at the end, so that it can stay in registers:
// the caller's answers are written through a char pointer, which could
// alias anything in memory.
template <typename State, typename LineFeed>
std::uint32_t CountSignsByLine(std::string_view text, State& state,
                               LineFeed line_feed) {
  using sign_detail::BitCount;
  using sign_detail::block;
  State local = state;
  std::uint32_t count = 0;  // signs since the last line feed reported
  // Reports the line feeds of the block at position at, given the bits of
  // its signs and of its line feeds; false when told to stop.
  const auto report = [&](std::uint32_t sign_bits, std::uint32_t line_feeds,
                          std::size_t at) {
    for (; line_feeds != 0; line_feeds &= line_feeds - 1) {
      const std::uint32_t before = (line_feeds & (0 - line_feeds)) - 1;
      const std::size_t position =
          at + static_cast<std::size_t>(std::countr_zero(line_feeds));
      if (!line_feed(local, position, count + BitCount(sign_bits & before))) {
        return false;
      }
      count = 0;
      sign_bits &= ~before;
    }
    count += BitCount(sign_bits);
    return true;
  };
  const std::size_t whole = text.size() - text.size() % block;
  std::size_t at = 0;
#if defined(__SSE2__)
  while (at < whole) {
    __m128i bytes = sign_detail::Load(text.data() + at);
    __m128i is_sign = sign_detail::SignLanes(bytes);
    std::uint32_t line_feeds = sign_detail::LineFeedBits(bytes);
    if (line_feeds == 0) {
      // A run of blocks with no line feed, the most of a long line: they
      // only add their sign lanes up, a count per byte lane (a sign lane is
      // -1), summed at the next line feed or before a lane could pass 255.
      __m128i lanes = _mm_sub_epi8(_mm_setzero_si128(), is_sign);
      const std::size_t run_end = std::min(whole, at + 255 * block);
      for (at += block; at < run_end; at += block) {
        bytes = sign_detail::Load(text.data() + at);
        is_sign = sign_detail::SignLanes(bytes);
        line_feeds = sign_detail::LineFeedBits(bytes);
        if (line_feeds != 0) {
          break;
        }
        lanes = _mm_sub_epi8(lanes, is_sign);
      }
      count += sign_detail::LaneSum(lanes);
      if (line_feeds == 0) {
        continue;
      }
    }
    if (!report(static_cast<std::uint32_t>(_mm_movemask_epi8(is_sign)),
                line_feeds, at)) {
      state = local;
      return 0;
    }
    at += block;
  }
#else
  for (; at < whole; at += block) {
    const std::uint32_t bits = sign_detail::ClassifyBytes(text.data() + at);
    if (!report(bits & 0xFFFF, bits >> block, at)) {
      state = local;
      return 0;
    }
  }
#endif
  if (at < text.size()) {
    // The last, short block is counted from a copy padded with NUL bytes,
    // which are neither signs nor line feeds.
    std::array<char, block> padded{};
    std::copy(text.data() + at, text.data() + text.size(), padded.begin());
    const std::uint32_t bits = sign_detail::Classify(padded.data());
    if (!report(bits & 0xFFFF, bits >> block, at)) {
      state = local;
      return 0;
    }
  }
  state = local;
  return count;
}

#if defined(SIGNS_HAVE_AVX2)
namespace sign_detail {

// The sum of the byte lanes of counts.
__attribute__((target("avx2"))) inline std::uint32_t LaneSum(__m256i counts) {
  const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
  const __m128i half = _mm_add_epi64(_mm256_castsi256_si128(sums),
                                     _mm256_extracti128_si256(sums, 1));
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(half)) +
         static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(half, 8)));
}

}  // namespace sign_detail

// True where the processor (and the system) can run CountSignsByLineAvx2.
inline bool HasAvx2() {
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
         __builtin_cpu_supports("bmi");
}

// CountSignsByLine, 32 bytes at a time with AVX2, for processors that have
// it (HasAvx2). The signs are found by their two nibbles: every sign has a
// high nibble of 2 or 3, and a table for each nibble says which of the two
// it may be (bit 0 for 2, bit 1 for 3), so two lookups and an AND find all
// ten. Bit counts take one instruction. No lambda inside: it would not be
// compiled for AVX2.
template <typename State, typename LineFeed>
__attribute__((target("avx2,popcnt,bmi"))) std::uint32_t CountSignsByLineAvx2(
    std::string_view text, State& state, LineFeed line_feed) {
  State local = state;
  constexpr std::size_t wide = 32;
  // Low nibbles: ! " ( ) , - . with 2, : ; ? with 3.
  const __m256i low_table =
      _mm256_setr_epi8(0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 1, 2,  //
                       0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 2, 2, 1, 1, 1, 2);
  const __m256i high_table =
      _mm256_setr_epi8(0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                       0, 0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  const __m256i line_feed_byte = _mm256_set1_epi8('\n');
  const __m256i zero = _mm256_setzero_si256();
  std::uint32_t count = 0;   // signs since the last line feed reported
  __m256i lanes = zero;      // sign counts per byte lane of blocks with no
  std::size_t in_lanes = 0;  // line feed, of which there are in_lanes
  std::array<char, wide> padded{};
  for (std::size_t at = 0; at < text.size(); at += wide) {
    const char* p = text.data() + at;
    if (text.size() - at < wide) {
      // The last, short block, from a copy padded with NUL bytes.
      std::copy(p, text.data() + text.size(), padded.begin());
      p = padded.data();
    }
    const __m256i bytes =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i low =
        _mm256_shuffle_epi8(low_table, _mm256_and_si256(bytes, nibble));
    const __m256i high = _mm256_shuffle_epi8(
        high_table, _mm256_and_si256(_mm256_srli_epi16(bytes, 4), nibble));
    // 1 in the lanes of signs, else 0.
    const __m256i is_sign =
        _mm256_min_epu8(_mm256_and_si256(low, high), _mm256_set1_epi8(1));
    auto line_feeds = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, line_feed_byte)));
    if (line_feeds == 0) {
      lanes = _mm256_add_epi8(lanes, is_sign);
      if (++in_lanes == 255) {
        count += sign_detail::LaneSum(lanes);
        lanes = zero;
        in_lanes = 0;
      }
      continue;
    }
    if (in_lanes != 0) {
      count += sign_detail::LaneSum(lanes);
      lanes = zero;
      in_lanes = 0;
    }
    auto sign_bits = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpgt_epi8(is_sign, zero)));
    for (; line_feeds != 0; line_feeds &= line_feeds - 1) {
      const std::uint32_t before = (line_feeds & (0 - line_feeds)) - 1;
      const std::size_t position =
          at + static_cast<std::size_t>(__builtin_ctz(line_feeds));
      if (!line_feed(local, position,
                     count + static_cast<std::uint32_t>(
                                 __builtin_popcount(sign_bits & before)))) {
        state = local;
        return 0;
      }
      count = 0;
      sign_bits &= ~before;
    }
    count += static_cast<std::uint32_t>(__builtin_popcount(sign_bits));
  }
  if (in_lanes != 0) {
    count += sign_detail::LaneSum(lanes);
  }
  state = local;
  return count;
}
#endif

// The position of the first byte of text equal to byte, or npos: 16 bytes
// at a time where the processor has SSE2 (the C runtime's memchr on
// Windows goes a byte at a time).
inline std::size_t FindByte(std::string_view text, char byte) {
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(byte);
  for (; text.size() - at >= sign_detail::block; at += sign_detail::block) {
    const auto found = static_cast<std::uint32_t>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(sign_detail::Load(text.data() + at), wanted)));
    if (found != 0) {
      return at + static_cast<std::size_t>(std::countr_zero(found));
    }
  }
#endif
  for (; at < text.size(); ++at) {
    if (text[at] == byte) {
      return at;
    }
  }
  return std::string_view::npos;
}
