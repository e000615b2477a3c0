#include "command_line/command_line.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "command_line/quoted.h"

namespace {

#ifdef _WIN32
constexpr bool windows = true;
#else
constexpr bool windows = false;
#endif

// The texts as the screen shows them; the usage line names /? where it is
// taken.
constexpr std::string_view usage_line = "Usage: K17 [--help | --version]\n";
constexpr std::string_view usage_line_on_windows =
    "Usage: K17 [--help | --version | /?]\n";

constexpr std::string_view usage =
    R"(Tells how many days a month has, by the Gregorian calendar from year 1 on.

K17 prompts "M,Y = " for a month and a year, whole numbers in the signed
32-bit range, separated by white space or a comma, and answers each pair
with "Year Y Month M Days D"; D is -1 for a pair that names no month.
Month 0 ends K17; so does the end of the input at the prompt.

      --help     display this help and exit
      --version  output version information and exit
)";

constexpr std::string_view usage_on_windows =
    R"(      /?         the same as --help
)";

constexpr std::string_view arguments = R"(
The first option decides, wherever it stands: "K17 x.txt --help" shows
this help, while "K17 --bogus --help" is refused, as its first option is
unknown. A word that is no option is refused only when no option is
given. A long option may be shortened to any beginning of its name that
no other option shares, as in --he or --v.
)";

constexpr std::string_view exit_status = R"(
Exit status: 0 when the dialogue has ended, 1 when the input could not be
read, the output could not be written, or the input holds what is no
number or out of range where a month or a year is due or ends after a
month, 2 for a wrong argument.
)";

// The long options, in the order that their indexes name them.
constexpr std::array<std::string_view, 2> long_options = {"help", "version"};
constexpr int help_option = 0;
constexpr int version_option = 1;

constexpr std::string_view version =
    "K17 (P26 and K17) " PROGRAM_VERSION
    "\n"
    "Copyright (c) 2026 the P26 and K17 authors.\n"
    "License: MIT <https://opensource.org/licenses/MIT>.\n";

// Writes text to out; 0 when it has reached the stream's destination, else
// 1 with the reason on err.
int Answer(std::ostream& out, std::ostream& err, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (out.flush()) {
    return 0;
  }
  err << "K17: write error: " << std::strerror(errno) << '\n' << std::flush;
  return 1;
}

// The help: the usage, the options, how the arguments are taken, and the
// exit statuses.
std::string Help() {
  std::string text(windows ? usage_line_on_windows : usage_line);
  text += usage;
  text += windows ? usage_on_windows : "";
  text += arguments;
  text += exit_status;
  return text;
}

// Says a usage error, problem, on err, and points to --help; the exit
// status is 2.
int UsageError(std::ostream& err, std::string_view problem) {
  err << "K17: " << problem << "; try 'K17 --help'\n" << std::flush;
  return 2;
}

}  // namespace

int LongOption(std::string_view word, std::span<const std::string_view> names) {
  int found = no_such_option;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == word) {
      return static_cast<int>(i);
    }
    if (names[i].starts_with(word)) {
      found = found == no_such_option ? static_cast<int>(i) : ambiguous_option;
    }
  }
  return found;
}

namespace {

// Answers the option that the argument a names, or refuses a. A long
// option's word ends at an '=', which would give the option an argument,
// as getopt_long takes it: --help=x is --help with one.
int AnswerOption(std::string_view a, std::ostream& out, std::ostream& err,
                 Shown shown) {
  int option = no_such_option;
  bool with_argument = false;
  if (windows && a == "/?") {
    option = help_option;
  } else if (a.starts_with("--")) {
    const std::string_view word = a.substr(2);
    const std::size_t equals = word.find('=');
    option = LongOption(word.substr(0, equals), long_options);
    with_argument = equals != std::string_view::npos;
  }
  if (option == no_such_option || option == ambiguous_option) {
    return UsageError(
        err, std::string(option == ambiguous_option ? "ambiguous option "
                                                    : "unrecognized option ") +
                 Quoted(a, shown));
  }
  if (with_argument) {
    const std::string_view name =
        long_options[static_cast<std::size_t>(option)];
    return UsageError(err, "option " + Quoted("--" + std::string(name), shown) +
                               " doesn't allow an argument");
  }
  if (option == version_option) {
    return Answer(out, err, version);
  }
  return Answer(out, err, Help());
}

}  // namespace

std::optional<int> AnswerCommandLine(std::span<char* const> args,
                                     std::ostream& out, std::ostream& err,
                                     Shown shown) {
  // Options act in order, as GNU tools take them; a word that is no option
  // is only refused once the options have been read.
  const char* operand = nullptr;
  bool options = true;
  for (const char* arg : args) {
    const std::string_view a = arg;
    const bool slash_help = windows && a == "/?";
    if (!options || a.size() < 2 || (a[0] != '-' && !slash_help)) {
      if (operand == nullptr) {
        operand = arg;
      }
      continue;
    }
    if (a == "--") {
      options = false;
      continue;
    }
    return AnswerOption(a, out, err, shown);
  }
  // A word that is no option is most likely a file meant as the input,
  // which comes on standard input alone.
  if (operand != nullptr) {
    return UsageError(err, "unexpected argument " + Quoted(operand, shown) +
                               "; K17 reads standard input only (K17 < FILE)");
  }
  return std::nullopt;
}
