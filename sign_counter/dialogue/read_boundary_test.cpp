// P26's dialogue with small inputs cut into two or three reads at every
// place, on every path: a line, a CR LF, or the empty line between its CR
// and its LF, may end one read and go on in the next, and nothing of that
// may show in the answers, in where a file is left, or in when they are
// flushed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "counting/blocks.h"
#include "counting/signs.h"
#include "cut_check.h"
#include "dialogue/dialogue.h"
#include "test_models/path_tests.h"

namespace {

template <Path path, Layout layout, char... line_end>
int Answering(std::istream& in, std::ostream& out, std::ostream& err) {
  static constexpr char end[] = {line_end..., '\0'};
  return RunDialogue(in, out, err, path, layout, leave_hint, end);
}

template <typename Tag>
using ReadBoundaries = path_tests::OnEveryPath<Tag>;
TYPED_TEST_SUITE(ReadBoundaries, path_tests::PathsInLayouts, path_tests::Names);

struct Case {
  const char* name;
  std::string input;
  std::string answers;  // what follows the hint, with LF line ends
  std::size_t used;     // the bytes up to the empty line, or all of them
  bool reads_the_end;
};

// What the case's dialogue must do: read no byte past the empty line, and
// to the end of the input only without one.
testing_streams::CutExpected Expected(const Case& c, std::string output) {
  return {std::move(output), c.used,
          c.reads_the_end ? c.input.size() + 1 : c.used, 0, ""};
}

// The answers with CR LF line ends.
std::string WithCrLf(std::string_view answers) {
  std::string crlf;
  for (const char c : answers) {
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  }
  return crlf;
}

// At every read, the answers to all the lines whose line feed the dialogue
// had been handed by then, and no other, must have been flushed: one line
// end for each, and one for the hint. The answers stop at the empty line,
// before which every read comes.
void ExpectAnswersDue(const std::string& input, std::string_view delivered,
                      std::size_t at) {
  const auto lines_read =
      std::count(input.begin(), input.begin() + static_cast<long>(at), '\n');
  EXPECT_EQ(std::count(delivered.begin(), delivered.end(), '\n'),
            1 + lines_read)
      << "the answers flushed before the read at " << at;
  EXPECT_TRUE(delivered.ends_with(">"))
      << "the prompt before the read at " << at;
}

TYPED_TEST(ReadBoundaries, NoCutInTwoOrThreeChangesTheDialogue) {
  const Case cases[] = {
      {"an empty CR LF line", "a.\r\n\r\nb;\n", ">1\n>0\n", 6, false},
      {"two empty CR LF lines", "\r\n\r\n", ">0\n", 2, false},
      {"an empty LF line", "\n\nx", ">0\n", 1, false},
      {"a lone CR before CR LF", "ab\r\r\n\r\n", ">0\n>0\n", 7, false},
      {"a line of one CR", "\r\r\n.\n\n", ">0\n>1\n>0\n", 6, false},
      {"a line across reads", "Hello, world!\n\n", ">2\n>0\n", 15, false},
      {"CR LF after a line", ".\r\n!\r\n\r\n", ">1\n>1\n>0\n", 8, false},
      {"a last line ending in CR", "a,b;\nc\r", ">2\n>0\n>0\n", 7, true},
      {"a CR at the end", ".\r\r\n\r", ">1\n>0\n>0\n", 5, true},
      {"the end after a line feed", ",,,\n", ">3\n>0\n", 4, true},
      {"lines after the empty one", "x.\n.\r\n\n!", ">1\n>1\n>0\n", 7, false},
  };
  const std::string hint = std::string(leave_hint) + "\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto at_read = [&c](std::string_view delivered, std::size_t at) {
      ExpectAnswersDue(c.input, delivered, at);
    };
    testing_streams::ExpectAtEveryCut(
        Answering<TestFixture::path, TestFixture::layout, '\n'>, c.input,
        Expected(c, hint + c.answers), at_read);
    testing_streams::ExpectAtEveryCut(
        Answering<TestFixture::path, TestFixture::layout, '\r', '\n'>, c.input,
        Expected(c, WithCrLf(hint + c.answers)), at_read);
  }
}

TYPED_TEST(ReadBoundaries, NoCutInTwoChangesLinesOfAFewBlocks) {
  // Lines longer than a block, and short ones, with CR LF: a cut may fall
  // in any block, in a long line or just after one.
  constexpr std::size_t block_bytes = ::block_bytes<TestFixture::layout>;
  const std::string input = std::string(4 * block_bytes + 5, '(') + "\r\n" +
                            std::string(block_bytes - 1, 'a') + "\n;\r\n\r\n" +
                            "rest";
  const std::string hint = std::string(leave_hint) + "\n";
  const std::string answers =
      hint + ">" + std::to_string(4 * block_bytes + 5) + "\n>0\n>1\n>0\n";
  const auto at_read = [&input](std::string_view delivered, std::size_t at) {
    ExpectAnswersDue(input, delivered, at);
  };
  testing_streams::ExpectAtEveryCut(
      Answering<TestFixture::path, TestFixture::layout, '\n'>, input,
      {answers, input.size() - 4, input.size() - 4, 0, ""}, at_read, 2);
}

}  // namespace
