// P26 at a real terminal: the hint and each prompt show before the program
// waits, each typed line is answered at once, the empty line ends it. The
// hint is written in the encoding of the terminal's locale where that has
// its letters.

#include "terminal.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

namespace {

const std::string hint_1251 =
    "\xCF\xF3\xF1\xF2\xF3\xFE \xF1\xF2\xF0\xEE\xEA\xF3 \xE4\xEB\xFF "
    "\xE2\xFB\xF5\xEE\xE4\xE0";
const std::string hint_utf8 =
    "\xD0\x9F\xD1\x83\xD1\x81\xD1\x82\xD1\x83\xD1\x8E "
    "\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD1\x83 "
    "\xD0\xB4\xD0\xBB\xD1\x8F \xD0\xB2\xD1\x8B\xD1\x85\xD0\xBE\xD0\xB4\xD0\xB0";
const std::string hint_koi8_r =
    "\xF0\xD5\xD3\xD4\xD5\xC0 \xD3\xD4\xD2\xCF\xCB\xD5 \xC4\xCC\xD1 "
    "\xD7\xD9\xC8\xCF\xC4\xC1";

// Types each line, and Enter, at P26 started with the locale variables, once
// it waits; each must be echoed and answered with its count.
void ExpectTypedLines(
    terminal::LocaleVariables locale, const std::string& hint,
    std::initializer_list<std::pair<std::string, int>> lines) {
  int master = -1;
  const pid_t pid = terminal::Start(P26_PROGRAM, master, locale);
  ASSERT_GT(pid, 0);
  const std::string start = hint + "\r\n>";
  EXPECT_EQ(terminal::Read(master, start.size()), start);
  for (const auto& [line, count] : lines) {
    terminal::Type(master, line + "\n");
    // The echo, then P26's answer and its next prompt.
    const std::string answer = line + "\r\n" + std::to_string(count) + "\r\n" +
                               (line.empty() ? "" : ">");
    EXPECT_EQ(terminal::Read(master, answer.size() + (line.empty() ? 1 : 0)),
              answer);
  }
  EXPECT_EQ(terminal::Finish(pid, master), 0);
}

TEST(Terminal, AnswersTypedLinesUntilTheEmptyOne) {
  // The C locale has no Cyrillic letters: the hint keeps its bytes.
  ExpectTypedLines({{"LC_ALL", "C"}}, hint_1251,
                   {{"Hello, world!", 2}, {"", 0}});
}

TEST(Terminal, WritesTheHintInAUtf8LocaleAsUtf8AndCountsAnyScript) {
  ExpectTypedLines({{"LC_ALL", "C.UTF-8"}}, hint_utf8,
                   {
                       {"Привет, мир! (тест) \"да\"; а: б - в?", 10},
                       {"Γειά σου, κόσμε; «λέξη»", 2},
                       {"你好！（世界）", 0},
                       {"x😀😀y, ä ö ü ß é", 1},
                       {"", 0},
                   });
}

TEST(Terminal, TakesTheEncodingFromALocaleNamedButNotInstalled) {
  // None of these locales is installed where the tests run; a locale that
  // is comes first in the list of what POSIX looks at, then the name.
  const std::initializer_list<std::pair<std::string, int>> lines = {
      {"a, b.", 2}, {"", 0}};
  ExpectTypedLines({{"LANG", "ru_RU.UTF-8"}}, hint_utf8, lines);
  ExpectTypedLines({{"LANG", "uk_UA.UTF-8"}}, hint_utf8, lines);
  ExpectTypedLines({{"LANG", "ru_RU.utf_8"}}, hint_utf8, lines);
  ExpectTypedLines({{"LC_ALL", "ru_RU.KOI8-R"}, {"LANG", "ru_RU.UTF-8"}},
                   hint_koi8_r, lines);
  ExpectTypedLines(
      {{"LC_CTYPE", "sr_RS.UTF-8@latin"}, {"LANG", "ru_RU.CP1251"}}, hint_utf8,
      lines);
  ExpectTypedLines({{"LC_ALL", ""}, {"LANG", "ru_RU.KOI8-R"}}, hint_koi8_r,
                   lines);
  ExpectTypedLines({{"LANG", "C.UTF-8"}, {"LC_CTYPE", "ru_RU.KOI8-R"}},
                   hint_koi8_r, lines);
  // No encoding named, or one that is not known: the hint's own bytes.
  ExpectTypedLines({{"LANG", "ru_RU"}}, hint_1251, lines);
  ExpectTypedLines({{"LANG", "ru_RU.NO-SUCH-ENCODING"}}, hint_1251, lines);
}

TEST(Terminal, EndsAtACtrlDTypedAheadAndLeavesTheRest) {
  // Typed before P26 starts: a line, Ctrl-D, then lines for what runs next,
  // which shows the line it gets.
  const std::string ctrl_d = "\x04";  // the byte the key sends
  const std::string screen = hint_1251 + "\r\n>1\r\n>0\r\n[0:b.]\r\n";
  const auto run =
      terminal::RunTypedAhead(P26_PROGRAM, "a.\n" + ctrl_d + "b.\n\n",
                              "a.\r\nb.\r\n\r\n", screen.size());
  EXPECT_EQ(run.screen, screen);
  EXPECT_EQ(run.status, 0);
}

}  // namespace
