// The counting by blocks, on every path of the build in each layout, held
// to a count a byte at a time.

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "counting/blocks.h"
#include "counting/path_list.h"
#include "counting/signs.h"
#include "test_models/path_tests.h"
#include "test_models/plain_counting.h"

namespace {

template <typename PathInLayout>
using Counting = path_tests::OnEveryPath<PathInLayout>;
TYPED_TEST_SUITE(Counting, path_tests::PathsInLayouts, path_tests::Names);

// Every byte value at every position of what the path classifies at once.
TYPED_TEST(Counting, ClassifiesEachByteOfAPart) {
  using Tag = typename TestFixture::Tag;
  const std::size_t part_bytes = PartBytes(Tag{});
  for (std::size_t position = 0; position < part_bytes; ++position) {
    for (int b = 0; b < 256; ++b) {
      std::string bytes(part_bytes, no_sign);
      bytes[position] = static_cast<char>(b);
      const std::uint64_t bit = std::uint64_t{1} << position;
      const auto classes = ClassifyPartOf(Tag{}, bytes.data());
      EXPECT_EQ(classes.signs, IsSign(bytes[position]) ? bit : 0)
          << "byte " << b << " at " << position;
      EXPECT_EQ(classes.line_feeds, b == '\n' ? bit : 0)
          << "byte " << b << " at " << position;
      EXPECT_EQ(classes.returns, b == '\r' ? bit : 0)
          << "byte " << b << " at " << position;
    }
  }
}

// What the tests hand the counting for each line and for each block: one
// type each, so that the counting is compiled once for each path and layout,
// and each such copy of it is run to both its ends.
using LineFeedFn = std::function<bool(int&, std::size_t, std::uint32_t)>;
template <Layout layout>
using BlockFn = std::function<bool(int&, const Block<layout>&)>;

// Counts text line by line on the path of tag (see CountSignsByLine).
template <Layout layout, typename Tag>
std::uint32_t ByLineUntil(Tag tag, std::string_view text, int& state,
                          const LineFeedFn& line_feed) {
  return CountSignsByLine<layout>(tag, text, state, line_feed);
}

// Counts text by blocks on the path of tag (see CountSignsOn).
template <Layout layout, typename Tag>
std::uint32_t ByBlockUntil(Tag tag, std::string_view text, int& state,
                           const BlockFn<layout>& block_lines) {
  return CountSignsOn<layout>(tag, text, Progress{}, state, block_lines);
}

// What counting a text line by line reports: each line feed's position with
// the signs of the line it ends, and the signs after the last line feed.
using LineCounts = std::vector<std::pair<std::size_t, std::int64_t>>;

// The text is followed in memory by line feeds and signs, which a read past
// its end would find.
template <Layout layout, typename Tag>
std::pair<LineCounts, std::int64_t> ByLine(Tag tag, const std::string& text) {
  const std::string buffer =
      text + std::string(64, '\n') + std::string(64, signs[0]);
  const std::string_view view = std::string_view(buffer).substr(0, text.size());
  LineCounts lines;
  int state = 0;  // none is needed here
  const auto line_feed = [&](int&, std::size_t position, std::uint32_t count) {
    lines.emplace_back(position, count);
    return true;
  };
  const std::int64_t rest = ByLineUntil<layout>(tag, view, state, line_feed);
  return {lines, rest};
}

// The same, the plain way: split at each line feed and count each piece.
std::pair<LineCounts, std::int64_t> SplitAndCount(const std::string& text) {
  LineCounts lines;
  std::size_t start = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string::npos;
       nl = text.find('\n', start)) {
    lines.emplace_back(nl, CountSigns(text.substr(start, nl - start)));
    start = nl + 1;
  }
  return {lines, CountSigns(text.substr(start))};
}

