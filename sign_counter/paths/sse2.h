#pragma once

// The SSE2 path, which every x86-64 processor and the Windows programs'
// least processor have: the signs found by compares, 16 bytes a part (see
// paths/sixteen_byte_parts.h). SSE2 has no popcount instruction.

#include "counting/path.h"
#include "paths/portable.h"

#define P26_SSE2_FEATURES "sse2"
P26_PATH(sse2, 10, P26_SSE2_FEATURES, P26_X86);

#if P26_X86
#include "paths/x86_intrinsics.h"

namespace sign_detail {

// The signs as SSE2 compares them: a pair of signs that differ only in
// their lowest bit, such as ( and ), is found by one compare of the bytes
// with that bit set; every other sign by a compare of its own.
constexpr bool IsPairedSign(char c) { return IsSign(static_cast<char>(c ^ 1)); }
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

}  // namespace sign_detail

P26_TARGET_REGION(P26_SSE2_FEATURES)
namespace sign_detail::sse2 {

template <std::size_t... pair, std::size_t... single>
P26_PART __m128i MatchSigns(__m128i bytes, std::index_sequence<pair...>,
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
P26_PART __m128i SignMask(__m128i bytes) {
  return MatchSigns(bytes, std::make_index_sequence<pair_count>{},
                    std::make_index_sequence<single_count>{});
}

P26_PART std::uint32_t Popcount(std::uint32_t x) { return TablePopcount(x); }
P26_PART std::uint32_t Popcount(std::uint64_t x) { return TablePopcount(x); }

#include "paths/sixteen_byte_parts.h"

// The counting and the answers, compiled for this path.
#include "counting/per_path.h"

}  // namespace sign_detail::sse2
P26_END_TARGET_REGION

#endif
