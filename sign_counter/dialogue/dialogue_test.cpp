#include "dialogue/dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "counting/signs.h"
#include "dialogue/chunk_input.h"
#include "dialogue_check.h"
#include "test_models/path_tests.h"
#include "test_models/plain_counting.h"

namespace {

// The hint's bytes, spelled out here rather than taken from the program.
const std::string hint =
    "\xCF\xF3\xF1\xF2\xF3\xFE \xF1\xF2\xF0\xEE\xEA\xF3 \xE4\xEB\xFF "
    "\xE2\xFB\xF5\xEE\xE4\xE0\n";

template <Path path, Layout layout>
int WithHint(std::istream& in, std::ostream& out, std::ostream& err) {
  return RunDialogue(in, out, err, path, layout, leave_hint);
}

template <typename PathInLayout>
using Dialogue = path_tests::OnEveryPath<PathInLayout>;
TYPED_TEST_SUITE(Dialogue, path_tests::PathsInLayouts, path_tests::Names);

struct Case {
  const char* name;
  std::string input;
  std::string answers;  // what follows the hint
  std::string unread;   // what follows the last byte used
};

template <Path path, Layout layout>
void ExpectDialogues(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_streams::ExpectDialogue(WithHint<path, layout>, c.input,
                                    {hint + c.answers, c.unread, 0, ""});
  }
}

TYPED_TEST(Dialogue, AnswersEachLineUntilTheEmptyOne) {
  ExpectDialogues<TestFixture::path, TestFixture::layout>({
      {"sample run", "Hello, world!\n\n", ">2\n>0\n", ""},
      {"empty first line", "\n", ">0\n", ""},
      {"a space is not empty", " \n\n", ">0\n>0\n", ""},
      {"several lines", "a,b;\n(c)\nWait...\n\n", ">2\n>2\n>3\n>0\n", ""},
      {"lines after the empty one", "a.\n\nb.\n\nc.\n", ">1\n>0\n",
       "b.\n\nc.\n"},
      {"Windows-1251 text", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!\n\n",
       ">2\n>0\n", ""},
      {"UTF-8 text",
       "\xCE\x93\xCE\xB5\xCE\xB9\xCE\xAC, \xE4\xBD\xA0\xEF\xBC\x81"
       "\xF0\x9F\x98\x80\n\n",
       ">1\n>0\n", ""},
      {"NUL bytes", std::string("\0.\0\n\nx", 6), ">1\n>0\n", "x"},
  });
}

TYPED_TEST(Dialogue, EndOfInputIsAnsweredAsTheEmptyLine) {
  ExpectDialogues<TestFixture::path, TestFixture::layout>({
      {"no input at all", "", ">0\n", ""},
      {"end after a line feed", "a,b;\n", ">2\n>0\n", ""},
      {"last line without a line feed", "a,b;", ">2\n>0\n", ""},
      {"only a line without a line feed", "?", ">1\n>0\n", ""},
  });
}

TYPED_TEST(Dialogue, TakesOneCarriageReturnBeforeTheLineFeedAsLineEnd) {
  ExpectDialogues<TestFixture::path, TestFixture::layout>({
      {"CR LF lines", "a,b;\r\n\r\nnot read\r\n", ">2\n>0\n", "not read\r\n"},
      {"a lone CR is a line", "\r\r\n.\r\n\r\n", ">0\n>1\n>0\n", ""},
      {"a CR elsewhere stays", "\ra\n\r\n", ">0\n>0\n", ""},
      {"a CR at the very end", "\r", ">0\n>0\n", ""},
  });
  // Where in the text the empty line, or a line of one byte, lies makes no
  // difference.
  for (std::size_t at = 0; at < 2 * block_bytes<TestFixture::layout>; ++at) {
    SCOPED_TRACE(at);
    const std::string before = std::string(1, 'a') + std::string(at, '.');
    const std::string count = '>' + std::to_string(at) + '\n';
    ExpectDialogues<TestFixture::path, TestFixture::layout>({
        {"CR LF", before + "\n\r\nnot read", count + ">0\n", "not read"},
        {"LF", before + "\n\nnot read", count + ">0\n", "not read"},
        {"one byte", before + "\n,\n\n", count + ">1\n>0\n", ""},
    });
  }
}

#ifdef _WIN32
TYPED_TEST(Dialogue, TakesCtrlZAsTheEndOfTheText) {
  // The mark is used up, as the empty line's line feed is.
  ExpectDialogues<TestFixture::path, TestFixture::layout>({
      {"after a line",
       "a.\n\x1A"
       "b.\n\n",
       ">1\n>0\n", "b.\n\n"},
      {"inside a line", "a.\x1A.\n\n", ">1\n>0\n", ".\n\n"},
      {"first", "\x1A\r\n", ">0\n", "\r\n"},
  });
}
#endif

