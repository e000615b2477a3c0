/*
 * Settles from the arguments alone whether the dialogue runs or a status is returned at once.
 * AnswerCommandLine scans the words in order: the first option ends the scan through Answer or
 * UsageError, while the first operand is only remembered and refused after the loop. Both helpers
 * flush what they write and supply the exit status.
 */
#include "command_line.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "quoted.h"

namespace {

#ifdef _WIN32
constexpr bool windows = true;
#else
constexpr bool windows = false;
#endif

// The texts as the screen shows them, one raw string each.
constexpr std::string_view usage = R"(Usage: K17 [--help | --version]
Tells how many days a month has, by the Gregorian calendar from year 1 on.

K17 prompts "M,Y = " for a month and a year, whole numbers in the signed
32-bit range, separated by white space or a comma, and answers each pair
with "Year Y Month M Days D"; D is -1 for a pair that names no month.
Month 0 ends K17; so does the end of the input at the prompt.

      --help     display this help and exit
      --version  output version information and exit
)";

// Kept apart so that it can go between usage and exit_status, where it continues the list of
// options.
constexpr std::string_view usage_on_windows =
    R"(      /?         the same as --help
)";

// The newline that opens the raw string gives the blank line after the options, with or without
// the /? line before it.
constexpr std::string_view exit_status = R"(
The arguments are taken in order: the first option decides, and any other
word is refused only after the options.

Exit status: 0 when the dialogue has ended, 1 when the input could not be
read, the output could not be written, or the input holds what is no
number or out of range where a month or a year is due or ends after a
month, 2 for a wrong argument.
)";

constexpr std::string_view version =
    "K17 (P26 and K17) " PROGRAM_VERSION
    "\n"
    "Copyright (c) 2026 the P26 and K17 authors.\n"
    "License: MIT <https://opensource.org/licenses/MIT>.\n";

// Writes text to out; 0 when it has reached the stream's destination, else
// 1 with the reason on err.
int Answer(std::ostream& out, std::ostream& err, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // The flush brings out an error that buffering would hide. A write that failed earlier has
  // already set the stream's state, so this one test covers both.
  if (out.flush()) {
    return 0;
  }
  err << "K17: write error: " << std::strerror(errno) << '\n' << std::flush;
  return 1;
}

int UsageError(std::ostream& err, std::string_view what, std::string_view arg) {
  err << "K17: " << what << ' ' << Quoted(arg) << "; try 'K17 --help'\n"
      << std::flush;
  return 2;
}

}  // namespace

std::optional<int> AnswerCommandLine(std::span<char* const> args,
                                     std::ostream& out, std::ostream& err) {
  // Options act in order, as GNU tools take them; a word that is no option
  // is only refused once the options have been read.
  const char* operand = nullptr;
  bool options = true;
  for (const char* arg : args) {
    const std::string_view a = arg;
    // The size test comes first, so that a[0] is never read from an empty word; it also makes a
    // lone "-" an operand.
    if (!options || a.size() < 2 || (a[0] != '-' && !(windows && a == "/?"))) {
      // Only the first operand is kept: for "a b" the message names 'a'.
      if (operand == nullptr) {
        operand = arg;
      }
    } else if (a == "--") {
      // Later words are operands even with a dash: "-- --help" is refused with 2.
      options = false;
    } else if (a == "--help" || (windows && a == "/?")) {
      return Answer(out, err,
                    std::string(usage) +
                        std::string(windows ? usage_on_windows : "") +
                        std::string(exit_status));
    } else if (a == "--version") {
      return Answer(out, err, version);
    } else {
      return UsageError(err, "unrecognized option", a);
    }
  }
  // A null pointer means no operand, so an empty argument, which is not null, is still refused.
  if (operand != nullptr) {
    return UsageError(err, "unexpected argument", operand);
  }
  return std::nullopt;
}
