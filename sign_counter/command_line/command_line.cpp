#include "command_line/command_line.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "command_line/quoted.h"
#include "counting/signs.h"

namespace {

#ifdef _WIN32
constexpr bool windows = true;
#else
constexpr bool windows = false;
#endif

// The texts as the screen shows them; the usage line names /? where it is
// taken.
constexpr std::string_view usage_line = "Usage: P26 [--help | --version]\n";
constexpr std::string_view usage_line_on_windows =
    "Usage: P26 [--help | --version | /?]\n";

// The usage; Help puts the signs, spaced, between its two halves.
constexpr std::string_view usage_before_signs =
    R"(Counts the punctuation signs of each line of standard input.

P26 first writes a hint in Russian that an empty line ends it, in
Windows-1251 on a pipe or a file. It writes the prompt ">" before each
line it reads and answers the line with the number of the signs
)";
constexpr std::string_view usage_after_signs =
    R"( in it and a line end. The empty line ends P26, and so
does the end of the input; each of them is answered too, with 0.

      --help     display this help and exit
      --version  output version information and exit
)";

constexpr std::string_view usage_on_windows =
    R"(      /?         the same as --help
)";

constexpr std::string_view arguments = R"(
The first option decides, wherever it stands: "P26 x.txt --help" shows
this help, while "P26 --bogus --help" is refused, as its first option is
unknown. A word that is no option is refused only when no option is
given. A long option may be shortened to any beginning of its name that
no other option shares, as in --he or --v.
)";

// P26_SIMD; Help ends it with the names of the paths, indented, and the
// path that this processor counts by.
constexpr std::string_view environment = R"(
The environment variable P26_SIMD names the path by which P26 counts, to
compare the paths: they change the speed, never the answers. Unset or
empty, it is the fastest path that this processor can run. The paths are:
)";

constexpr std::string_view exit_status = R"(
Exit status: 0 when the dialogue has ended, 1 when the input could not
be read or the output could not be written, 2 for a wrong argument or a
P26_SIMD that names no path that this processor can run.
)";

// The long options, in the order that their indexes name them.
constexpr std::array<std::string_view, 2> long_options = {"help", "version"};
constexpr int help_option = 0;
constexpr int version_option = 1;

constexpr std::string_view version =
    "P26 (P26 and K17) " PROGRAM_VERSION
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
  err << "P26: write error: " << std::strerror(errno) << '\n' << std::flush;
  return 1;
}

// The help: the usage with the signs, the options, how the arguments are
// taken, P26_SIMD with the names of the paths and the one taken here, and
// the exit statuses.
std::string Help() {
  std::string text(windows ? usage_line_on_windows : usage_line);
  text += usage_before_signs;
  for (const char c : signs) {
    text += std::string(text.back() == '\n' ? "" : " ") + c;
  }
  text += usage_after_signs;
  text += windows ? usage_on_windows : "";
  text += arguments;
  text += environment;
  text += "  " + PathNamesOfThisBuild() + '\n';
  text += "On this processor P26 counts by " +
          std::string(PathName(FastestPath())) +
          " unless P26_SIMD names another path.\n";
  text += exit_status;
  return text;
}

// Says a usage error, problem, on err, and points to --help; the exit
// status is 2.
int UsageError(std::ostream& err, std::string_view problem) {
  err << "P26: " << problem << "; try 'P26 --help'\n" << std::flush;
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

std::optional<Path> ChoosePath(const char* requested, std::ostream& err,
                               Shown shown) {
  if (requested == nullptr || *requested == '\0') {
    return FastestPath();
  }
  const std::optional<Path> path = PathNamed(requested);
  if (!path) {
    err << "P26: unknown path " << Quoted(requested, shown)
        << " in P26_SIMD; the paths are " << PathNamesOfThisBuild() << '\n'
        << std::flush;
    return std::nullopt;
  }
  if (!InThisBuild(*path)) {
    err << "P26: this build has no path " << Quoted(requested, shown)
        << " in P26_SIMD; its paths are " << PathNamesOfThisBuild() << '\n'
        << std::flush;
    return std::nullopt;
  }
  if (!CanRun(*path)) {
    err << "P26: this processor cannot run the path "
        << Quoted(requested, shown) << " in P26_SIMD\n"
        << std::flush;
    return std::nullopt;
  }
  return path;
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
                               "; P26 reads standard input only (P26 < FILE)");
  }
  return std::nullopt;
}
