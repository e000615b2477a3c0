#pragma once

// The SSSE3 path (with POPCNT): the signs found by their nibbles with
// pshufb (see paths/nibble_tables.h), 16 bytes a part (see
// paths/sixteen_byte_parts.h).

#include "counting/path.h"
#include "paths/nibble_tables.h"

#define P26_SSSE3_FEATURES "ssse3,popcnt"
P26_PATH(ssse3, 20, P26_SSSE3_FEATURES, P26_X86);

#if P26_X86
#include "paths/x86_intrinsics.h"

P26_TARGET_REGION(P26_SSSE3_FEATURES)
namespace sign_detail::ssse3 {

using Vector = __m128i;

P26_PART Vector TableVector(const NibbleTable& table) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data()));
}

P26_PART Vector Shuffle(Vector table, Vector indexes) {
  return _mm_shuffle_epi8(table, indexes);
}

// pshufb gives 0 for an index with bit 7 set, and the entry of its low
// nibble for any other: a byte is its low nibble's index.
P26_PART Vector LowNibbles(Vector bytes) { return bytes; }

P26_PART Vector HighNibbles(Vector bytes) {
  return _mm_and_si128(_mm_srli_epi16(bytes, 4), _mm_set1_epi8(0x0F));
}

#include "paths/nibble_lookup.h"

// The byte mask of the signs among 16 bytes.
P26_PART __m128i SignMask(__m128i bytes) {
  const auto [low, high] = NibbleEntries(bytes);
  const __m128i both = _mm_and_si128(low, high);
  if constexpr (nibble_bits_below_bit_7) {
    return _mm_cmpgt_epi8(both, _mm_setzero_si128());
  } else {
    return _mm_xor_si128(_mm_cmpeq_epi8(both, _mm_setzero_si128()),
                         _mm_set1_epi8(-1));
  }
}

P26_PART std::uint32_t Popcount(std::uint32_t x) {
  return static_cast<std::uint32_t>(__builtin_popcount(x));
}
P26_PART std::uint32_t Popcount(std::uint64_t x) {
  return static_cast<std::uint32_t>(__builtin_popcountll(x));
}

#include "paths/sixteen_byte_parts.h"

// The counting and the answers, compiled for this path.
#include "counting/per_path.h"

}  // namespace sign_detail::ssse3
P26_END_TARGET_REGION

#endif
