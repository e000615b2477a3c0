#pragma once

// The SSSE3 path (with POPCNT): the SSE2 path's parts, but for the signs,
// which it finds by their nibbles with pshufb (see nibble_tables.h).

#include <bit>
#include <concepts>
#include <cstdint>
#include <string_view>

#include "counting/block_counting.h"
#include "paths/nibble_lookup.h"
#include "paths/sse2.h"

#define SIGNS_SSSE3_TARGET "ssse3,popcnt"

#if defined(SIGNS_X86)

namespace sign_detail {

// The byte mask of the signs among 16 bytes. The low nibble's lookup takes
// the byte itself: pshufb gives 0 for an index with bit 7 set, and the
// entry of its low nibble for any other.
[[gnu::target("ssse3")]] inline __m128i SignMask(Ssse3, __m128i bytes) {
  const __m128i low = _mm_shuffle_epi8(Load16(low_nibble_table.data()), bytes);
  const __m128i high = _mm_shuffle_epi8(
      Load16(high_nibble_table.data()),
      _mm_and_si128(_mm_srli_epi16(bytes, 4), _mm_set1_epi8(0x0F)));
  const __m128i both = _mm_and_si128(low, high);
  if constexpr (nibble_bits_below_bit_7) {
    return _mm_cmpgt_epi8(both, _mm_setzero_si128());
  } else {
    return _mm_xor_si128(_mm_cmpeq_epi8(both, _mm_setzero_si128()),
                         _mm_set1_epi8(-1));
  }
}

template <std::unsigned_integral Mask>
[[gnu::target("popcnt")]] std::uint32_t Popcount(Ssse3, Mask x) {
  return static_cast<std::uint32_t>(std::popcount(x));
}

}  // namespace sign_detail

template <Layout layout, typename State, typename BlockFn>
[[gnu::target(SIGNS_SSSE3_TARGET), gnu::flatten, gnu::noinline]] std::uint32_t
CountSignsOn(Ssse3 tag, std::string_view text, State& state,
             BlockFn block_lines) {
  return sign_detail::CountBlocks<layout>(tag, text, state, block_lines);
}

#endif