TYPED_TEST(Counting, AgreesWithSplittingAndCounting) {
  // Bytes drawn from the signs, their neighbours and line feeds, so that
  // every position of a block meets each of them.
  const std::string alphabet = SignsAndTheirNeighbours();
  std::mt19937 random(2026);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (std::size_t length = 0; length <= 200; ++length) {
    for (int sample = 0; sample < 20; ++sample) {
      std::string text;
      for (std::size_t i = 0; i < length; ++i) {
        text += alphabet[pick(random)];
      }
      EXPECT_EQ(ByLine<TestFixture::layout>(typename TestFixture::Tag{}, text),
                SplitAndCount(text))
          << testing::PrintToString(text);
    }
  }
  const std::string two_runs =
      std::string(40, signs.front()) + "\n" + std::string(40, signs.back());
  EXPECT_EQ(ByLine<TestFixture::layout>(typename TestFixture::Tag{}, two_runs),
            SplitAndCount(two_runs));
}

TYPED_TEST(Counting, TellsEveryByteValueAtEveryOffsetOfTwoParts) {
  // A byte of every value at every position of two spans, among signs and
  // line feeds.
  const std::string around = std::string(1, signs[0]) + "\n" + signs.back();
  for (std::size_t position = 0; position < 128; ++position) {
    for (int b = 0; b < 256; ++b) {
      std::string text = std::string(128, no_sign) + around;
      text[position] = static_cast<char>(b);
      EXPECT_EQ(ByLine<TestFixture::layout>(typename TestFixture::Tag{}, text),
                SplitAndCount(text))
          << "byte " << b << " at " << position;
    }
  }
}

