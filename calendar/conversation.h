#pragma once

// Where K17's dialogue stands between its rules: the input, read a piece at
// a time into a room of its own, from which the rules take the numbers, and
// the answers, formed in a room of their own and written a piece at a time.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

// The room for the answers, written when less than the longest answer
// with its prompt is left in it: "Year -2147483648 Month -2147483648 Days
// -1", a line end and "M,Y = ", 52 bytes, and room for the copies of
// blocks wider than its parts (longest_answer).
inline constexpr std::size_t answer_bytes = std::size_t{1} << 16;
// The shortest, "Year 1 Month 1 Days 28", a line end and "M,Y = ", takes 29
// bytes: a room holds marks for at most so many answers, and two more
// texts.
inline constexpr std::size_t most_marks = answer_bytes / 29 + 2;

// The room of an answer with its prompt, at most (see WritePlainAnswer);
// and the blocks of what ends one, " Days D", a line end and the next
// prompt, each of 16 bytes, for days -1 and 28 to 31.
inline constexpr std::size_t longest_answer = 80;
inline constexpr std::size_t tail_block = 16;
inline constexpr std::size_t days_tails = 5;
inline constexpr std::string_view year_word = "Year ";
inline constexpr std::string_view month_word = " Month ";

// Where the input stood when text was put in the answers' room: the text's
// offset there, and how much of the input's room had been used.
struct Mark {
  std::uint32_t answer;
  std::uint32_t used;
};

struct Conversation {
  std::istream* in = nullptr;
  std::ostream* out = nullptr;
  std::string input;      // the room that a read fills
  std::size_t at = 0;     // the next byte of it not used
  std::size_t end = 0;    // the end of the text read, followed by a byte of
                          // none of the kinds that a number or the space
                          // between two is made of
  std::size_t piece = 0;  // the bytes of the last read
  bool mark_ends_text = false;  // a Ctrl+Z follows the text (Windows)
  bool ended = false;  // its end, a Ctrl+Z, a read error or a failed write
  bool ended_by_mark = false;  // a Ctrl+Z has ended the text
  bool read_failed = false;
  bool write_failed = false;
  std::string answers;   // the room that the answers are formed in
  std::size_t next = 0;  // where the next text goes in it
  std::array<Mark, most_marks> marks{};  // one for each text put in the
                                         // answers' room
  std::size_t mark_count = 0;
  std::string line_end;
  std::string tails;          // " Days D", line end, prompt (see DaysTail)
  std::size_t tail_size = 0;  // the length of each
  std::string kept;     // what a message shows of a word read over two reads
  std::string failure;  // why the dialogue could not go on
};

// The conversation before anything is read, the banner, the hint and the
// first prompt in the answers' room; every line written ends with line_end.
Conversation StartConversation(std::istream& in, std::ostream& out,
                               std::string_view line_end);

// The bytes of the input's room past the most that a read takes, so that
// 16 bytes can be read from any byte of the text.
inline constexpr std::size_t input_slack = 16;

// Reads the next piece of input, after the answers so far are written
// (and flushed when the read may wait); empty once the input has ended or
// could not be read, or the output failed.
std::string_view ReadOn(Conversation& c);

// The input from the next byte not used on, read on when all of it has
// been used.
inline std::string_view Rest(Conversation& c) {
  if (c.at != c.end) {
    return {c.input.data() + c.at, c.end - c.at};
  }
  return ReadOn(c);
}

// Uses the next n bytes of the input.
inline void Take(Conversation& c, std::size_t n) { c.at += n; }

// Puts text in the answers' room, made where the input stands now.
void Say(Conversation& c, std::string_view text);

// Puts in the answers' room the answer to month M of year Y, which has
// days days (-1 for none), and the next prompt.
void SayAnswer(Conversation& c, std::int32_t M, std::int32_t Y, int days);

// The tail block for a month of days days, or of none (-1).
constexpr std::size_t DaysTail(int days) {
  return days < 0 ? 0 : static_cast<std::size_t>(days - 27);
}

// Whether the answers' room has room for an answer, once it has been
// written when it had not; false when that write failed.
bool MakeRoom(Conversation& c);

// The end: the answers written and flushed, a file given back just past
// the last byte used, and the exit status, with the failure said on err.
int EndConversation(Conversation& c, std::ostream& err);
