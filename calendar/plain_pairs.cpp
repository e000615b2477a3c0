#include "plain_pairs.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "conversation.h"
#include "month_length.h"

namespace {

// The programs are built for x86 and 64-bit ARM, whose words have their
// lowest byte first.
static_assert(std::endian::native == std::endian::little);

// How many decimal digits the eight bytes at p begin with (8 when all are
// digits), and their value.
struct LeadingDigits {
  std::size_t count;
  std::uint32_t value;
};

[[gnu::always_inline]] inline LeadingDigits ReadLeadingDigits(const char* p) {
  std::uint64_t bytes = 0;
  std::memcpy(&bytes, p, sizeof bytes);
  constexpr std::uint64_t each = 0x0101010101010101;
  // A byte is a digit where its low seven bits are '0' or more and not
  // past '9', and its high bit is clear; the sums carry into no other
  // byte.
  const std::uint64_t low = bytes & (0x7F * each);
  const std::uint64_t from_zero = low + (0x80 - '0') * each;
  const std::uint64_t past_nine = low + (0x80 - '9' - 1) * each;
  const std::uint64_t others =
      ~(from_zero & ~past_nine & ~bytes) & (0x80 * each);
  const std::size_t count =
      others == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(others)) / 8;
  if (count == 0) {
    return {0, 0};
  }
  // The digits' values, the first one highest, with zeros before them;
  // then the sums of pairs, fours and the eight (as simdjson reads eight
  // digits).
  std::uint64_t value = (bytes & (0x0F * each)) << (64 - 8 * count);
  value = value * 10 + (value >> 8);
  value = (((value & 0x000000FF000000FF) * 0x000F424000000064) +
           (((value >> 16) & 0x000000FF000000FF) * 0x0000271000000001)) >>
          32;
  return {count, static_cast<std::uint32_t>(value)};
}

// A plain number at start: an optional sign, then one to ten digits, from
// first on, which fit. Its end and its value, or no end when it is not
// plain. The text read is known to end in a byte that is neither white
// space nor a digit.
struct Plain {
  const char* start;
  const char* first;
  const char* end;
  std::int32_t value;
};

// Whether a plain number is written as an answer writes it: no plus sign,
// no zero before its first digit (and so not 0 either).
bool AsWritten(const Plain& n) { return *n.start != '+' && *n.first != '0'; }

// A number of eight digits or more.
Plain PlainLongNumber(Plain n, bool negative) {
  std::uint64_t magnitude = 0;
  const char* q = n.first;
  for (; IsDigit(*q) && q - n.first <= 10; ++q) {
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(*q - '0');
  }
  constexpr std::uint64_t most = std::numeric_limits<std::int32_t>::max();
  if (q - n.first > 10 || magnitude > most + (negative ? 1 : 0)) {
    return n;
  }
  const auto value = static_cast<std::int64_t>(magnitude);
  return {n.start, n.first, q,
          static_cast<std::int32_t>(negative ? -value : value)};
}

[[gnu::always_inline]] inline Plain PlainNumber(const char* p) {
  const bool negative = *p == '-';
  const Plain none{p, p + (negative || *p == '+' ? 1 : 0), nullptr, 0};
  const char* const first = none.first;
  const LeadingDigits digits = ReadLeadingDigits(first);
  if (digits.count == 0) {
    return none;
  }
  if (digits.count == 8) {
    return PlainLongNumber(none, negative);
  }
  const auto value = static_cast<std::int32_t>(digits.value);
  return {p, first, first + digits.count, negative ? -value : value};
}

[[gnu::always_inline]] inline const char* SkipBlanks(const char* p) {
  while (IsSpace(*p)) {
    ++p;
  }
  return p;
}

// The answer to a plain pair, the year copied as read where it is written
// as the answer writes it, and so the month of a pair that names none.
void SayPlainAnswer(Conversation& c, const Plain& M, const Plain& Y) {
  const int days = DaysInMonth(M.value, Y.value);
  if (c.answers.size() - c.next < longest_answer || !AsWritten(Y) ||
      (days < 0 && !AsWritten(M))) {
    SayAnswer(c, M.value, Y.value, days);
    return;
  }
  SayAnswerAsRead(c, M.value, days,
                  {Y.start, static_cast<std::size_t>(Y.end - Y.start)},
                  {M.start, static_cast<std::size_t>(M.end - M.start)});
}

}  // namespace

void AnswerPlainPairs(Conversation& c) {
  const char* const text = c.input.data();
  const char* const end = text + c.end;
  const char* p = text + c.at;
  while (p != end) {
    const Plain M = PlainNumber(SkipBlanks(p));
    if (M.end == nullptr || M.value == 0) {
      return;
    }
    const char* q = SkipBlanks(M.end);
    q = *q == ',' ? SkipBlanks(q + 1) : q;
    const Plain Y = PlainNumber(q);
    if (Y.end == nullptr || Y.end == end) {
      return;
    }
    c.at = static_cast<std::size_t>(Y.end - text);
    SayPlainAnswer(c, M, Y);
    if (c.ended) {
      return;
    }
    p = Y.end;
  }
}
