#include "dialogue.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include "command_line/quoted.h"
#include "conversation.h"
#include "month_length.h"
#include "plain_pairs.h"

namespace {

// White space as formatted extraction skips it in the C locale, told by a
// table of the bytes, in one look.
constexpr std::array<bool, 256> space_bytes = [] {
  std::array<bool, 256> table{};
  for (const char c : std::string_view(" \t\n\v\f\r")) {
    table[static_cast<unsigned char>(c)] = true;
  }
  return table;
}();

bool IsSpace(char c) { return space_bytes[static_cast<unsigned char>(c)]; }

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

// The most bytes of unreadable input that a message shows.
constexpr std::size_t shown_bytes = 32;

// What was found where a number was due: a number, its end, or a word that
// is no number or a number out of range, whose start a message shows (see
// Problem).
enum class Found { end, number, not_a_number, out_of_range };

struct Reading {
  Found found = Found::end;
  std::int32_t value = 0;
};

// What a message says of a reading that found no number: the start of what
// was read instead, at most shown_bytes of it, quoted, and what is wrong
// with it.
std::string Problem(const Conversation& c, Reading reading, Shown shown) {
  return QuotedStart(c.kept, shown_bytes, shown) +
         (reading.found == Found::not_a_number ? " is not a number"
                                               : " is out of range");
}

// Keeps what a word has taken of the input's room from start on for a
// message, up to one byte more than a message shows.
void KeepFrom(Conversation& c, std::size_t start) {
  const std::size_t room =
      shown_bytes + 1 - std::min(c.kept.size(), shown_bytes + 1);
  c.kept.append(c.input, start, std::min(room, c.at - start));
}

// The input after what a word has taken of the room from start on; when
// the room is used up, what the word has of it is kept before the next
// read, and the word goes on from the start of the new room.
std::string_view MoreOf(Conversation& c, std::size_t& start) {
  if (c.at != c.end) {
    return {c.input.data() + c.at, c.end - c.at};
  }
  KeepFrom(c, start);
  const std::string_view rest = ReadOn(c);
  start = c.at;
  return rest;
}

// White space, line ends included, skipped as formatted extraction skips
// it.
void SkipSpace(Conversation& c) {
  for (std::string_view rest = Rest(c); !rest.empty(); rest = Rest(c)) {
    std::size_t n = 0;
    while (n < rest.size() && IsSpace(rest[n])) {
      ++n;
    }
    Take(c, n);
    if (n < rest.size()) {
      return;
    }
  }
}

// What is unreadable where a number is due, from start: the bytes up to
// the next white space are taken too, one more than a message shows at
// most, and none is looked at past those.
Reading Unreadable(Conversation& c, std::size_t start) {
  while (c.kept.size() + c.at - start <= shown_bytes) {
    const std::string_view rest = MoreOf(c, start);
    const std::size_t most =
        std::min(rest.size(), shown_bytes + 1 - (c.kept.size() + c.at - start));
    std::size_t n = 0;
    while (n < most && !IsSpace(rest[n])) {
      ++n;
    }
    Take(c, n);
    if (n < rest.size() || rest.empty()) {
      break;
    }
  }
  KeepFrom(c, start);
  return {Found::not_a_number};
}

// The digits of a number, from start (its sign): digits past the range are
// still taken, as extraction takes them, but the magnitude stops growing
// just above it.
Reading ReadDigits(Conversation& c, std::size_t start, bool negative) {
  constexpr std::int64_t above = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  for (std::string_view rest = MoreOf(c, start); !rest.empty();
       rest = MoreOf(c, start)) {
    std::size_t n = 0;
    for (; n < rest.size() && IsDigit(rest[n]); ++n) {
      if (magnitude <= above) {
        magnitude = magnitude * 10 + (rest[n] - '0');
      }
    }
    Take(c, n);
    if (n < rest.size()) {
      break;
    }
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    KeepFrom(c, start);
    return {Found::out_of_range};
  }
  return {Found::number, static_cast<std::int32_t>(value)};
}

// A decimal integer read as formatted extraction reads one: white space,
// line ends included, skipped, an optional sign, then digits, which must
// give a value that fits, whatever reads they come in.
Reading ReadNumber(Conversation& c) {
  SkipSpace(c);
  const std::string_view rest = Rest(c);
  if (rest.empty()) {
    return {};
  }
  c.kept.clear();
  std::size_t start = c.at;
  const bool negative = rest[0] == '-';
  if (negative || rest[0] == '+') {
    Take(c, 1);
  }
  const std::string_view digits = MoreOf(c, start);
  if (digits.empty() || !IsDigit(digits[0])) {
    return Unreadable(c, start);
  }
  return ReadDigits(c, start, negative);
}

// The prompt shows "M,Y": one comma after the month, white space around it
// allowed, separates the two numbers like white space does.
void SkipSeparator(Conversation& c) {
  SkipSpace(c);
  const std::string_view rest = Rest(c);
  if (!rest.empty() && rest[0] == ',') {
    Take(c, 1);
  }
}

// Takes the line end typed right after month 0 with it (LF, CR LF, or a
// lone CR, the old Mac line end), as a terminal hands over the whole line,
// so that what reads on after K17 starts on the next line. Anything else
// after the 0 is left.
void TakeLineEnd(Conversation& c) {
  std::string_view rest = Rest(c);
  if (!rest.empty() && rest[0] == '\r') {
    Take(c, 1);
    rest = Rest(c);
  }
  if (!rest.empty() && rest[0] == '\n') {
    Take(c, 1);
  }
}

// The end of the input at the prompt: the prompt's line is ended, so that
// what is written next starts on a line of its own. At a console the end
// that the console itself reports is Ctrl+Z then Enter at the start of a
// line, and that Enter has ended the line already.
void EndPromptLine(Conversation& c, bool console) {
  if (!console || c.ended_by_mark) {
    Say(c, c.line_end);
  }
}

// Whether the input could not be read or the output written: a reading cut
// short there says nothing of the input, and the dialogue ends with that
// failure alone.
bool Broken(const Conversation& c) { return c.read_failed || c.write_failed; }

// One round, after its prompt: a month and, unless it is 0, a year, and
// the answer to the pair with the next prompt. True when the dialogue goes
// on; else why it cannot is in the conversation's failure (empty when it
// ended as it should).
bool AnswerPair(Conversation& c, Shown shown, bool console) {
  const Reading M = ReadNumber(c);
  if (Broken(c)) {
    return false;
  }
  if (M.found != Found::number) {
    if (M.found != Found::end) {
      c.failure = "cannot read the month: " + Problem(c, M, shown);
    } else {
      EndPromptLine(c, console);
    }
    return false;
  }
  if (M.value == 0) {
    TakeLineEnd(c);
    return false;
  }
  SkipSeparator(c);
  const Reading Y = ReadNumber(c);
  if (Broken(c)) {
    return false;
  }
  if (Y.found != Found::number) {
    c.failure = "cannot read the year: " + (Y.found == Found::end
                                                ? std::string("the input ended")
                                                : Problem(c, Y, shown));
    return false;
  }
  // Month and year in the order that DaysInMonth takes them.
  SayAnswer(c, M.value, Y.value, DaysInMonth(M.value, Y.value));
  return true;
}

}  // namespace

int RunDialogue(std::istream& in, std::ostream& out, std::ostream& err,
                Shown shown, bool console, std::string_view line_end) {
  Conversation c = StartConversation(in, out, line_end);
  do {
    AnswerPlainPairs(c);
  } while (AnswerPair(c, shown, console));
  return EndConversation(c, err);
}