// The answers that the dialogue owes text, worked out the plain way: each
// line by its own count, up to the first empty one (a CR before the LF is
// the line end's) or the end of the input, answered as the empty line. Each
// answer ends with line_end.
std::string PlainAnswers(std::string_view text, const std::string& line_end) {
  std::string answers;
  const auto answer = [&answers, &line_end](const std::string& line) {
    answers.push_back('>');
    answers.append(std::to_string(CountSigns(line)));
    answers.append(line_end);
  };
  for (std::size_t start = 0;;) {
    const std::size_t line_feed = text.find('\n', start);
    std::string line(text.substr(start, line_feed - start));
    if (line_feed == std::string_view::npos) {
      if (!line.empty()) {
        answer(line);
      }
      answer("");
      return answers;
    }
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    answer(line);
    if (line.empty()) {
      return answers;
    }
    start = line_feed + 1;
  }
}

TYPED_TEST(Dialogue, AnswersRandomLinesAsCountingEachOnItsOwn) {
  // Lines of one byte to a few hundred, with CR LF ends or LF, with from
  // none to more than 100 signs, over several reads' worth of input; the
  // answers end with LF, or in every other sample with CR LF, as a Windows
  // pipe or file gets them.
  std::mt19937 random(26);
  std::uniform_int_distribution<std::size_t> length(1, 300);
  std::uniform_int_distribution<int> density(0, 10);
  std::uniform_int_distribution<int> byte(0, 255);
  std::bernoulli_distribution crlf(0.2);
  for (int sample = 0; sample < 24; ++sample) {
    std::string text;
    while (text.size() < 150'000) {
      const std::size_t n =
          std::max<std::size_t>(1, length(random) >> (sample % 5 * 2));
      std::bernoulli_distribution sign(density(random) / 10.0);
      std::string line;
      for (std::size_t i = 0; i < n; ++i) {
        const char c = static_cast<char>(byte(random));
        // Neither a line feed nor Ctrl+Z, which ends the text on Windows.
        line += sign(random)               ? signs[i % signs.size()]
                : c == '\n' || c == '\x1A' ? 'a'
                                           : c;
      }
      if (line == "\r") {
        line = "r";  // an empty line before its time
      }
      text += line + (crlf(random) ? "\r\n" : "\n");
    }
    // The text ends at the end of the input, after a line feed or in a line
    // without one, or with the empty line (LF or CR LF) and lines after it.
    if (sample % 3 == 1) {
      text.pop_back();
    } else if (sample % 3 == 2) {
      text += (sample % 4 == 0 ? "\r\n" : "\n") + text.substr(0, 99);
    }
    SCOPED_TRACE(sample);
    const std::string line_end = sample % 2 == 0 ? "\n" : "\r\n";
    std::istringstream in(text);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunDialogue(in, out, err, TestFixture::path, TestFixture::layout,
                          leave_hint, line_end),
              0);
    EXPECT_EQ(out.str(), hint.substr(0, hint.size() - 1) + line_end +
                             PlainAnswers(text, line_end));
    EXPECT_EQ(err.str(), "");
  }
}

TYPED_TEST(Dialogue, CountsALineLongerThanAnyBuffer) {
  // Longer than a read's worth, so the count and the line end are put
  // together across reads, and the input is left inside a later read.
  const std::string line(200'001, '.');
  ExpectDialogues<TestFixture::path, TestFixture::layout>(
      {{"long line", line + "\n" + std::string(150'000, 'a') + "\n\nnot read\n",
        ">200001\n>0\n>0\n", "not read\n"}});
}

TYPED_TEST(Dialogue, EndsEachLineWithTheLineEndItIsGiven) {
  // As a Windows pipe or file gets it: CR LF, which the program writes itself.
  const std::string input = "a.\r\nb,c;\n" + std::string(70'000, ',') + "\n\n";
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunDialogue(in, out, err, TestFixture::path, TestFixture::layout,
                        leave_hint, "\r\n"),
            0);
  const std::string crlf_hint = hint.substr(0, hint.size() - 1) + "\r\n";
  EXPECT_EQ(out.str(), crlf_hint + ">1\r\n>2\r\n>70000\r\n>0\r\n");
}

// Input of count bytes of one sign and then the tail, handed out a chunk of
// 64 KiB at a time without holding it all.
class RepeatedSign : public std::streambuf {
 public:
  RepeatedSign(std::uint64_t count, std::string tail)
      : left_(count), tail_(std::move(tail)) {}

 protected:
  int_type underflow() override {
    if (left_ == 0) {
      if (tail_given_) {
        return traits_type::eof();
      }
      tail_given_ = true;
      setg(tail_.data(), tail_.data(), tail_.data() + tail_.size());
      return traits_type::to_int_type(tail_[0]);
    }
    const std::size_t size =
        left_ < signs_.size() ? static_cast<std::size_t>(left_) : signs_.size();
    left_ -= size;
    setg(signs_.data(), signs_.data(), signs_.data() + size);
    return traits_type::to_int_type(signs_[0]);
  }

 private:
  std::uint64_t left_;
  std::string tail_;
  bool tail_given_ = false;
  std::string signs_ = std::string(1 << 16, '.');
};

TYPED_TEST(Dialogue, CountsALinePastTwoToTheThirtySecondSigns) {
#ifndef NDEBUG
  GTEST_SKIP() << "4 GiB of input take too long without optimisation";
#endif
#ifdef P26_EMULATED_PATHS
  // A minute a path and layout there; the count past 32 bits is the
  // dialogue's own, the same on every path, and the long lines' sums of
  // each path are tested on shorter lines.
  GTEST_SKIP() << "4 GiB of input take too long with emulated intrinsics";
#endif
  const std::uint64_t count = (std::uint64_t{1} << 32) + 3;
  RepeatedSign input(count, "\n\n");
  std::istream in(&input);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunDialogue(in, out, err, TestFixture::path, TestFixture::layout,
                        leave_hint),
            0);
  EXPECT_EQ(out.str(), hint + ">4294967299\n>0\n");
}

TYPED_TEST(Dialogue, WritesTheHintItIsGiven) {
  // As a terminal in a UTF-8 locale gets it.
  const std::string utf8_hint = "\xD0\x9F\xD1\x83\xD1\x81\xD1\x82\xD0\xBE";
  std::istringstream in("a.\n\n");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunDialogue(in, out, err, TestFixture::path, TestFixture::layout,
                        utf8_hint),
            0);
  EXPECT_EQ(out.str(), utf8_hint + "\n>1\n>0\n");
}

