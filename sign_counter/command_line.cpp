/*
 * Turns the arguments and the requested path name into a decision to go on or an error already
 * told on err. AnswerCommandLine scans the words in order and returns at the first option, with
 * the status that Answer or UsageError gives; an empty result lets the dialogue run. In ChoosePath
 * an empty result means the opposite, a refusal.
 */
#include "command_line.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace {

#ifdef _WIN32
// A constant instead of a macro at each use, so the branches for /? are compiled on every system.
constexpr bool windows = true;
#else
constexpr bool windows = false;
#endif

// The texts as the screen shows them, one raw string each.
constexpr std::string_view usage = R"(Usage: P26 [--help | --version]
Counts the punctuation signs of each line of standard input.

P26 first writes a hint in Russian that an empty line ends it. It writes
the prompt ">" before each line it reads and answers the line with the
number of the signs . ? ! , ; : - " ( ) in it and a line end. The empty
line is answered too, with 0, and ends P26; so does the end of the input.

      --help     display this help and exit
      --version  output version information and exit
)";

// Continues the list of options that ends usage, so it has to follow that text directly.
constexpr std::string_view usage_on_windows =
    R"(      /?         the same as --help
)";

constexpr std::string_view exit_status = R"(
The arguments are taken in order: the first option decides, and any other
word is refused only after the options.

Exit status: 0 when the dialogue has ended, 1 when the input could not
be read or the output could not be written, 2 for a wrong argument.
)";

// PROGRAM_VERSION has to be a string literal, as it is joined with its neighbours at compile time.
constexpr std::string_view version =
    "P26 (P26 and K17) " PROGRAM_VERSION
    "\n"
    "Copyright (c) 2026 the P26 and K17 authors.\n"
    "License: MIT <https://opensource.org/licenses/MIT>.\n";

// An argument as a message shows it: printable ASCII as it is, every other
// byte, the quote and the backslash as \xNN.
std::string Quoted(std::string_view text) {
  constexpr std::string_view hex = "0123456789ABCDEF";
  std::string quoted = "'";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= ' ' && byte <= '~' && c != '\'' && c != '\\') {
      quoted += c;
    } else {
      quoted += "\\x";
      quoted += hex[byte >> 4];
      quoted += hex[byte & 0xF];
    }
  }
  return quoted + "'";
}

// Writes text to out; 0 when it has reached the stream's destination, else
// 1 with the reason on err.
int Answer(std::ostream& out, std::ostream& err, std::string_view text) {
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // The stream may hold the text in its buffer, so a failed write may show only at the flush.
  if (out.flush()) {
    return 0;
  }
  err << "P26: write error: " << std::strerror(errno) << '\n' << std::flush;
  return 1;
}

int UsageError(std::ostream& err, std::string_view what, std::string_view arg) {
  err << "P26: " << what << ' ' << Quoted(arg) << "; try 'P26 --help'\n"
      << std::flush;
  return 2;
}

}  // namespace

std::optional<Path> ChoosePath(const char* requested, std::ostream& err) {
  if (requested == nullptr || *requested == '\0') {
    return FastestPath();
  }
  const std::optional<Path> path = PathNamed(requested);
  if (!path) {
    std::string known;
    for (const Path p : all_paths) {
      // known is empty only before the first name, which keeps the comma between names and off the
      // front.
      known +=
          std::string(known.empty() ? "" : ", ") + std::string(PathName(p));
    }
    err << "P26: unknown path " << Quoted(requested)
        << " in P26_SIMD; the paths are " << known << '\n'
        << std::flush;
    return std::nullopt;
  }
  // Asked after the name is known to be a path's, so that the two refusals stay distinct.
  if (!CanRun(*path)) {
    err << "P26: this processor cannot run the path " << Quoted(requested)
        << " in P26_SIMD\n"
        << std::flush;
    return std::nullopt;
  }
  return path;
}

std::optional<int> AnswerCommandLine(std::span<char* const> args,
                                     std::ostream& out, std::ostream& err) {
  // Options act in order, as GNU tools take them; a word that is no option
  // is only refused once the options have been read.
  const char* operand = nullptr;
  // Cleared by "--", after which even --help is an operand: "-- --help" ends as an unexpected
  // argument.
  bool options = true;
  for (const char* arg : args) {
    const std::string_view a = arg;
    // An empty argument and a lone "-" are shorter than two characters and so count as operands.
    if (!options || a.size() < 2 || (a[0] != '-' && !(windows && a == "/?"))) {
      // The first operand is kept for the message and the scan goes on: "x --help" still prints
      // the help, while "x y" is refused naming x.
      if (operand == nullptr) {
        operand = arg;
      }
    } else if (a == "--") {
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
  if (operand != nullptr) {
    return UsageError(err, "unexpected argument", operand);
  }
  return std::nullopt;
}
