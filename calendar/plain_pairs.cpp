#include "plain_pairs.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "byte_kinds.h"
#include "conversation.h"
#include "month_length.h"

namespace {

// The programs are built for x86 and 64-bit ARM, whose words have their
// lowest byte first, as KeyOf and LeapDay read them.
static_assert(std::endian::native == std::endian::little);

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
  std::uint32_t second_comma;  // the window's, or its end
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
  pair.second_comma = static_cast<std::uint32_t>(
      __builtin_ctz((kinds.comma & (kinds.comma - 1)) | 1U << window));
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

// The most digits of a plain number by its first digit's byte: none where
// it is no digit from 1 to 9 (a zero would come before the first), else
// ten, or in the loop, which answers at once only numbers that surely fit,
// nine, and ten where the first is 1 (below 2,000,000,000). A table, not a
// choice, which a compiler could make a branch of.
struct MostDigits {
  std::array<std::uint8_t, 256> plain;
  std::array<std::uint8_t, 256> sure;
};
inline constexpr MostDigits most_digits = [] {
  MostDigits most{};
  for (char digit = '1'; digit <= '9'; ++digit) {
    const auto byte = static_cast<unsigned char>(digit);
    most.plain[byte] = 10;
    most.sure[byte] = digit == '1' ? 10 : 9;
  }
  return most;
}();

// Whether the pair at p is a plain one but for the range of its numbers: a
// month and a year, each a minus or not and one to as many digits as the
// table gives by its first, so that each is written as the answer writes
// it; one comma at most between them; and the byte after the year in the
// window and in the text, of which left bytes remain.
[[gnu::always_inline]] inline bool IsPlainShape(
    const char* p, const Pair& pair, std::size_t left,
    const std::array<std::uint8_t, 256>& most) {
  const auto digits = [&most, p](std::uint32_t first, std::uint32_t end) {
    return end - first - 1 < most[static_cast<unsigned char>(p[first])];
  };
  return digits(pair.month_digits, pair.month_end) &&
         digits(pair.year_digits, pair.year_end) &&
         pair.second_comma >= pair.year && pair.year_end < window &&
         pair.year_end < left;
}

// Whether the pair at p is a plain one: as above, with numbers that fit.
bool IsPlain(const char* p, const Pair& pair, std::size_t left) {
  constexpr std::uint32_t ten = 10;
  return IsPlainShape(p, pair, left, most_digits.plain) &&
         (pair.month_end - pair.month_digits < ten ||
          FitsTen(p + pair.month_digits, pair.month != pair.month_digits)) &&
         (pair.year_end - pair.year_digits < ten ||
          FitsTen(p + pair.year_digits, pair.year != pair.year_digits));
}

// Two bytes of a number, or of its first or last digit and the byte next
// to it, as a key of a table: their low five bits, which tell a digit (16
// to 25) from white space, a comma and a minus (0 to 13), the first's in
// the key's lowest bits and the second's from bit 8 on, as two bytes read
// as a word give them.
constexpr std::uint32_t low_bits = 0x1F1F;
constexpr std::size_t KeyOf(char first, char second) {
  return (static_cast<std::size_t>(first) & 0x1F) |
         (static_cast<std::size_t>(second & 0x1F) << 8);
}
[[gnu::always_inline]] inline std::size_t KeyOf(const char* two) {
  std::uint16_t word = 0;
  std::memcpy(&word, two, sizeof word);
  return word & low_bits;
}
inline constexpr std::size_t keys = low_bits + 1;
inline constexpr std::string_view not_digits = " \t\n\v\f\r,-";

// The tail block of each month by the key of its text's first two bytes,
// for its common year; 0 for the keys of the texts that name no month.
inline constexpr std::array<std::uint8_t, keys> month_tails = [] {
  std::array<std::uint8_t, keys> tails{};
  for (int M = 1; M <= 12; ++M) {
    const auto tail = static_cast<std::uint8_t>(DaysTail(MD[M]));
    if (M >= 10) {
      tails[KeyOf('1', static_cast<char>('0' + M - 10))] = tail;
      continue;
    }
    for (const char after : not_digits) {
      tails[KeyOf(static_cast<char>('0' + M), after)] = tail;
    }
  }
  return tails;
}();

// Whether a year is a leap year by the key of the last two bytes of its
// digits: 1 or 0, or century for a year that ends in 00, whose hundreds
// tell, with the same key, 0 for no leap year.
inline constexpr std::uint8_t century = 2;
inline constexpr std::array<std::uint8_t, keys> leap_years = [] {
  std::array<std::uint8_t, keys> leap{};
  for (int last = 0; last < 100; ++last) {
    const char units = static_cast<char>('0' + last % 10);
    const auto is_leap = static_cast<std::uint8_t>(last % 4 == 0 ? 1 : 0);
    leap[KeyOf(static_cast<char>('0' + last / 10), units)] =
        last == 0 ? century : is_leap;
    for (const char before : not_digits) {
      if (last < 10) {
        leap[KeyOf(before, units)] = is_leap;
      }
    }
  }
  return leap;
}();

// 1 when the year whose digits end at end is a leap year, else 0: its
// remainder by 400 is that of its last four digits.
[[gnu::always_inline]] inline std::size_t LeapDay(const char* end) {
  const std::uint8_t leap = leap_years[KeyOf(end - 2)];
  if (leap == century) {
    return leap_years[KeyOf(end - 4)] != 0 ? 1 : 0;
  }
  return leap;
}

// The tail block of the answer to a plain pair at p: a month named by one
// or two digits, in a year with no minus, and February's leap day. Both
// come from tables, and the leap day is looked up for every pair, since
// the months come in no order that a branch could foretell.
[[gnu::always_inline]] inline std::size_t TailOf(const char* p,
                                                 const Pair& pair) {
  const std::size_t tail = month_tails[KeyOf(p + pair.month)];
  const std::size_t days =
      tail + (LeapDay(p + pair.year_end) &
              static_cast<std::size_t>(tail == DaysTail(28)));
  // 1 for a month of more than two bytes, whose first two may look like a
  // month, or a year with a minus: then the pair names no days.
  const std::size_t none =
      static_cast<std::size_t>(pair.month_end - pair.month > 2) |
      (pair.year_digits - pair.year);
  return days & (none - 1);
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
    if (!IsPlainShape(p, pair, static_cast<std::size_t>(end - p),
                      most_digits.sure)) {
      if (pair.month == 0) {
        break;
      }
      p += pair.month;  // blanks, which the rules would skip too, before a
      continue;         // pair that the window may hold from its month on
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

// What AnswerShortPairs stops at but for the room, where it is a plain pair
// with a number of ten digits that begins with 2, which it answers. False
// where it is not, for the rules to read on, or when the output fails.
bool AnswerAnother(Conversation& c) {
  const char* const p = c.input.data() + c.at;
  if (c.at == c.end) {
    return false;
  }
  const Pair pair = PairIn(KindsOf(p));
  if (!IsPlain(p, pair, c.end - c.at) || !MakeRoom(c)) {
    return false;
  }
  c.marks[c.mark_count++] = {static_cast<std::uint32_t>(c.next),
                             static_cast<std::uint32_t>(c.at + pair.year_end)};
  char* const out = c.answers.data() + c.next;
  c.next += static_cast<std::size_t>(
      WritePlainAnswer(out, p, pair, c.tails.data(), c.tail_size) - out);
  c.at += pair.year_end;
  return true;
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
