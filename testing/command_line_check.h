#pragma once

// Checks a program's answer to its command line in-process: what it writes
// on its output and error streams and the status it returns. The program's
// command_line.h, with its Shown, is included before.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "streams.h"

namespace testing_command_line {

#ifdef _WIN32
inline constexpr bool windows = true;
#else
inline constexpr bool windows = false;
#endif

using Answer = std::optional<int> (*)(std::span<char* const>, std::ostream&,
                                      std::ostream&, Shown);

struct Answered {
  std::optional<int> status;
  std::string out;
  std::string err;
};

// The answer to the words after the program's name, its messages showing
// what shown allows; the output goes to out_buf when one is given.
inline Answered Run(Answer answer, std::vector<std::string> words,
                    std::streambuf* out_buf = nullptr,
                    Shown shown = Shown::ascii) {
  std::vector<char*> args;
  args.reserve(words.size());
  for (std::string& word : words) {
    args.push_back(word.data());
  }
  std::ostringstream text;
  std::ostream out(out_buf != nullptr ? out_buf : text.rdbuf());
  std::ostringstream err;
  const std::optional<int> status = answer(args, out, err, shown);
  return {status, text.str(), err.str()};
}

// Checks the answers of the program named to every kind of command line:
// none (the dialogue is to run), --help and /?, --version, every other
// argument, and an output that cannot be written.
inline void ExpectAnswers(Answer answer, const std::string& program,
                          const std::string& version) {
  for (const auto& words :
       {std::vector<std::string>{}, std::vector<std::string>{"--"}}) {
    const Answered run = Run(answer, words);
    EXPECT_EQ(run.status, std::nullopt);
    EXPECT_EQ(run.out + run.err, "");
  }

  const std::string usage_start =
      "Usage: " + program +
      (windows ? " [--help | --version | /?]\n" : " [--help | --version]\n");
  const std::string help = Run(answer, {"--help"}).out;
  EXPECT_EQ(help.substr(0, usage_start.size()), usage_start);
  EXPECT_NE(help.find("\nExit status: 0 "), std::string::npos);
  EXPECT_EQ(help.find("/?") != std::string::npos, windows);
  const std::string version_text =
      program + " (P26 and K17) " + version +
      "\nCopyright (c) 2026 the P26 and K17 authors.\n"
      "License: MIT <https://opensource.org/licenses/MIT>.\n";
  struct Asked {
    std::vector<std::string> words;
    std::string out;
  };
  const Asked asked[] = {
      {{"--help"}, help},
      {{"--h"}, help},  // shortened as getopt_long takes options
      {{"--hel"}, help},
      {{"--v"}, version_text},
      {{"--vers", "--bogus"}, version_text},
      {{"--help", "file.txt"}, help},
      {{"file.txt", "--help"}, help},  // options first, as GNU tools take them
      {{"--version"}, version_text},
      {{"--version", "--help"}, version_text},
  };
  for (const Asked& c : asked) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const Answered run = Run(answer, c.words);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
  const Answered slash = Run(answer, {"/?"});
  EXPECT_EQ(slash.status, windows ? 0 : 2);
  EXPECT_EQ(slash.out, windows ? help : "");

  const std::string try_help = "; try '" + program + " --help'\n";
  // A word that is no option, most often a file's name, is also told where
  // the input comes from.
  const std::string input_only =
      "; " + program + " reads standard input only (" + program + " < FILE)";
  struct Refused {
    std::vector<std::string> words;
    std::string what;
  };
  const Refused refused[] = {
      {{"--bogus"}, "unrecognized option '--bogus'"},
      {{"--bogus", "--help"}, "unrecognized option '--bogus'"},
      {{"-h"}, "unrecognized option '-h'"},
      {{"--HELP"}, "unrecognized option '--HELP'"},
      {{"--helpx"}, "unrecognized option '--helpx'"},
      {{"--versions"}, "unrecognized option '--versions'"},
      {{"---help"}, "unrecognized option '---help'"},
      {{"-help"}, "unrecognized option '-help'"},
      {{"file.txt"}, "unexpected argument 'file.txt'" + input_only},
      {{"a", "b"}, "unexpected argument 'a'" + input_only},
      {{"-"}, "unexpected argument '-'" + input_only},
      {{""}, "unexpected argument ''" + input_only},
      {{"--", "--help"}, "unexpected argument '--help'" + input_only},
      {{"--x\x1B[2J'"}, R"(unrecognized option '--x\x1B[2J\x27')"},
  };
  // Each refused with status 2, nothing written, and the problem said.
  const auto expect_refused = [&](const Refused& c, Shown shown) {
    SCOPED_TRACE(testing::PrintToString(c.words));
    const Answered run = Run(answer, c.words, nullptr, shown);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, std::string(program).append(": ").append(c.what).append(
                           try_help));
  };
  for (const Refused& c : refused) {
    expect_refused(c, Shown::ascii);
  }

