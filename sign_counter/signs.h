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

// The same, 16 bytes at once where the processor has SSE2.
inline std::uint32_t Classify(const char* p) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i is_sign = _mm_setzero_si128();
  for (const char sign : signs) {
    is_sign = _mm_or_si128(is_sign, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(sign)));
  }
  const __m128i is_line_feed = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(is_sign)) |
         static_cast<std::uint32_t>(_mm_movemask_epi8(is_line_feed)) << block;
#else
  return ClassifyBytes(p);
#endif
}

// The number of set bits of a 16-bit mask. std::popcount would be a library
// call on processors without a popcount instruction.
inline int BitCount(std::uint32_t x) {
  x -= (x >> 1) & 0x5555;
  x = (x & 0x3333) + ((x >> 2) & 0x3333);
  x = (x + (x >> 4)) & 0x0F0F;
  return static_cast<int>((x + (x >> 8)) & 0x1F);
}

}  // namespace sign_detail

// True exactly for the bytes of signs.
inline bool IsSign(char c) {
  return sign_detail::sign_table[static_cast<unsigned char>(c)];
}

// How many bytes of the line are signs; every occurrence counts.
int CountSigns(std::string line);

// Counts the signs of text line by line, in one pass over it. For each line
// feed, in order, calls line_feed(position, count) with the line feed's
// position in text and the number of signs since the previous line feed (or
// the start of text), and stops as soon as that returns false. Returns the
// number of signs after the last line feed, or 0 when it stopped early.
template <typename LineFeed>
std::int64_t CountSignsByLine(std::string_view text, LineFeed line_feed) {
  using sign_detail::block;
  std::int64_t count = 0;
  // The last, short block is classified from a copy padded with NUL bytes,
  // which are neither signs nor line feeds.
  std::array<char, block> padded{};
  for (std::size_t at = 0; at < text.size(); at += block) {
    const char* p = text.data() + at;
    if (text.size() - at < block) {
      std::copy(p, text.data() + text.size(), padded.begin());
      p = padded.data();
    }
    const std::uint32_t bits = sign_detail::Classify(p);
    std::uint32_t sign_bits = bits & 0xFFFF;
    for (std::uint32_t line_feeds = bits >> block; line_feeds != 0;
         line_feeds &= line_feeds - 1) {
      const std::uint32_t before = (line_feeds & (0 - line_feeds)) - 1;
      const std::size_t position =
          at + static_cast<std::size_t>(std::countr_zero(line_feeds));
      if (!line_feed(position,
                     count + sign_detail::BitCount(sign_bits & before))) {
        return 0;
      }
      count = 0;
      sign_bits &= ~before;
    }
    count += sign_detail::BitCount(sign_bits);
  }
  return count;
}
