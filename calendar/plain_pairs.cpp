#include "plain_pairs.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "conversation.h"
#include "month_length.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#else
#error "K17 is built for x86 with SSE2 and for 64-bit ARM"
#endif

namespace {

// The programs are built for x86 and 64-bit ARM, whose words have their
// lowest byte first.
static_assert(std::endian::native == std::endian::little);

// A pair is looked for in the 16 bytes from where the input stands, a
// window, whose bytes are sorted into the kinds that a pair is made of: bit
// i of each mask for byte i of the window, and no bit past it.
inline constexpr std::uint32_t window = 16;

struct ByteKinds {
  std::uint32_t space;  // white space, as IsSpace tells it
  std::uint32_t digit;
  std::uint32_t comma;
  std::uint32_t minus;
};

#if defined(__SSE2__)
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
// window's end at the latest.
[[gnu::always_inline]] inline std::uint32_t FirstNotOf(std::uint32_t kind,
                                                       std::uint32_t at) {
  return at + static_cast<std::uint32_t>(std::countr_zero(~kind >> at));
}

// 1 where byte at is of the kind a mask gives, else 0.
[[gnu::always_inline]] inline std::uint32_t BitAt(std::uint32_t kind,
                                                  std::uint32_t at) {
  return (kind >> at) & 1;
}

// Where the parts of a pair stand in the window: its month's text and its
// year's, from their signs on, and their first digits. The blanks before
// the month are its offset.
struct Pair {
  std::uint32_t month;
  std::uint32_t month_digits;
  std::uint32_t month_end;
  std::uint32_t year;
  std::uint32_t year_digits;
  std::uint32_t year_end;
};

// The pair that the window shows, read as the rules read one: white space,
// a month (an optional minus, digits), white space, one comma at most, white
// space, a year. Whether it is one is for IsPlain to say.
[[gnu::always_inline]] inline Pair PairIn(const ByteKinds& kinds) {
  Pair pair{};
  pair.month = FirstNotOf(kinds.space, 0);
  pair.month_digits = pair.month + BitAt(kinds.minus, pair.month);
  pair.month_end = FirstNotOf(kinds.digit, pair.month_digits);
  const std::uint32_t after = FirstNotOf(kinds.space, pair.month_end);
  pair.year = FirstNotOf(kinds.space, after + BitAt(kinds.comma, after));
  pair.year_digits = pair.year + BitAt(kinds.minus, pair.year);
  pair.year_end = FirstNotOf(kinds.digit, pair.year_digits);
  return pair;
}

// Whether digits, ten of them, give a number that fits in 32 bits, with a
// minus before them where negative.
bool FitsTen(const char* digits, bool negative) {
  return std::string_view(digits, 10) <=
         (negative ? std::string_view("2147483648") : "2147483647");
}

// Whether the pair at p is a plain one, with each number written as the
// answer writes it: no zero before its first digit, and so neither is 0,
// and one to ten digits that fit; and the byte after the year in the
// window and in the text, of which left bytes remain.
[[gnu::always_inline]] inline bool IsPlain(const char* p, const Pair& pair,
                                           std::size_t left) {
  const std::uint32_t month_digits = pair.month_end - pair.month_digits;
  const std::uint32_t year_digits = pair.year_end - pair.year_digits;
  const bool plain = month_digits - 1 < 10 && year_digits - 1 < 10 &&
                     p[pair.month_digits] != '0' &&
                     p[pair.year_digits] != '0' && pair.year_end < window &&
                     pair.year_end < left;
  if (!plain || (month_digits < 10 && year_digits < 10)) {
    return plain;
  }
  return (month_digits < 10 ||
          FitsTen(p + pair.month_digits, pair.month != pair.month_digits)) &&
         (year_digits < 10 ||
          FitsTen(p + pair.year_digits, pair.year != pair.year_digits));
}

// The tail block of each month (see StartConversation), for its common
// year; 0 serves a number that names no month.
inline constexpr std::array<std::uint8_t, 13> month_tails = [] {
  std::array<std::uint8_t, 13> tails{};
  for (std::size_t M = 1; M <= 12; ++M) {
    tails[M] = static_cast<std::uint8_t>(M * 4 + MD[M] - 28);
  }
  return tails;
}();

// The month that a plain month's text names, from 1 to 12, or 0 for one
// that names none: a minus, or more than two digits, or a number past 12.
[[gnu::always_inline]] inline std::uint32_t MonthNamed(const char* text,
                                                       std::uint32_t size) {
  const auto first = static_cast<std::uint32_t>(text[0] - '0');
  const std::uint32_t two =
      first * 10 + static_cast<std::uint32_t>(text[1] - '0');
  const std::uint32_t M = size == 1 ? first : two;
  return size <= 2 && M <= 12 ? M : 0;
}

// Whether the year of digits digits that ends at end is a leap year. Its
// remainders by 4, 100 and 400 are those of its last four digits, and the
// remainder of a number of two digits ab by 4 is that of 2a + b, since 10
// is 2 more than 8.
[[gnu::always_inline]] inline bool IsLeapYearText(const char* end,
                                                  std::uint32_t digits) {
  const std::uint32_t four = digits < 4 ? digits : 4;
  std::uint32_t last = 0;
  std::memcpy(&last, end - four, sizeof last);
  // The thousands, hundreds, tens and units from the lowest byte up,
  // zeros for digits that the year lacks.
  last = (last << (8 * (4 - four))) & 0x0F0F0F0F;
  // 2 * thousands + hundreds in the lowest byte, 2 * tens + units in the
  // third.
  const std::uint32_t halves = (last << 1) + (last >> 8);
  const bool by_4 = (halves & 0x030000) == 0;
  const bool by_100 = (last >> 16) == 0;
  const bool by_400 = by_100 && (halves & 0x03) == 0;
  return by_4 && (!by_100 || by_400);
}

// The tail block of the answer to a plain pair at p.
[[gnu::always_inline]] inline std::size_t TailOf(const char* p,
                                                 const Pair& pair) {
  if (p[pair.year] == '-') {
    return 0;
  }
  const std::uint32_t M =
      MonthNamed(p + pair.month, pair.month_end - pair.month);
  const bool leap_day =
      M == 2 &&
      IsLeapYearText(p + pair.year_end, pair.year_end - pair.year_digits);
  return month_tails[M] + (leap_day ? 1 : 0);
}

// Writes at out the answer to the plain pair at p, and its prompt, its
// numbers copied as read; returns the end of what it wrote. Each part is
// copied in a block wider than it, which the next part writes over; the
// month is written only where the pair names no month.
[[gnu::always_inline]] inline char* WritePlainAnswer(char* out, const char* p,
                                                     const Pair& pair,
                                                     const char* tails) {
  constexpr std::size_t word = 8;
  constexpr std::size_t number = 16;
  std::memcpy(out, "Year    ", word);
  std::memcpy(out + year_word.size(), p + pair.year, number);
  out += year_word.size() + (pair.year_end - pair.year);
  const std::size_t block = TailOf(p, pair);
  std::memcpy(out, " Month  ", word);
  std::memcpy(out + month_word.size(), p + pair.month, number);
  out += block != 0 ? 0 : month_word.size() + (pair.month_end - pair.month);
  const char* const tail = tails + block * tail_block;
  std::memcpy(out, tail, tail_block);
  return out + static_cast<unsigned char>(tail[tail_block - 1]);
}

// Answers the plain pairs from where the input stands on, while the
// answers' room has room for each; true when it stopped at one for want of
// room.
bool AnswerInRoom(Conversation& c) {
  const char* const text = c.input.data();
  const char* const end = text + c.end;
  const char* p = text + c.at;
  char* const answers = c.answers.data();
  char* out = answers + c.next;
  char* const last = answers + c.answers.size() - longest_answer;
  Mark* mark = c.marks.data() + c.mark_count;
  bool full = false;
  while (p != end) {
    const Pair pair = PairIn(KindsOf(p));
    if (!IsPlain(p, pair, static_cast<std::size_t>(end - p))) {
      if (pair.month == 0) {
        break;
      }
      p += pair.month;  // blanks, which the rules would skip too
      continue;
    }
    if (out > last) {
      full = true;
      break;
    }
    *mark++ = {static_cast<std::uint32_t>(out - answers),
               static_cast<std::uint32_t>(p + pair.year_end - text)};
    out = WritePlainAnswer(out, p, pair, c.tails.data());
    p += pair.year_end;
  }
  c.at = static_cast<std::size_t>(p - text);
  c.next = static_cast<std::size_t>(out - answers);
  c.mark_count = static_cast<std::size_t>(mark - c.marks.data());
  return full;
}

}  // namespace

void AnswerPlainPairs(Conversation& c) {
  while (AnswerInRoom(c) && MakeRoom(c)) {
  }
}