TYPED_TEST(Dialogue, ReadsATerminalLineByLine) {
  // A Ctrl-D at the start of a line ends the input there; one after part of
  // a line only hands that part over. What follows the end stays with the
  // terminal.
  using testing_streams::ctrl_d;
  testing_streams::ExpectAtTerminal(
      WithHint<TestFixture::path, TestFixture::layout>,
      {
          {"Ctrl-D typed ahead", "a.\n" + ctrl_d + "b.\n\n", hint + ">1\n>0\n",
           "b.\n\n", ""},
          {"Ctrl-D first", ctrl_d + "a.\n", hint + ">0\n", "a.\n", ""},
          {"lines after the empty one", "a.\n\nls\n\n", hint + ">1\n>0\n",
           "ls\n\n", ""},
          {"Ctrl-D after part of a line", "a." + ctrl_d + "b.\n\nls\n",
           hint + ">2\n>0\n", "ls\n", ""},
          {"Ctrl-D after part of a line, then at its start",
           "a." + ctrl_d + ctrl_d + "b.\n", hint + ">1\n>0\n", "b.\n", ""},
      });
}

TYPED_TEST(Dialogue, StopsReadingWhenTheOutputFails) {
  // Room for the hint and the first answer only.
  const auto run = testing_streams::RunTrickled(
      WithHint<TestFixture::path, TestFixture::layout>, "a,b;\nc\nd\ne\n\n",
      hint.size() + 3);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.written, hint + ">2\n");
  EXPECT_EQ(run.errors,
            std::string("P26: write error: ") + std::strerror(EPIPE) + "\n");
  EXPECT_EQ(run.unread, "c\nd\ne\n\n");
}

TYPED_TEST(Dialogue, AfterAReadErrorAnswersOnlyTheWholeLinesRead) {
  // Neither the line that the error cut off nor the end of the input, which
  // was never reached, is answered; the prompt for the line stays.
  const std::string message =
      "P26: read error: " + std::generic_category().message(EIO) + "\n";
  const struct {
    const char* name;
    std::string input;  // the read after it fails
    std::string answers;
  } cases[] = {
      {"before any line", "", ">"},
      {"after two whole lines", "a.\nb,c;\n", ">1\n>2\n>"},
      {"in the middle of a line", "a.\nb", ">1\n>"},
      {"in the middle of a CR LF", "a.\r", ">"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = testing_streams::RunTrickled(
        WithHint<TestFixture::path, TestFixture::layout>, c.input,
        std::string().max_size(), true);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.written, hint + c.answers);
    EXPECT_EQ(run.errors, message);
    EXPECT_EQ(run.reads_at_end, 1);
    EXPECT_EQ(run.unflushed_at_end, 0U);
  }
}

TEST(FindByte, FindsTheFirstOneAtEveryPosition) {
  for (std::size_t length = 0; length <= 40; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      std::string text(length, '\x1B');
      std::string twice = text;
      if (at < length) {
        text[at] = '\x1A';
        twice[at] = '\x1A';
        twice.back() = '\x1A';
      }
      EXPECT_EQ(FindByte(text, '\x1A'), text.find('\x1A'))
          << length << " " << at;
      EXPECT_EQ(FindByte(twice, '\x1A'), twice.find('\x1A'))
          << length << " " << at;
    }
  }
}

}  // namespace
