// P26's answers where its answer writer changes its ways. A block's lines
// are answered in rounds of 1 to 6 answers, as many as the lines of a
// block of the read before were (at most 6), and in more rounds
// where a block has more lines; a block whose lines may have 1,000 signs or
// more is answered line by line. Each is tried one below, at it and one above:
// the lines that a block ends, after a read that chose each size of round, and
// the signs of the block's lines together, with the block's first line
// begun in it, in blocks before it, or in an earlier read; with LF and
// CR LF line ends; on every path in each layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "counting/blocks.h"
#include "cut_streams.h"
#include "dialogue/dialogue.h"
#include "test_models/path_tests.h"

namespace {

template <typename PathInLayout>
using AnswerRounds = path_tests::OnEveryPath<PathInLayout>;
TYPED_TEST_SUITE(AnswerRounds, path_tests::PathsInLayouts, path_tests::Names);

// A text with a block that ends `lines` lines (none of fewer than two
// bytes, so that none is the empty line) with `signs` signs together,
// after lead_blocks blocks of its first line (more where the signs need
// them), the signs of each line, and how many bytes its first line has
// before the block.
struct BlockOfLines {
  std::string text;
  std::vector<std::size_t> counts;
  std::size_t lead = 0;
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
  block.lead = lead_blocks * block_bytes;
  block.text =
      std::string(lead_signs, ',') + std::string(block.lead - lead_signs, 'a');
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

// Lines after which the writer takes rounds of `round` answers, as many as
// a block holds to the nearest: of as many bytes as make a block hold round
// of them or a little fewer (half of one for 1, many more for 6).
std::string LinesForRound(std::size_t round, std::size_t block_bytes) {
  const std::size_t length = round == 1   ? 2 * block_bytes
                             : round == 6 ? 2
                                          : (block_bytes + round - 1) / round;
  std::string lines;
  while (lines.size() < 8 * block_bytes) {
    lines += std::string(length - 1, 'a') + "\n";
  }
  return lines;
}

// The dialogue's output for input read in reads of the sizes given, from a
// pipe.
std::string Answered(Path path, Layout layout, const std::string& input,
                     std::vector<std::size_t> reads,
                     std::string_view line_end) {
  testing_streams::BufferedOutput out_buf(0);
  testing_streams::CutInput in_buf(input, {std::move(reads), false, false},
                                   out_buf);
  std::istream in(&in_buf);
  std::ostream out(&out_buf);
  std::ostringstream err;
  EXPECT_EQ(RunDialogue(in, out, err, path, layout, leave_hint, line_end), 0);
  EXPECT_EQ(err.str(), "");
  return out_buf.delivered();
}

std::string WithLineEnd(const std::string& answers, std::string_view end) {
  std::string text;
  for (const char c : answers) {
    text += c == '\n' ? std::string(end) : std::string(1, c);
  }
  return text;
}

TYPED_TEST(AnswerRounds, AnswersEveryLineAtEachThreshold) {
  constexpr std::size_t block_bytes = ::block_bytes<TestFixture::layout>;
  const std::string hint = std::string(leave_hint) + "\n";
  for (const std::size_t round : {1, 2, 3, 4, 5, 6}) {
    const std::string before = LinesForRound(round, block_bytes);
    std::string owed_before = hint;
    for (const char c : before) {
      owed_before += c == '\n' ? ">0\n" : "";
    }
    for (const std::size_t lines :
         {round - 1, round, round + 1, 2 * round + 1}) {
      if (lines < 1 || 3 * lines > block_bytes) {
        continue;
      }
      for (const std::size_t signs : {0, 9, 99, 998, 999, 1000, 1001}) {
        for (const std::size_t lead_blocks : {0, 1, 3}) {
          for (const bool signs_first : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << "rounds of " << round << ", " << lines << " lines, "
                         << signs << " signs, " << lead_blocks
                         << " blocks before, signs "
                         << (signs_first ? "first" : "last"));
            const BlockOfLines block =
                MakeBlock(block_bytes, lines, signs, lead_blocks, signs_first);
            std::string answers = owed_before;
            for (const std::size_t count : block.counts) {
              answers += '>' + std::to_string(count) + "\n";
            }
            answers += ">1\n>0\n";
            const std::string input = before + block.text + "z,\n\nnot read";
            // The block in a read of its own, and its first line begun in
            // the read before.
            const std::size_t rest = input.size();
            for (const std::vector<std::size_t>& reads :
                 {std::vector<std::size_t>{before.size(), rest},
                  std::vector<std::size_t>{before.size(), block.lead / 2 + 1,
                                           rest}}) {
              for (const std::string_view end : {"\n", "\r\n"}) {
                EXPECT_EQ(Answered(TestFixture::path, TestFixture::layout,
                                   input, reads, end),
                          WithLineEnd(answers, end));
              }
            }
            if (testing::Test::HasFailure()) {
              return;  // one failing block says enough
            }
          }
        }
      }
    }
  }
}

}  // namespace
