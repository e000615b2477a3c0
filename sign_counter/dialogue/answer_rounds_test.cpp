// P26's answers at the counts where the dialogue's answer writer changes
// from one kind of round to another: a block that ends up to block_bytes /
// 32 lines of fewer than 100 signs together is answered in one round of
// that many answers; one whose lines have fewer than 10 signs together, in
// rounds of block_bytes / 8 answers of one digit; any other line by line.
// Each threshold is tried one below, at it and one above, in the lines that
// a block ends and in their signs together, with the block's first line
// begun in it or in blocks before it, on every path in each layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "counting/block_counting.h"
#include "counting/signs.h"
#include "dialogue/dialogue.h"
#include "dialogue_check.h"
#include "test_models/path_tests.h"

namespace {

template <Path path, Layout layout>
int WithHint(std::istream& in, std::ostream& out, std::ostream& err) {
  return RunDialogue(in, out, err, path, layout, leave_hint);
}

template <typename Tag>
using AnswerRounds = path_tests::OnEveryPath<Tag>;
TYPED_TEST_SUITE(AnswerRounds, path_tests::Kernels, path_tests::KernelNames);

// A text with a block that ends `lines` lines (none of fewer than two bytes,
// so that none may be the empty line) with `signs` signs together, after
// lead_blocks blocks of its first line (more where the signs need them),
// and the signs of each line.
struct BlockOfLines {
  std::string text;
  std::vector<std::size_t> counts;
};

BlockOfLines MakeBlock(std::size_t block_bytes, std::size_t lines,
                       std::size_t signs, std::size_t lead_blocks,
                       bool signs_first) {
  // The lines after the first are of two bytes and a line feed; the first
  // takes the rest of the block.
  std::vector<std::size_t> lengths(lines, 2);
  lengths[0] = block_bytes - 3 * (lines - 1) - 1;
  const std::size_t room = block_bytes - lines;
  const std::size_t lead_signs = signs > room ? signs - room : 0;
  lead_blocks =
      std::max(lead_blocks, (lead_signs + block_bytes - 1) / block_bytes);
  BlockOfLines block;
  block.text = std::string(lead_signs, ',') +
               std::string(lead_blocks * block_bytes - lead_signs, 'a');
  block.counts.assign(lines, 0);
  block.counts[0] = lead_signs;
  std::size_t left = signs - lead_signs;
  std::vector<std::string> parts(lines);
  for (std::size_t k = 0; k < lines; ++k) {
    const std::size_t i = signs_first ? k : lines - 1 - k;
    const std::size_t here = std::min(left, lengths[i]);
    left -= here;
    block.counts[i] += here;
    parts[i] = std::string(here, '?') + std::string(lengths[i] - here, 'b');
  }
  for (const std::string& part : parts) {
    block.text += part + "\n";
  }
  return block;
}

TYPED_TEST(AnswerRounds, AnswersEveryLineAtEachThreshold) {
  constexpr std::size_t block_bytes = ::block_bytes<TestFixture::layout>;
  constexpr std::size_t few_lines_round = block_bytes / 32;
  constexpr std::size_t many_lines_round = block_bytes / 8;
  std::vector<std::size_t> line_counts;
  for (const std::size_t round : {std::size_t{1}, few_lines_round,
                                  many_lines_round, 2 * many_lines_round}) {
    for (const std::size_t n : {round - 1, round, round + 1}) {
      if (n >= 1 && 3 * n <= block_bytes &&
          std::find(line_counts.begin(), line_counts.end(), n) ==
              line_counts.end()) {
        line_counts.push_back(n);
      }
    }
  }
  const std::string hint = std::string(leave_hint) + "\n";
  for (const std::size_t lines : line_counts) {
    for (const std::size_t signs : {0, 1, 9, 10, 11, 99, 100, 101}) {
      for (const std::size_t lead_blocks : {0, 1, 3}) {
        for (const bool signs_first : {true, false}) {
          SCOPED_TRACE(testing::Message()
                       << lines << " lines, " << signs << " signs, "
                       << lead_blocks << " blocks before, signs "
                       << (signs_first ? "first" : "last"));
          const BlockOfLines block =
              MakeBlock(block_bytes, lines, signs, lead_blocks, signs_first);
          std::string answers = hint;
          for (const std::size_t count : block.counts) {
            answers += '>' + std::to_string(count) + "\n";
          }
          answers += ">1\n>0\n";
          const std::string input = block.text + "z,\n\nnot read";
          testing_streams::ExpectDialogue(
              WithHint<TestFixture::path, TestFixture::layout>, input,
              {answers, "not read", 0, ""});
          // With CR LF line ends, whose answers are stored in rounds of
          // their own.
          std::istringstream in(input);
          std::ostringstream out;
          std::ostringstream err;
          EXPECT_EQ(RunDialogue(in, out, err, TestFixture::path,
                                TestFixture::layout, leave_hint, "\r\n"),
                    0);
          std::string crlf;
          for (const char c : answers) {
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
          }
          EXPECT_EQ(out.str(), crlf);
          if (testing::Test::HasFailure()) {
            return;  // one failing block says enough
          }
        }
      }
    }
  }
}

}  // namespace
