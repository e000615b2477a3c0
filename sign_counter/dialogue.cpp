#include "dialogue.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ios>
#include <string>
#include <string_view>

#include "signs.h"

namespace {

#ifdef _WIN32
// Standard input is read in binary on Windows as well, and byte 0x1A
// (Ctrl+Z) ends the text there, as it does in the C runtime's text mode.
constexpr bool ctrl_z_ends_text = true;
#else
constexpr bool ctrl_z_ends_text = false;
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
//
// A read error is said in failure.
std::size_t Refill(std::istream& in, std::ostream& out,
                   const std::string& answers, std::size_t& used, Chunk& chunk,
                   std::string& failure) {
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
    const auto size = static_cast<std::streamsize>(chunk.size());
    const std::streamsize got = buf.sgetn(chunk.data(), std::min(held, size));
    if (got <= 0) {
      in.setstate(std::ios_base::eofbit);
      return 0;
    }
    return static_cast<std::size_t>(got);
  } catch (const std::ios_base::failure& e) {
    in.setstate(std::ios_base::badbit);
    failure = "read error: " + e.code().message();
    return 0;
  }
}

// Leaves an input that can be sought, a file, just past the last byte used,
// which lies unused bytes before the stream buffer's position, so that what
// reads the file next goes on from there. Asked where it is, a file stream
// buffer may answer without moving the file itself, so it is also sent
// there. On POSIX systems pipes and terminals cannot be
// sought: both calls fail and change nothing. On Windows a seek on a pipe
// succeeds and does no harm, since reads from a pipe ignore the position;
// a console is never sought (it has a stream buffer of its own).
void GiveBack(std::streambuf& buf, std::size_t unused) {
  const std::streampos here =
      buf.pubseekoff(-static_cast<std::streamoff>(unused), std::ios_base::cur,
                     std::ios_base::in);
  if (here != std::streampos(std::streamoff(-1))) {
    buf.pubseekpos(here, std::ios_base::in);
  }
}

}  // namespace

int RunDialogue(std::istream& in, std::ostream& out, std::ostream& err,
                std::string_view hint,
                const std::function<std::string()>& write_reason) {
  std::string answers(std::max(answer_room, hint.size() + 2), '\0');
  std::size_t used = hint.copy(answers.data(), hint.size());
  answers[used++] = '\n';
  answers[used++] = '>';
  // The input is taken a chunk at a time, and a line is counted piece by
  // piece as it passes, so a line of any length needs no more memory than a
  // chunk. The line being read, which may have begun in an earlier chunk:
  std::int64_t count = 0;   // its signs so far
  std::int64_t length = 0;  // its bytes so far
  char last = '\0';         // its last byte, when it has one
  bool ended = false;       // the empty line has been answered
  std::size_t unused = 0;   // bytes of the last chunk after the last one used
  std::string failure;      // why the input or the output failed
  Chunk chunk;
  while (!ended) {
    const std::size_t size = Refill(in, out, answers, used, chunk, failure);
    if (size == 0) {
      break;
    }
    std::string_view text(chunk.data(), size);
    unused = 0;
    if (ctrl_z_ends_text) {
      const std::size_t mark = text.find('\x1A');
      if (mark != std::string_view::npos) {
        text = text.substr(0, mark);
        in.setstate(std::ios_base::eofbit);
        // The mark is used, as the empty line's line feed is.
        unused = size - mark - 1;
      }
    }
    std::size_t line_start = 0;
    const std::int64_t rest =
        CountSignsByLine(text, [&](std::size_t line_feed, std::int64_t signs) {
          length += static_cast<std::int64_t>(line_feed - line_start);
          if (line_feed > line_start) {
            last = text[line_feed - 1];
          }
          // A CR just before the LF belongs to the line end, so that CR LF
          // line ends read as the C runtime's text mode reads them.
          if (length > 0 && last == '\r') {
            --length;
          }
          ended = length == 0;
          AppendAnswer(answers, used, count + signs, !ended);
          count = 0;
          length = 0;
          line_start = line_feed + 1;
          return !ended;
        });
    if (ended) {
      unused = size - line_start;
    } else if (line_start < text.size()) {
      count += rest;
      length += static_cast<std::int64_t>(text.size() - line_start);
      last = text.back();
    }
  }
  if (!ended && failure.empty()) {
    // The input has ended (or the output has failed). A last line without a
    // line feed is answered like any other; the end of the input is then
    // answered as the empty line. After a read error neither is: the line
    // cut off by it was not read whole, and the end was never reached.
    if (length > 0) {
      AppendAnswer(answers, used, count, true);
    }
    AppendAnswer(answers, used, 0, false);
  }
  Send(out, answers, used);
  out.flush();
  if (!out && failure.empty()) {
    // Nothing has been called since the write that failed.
    failure =
        "write error: " +
        (write_reason ? write_reason() : std::string(std::strerror(errno)));
  }
  if (!in.bad()) {
    GiveBack(*in.rdbuf(), unused);
  }
  if (failure.empty()) {
    return 0;
  }
  err << "P26: " << failure << '\n' << std::flush;
  return 1;
}
