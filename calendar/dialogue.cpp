#include "dialogue.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <ios>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "command_line/quoted.h"
#include "month_length.h"

namespace {

constexpr int eof = std::char_traits<char>::eof();

#ifdef _WIN32
// Standard input is read in binary on Windows, and byte 0x1A (Ctrl+Z) ends
// the text there, as it does in the C runtime's text mode.
constexpr bool ctrl_z_ends_text = true;
#else
constexpr bool ctrl_z_ends_text = false;
#endif

// The most bytes of unreadable input that a message shows.
constexpr std::size_t shown_bytes = 32;

void Write(std::ostream& out, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The next input byte, left in the input, or eof once the input has ended or
// the output has failed (nothing read could be answered then). The bytes are
// taken from the stream buffer directly: when none is waiting, the answers
// written so far are flushed before the read that waits, and at no other
// time. A read error comes as an exception from the stream buffer, which
// RunDialogue catches.
int Peek(std::istream& in, std::ostream& out) {
  if (!in.good() || !out) {
    return eof;
  }
  std::streambuf& buf = *in.rdbuf();
  if (buf.in_avail() <= 0 && !out.flush()) {
    return eof;
  }
  const int c = buf.sgetc();
  if (c == eof || (ctrl_z_ends_text && c == 0x1A)) {
    // Remembered, so that a terminal is not asked again after Ctrl-D. The
    // mark that ends the text is used up; failbit tells its end from the
    // stream's own.
    if constexpr (ctrl_z_ends_text) {
      if (c != eof) {
        buf.sbumpc();
        in.setstate(std::ios_base::failbit);
      }
    }
    in.setstate(std::ios_base::eofbit);
    return eof;
  }
  return c;
}

// White space as formatted extraction skips it in the C locale.
bool IsSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

void SkipSpace(std::istream& in, std::ostream& out) {
  while (IsSpace(Peek(in, out))) {
    in.rdbuf()->sbumpc();
  }
}

// A number read from the input, or, when none could be, what was found
// instead, as read (at most one byte more than a message shows), and what
// is wrong with it; nothing when the input ended.
struct Reading {
  std::optional<std::int32_t> value;
  std::string text;
  std::string_view wrong;
};

// What a message says of a reading that found no number: the text, at most
// shown_bytes of it, quoted, and what is wrong with it.
std::string Problem(const Reading& reading, Shown shown) {
  return QuotedStart(reading.text, shown_bytes, shown) + " is " +
         std::string(reading.wrong);
}

// What is unreadable at the input's position, begun by the text already
// taken: the bytes up to the next white space are taken too, one more than
// a message shows at most.
Reading Unreadable(std::istream& in, std::ostream& out, std::string text) {
  while (text.size() <= shown_bytes) {
    const int c = Peek(in, out);
    if (c == eof || IsSpace(c)) {
      break;
    }
    text += static_cast<char>(in.rdbuf()->sbumpc());
  }
  return {std::nullopt, text, "not a number"};
}

// A decimal integer read as formatted extraction reads one: white space,
// line ends included, skipped, an optional sign, then digits, which must
// give a value that fits.
Reading ReadNumber(std::istream& in, std::ostream& out) {
  SkipSpace(in, out);
  std::streambuf& buf = *in.rdbuf();
  int c = Peek(in, out);
  if (c == eof) {
    return {};
  }
  std::string text;  // as read, for a message
  const bool negative = c == '-';
  if (c == '-' || c == '+') {
    text += static_cast<char>(buf.sbumpc());
    c = Peek(in, out);
  }
  if (!IsDigit(c)) {
    return Unreadable(in, out, text);
  }
  // Digits past the range are still taken, as extraction takes them, but the
  // magnitude stops growing just above it.
  constexpr std::int64_t above = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  while (IsDigit(c)) {
    if (magnitude <= above) {
      magnitude = magnitude * 10 + (c - '0');
    }
    if (text.size() <= shown_bytes) {
      text += static_cast<char>(c);
    }
    buf.sbumpc();
    c = Peek(in, out);
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return {std::nullopt, text, "out of range"};
  }
  Reading reading;
  reading.value = static_cast<std::int32_t>(value);
  return reading;
}

// The prompt shows "M,Y": one comma after the month, white space around it
// allowed, separates the two numbers like white space does.
void SkipSeparator(std::istream& in, std::ostream& out) {
  SkipSpace(in, out);
  if (Peek(in, out) == ',') {
    in.rdbuf()->sbumpc();
  }
}

// Takes the line end typed right after month 0 with it (LF, CR LF, or a
// lone CR, the old Mac line end), as a terminal hands over the whole line,
// so that what reads on after K17 starts on the next line. Anything else
// after the 0 is left.
void TakeLineEnd(std::istream& in, std::ostream& out) {
  if (Peek(in, out) == '\r') {
    in.rdbuf()->sbumpc();
  }
  if (Peek(in, out) == '\n') {
    in.rdbuf()->sbumpc();
  }
}

// Month and year in the order that DaysInMonth takes them; the line names the
// year first.
void WriteAnswer(std::ostream& out, int M, int Y, int days) {
  std::array<char, 64> line;
  char* p = line.data();
  const auto text = [&p](std::string_view s) { p += s.copy(p, s.size()); };
  const auto number = [&p, &line](int n) {
    p = std::to_chars(p, line.data() + line.size(), n).ptr;
  };
  text("Year ");
  number(Y);
  text(" Month ");
  number(M);
  text(" Days ");
  number(days);
  text("\n");
  Write(out, std::string_view(line.data(),
                              static_cast<std::size_t>(p - line.data())));
}

// Leaves an input that can be sought, a file, at the stream buffer's
// position, so that what reads the file next goes on from there. Asked where
// it is, a file stream buffer may answer without moving the file itself, so
// it is also sent there. On POSIX systems pipes and terminals cannot be
// sought: both calls fail and change nothing. On Windows a seek on a pipe
// succeeds and does no harm, since reads from a pipe ignore the position;
// a console is never sought (it has a stream buffer of its own).
void LeaveInputHere(std::streambuf& buf) {
  const std::streampos here =
      buf.pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  if (here != std::streampos(std::streamoff(-1))) {
    buf.pubseekpos(here, std::ios_base::in);
  }
}

// How a round of the dialogue ended: with an answer, so that the next
// round follows, or with the end of the dialogue, where failure says why it
// could not go on (empty when it ended as it should, or when only the
// output failed, which RunDialogue says itself).
struct Round {
  bool answered = false;
  std::string failure;
};

// The end of the input at the prompt: the prompt's line is ended, so that
// what is written next starts on a line of its own. At a console the end
// that the console itself reports is Ctrl+Z then Enter at the start of a
// line, and that Enter has ended the line already.
void EndPromptLine(std::istream& in, std::ostream& out, bool console) {
  const bool enter_ended_line = console && !in.fail();
  if (out && !enter_ended_line) {
    Write(out, "\n");
  }
}

// One round: the prompt, a month and, unless it is 0, a year, and the
// answer to the pair. A reading during which the output failed was cut
// short there (no byte is read once it has), so what it found says nothing
// of the input: the round ends with the write error alone.
Round AnswerPair(std::istream& in, std::ostream& out, Shown shown,
                 bool console) {
  Write(out, "M,Y = ");
  const Reading M = ReadNumber(in, out);
  if (!out) {
    return {};
  }
  if (!M.value) {
    if (!M.wrong.empty()) {
      return {false, "cannot read the month: " + Problem(M, shown)};
    }
    EndPromptLine(in, out, console);
    return {};
  }
  if (*M.value == 0) {
    TakeLineEnd(in, out);
    return {};
  }
  SkipSeparator(in, out);
  const Reading Y = ReadNumber(in, out);
  if (!out) {
    return {};
  }
  if (!Y.value) {
    if (!Y.wrong.empty()) {
      return {false, "cannot read the year: " + Problem(Y, shown)};
    }
    return {false, "cannot read the year: the input ended"};
  }
  WriteAnswer(out, *M.value, *Y.value, DaysInMonth(*M.value, *Y.value));
  return {true, ""};
}

}  // namespace

int RunDialogue(std::istream& in, std::ostream& out, std::ostream& err,
                Shown shown, bool console) {
  Write(out, "K17, Quenlor\n'0' month for exit\n");
  Round round{true, ""};
  // A file stream buffer reports a read error (a closed standard input, a
  // folder given as input) by throwing; the dialogue ends there, with
  // badbit. Caught here, once, and not around every byte read.
  try {
    while (round.answered && out) {
      round = AnswerPair(in, out, shown, console);
    }
  } catch (const std::ios_base::failure& e) {
    in.setstate(std::ios_base::badbit);
    round.failure = "read error: " + e.code().message();
  }
  out.flush();
  if (!out && round.failure.empty()) {
    // Nothing has been called since the write that failed.
    round.failure = std::string("write error: ") + std::strerror(errno);
  }
  if (!in.bad()) {
    LeaveInputHere(*in.rdbuf());
  }
  if (round.failure.empty()) {
    return 0;
  }
  err << "K17: " << round.failure << '\n' << std::flush;
  return 1;
}
