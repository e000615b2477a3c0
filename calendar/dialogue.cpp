#include "dialogue.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <ios>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "month_length.h"

namespace {

constexpr int eof = std::char_traits<char>::eof();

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
  if (c == eof) {
    // Remembered, so that a terminal is not asked again after Ctrl-D.
    in.setstate(std::ios_base::eofbit);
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

// A decimal integer read as formatted extraction reads one: white space,
// line ends included, skipped, an optional sign, then digits, which must
// give a value that fits. Nothing when there is no such number.
std::optional<std::int32_t> ReadNumber(std::istream& in, std::ostream& out) {
  SkipSpace(in, out);
  std::streambuf& buf = *in.rdbuf();
  int c = Peek(in, out);
  const bool negative = c == '-';
  if (c == '-' || c == '+') {
    buf.sbumpc();
    c = Peek(in, out);
  }
  if (!IsDigit(c)) {
    return std::nullopt;
  }
  // Digits past the range are still taken, as extraction takes them, but the
  // magnitude stops growing just above it.
  constexpr std::int64_t above = std::int64_t{1} << 31;
  std::int64_t magnitude = 0;
  while (IsDigit(c)) {
    if (magnitude <= above) {
      magnitude = magnitude * 10 + (c - '0');
    }
    buf.sbumpc();
    c = Peek(in, out);
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

// The prompt shows "M,Y": one comma after the month, white space around it
// allowed, separates the two numbers like white space does.
void SkipSeparator(std::istream& in, std::ostream& out) {
  SkipSpace(in, out);
  if (Peek(in, out) == ',') {
    in.rdbuf()->sbumpc();
  }
}

void WriteAnswer(std::ostream& out, int Y, int M, int days) {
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

}  // namespace

int RunDialogue(std::istream& in, std::ostream& out) {
  Write(out, "K17, Quenlor\n'0' month for exit\n");
  // A file stream buffer reports a read error (a closed standard input, a
  // folder given as input) by throwing; the dialogue ends there, with
  // badbit. Caught here, once, and not around every byte read.
  try {
    while (out) {
      Write(out, "M,Y = ");
      const std::optional<std::int32_t> M = ReadNumber(in, out);
      if (!M || *M == 0) {
        break;
      }
      SkipSeparator(in, out);
      const std::optional<std::int32_t> Y = ReadNumber(in, out);
      if (!Y) {
        break;
      }
      WriteAnswer(out, *Y, *M, DaysInMonth(*M, *Y));
    }
  } catch (const std::ios_base::failure&) {
    in.setstate(std::ios_base::badbit);
  }
  out.flush();
  return out && !in.bad() ? 0 : 1;
}
