#include "dialogue.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <string>
#include <string_view>

#include "signs.h"

namespace {

// "Пустую строку для выхода" ("an empty line to leave") in Windows-1251.
constexpr std::string_view leave_hint =
    "\xCF\xF3\xF1\xF2\xF3\xFE \xF1\xF2\xF0\xEE\xEA\xF3 \xE4\xEB\xFF "
    "\xE2\xFB\xF5\xEE\xE4\xE0\n";

#ifdef _WIN32
// The C runtime reads standard input in text mode and has already turned
// every CR LF into LF.
constexpr bool strip_cr = false;
#else
// No text mode here: a CR just before the LF belongs to the line end, so that
// a file saved with CR LF line ends reads as it does on Windows.
constexpr bool strip_cr = true;
#endif

// Room for what the stream buffer holds at a time: a file stream buffer holds
// one read, a string stream all of its string.
using Chunk = std::array<char, 1 << 16>;

// The answers are gathered in a buffer of this size, which grows when one read
// holds more; they are written in place, up to a mark, and sent to the stream
// once per read rather than once per line.
constexpr std::size_t answer_room = 1 << 12;

// Hands the answers gathered so far to the output stream.
void Send(std::ostream& out, const std::string& answers, std::size_t& used) {
  out.write(answers.data(), static_cast<std::streamsize>(used));
  used = 0;
}

// Appends the answer to a line and, when another line is to be read, the
// prompt for it.
void AppendAnswer(std::string& answers, std::size_t& used, std::int64_t count,
                  bool prompt) {
  constexpr std::size_t digits = 20;  // more than any count has
  if (answers.size() - used < digits + 2) {
    answers.resize(answers.size() * 2);
  }
  char* p = answers.data() + used;
  p = std::to_chars(p, p + digits, count).ptr;
  *p++ = '\n';
  if (prompt) {
    *p++ = '>';
  }
  used = static_cast<std::size_t>(p - answers.data());
}

// Moves the next piece of input into chunk and returns its size, 0 once the
// input has ended, could not be read, or the output has failed (nothing read
// could be answered then). The answers gathered so far go to the output
// stream first. Input that is already waiting is taken without blocking;
// only when none is, the output is flushed before the read that waits. So
// output is flushed when, and only when, the program is about to wait.
//
// A piece is what the stream buffer holds, and when it holds nothing, what
// one read brings: never more. A terminal hands over one line per read and
// a read that brings nothing is Ctrl-D, the end of the input there, while
// its count of waiting bytes covers every line typed ahead. Taking that
// count at once would read on past a Ctrl-D, and past the empty line into
// lines meant for whatever runs next.
std::size_t Refill(std::istream& in, std::ostream& out,
                   const std::string& answers, std::size_t& used,
                   Chunk& chunk) {
  Send(out, answers, used);
  if (!in.good() || !out) {
    return 0;
  }
  std::streambuf& buf = *in.rdbuf();
  // A file stream buffer reports a read error (a closed standard input, a
  // folder given as input) by throwing; the input ends there, with badbit.
  try {
    if (buf.in_avail() <= 0 && !out.flush()) {
      return 0;
    }
    // Reads once if the buffer is empty; then in_avail() is what it holds.
    if (buf.sgetc() == std::char_traits<char>::eof()) {
      // Remembered, so that a terminal is not asked again after Ctrl-D.
      in.setstate(std::ios_base::eofbit);
      return 0;
    }
    const std::streamsize held = buf.in_avail();
    const std::streamsize size = static_cast<std::streamsize>(chunk.size());
    const std::streamsize got = buf.sgetn(chunk.data(), std::min(held, size));
    if (got <= 0) {
      in.setstate(std::ios_base::eofbit);
      return 0;
    }
    return static_cast<std::size_t>(got);
  } catch (const std::ios_base::failure&) {
    in.setstate(std::ios_base::badbit);
    return 0;
  }
}

}  // namespace

int RunDialogue(std::istream& in, std::ostream& out) {
  std::string answers(answer_room, '\0');
  std::size_t used = leave_hint.copy(answers.data(), leave_hint.size());
  answers[used++] = '>';
  // The input is taken a chunk at a time, and a line is counted piece by
  // piece as it passes, so a line of any length needs no more memory than a
  // chunk. The line being read, which may have begun in an earlier chunk:
  std::int64_t count = 0;   // its signs so far
  std::int64_t length = 0;  // its bytes so far
  char last = '\0';         // its last byte, when it has one
  bool ended = false;       // the empty line has been answered
  Chunk chunk;
  while (!ended) {
    const std::size_t size = Refill(in, out, answers, used, chunk);
    if (size == 0) {
      break;
    }
    const std::string_view text(chunk.data(), size);
    std::size_t line_start = 0;
    const std::int64_t rest =
        CountSignsByLine(text, [&](std::size_t line_feed, std::int64_t signs) {
          length += static_cast<std::int64_t>(line_feed - line_start);
          if (line_feed > line_start) {
            last = text[line_feed - 1];
          }
          if (strip_cr && length > 0 && last == '\r') {
            --length;
          }
          ended = length == 0;
          AppendAnswer(answers, used, count + signs, !ended);
          count = 0;
          length = 0;
          line_start = line_feed + 1;
          return !ended;
        });
    if (!ended && line_start < size) {
      count += rest;
      length += static_cast<std::int64_t>(size - line_start);
      last = text[size - 1];
    }
  }
  if (!ended) {
    // The input has ended (or could not be read, or the output has failed).
    // A last line without a line feed is answered like any other; the end of
    // the input is then answered as the empty line.
    if (length > 0) {
      AppendAnswer(answers, used, count, true);
    }
    AppendAnswer(answers, used, 0, false);
  }
  Send(out, answers, used);
  out.flush();
  return out && !in.bad() ? 0 : 1;
}
