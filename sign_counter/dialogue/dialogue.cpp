#include "dialogue/dialogue.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ios>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "counting/blocks.h"
#include "counting/path_list.h"
#include "dialogue/answers.h"
#include "dialogue/chunk_input.h"

namespace {

// The most that one read takes, 64 KiB: larger reads make fewer calls, but
// were no faster here (from a file, 128 KiB to 1 MiB took as long or
// longer), and this bounds the memory, with the answers, to about 200 KiB
// whatever the input.
constexpr std::size_t chunk_bytes = std::size_t{1} << 16;

// The most answers of a round.
constexpr std::size_t most_round = 6;

// The number of answers of a round (see dialogue/answer_blocks.h) after a
// text of `bytes` bytes whose answers took answer_bytes, of which an answer
// of one digit takes one_digit: on x86, one more than the lines that a
// block of `block` bytes had, to the nearest, the lines counted as if each
// answer had one digit, as most have; at least 1 and at most most_round.
// Rounds of more answers waste more takes on blocks of fewer lines; of
// fewer, more blocks take a round more, after a branch that is often
// mispredicted, which costs more. Measured against rounds of the lines to
// the nearest, which took as long as rounds of 3 on every line length,
// this took 0.86 of their time on lines of 62 bytes and 0.91 on lines of
// 21 in 64-bit code, 0.93 on lines of 11 in 32-bit code. On 64-bit ARM,
// where only the instructions are counted, a round has the lines to the
// nearest, which take the fewest.
constexpr std::size_t round_beyond_lines = P26_ARM64 ? 0 : 1;
constexpr std::size_t RoundFor(std::size_t answer_bytes, std::size_t one_digit,
                               std::size_t bytes, std::size_t block) {
  const std::size_t lines = answer_bytes / one_digit;
  const std::size_t per_block = (2 * lines * block + bytes) / (2 * bytes);
  return std::clamp<std::size_t>(per_block + round_beyond_lines, 1, most_round);
}

// Answers the lines that text ends on the path, in rounds of `round`, with
// the line end of state.
template <Layout layout, std::size_t line_end_size>
std::uint32_t AnswerInRounds(Path path, std::size_t round,
                             std::string_view text, Progress progress,
                             AnswerState& state) {
  return OnPath(path, [&](auto tag) {
    switch (round) {
      case 1:
        return AnswerText<layout, 1, line_end_size>(tag, text, progress, state);
      case 2:
        return AnswerText<layout, 2, line_end_size>(tag, text, progress, state);
      case 3:
        return AnswerText<layout, 3, line_end_size>(tag, text, progress, state);
      case 4:
        return AnswerText<layout, 4, line_end_size>(tag, text, progress, state);
      case 5:
        return AnswerText<layout, 5, line_end_size>(tag, text, progress, state);
      default:
        return AnswerText<layout, most_round, line_end_size>(tag, text,
                                                             progress, state);
    }
  });
}

template <Layout layout>
std::uint32_t AnswerInRounds(Path path, std::size_t round,
                             std::string_view text, Progress progress,
                             AnswerState& state) {
  return state.line_end_size == 2
             ? AnswerInRounds<layout, 2>(path, round, text, progress, state)
             : AnswerInRounds<layout, 1>(path, round, text, progress, state);
}

// What the bytes before the next read end (see EndsBefore), after text,
// which was read after bytes that ended before.
EndsBefore EndsAfter(std::string_view text, EndsBefore before) {
  const std::size_t n = text.size();
  const bool line_feed_before =
      n >= 2 ? text[n - 2] == '\n' : (before & line_begins) != 0;
  return (text.back() == '\n' ? line_begins : 0) |
         (text.back() == '\r' && line_feed_before ? return_began_line : 0);
}

// Where the dialogue stands between reads.
struct Conversation {
  Path path{};
  std::string answers;  // the room for the answers to one read
  AnswerState state;
  std::uint64_t carried = 0;  // the signs of the line that goes on
  EndsBefore ends_before = line_begins;
  std::size_t round = 0;   // none before the first read (see AnswerRead)
  std::size_t unused = 0;  // bytes of the last read after the last one used
  std::string failure;     // why the input failed
};

// Answers the lines that a read's text ends, and takes the rest of the last
// line, if it goes on, into what the next read carries on.
template <Layout layout>
void AnswerRead(Conversation& c, std::string_view text) {
  if (text.empty()) {
    return;  // a read that began with Ctrl+Z
  }
  const std::uint32_t start = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(c.carried, short_answer_limit));
  c.state.extra = c.carried - start;
  const char* const answers_before = c.state.next_answer;
  if (c.round == 0) {
    // The first read's rounds, from the line feeds of its first KiB.
    const std::string_view first = text.substr(0, 1024);
    c.round = RoundFor(
        static_cast<std::size_t>(std::count(first.begin(), first.end(), '\n')),
        1, first.size(), block_bytes<layout>);
  }
  const Progress progress{start, 0, c.ends_before, false};
  const std::uint32_t open =
      AnswerInRounds<layout>(c.path, c.round, text, progress, c.state);
  if (c.state.ended) {
    return;
  }
  c.carried = open + c.state.extra;
  c.ends_before = EndsAfter(text, c.ends_before);
  c.round =
      RoundFor(static_cast<std::size_t>(c.state.next_answer - answers_before),
               c.state.line_end_size + 2, text.size(), block_bytes<layout>);
}

