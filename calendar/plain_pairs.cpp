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
  std::uint32_t commas;  // those before the year: between the two, in a pair
};

// The pair that the window shows, where the rules would read one: white
// space, a month (its first byte, then digits), white space and commas, a
// year (its first byte, then digits). Each part is found from the end of the
// one before in one step, so that a pair takes few steps one after another;
// whether it is a pair at all is for IsPlain to say.
[[gnu::always_inline]] inline Pair PairIn(const ByteKinds& kinds) {
  Pair pair{};
  pair.month = FirstNotOf(kinds.space, 0);
  pair.month_end = FirstNotOf(kinds.digit, pair.month + 1);
  pair.year = FirstNotOf(kinds.space | kinds.comma, pair.month_end);
  pair.year_end = FirstNotOf(kinds.digit, pair.year + 1);
  pair.month_digits = pair.month + BitAt(kinds.minus, pair.month);
  pair.year_digits = pair.year + BitAt(kinds.minus, pair.year);
  pair.commas = kinds.comma & ((1U << pair.year) - 1);
  return pair;
}

// Whether digits, ten of them, give a number that fits in 32 bits, with a
// minus before them where negative: whether they come at most to the
// largest, digit by digit.
bool FitsTen(const char* digits, bool negative) {
  const std::string_view largest = negative ? "2147483648" : "2147483647";
  for (std::size_t i = 0; i < largest.size(); ++i) {
    if (digits[i] != largest[i]) {
      return digits[i] < largest[i];
    }
  }
  return true;
}

// Whether a number's first digit is 1 to 9: a digit, and no zero before
// the number's first digit.
[[gnu::always_inline]] inline bool OneToNine(char c) {
  return static_cast<unsigned char>(c - '1') < 9;
}

// Whether the pair at p is a plain one but for the size of its numbers: a
// month and a year, each a minus or not and one to most digits, the first
// not 0, so that each is written as the answer writes it; one comma at most
// between them; and the byte after the year in the window and in the text,
// of which left bytes remain.
[[gnu::always_inline]] inline bool IsPlainUpTo(std::uint32_t most,
                                               const char* p, const Pair& pair,
                                               std::size_t left) {
  return pair.month_end - pair.month_digits - 1 < most &&
         pair.year_end - pair.year_digits - 1 < most &&
         OneToNine(p[pair.month_digits]) && OneToNine(p[pair.year_digits]) &&
         (pair.commas & (pair.commas - 1)) == 0 && pair.year_end < window &&
         pair.year_end < left;
}

// Whether the pair at p is a plain one: as above, with numbers of up to ten
// digits that fit.
bool IsPlain(const char* p, const Pair& pair, std::size_t left) {
  constexpr std::uint32_t ten = 10;
  return IsPlainUpTo(ten, p, pair, left) &&
         (pair.month_end - pair.month_digits < ten ||
          FitsTen(p + pair.month_digits, pair.month != pair.month_digits)) &&
         (pair.year_end - pair.year_digits < ten ||
          FitsTen(p + pair.year_digits, pair.year != pair.year_digits));
}

// A month's first two bytes, its digits or its first digit and the byte
// after it, told apart by their low five bits: 16 to 25 for a digit, 0 to
// 13 for the bytes that may follow a month's digits in a pair (white space,
// a comma, a minus).
constexpr std::size_t MonthKey(const char* text) {
  return (static_cast<std::size_t>(text[0] & 0x1F) << 5) |
         static_cast<std::size_t>(text[1] & 0x1F);
}

// The tail block of each month by its key, for its common year; 0 for the
// keys of the texts that name no month.
inline constexpr std::array<std::uint8_t, 1024> month_tails = [] {
  std::array<std::uint8_t, 1024> tails{};
  for (int M = 1; M <= 12; ++M) {
    const auto tail = static_cast<std::uint8_t>(DaysTail(MD[M]));
    if (M >= 10) {
      const std::array<char, 2> text = {'1', static_cast<char>('0' + M - 10)};
      tails[MonthKey(text.data())] = tail;
      continue;
    }
    for (const char after : std::string_view(" \t\n\v\f\r,-")) {
      const std::array<char, 2> text = {static_cast<char>('0' + M), after};
      tails[MonthKey(text.data())] = tail;
    }
  }
  return tails;
}();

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
  const bool by_400 = (halves & 0x03) == 0;
  return by_4 && (!by_100 || by_400);
}

