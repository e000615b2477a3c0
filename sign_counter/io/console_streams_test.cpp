// P26's console reading and writing, with the console's answers scripted.

#include <gtest/gtest.h>

#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "counting/processor.h"
#include "dialogue/dialogue.h"
#include "io/console.h"
#include "scripted_console.h"

namespace {

using testing_console::Conversation;
using testing_console::ScriptedConsole;

// Runs the whole dialogue over a ConsoleInput fed from the script, with both outputs kept in
// strings, so a test can check status, prompts and errors together. The console is taken by
// reference, which lets the caller look at its leftover script and its requests afterwards.
Conversation Converse(ScriptedConsole& console) {
  ConsoleInput input(console.Reader<ConsoleCall>());
  std::istream in(&input);
  std::ostringstream out;
  std::ostringstream err;
  const int status =
      RunDialogue(in, out, err, FastestPath(), default_layout, "hint");
  return {status, out.str(), err.str()};
}

// The two broken-off reads, one reported as a success and one as a failure, come between the typed
// lines and must leave no trace: "a." still gives 1 and "b,c;" gives 2.
TEST(ConsoleInput, TakesAReadBrokenOffByCtrlCForNoEnd) {
  ScriptedConsole console{{{L"a.\r\n"},
                           {L"", TRUE, ERROR_OPERATION_ABORTED},
                           {L"", FALSE, ERROR_OPERATION_ABORTED},
                           {L"b,c;\r\n"},
                           {L"\r\n"}},
                          {}};
  const Conversation run = Converse(console);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "hint\n>1\n>2\n>0\n");
  EXPECT_EQ(run.errors, "");
  // An empty script shows that the reading went on past both interruptions to the last line.
  EXPECT_TRUE(console.script.empty());
}

// The closing 0 is printed although no empty line was typed.
TEST(ConsoleInput, EndsAtCtrlZThenEnter) {
  ScriptedConsole console{{{L"a.\r\n"}, {L"\x1A\r\n"}}, {}};
  const Conversation run = Converse(console);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "hint\n>1\n>0\n");
  EXPECT_TRUE(console.script.empty());
}

TEST(ConsoleInput, PutsTogetherASurrogatePairSplitAcrossReads) {
  // U+1F600 and U+00AB (a guillemet, no sign), then "," and the line end.
  ScriptedConsole console{{{L"x\xD83D"}, {L"\xDE00\xAB,\r\n"}, {L"\r\n"}}, {}};
  ConsoleInput input(console.Reader<ConsoleCall>());
  std::istream in(&input);
  std::string line;
  std::getline(in, line);
  // getline drops only the LF, so the CR stays in the line.
  EXPECT_EQ(line, "x\xF0\x9F\x98\x80\xC2\xAB,\r");
  // The half pair kept from the first read takes one place in the buffer, which leaves 16,384 - 1
  // = 16,383 for the second. The third answer is not asked for, since getline stops at the LF.
  EXPECT_EQ(console.requests, (std::vector<DWORD>{16'384, 16'383}));
}

TEST(ConsoleInput, AsksForHalfAsMuchWhenTheConsoleLacksMemory) {
  ScriptedConsole console{{{L"", FALSE, ERROR_NOT_ENOUGH_MEMORY},
                           {L"", FALSE, ERROR_NOT_ENOUGH_MEMORY},
                           {L"a.\r\n"},
                           {L"\r\n"}},
                          {}};
  const Conversation run = Converse(console);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "hint\n>1\n>0\n");
  // The request stays at the size that worked.
  EXPECT_EQ(console.requests,
            (std::vector<DWORD>{16'384, 8'192, 4'096, 4'096}));
}

TEST(ConsoleInput, SaysWhyAReadFailed) {
  ScriptedConsole console{{{L"a.\r\n"}, {L"", FALSE, ERROR_ACCESS_DENIED}}, {}};
  const Conversation run = Converse(console);
  EXPECT_EQ(run.status, 1);
  // The output stops at the prompt: a line that could not be read gets no count, not even 0.
  EXPECT_EQ(run.output, "hint\n>1\n>");
  EXPECT_EQ(run.errors,
            "P26: read error: " + WindowsReason(ERROR_ACCESS_DENIED) + "\n");
  // Without this, the check above would also pass if the reason were empty on both sides.
  EXPECT_NE(WindowsReason(ERROR_ACCESS_DENIED), "");
}

TEST(ConsoleOutput, WritesEachLineFeedAsCrLfInTheLettersOfTheText) {
  std::wstring shown;
  ConsoleOutput output([&shown](const wchar_t* units, DWORD size) {
    // Takes at most three units at a time, so that writes are made again.
    const DWORD taken = size < 3 ? size : 3;
    shown.append(units, taken);
    return ConsoleCall{TRUE, taken, ERROR_SUCCESS};
  });
  std::ostream out(&output);
  // With each LF widened to CR LF these six bytes become eight units, which take at least three
  // calls at three units each.
  out << "\xCF\xF3\n>1\n" << std::flush;
  EXPECT_TRUE(out.good());
  EXPECT_EQ(shown, L"\x041F\x0443\r\n>1\r\n");
}

TEST(ConsoleOutput, SaysWhyAWriteFailed) {
  ConsoleOutput output([](const wchar_t*, DWORD) {
    return ConsoleCall{FALSE, 0, ERROR_INVALID_HANDLE};
  });
  std::ostream out(&output);
  std::istringstream in("a.\n\n");
  std::ostringstream err;
  // The reason is passed as a function because the error is known only once a write has failed.
  // The input is sound, so status 1 comes from the output alone.
  EXPECT_EQ(RunDialogue(in, out, err, FastestPath(), default_layout, "hint",
                        "\n", [&] { return WindowsReason(output.error()); }),
            1);
  EXPECT_EQ(err.str(),
            "P26: write error: " + WindowsReason(ERROR_INVALID_HANDLE) + "\n");
}

}  // namespace
