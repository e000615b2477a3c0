// Fuzz target: K17's dialogue against a plain model of it, with the input
// cut into reads as the fuzz input says (see TakeSetting), from a file or a
// pipe, with or without a read error after it, and through an output buffer
// of the size it says. Bit 5 of the setting has messages show UTF-8.
//
// The run must write exactly the model's output, status and error, leave a
// file just past the last byte used, and at every read find the other end
// of the output holding exactly what was due by then: no read of a byte
// that the model never looks at, and none while an answer waits in a
// buffer.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "command_line/quoted.h"
#include "cut_streams.h"
#include "dialogue.h"
#include "fuzz_check.h"

namespace {

using fuzz_check::Expect;

#ifdef _WIN32
constexpr bool ctrl_z_ends_text = true;
#else
constexpr bool ctrl_z_ends_text = false;
#endif

// The Gregorian rule: every fourth year is a leap year, but not a year that
// ends a century, unless it is a fourth one.
bool Leap(std::int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The days of a month, or -1 for a pair that names none.
int Days(std::int64_t month, std::int64_t year) {
  if (month < 1 || month > 12 || year < 1) {
    return -1;
  }
  if (month == 2) {
    return Leap(year) ? 29 : 28;
  }
  if (month == 4 || month == 6 || month == 9 || month == 11) {
    return 30;
  }
  return 31;
}

// What the dialogue owes an input, and how far the model read in it.
struct Owed {
  std::string output;
  std::string errors;
  int status = 0;
  std::size_t left_at = 0;  // where a file is to be left
  // For each byte that the model looked at, how much output was due before
  // it: the dialogue reads no other.
  std::vector<std::size_t> due_before;
};

// The input as the model reads it, a byte at a time.
struct Reader {
  std::string_view data;
  bool read_error = false;
  std::size_t at = 0;
  bool ended = false;   // the end, or on Windows Ctrl+Z, has been seen
  bool failed = false;  // the read at the end failed
  std::size_t output_at_failure = 0;
};

// The byte at the reader, or -1 at the end of the text.
int Look(Reader& r, Owed& owed) {
  if (r.ended) {
    return -1;
  }
  if (r.at == owed.due_before.size()) {
    owed.due_before.push_back(owed.output.size());
  }
  if (r.at == r.data.size()) {
    r.ended = true;
    r.failed = r.read_error;
    r.output_at_failure = owed.output.size();
    return -1;
  }
  const auto c = static_cast<unsigned char>(r.data[r.at]);
  if (ctrl_z_ends_text && c == 0x1A) {
    r.ended = true;
    ++r.at;  // the mark is used up
    return -1;
  }
  return c;
}

bool Space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

bool Digit(int c) { return c >= '0' && c <= '9'; }

// A number as formatted extraction reads it, or what stood in its place and
// what is wrong with that; neither at the end of the input.
struct Number {
  std::optional<std::int64_t> value;
  std::string found;
  std::string wrong;
};

// Whether the digits, without their leading zeros, are at most the limit.
bool AtMost(const std::string& digits, std::string_view limit) {
  const std::size_t first = digits.find_first_not_of('0');
  const std::string_view d = first == std::string::npos
                                 ? std::string_view("0")
                                 : std::string_view(digits).substr(first);
  return d.size() < limit.size() || (d.size() == limit.size() && d <= limit);
}

Number ReadNumber(Reader& r, Owed& owed) {
  while (Space(Look(r, owed))) {
    ++r.at;
  }
  Number number;
  std::string sign;
  if (Look(r, owed) == '-' || Look(r, owed) == '+') {
    sign.push_back(r.data[r.at++]);
  }
  if (Look(r, owed) == -1 && sign.empty()) {
    return number;
  }
  std::string digits;
  while (Digit(Look(r, owed))) {
    digits += r.data[r.at++];
  }
  if (digits.empty()) {
    // What stands there up to the next white space, one byte more than a
    // message shows at most.
    number.found = sign;
    while (number.found.size() < 33 && Look(r, owed) != -1 &&
           !Space(Look(r, owed))) {
      number.found += r.data[r.at++];
    }
    number.wrong = "not a number";
    return number;
  }
  if (!AtMost(digits, sign == "-" ? "2147483648" : "2147483647")) {
    number.found = (sign + digits).substr(0, 33);
    number.wrong = "out of range";
    return number;
  }
  const std::int64_t magnitude = std::stoll(digits.substr(
      digits.size() > 12 ? digits.size() - 12 : 0));  // leading zeros only
  number.value = sign == "-" ? -magnitude : magnitude;
  return number;
}

std::string Problem(const Number& n, Shown shown) {
  return QuotedStart(n.found, 32, shown) + " is " + n.wrong;
}

// The line end right after month 0, taken with it.
void TakeLineEnd(Reader& r, Owed& owed) {
  if (Look(r, owed) == '\r') {
    ++r.at;
  }
  if (Look(r, owed) == '\n') {
    ++r.at;
  }
}

// White space and one comma between the month and the year.
void SkipSeparator(Reader& r, Owed& owed) {
  while (Space(Look(r, owed))) {
    ++r.at;
  }
  if (Look(r, owed) == ',') {
    ++r.at;
  }
}

// One round: the prompt, a month and, unless it is 0, a year, and the
// answer. Nothing when the dialogue goes on; else the failure said, empty
// when it ended as it should.
std::optional<std::string> Round(Reader& r, Owed& owed, Shown shown) {
  owed.output += "M,Y = ";
  const Number month = ReadNumber(r, owed);
  if (!month.value) {
    if (!month.wrong.empty()) {
      return "cannot read the month: " + Problem(month, shown);
    }
    owed.output += "\n";
    return "";
  }
  if (*month.value == 0) {
    TakeLineEnd(r, owed);
    return "";
  }
  SkipSeparator(r, owed);
  const Number year = ReadNumber(r, owed);
  if (!year.value) {
    return "cannot read the year: " +
           (year.wrong.empty() ? "the input ended" : Problem(year, shown));
  }
  owed.output += "Year " + std::to_string(*year.value) + " Month " +
                 std::to_string(*month.value) + " Days " +
                 std::to_string(Days(*month.value, *year.value)) + "\n";
  return std::nullopt;
}

// The dialogue's own steps; the failure said, if any.
std::string Converse(Reader& r, Owed& owed, Shown shown) {
  owed.output = "K17, Quenlor\n'0' month for exit\n";
  for (;;) {
    if (std::optional<std::string> failure = Round(r, owed, shown)) {
      return *failure;
    }
  }
}

Owed Model(std::string_view data, bool read_error, Shown shown) {
  Owed owed;
  Reader r{data, read_error};
  std::string failure = Converse(r, owed, shown);
  if (r.failed) {
    // The failed read ends the dialogue where it was.
    owed.output.resize(r.output_at_failure);
    failure = "read error: " + std::generic_category().message(EIO);
  }
  owed.left_at = r.at;
  if (!failure.empty()) {
    owed.status = 1;
    owed.errors = "K17: " + failure + "\n";
  }
  return owed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const testing_streams::FuzzSetting setting = testing_streams::TakeSetting(
      std::string_view(reinterpret_cast<const char*>(data), size));
  const Shown shown = (setting.own_bits & 1U) != 0 ? Shown::utf8 : Shown::ascii;
  const Owed owed = Model(setting.data, setting.cutting.read_error, shown);

  testing_streams::BufferedOutput out_buf(setting.output_buffer);
  testing_streams::CutInput in_buf(setting.data, setting.cutting, out_buf);
  std::istream in(&in_buf);
  std::ostream out(&out_buf);
  std::ostringstream err;
  const int status = RunDialogue(in, out, err, shown, false);
  Expect(status == owed.status, "the status");
  Expect(out_buf.delivered() == owed.output, "the output");
  Expect(err.str() == owed.errors, "the error stream");
  Expect(in_buf.reads_at_end() <= 1, "one read at most at the end");
  for (const testing_streams::Read& read : in_buf.reads()) {
    Expect(read.at < owed.due_before.size(), "no read of a byte not needed");
    Expect(read.delivered == owed.due_before[read.at],
           "what is due, flushed before each read");
  }
  if (setting.cutting.seekable && !setting.cutting.read_error) {
    Expect(in_buf.position() == owed.left_at, "where the file is left");
  }
  return 0;
}