// Hands the answers gathered so far to the output stream.
void Send(std::ostream& out, Conversation& c) {
  out.write(c.answers.data(), c.state.next_answer - c.answers.data());
  c.state.next_answer = c.answers.data();
}

// The start: the room for the answers, with the hint and the first prompt.
Conversation Start(Path path, std::string_view hint,
                   std::string_view line_end) {
  Conversation c;
  c.path = path;
  c.answers.assign(
      std::max(AnswerRoom(chunk_bytes), hint.size() + line_end.size() + 1),
      '\0');
  c.state = StartAnswers(line_end, c.answers.data());
  char* p = c.answers.data() + hint.copy(c.answers.data(), hint.size());
  p += line_end.copy(p, line_end.size());
  *p++ = prompt;
  c.state.next_answer = p;
  return c;
}

// The reads, each answered as it comes, until the empty line, the end of
// the input, a read error or a failed write. The output is flushed before
// every read, which may wait. A line is counted piece by piece as it
// passes, so a line of any length needs no more memory than a read.
template <Layout layout>
void Answer(std::istream& in, std::ostream& out, Conversation& c) {
  std::string room(chunk_bytes, '\0');
  while (!c.state.ended) {
    Send(out, c);
    const std::size_t size =
        in.good() && out.flush() ? ReadChunk(in, room, c.failure) : 0;
    if (size == 0) {
      return;
    }
    c.unused = 0;
    AnswerRead<layout>(
        c, TextBeforeCtrlZ(std::string_view(room.data(), size), in, c.unused));
    if (c.state.ended) {
      c.unused = size - c.state.used;
    }
  }
}

// The end: the end of the input answered (a last line without a line feed
// like any other, then the end itself as the empty line), unless a read
// error cut it off; the answers sent, a file given back, and the status.
int Finish(std::istream& in, std::ostream& out, std::ostream& err,
           Conversation& c, const std::function<std::string()>& write_reason) {
  if (!c.state.ended && c.failure.empty()) {
    if ((c.ends_before & line_begins) == 0) {
      c.state.next_answer =
          WriteAnswer(c.state.next_answer, c.carried, c.state, true);
    }
    c.state.next_answer = WriteAnswer(c.state.next_answer, 0, c.state, false);
  }
  Send(out, c);
  if (!out.flush() && c.failure.empty()) {
    // Nothing has been called since the write that failed.
    c.failure =
        "write error: " +
        (write_reason ? write_reason() : std::string(std::strerror(errno)));
  }
  if (!in.bad()) {
    GiveBack(*in.rdbuf(), c.unused);
  }
  if (c.failure.empty()) {
    return 0;
  }
  err << "P26: " << c.failure << '\n' << std::flush;
  return 1;
}

}  // namespace

int RunDialogue(std::istream& in, std::ostream& out, std::ostream& err,
                Path path, Layout layout, std::string_view hint,
                std::string_view line_end,
                const std::function<std::string()>& write_reason) {
  Conversation c = Start(path, hint, line_end);
  if (layout == Layout::batched) {
    Answer<Layout::batched>(in, out, c);
  } else {
    Answer<Layout::wide>(in, out, c);
  }
  return Finish(in, out, err, c, write_reason);
}
