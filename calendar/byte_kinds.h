#pragma once

// The bytes of 16 of the input, sorted by the kinds that a pair of numbers
// is made of into bit masks, with SSE2 on x86 and NEON on 64-bit ARM, and
// the searches that the masks answer at once: where a run of a kind ends.

#include <array>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#else
#error "K17 is built for x86 with SSE2 and for 64-bit ARM"
#endif

// A pair is looked for in the 16 bytes from where the input stands, a
// window, whose bytes are sorted into the kinds that a pair is made of: bit
// i of each mask for byte i of the window, and no bit past it.
inline constexpr std::uint32_t window = 16;

struct ByteKinds {
  std::uint32_t space;  // white space: \t to \r and the blank
  std::uint32_t digit;
  std::uint32_t comma;
  std::uint32_t minus;
};

#if defined(__SSE2__)
// The kinds of the 16 bytes at p.
[[gnu::always_inline]] inline ByteKinds KindsOf(const char* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // A byte from low to low + n - 1, as a signed compare of it moved to
  // start at the lowest signed byte.
  const auto in_range = [bytes](char low, char n) {
    const __m128i moved =
        _mm_add_epi8(bytes, _mm_set1_epi8(static_cast<char>(-128 - low)));
    return _mm_cmplt_epi8(moved, _mm_set1_epi8(static_cast<char>(-128 + n)));
  };
  const auto is = [bytes](char c) {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
  };
  const auto mask = [](__m128i each) {
    return static_cast<std::uint32_t>(_mm_movemask_epi8(each));
  };
  return {mask(_mm_or_si128(in_range('\t', 5), is(' '))),
          mask(in_range('0', 10)), mask(is(',')), mask(is('-'))};
}
#else
[[gnu::always_inline]] inline ByteKinds KindsOf(const char* p) {
  const uint8x16_t bytes = vld1q_u8(reinterpret_cast<const std::uint8_t*>(p));
  const auto in_range = [bytes](std::uint8_t low, std::uint8_t n) {
    return vcltq_u8(vsubq_u8(bytes, vdupq_n_u8(low)), vdupq_n_u8(n));
  };
  const auto is = [bytes](std::uint8_t c) {
    return vceqq_u8(bytes, vdupq_n_u8(c));
  };
  // Each byte's bit of its half, added up across the half.
  const auto mask = [](uint8x16_t each) {
    constexpr std::array<std::uint8_t, 16> bits = {1, 2, 4, 8, 16, 32, 64, 128,
                                                   1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t weighed = vandq_u8(each, vld1q_u8(bits.data()));
    return static_cast<std::uint32_t>(vaddv_u8(vget_low_u8(weighed))) |
           static_cast<std::uint32_t>(vaddv_u8(vget_high_u8(weighed))) << 8;
  };
  return {mask(vorrq_u8(in_range('\t', 5), is(' '))), mask(in_range('0', 10)),
          mask(is(',')), mask(is('-'))};
}
#endif

// The first byte at or after at that is not of the kind a mask gives.
// Every bit past the window is clear in a mask, so a search ends at the
// window's end at the latest, and never counts the zeros of 0.
[[gnu::always_inline]] inline std::uint32_t FirstNotOf(std::uint32_t kind,
                                                       std::uint32_t at) {
  return at + static_cast<std::uint32_t>(__builtin_ctz(~kind >> at));
}

// 1 where byte at is of the kind a mask gives, else 0.
[[gnu::always_inline]] inline std::uint32_t BitAt(std::uint32_t kind,
                                                  std::uint32_t at) {
  return (kind >> at) & 1;
}