TYPED_TEST(Counting, CountsLongRunsOfSignsWithoutALineFeed) {
  // Blocks with no line feed are added up a count per byte lane, 64 bytes
  // at a time, which must be summed before it passes 255: runs of signs
  // around the most bytes that each path adds up at once (255 / 4 times 64
  // bytes with 16-byte parts, 255 / 2 with 32-byte parts, 255 with 64-byte
  // parts) and several times that, at every offset of a block.
  for (const std::size_t run :
       {std::size_t{4032}, std::size_t{4064}, std::size_t{4096},
        std::size_t{8128}, std::size_t{8160}, std::size_t{8192},
        std::size_t{16'320}, std::size_t{16'384}, std::size_t{24'480},
        std::size_t{70'000}}) {
    for (std::size_t offset = 0; offset < 64; offset += 3) {
      const std::string text = std::string(offset, no_sign) + "\n" +
                               std::string(run + offset, signs.front()) + "\n" +
                               std::string(run - offset, signs.back());
      EXPECT_EQ(ByLine<TestFixture::layout>(typename TestFixture::Tag{}, text),
                SplitAndCount(text))
          << "run " << run << " offset " << offset;
    }
  }
  // A long line that ends in each of the text's last blocks, where it is
  // added up a block at a time (after a batch of blocks, in the batched
  // layout).
  for (std::size_t run = 1000; run <= 1100; ++run) {
    const std::string text = std::string(run, signs.back()) + "\n" + no_sign;
    EXPECT_EQ(ByLine<TestFixture::layout>(typename TestFixture::Tag{}, text),
              SplitAndCount(text))
        << "run " << run;
  }
}

// A block as the counting hands it over.
struct HandedBlock {
  std::size_t at;
  std::uint64_t signs;
  std::uint64_t line_feeds;
  std::uint64_t returns;
  std::uint32_t count_before;
  std::uint64_t empty_line_ends;
  bool operator==(const HandedBlock&) const = default;
};

template <Layout layout, typename Tag>
std::vector<HandedBlock> Blocks(Tag tag, std::string_view text) {
  std::vector<HandedBlock> blocks;
  int state = 0;  // none is needed here
  const auto record = [&](int&, const Block<layout>& block) {
    blocks.push_back({block.at, block.classes.signs, block.classes.line_feeds,
                      block.classes.returns, block.count_before,
                      block.empty_line_ends});
    return true;
  };
  const std::uint32_t rest = ByBlockUntil<layout>(tag, text, state, record);
  // The signs after the last line feed, as a block of its own.
  blocks.push_back({text.size(), 0, 0, 0, rest, 0});
  return blocks;
}

// Whether the line feed at position ends an empty line: one of no byte, or
// of a carriage return only.
bool EndsAnEmptyLine(std::string_view text, std::size_t position) {
  const auto line_feed_or_start = [&text](std::size_t at) {
    return at == 0 || text[at - 1] == '\n';
  };
  return line_feed_or_start(position) ||
         (text[position - 1] == '\r' && line_feed_or_start(position - 1));
}

TYPED_TEST(Counting, HandsOverEveryBlockWithALineFeedByItsBits) {
  // Lines of every length from none to a few hundred bytes, with CR LF line
  // ends among them, so that blocks meet line feeds at every position, empty
  // lines of both kinds among them, and long lines are added up in runs.
  constexpr Layout layout = TestFixture::layout;
  std::mt19937 random(1251);
  std::uniform_int_distribution<std::size_t> length(0, 300);
  std::bernoulli_distribution sign(0.3);
  for (int sample = 0; sample < 200; ++sample) {
    std::string text;
    while (text.size() < 3000) {
      const std::size_t n = length(random) >> (sample % 4 * 2);
      for (std::size_t i = 0; i < n; ++i) {
        text += sign(random) ? signs[i % signs.size()] : no_sign;
      }
      text += sign(random) ? "\r\n" : "\n";
    }
    text.resize(text.size() - sample % 50);
    SCOPED_TRACE(sample);
    // Each block's bits and the signs before it, byte by byte.
    std::uint32_t since_line_feed = 0;
    std::size_t byte = 0;
    for (const HandedBlock& block :
         Blocks<layout>(typename TestFixture::Tag{}, text)) {
      for (; byte < block.at; ++byte) {
        // No block with a line feed is left out.
        EXPECT_NE(text[byte], '\n') << byte;
        since_line_feed += IsSign(text[byte]) ? 1 : 0;
      }
      EXPECT_EQ(block.count_before, since_line_feed) << block.at;
      if (block.at == text.size()) {
        break;
      }
      HandedBlock expected{block.at, 0, 0, 0, block.count_before, 0};
      for (std::size_t i = 0; i < block_bytes<layout>; ++byte, ++i) {
        const char c = byte < text.size() ? text[byte] : '\0';
        expected.signs |= static_cast<std::uint64_t>(IsSign(c)) << i;
        expected.line_feeds |= static_cast<std::uint64_t>(c == '\n') << i;
        expected.returns |= static_cast<std::uint64_t>(c == '\r') << i;
        expected.empty_line_ends |=
            static_cast<std::uint64_t>(c == '\n' && EndsAnEmptyLine(text, byte))
            << i;
        since_line_feed = c == '\n' ? 0 : since_line_feed + (IsSign(c) ? 1 : 0);
      }
      EXPECT_EQ(block, expected);
    }
  }
}

TYPED_TEST(Counting, StopsWhenToldAndHandsBackItsState) {
  // A string rather than a literal, past whose end GCC 12 would warn of a
  // read in the loop over whole blocks, which never runs for it.
  const std::string text = std::string("a") + signs[0] + "\nb\n\nc" + signs[0] +
                           "\n" + std::string(128, signs[0]) + "\n";
  std::vector<std::size_t> seen;
  int lines = 0;
  const std::uint32_t rest = ByLineUntil<TestFixture::layout>(
      typename TestFixture::Tag{}, text, lines,
      [&](int& counted, std::size_t position, std::uint32_t) {
        ++counted;
        seen.push_back(position);
        return position < 5;
      });
  EXPECT_EQ(seen, (std::vector<std::size_t>{2, 4, 5}));
  EXPECT_EQ(rest, 0U);
  EXPECT_EQ(lines, 3);
  // By blocks, stopped at the second.
  int blocks = 0;
  EXPECT_EQ(ByBlockUntil<TestFixture::layout>(
                typename TestFixture::Tag{}, text, blocks,
                [](int& handed, const Block<TestFixture::layout>&) {
                  return ++handed < 2;
                }),
            0U);
  EXPECT_EQ(blocks, 2);
}

}  // namespace