// The tail block of the answer to a plain pair at p: a month named by one
// or two digits, in a year with no minus. The choice is made by a table,
// since the months come in no order that a branch could foretell; only
// February's leap day takes one.
[[gnu::always_inline]] inline std::size_t TailOf(const char* p,
                                                 const Pair& pair) {
  const bool named =
      pair.month_end - pair.month <= 2 && pair.year == pair.year_digits;
  std::size_t tail = named ? month_tails[MonthKey(p + pair.month)] : 0;
  if (tail == DaysTail(28) &&
      IsLeapYearText(p + pair.year_end, pair.year_end - pair.year_digits)) {
    ++tail;
  }
  return tail;
}

// Writes at out the answer to the plain pair at p, and its prompt, its
// numbers copied as read; returns the end of what it wrote. Each part is
// copied in a block wider than it, which the next part writes over.
[[gnu::always_inline]] inline char* WritePlainAnswer(char* out, const char* p,
                                                     const Pair& pair,
                                                     const char* tails,
                                                     std::size_t tail_size) {
  constexpr std::size_t word = 8;
  constexpr std::size_t number = 16;
  std::memcpy(out, "Year    ", word);
  std::memcpy(out + year_word.size(), p + pair.year, number);
  out += year_word.size() + (pair.year_end - pair.year);
  std::memcpy(out, " Month  ", word);
  std::memcpy(out + month_word.size(), p + pair.month, number);
  out += month_word.size() + (pair.month_end - pair.month);
  const std::size_t tail = TailOf(p, pair);
  std::memcpy(out, tails + tail * tail_block, tail_block);
  return out + tail_size;
}

// What stopped the answering of the plain pairs a loop answers at once.
enum class Stop {
  other,  // what is not such a pair (see AnswerAnother)
  room,   // the answers' room, full
};

// Answers from where the input stands on the plain pairs of numbers of nine
// digits at most, which need no check of their range, while the answers'
// room has room for each; says what it stopped at. Where it stands in the
// input and in the answers' room is kept in locals.
Stop AnswerShortPairs(Conversation& c) {
  const char* const text = c.input.data();
  const char* const end = text + c.end;
  const char* p = text + c.at;
  char* const answers = c.answers.data();
  char* out = answers + c.next;
  char* const last = answers + c.answers.size() - longest_answer;
  Mark* mark = c.marks.data() + c.mark_count;
  const char* const tails = c.tails.data();
  const std::size_t tail_size = c.tail_size;
  Stop stop = Stop::other;
  while (p != end) {
    const Pair pair = PairIn(KindsOf(p));
    if (!IsPlainUpTo(9, p, pair, static_cast<std::size_t>(end - p))) {
      break;
    }
    if (out > last) {
      stop = Stop::room;
      break;
    }
    *mark++ = {static_cast<std::uint32_t>(out - answers),
               static_cast<std::uint32_t>(p + pair.year_end - text)};
    out = WritePlainAnswer(out, p, pair, tails, tail_size);
    p += pair.year_end;
  }
  c.at = static_cast<std::size_t>(p - text);
  c.next = static_cast<std::size_t>(out - answers);
  c.mark_count = static_cast<std::size_t>(mark - c.marks.data());
  return stop;
}

// What AnswerShortPairs stops at but for the room: a plain pair with a
// number of ten digits, which it answers, or the blanks before a pair that
// the window does not hold, which it takes. False where neither stands, for
// the rules to read on, or when the output fails.
bool AnswerAnother(Conversation& c) {
  if (c.at == c.end) {
    return false;
  }
  const char* const p = c.input.data() + c.at;
  const Pair pair = PairIn(KindsOf(p));
  if (IsPlain(p, pair, c.end - c.at)) {
    if (!MakeRoom(c)) {
      return false;
    }
    c.marks[c.mark_count++] = {
        static_cast<std::uint32_t>(c.next),
        static_cast<std::uint32_t>(c.at + pair.year_end)};
    char* const out = c.answers.data() + c.next;
    c.next += static_cast<std::size_t>(
        WritePlainAnswer(out, p, pair, c.tails.data(), c.tail_size) - out);
    c.at += pair.year_end;
    return true;
  }
  c.at += pair.month;  // blanks, which the rules would skip too
  return pair.month != 0 && c.at != c.end;
}

}  // namespace

void AnswerPlainPairs(Conversation& c) {
  for (;;) {
    const Stop stop = AnswerShortPairs(c);
    if (stop == Stop::room ? !MakeRoom(c) : !AnswerAnother(c)) {
      return;
    }
  }
}