  // An '=' ends a long option's word, and what follows the first one is
  // the option's argument, '=' or not, as getopt_long takes it: an option
  // that takes none is refused by its whole name; the word before the '='
  // may be one that names no option, or every option, as the empty one
  // does. An '=' in a word that is no option is a part of it.
  const Refused with_equals[] = {
      {{"--help=x"}, "option '--help' doesn't allow an argument"},
      {{"--help="}, "option '--help' doesn't allow an argument"},
      {{"--help=a=b"}, "option '--help' doesn't allow an argument"},
      {{"--help=="}, "option '--help' doesn't allow an argument"},
      {{"--he="}, "option '--help' doesn't allow an argument"},
      {{"--h=elp"}, "option '--help' doesn't allow an argument"},
      {{"--version=1"}, "option '--version' doesn't allow an argument"},
      {{"--version=="}, "option '--version' doesn't allow an argument"},
      {{"--vers=1"}, "option '--version' doesn't allow an argument"},
      {{"--v=--help"}, "option '--version' doesn't allow an argument"},
      {{"file.txt", "--v=\x1B"},
       "option '--version' doesn't allow an argument"},
      {{"--help=x", "--version"}, "option '--help' doesn't allow an argument"},
      {{"--helpx=1"}, "unrecognized option '--helpx=1'"},
      {{"--x=help"}, "unrecognized option '--x=help'"},
      {{"--bogus=--help"}, "unrecognized option '--bogus=--help'"},
      {{"--=x"}, "ambiguous option '--=x'"},
      {{"--="}, "ambiguous option '--='"},
      {{"--=help"}, "ambiguous option '--=help'"},
      {{"--==help"}, "ambiguous option '--==help'"},
      {{"="}, "unexpected argument '='" + input_only},
      {{"a=b", "--"}, "unexpected argument 'a=b'" + input_only},
      {{"--", "--help=x"}, "unexpected argument '--help=x'" + input_only},
  };
  for (const Refused& c : with_equals) {
    expect_refused(c, Shown::ascii);
  }
  // The first option decides before a later one with an argument is read.
  EXPECT_EQ(Run(answer, {"--version", "--help=x"}).out, version_text);

  // In a UTF-8 locale an argument shows as it was typed, except what
  // could act on the terminal or reorder what it shows.
  const Refused refused_in_utf8[] = {
      {{"--привет"}, "unrecognized option '--привет'"},
      {{"файл.txt"}, "unexpected argument 'файл.txt'" + input_only},
      {{"--x\u202E\x1B"}, R"(unrecognized option '--x\xE2\x80\xAE\x1B')"},
  };
  for (const Refused& c : refused_in_utf8) {
    expect_refused(c, Shown::utf8);
  }

  testing_streams::RecordingOutput full(10);
  const Answered lost = Run(answer, {"--version"}, &full);
  EXPECT_EQ(lost.status, 1);
  EXPECT_EQ(lost.err,
            program + ": write error: " + std::strerror(EPIPE) + "\n");
}

using LongOptionOf = int (*)(std::string_view,
                             std::span<const std::string_view>);

// Checks how a program takes a long option's word among names that share
// beginnings, as more options than --help and --version would; the answers
// are the constants of the program's command_line.h, included before.
inline void ExpectLongOptions(LongOptionOf long_option) {
  constexpr std::string_view names[] = {"help", "verbose", "version", "ver"};
  struct Case {
    std::string_view word;
    int named;
  };
  const Case cases[] = {
      {"help", 0},
      {"h", 0},
      {"verb", 1},
      {"verbose", 1},
      {"vers", 2},
      {"version", 2},
      {"ver", 3},  // a name itself, though others begin with it
      {"ve", ambiguous_option},
      {"v", ambiguous_option},
      {"helpx", no_such_option},
      {"versionx", no_such_option},
      {"x", no_such_option},
      {"Help", no_such_option},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(long_option(c.word, std::span<const std::string_view>(names)),
              c.named);
  }
}

}  // namespace testing_command_line
