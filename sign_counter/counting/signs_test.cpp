#include "counting/signs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "test_models/path_tests.h"
#include "test_models/plain_counting.h"

namespace {

struct Case {
  std::string line;
  int count;
};

TEST(CountSigns, CountsEverySignByteAndNothingElse) {
  const Case cases[] = {
      {"", 0},
      {"Hello world 42", 0},
      {"Hello, world!", 2},
      {"Wait...", 3},
      {"(a-b)", 3},
      {"\"word\"", 2},
      {"?!?!", 4},
      {".?!,;:-\"()", 10},
      {"!a!", 2},                       // signs at both ends
      {"\xCF\xF0\xE8\xE2\xE5\xF2", 0},  // Cyrillic letters in Windows-1251
      {"'/[]{}\\`_", 0},                // apostrophe, slash, brackets, braces
      {"\x96\x97\xAB\xBB\x85", 0},  // Windows-1251 dashes, guillemets, ellipsis
      {std::string("a\0b", 3), 0},  // a NUL byte is no sign
      {std::string(".\0.", 3), 2},
      {"\xAE\xBF\xA1\xAC\xBB\xBA\xAD\xA2\xA8\xA9", 0},  // signs with bit 7 set
      {"\r\t .", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountSigns(c.line), c.count) << "line: " << c.line;
  }
}

TEST(IsSign, AcceptsExactlyTheTenSigns) {
  const std::string signs = ".?!,;:-\"()";
  int accepted = 0;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_EQ(IsSign(c), signs.find(c) != std::string::npos) << "byte " << b;
    accepted += IsSign(c) ? 1 : 0;
  }
  EXPECT_EQ(accepted, 10);
}

TEST(Paths, AreNamedAndChosenByName) {
  for (const PathRow& row : path_table) {
    EXPECT_EQ(PathNamed(PathName(row.path)), row.path);
    // A path that this build lacks is never run.
    EXPECT_TRUE(InThisBuild(row.path) || !CanRun(row.path)) << row.name;
  }
  EXPECT_EQ(PathName(Path::ssse3), "ssse3");
  EXPECT_EQ(PathNamed(""), std::nullopt);
  EXPECT_EQ(PathNamed("AVX2"), std::nullopt);
  EXPECT_TRUE(CanRun(Path::portable));
  EXPECT_TRUE(CanRun(FastestPath()));
#if defined(__x86_64__) || defined(__i386__)
  EXPECT_EQ(PathNamesOfThisBuild(), "portable, sse2, ssse3, avx2");
  EXPECT_FALSE(InThisBuild(Path::neon));
  // Every x86-64 processor has SSE2.
  EXPECT_TRUE(sizeof(void*) == 4 || CanRun(Path::sse2));
#elif defined(__aarch64__)
  EXPECT_EQ(PathNamesOfThisBuild(), "portable, neon");
  EXPECT_EQ(FastestPath(), Path::neon);
  EXPECT_FALSE(InThisBuild(Path::avx2));
#endif
}

template <typename Kernel>
using Counting = path_tests::OnEveryPath<Kernel>;
TYPED_TEST_SUITE(Counting, path_tests::Kernels, path_tests::KernelNames);

// Every byte value at every position of what the path classifies at once.
TYPED_TEST(Counting, ClassifiesEachByteOfAPart) {
  using Tag = typename TestFixture::Tag;
  const std::size_t part_bytes = sign_detail::PartBytes(Tag{});
  for (std::size_t position = 0; position < part_bytes; ++position) {
    for (int b = 0; b < 256; ++b) {
      std::string bytes(part_bytes, 'a');
      bytes[position] = static_cast<char>(b);
      const std::uint32_t bit = std::uint32_t{1} << position;
      const PartMasks masks = sign_detail::ClassifyPart(Tag{}, bytes.data());
      EXPECT_EQ(masks.signs, IsSign(bytes[position]) ? bit : 0)
          << "byte " << b << " at " << position;
      EXPECT_EQ(masks.line_feeds, b == '\n' ? bit : 0)
          << "byte " << b << " at " << position;
    }
  }
}

// Counting line by line, on the path of tag in layout: for each line feed,
// in order, line_feed(state, position, count) with its position and the
// signs since the previous line feed (or the start of text), until that
// returns false.
template <Layout layout, typename Tag, typename State, typename LineFeed>
std::uint32_t CountSignsByLine(Tag tag, std::string_view text, State& state,
                               LineFeed line_feed) {
  return CountSignsOn<layout>(tag, text, state, [&](State& local, auto block) {
    return ReportEachLine(local, block, line_feed);
  });
}

// What CountSignsByLine reports for text: each line feed's position with the
// signs of the line it ends, and the signs after the last line feed.
using LineCounts = std::vector<std::pair<std::size_t, std::int64_t>>;

// The text is followed in memory by line feeds and signs, which a read past
// its end would find.
template <Layout layout, typename Tag>
std::pair<LineCounts, std::int64_t> ByLine(Tag tag, const std::string& text) {
  const std::string buffer = text + std::string(32, '\n') + "!!!!";
  const std::string_view view = std::string_view(buffer).substr(0, text.size());
  LineCounts lines;
  int state = 0;  // none is needed here
  const auto line_feed = [&](int&, std::size_t position, std::uint32_t count) {
    lines.emplace_back(position, count);
    return true;
  };
  const std::int64_t rest =
      CountSignsByLine<layout>(tag, view, state, line_feed);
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
  // Bytes drawn mostly from signs, line feeds and their neighbours, so that
  // every position of a block meets each of them.
  const std::string alphabet = std::string(".?!,;:-\"()\n\n\n '/[a\r\x96\xAB") +
                               std::string(1, '\0') + "\xAE\xBF\x8A";
  std::mt19937 random(2026);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  for (std::size_t length = 0; length <= 100; ++length) {
    for (int sample = 0; sample < 40; ++sample) {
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
      std::string(40, '.') + "\n" + std::string(40, ',');
  EXPECT_EQ(ByLine<TestFixture::layout>(typename TestFixture::Tag{}, two_runs),
            SplitAndCount(two_runs));
}

TYPED_TEST(Counting, TellsEveryByteValueAtEveryOffsetOfABlock) {
  // A byte of every value at every position of two blocks, among signs and
  // line feeds.
  for (std::size_t position = 0;
       position < 2 * block_bytes<TestFixture::layout>; ++position) {
    for (int b = 0; b < 256; ++b) {
      std::string text =
          std::string(2 * block_bytes<TestFixture::layout>, 'a') + ".\n,";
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
  // bytes with 16-byte parts, 255 / 2 with 32-byte parts) and several times
  // that, at every offset of a block.
  for (const std::size_t run :
       {std::size_t{4032}, std::size_t{4064}, std::size_t{4096},
        std::size_t{8128}, std::size_t{8160}, std::size_t{8192},
        std::size_t{24'480}, std::size_t{70'000}}) {
    for (std::size_t offset = 0; offset < 32; ++offset) {
      const std::string text = std::string(offset, 'a') + "\n" +
                               std::string(run + offset, '-') + "\n" +
                               std::string(run - offset, ')');
      EXPECT_EQ(ByLine<TestFixture::layout>(typename TestFixture::Tag{}, text),
                SplitAndCount(text))
          << "run " << run << " offset " << offset;
    }
  }
}

// A block as CountSignsByBlock hands it over.
struct Block {
  std::size_t at;
  std::uint64_t sign_bits;
  std::uint64_t line_feed_bits;
  std::uint32_t count_before;
  bool operator==(const Block&) const = default;
};

template <Layout layout, typename Tag>
std::vector<Block> Blocks(Tag tag, std::string_view text) {
  std::vector<Block> blocks;
  int state = 0;  // none is needed here
  const auto record = [&](int&, const auto& block) {
    blocks.push_back(
        {block.at, block.sign_bits, block.line_feed_bits, block.count_before});
    return true;
  };
  const std::uint32_t rest = CountSignsOn<layout>(tag, text, state, record);
  // The signs after the last line feed, as a block of its own.
  blocks.push_back({text.size(), 0, 0, rest});
  return blocks;
}

TYPED_TEST(Counting, HandsOverEveryBlockWithALineFeedByItsBits) {
  // Lines of every length from none to a few hundred bytes, so that blocks
  // meet line feeds at every position and long lines are added up in runs.
  std::mt19937 random(1251);
  std::uniform_int_distribution<std::size_t> length(0, 300);
  std::bernoulli_distribution sign(0.3);
  for (int sample = 0; sample < 200; ++sample) {
    std::string text;
    while (text.size() < 3000) {
      const std::size_t n = length(random) >> (sample % 4 * 2);
      for (std::size_t i = 0; i < n; ++i) {
        text += sign(random) ? signs[i % signs.size()] : 'a';
      }
      text += '\n';
    }
    text.resize(text.size() - sample % 50);
    SCOPED_TRACE(sample);
    // Each block's bits and the signs before it, byte by byte.
    std::uint32_t since_line_feed = 0;
    std::size_t byte = 0;
    for (const Block& block :
         Blocks<TestFixture::layout>(typename TestFixture::Tag{}, text)) {
      for (; byte < block.at; ++byte) {
        // No block with a line feed is left out.
        EXPECT_NE(text[byte], '\n') << byte;
        since_line_feed += IsSign(text[byte]) ? 1 : 0;
      }
      EXPECT_EQ(block.count_before, since_line_feed) << block.at;
      if (block.at == text.size()) {
        break;
      }
      std::uint64_t sign_bits = 0;
      std::uint64_t line_feed_bits = 0;
      for (std::size_t i = 0; i < block_bytes<TestFixture::layout>;
           ++byte, ++i) {
        const char c = byte < text.size() ? text[byte] : '\0';
        sign_bits |= (IsSign(c) ? std::uint64_t{1} : 0) << i;
        line_feed_bits |= (c == '\n' ? std::uint64_t{1} : 0) << i;
        since_line_feed = c == '\n' ? 0 : since_line_feed + (IsSign(c) ? 1 : 0);
      }
      EXPECT_EQ(block.sign_bits, sign_bits) << block.at;
      EXPECT_EQ(block.line_feed_bits, line_feed_bits) << block.at;
    }
  }
}

TYPED_TEST(Counting, StopsWhenToldAndHandsBackItsState) {
  std::vector<std::size_t> seen;
  int lines = 0;
  // A string rather than a literal, past whose end GCC 12 would warn of a
  // read in the loop over whole blocks, which never runs for it.
  const std::string text =
      "a.\nb\n\nc.\n" + std::string(2 * block_bytes<TestFixture::layout>, '.') +
      "\n";
  const std::uint32_t rest = CountSignsByLine<TestFixture::layout>(
      typename TestFixture::Tag{}, text, lines,
      [&](int& counted, std::size_t position, std::uint32_t) {
        ++counted;
        seen.push_back(position);
        return position < 5;
      });
  EXPECT_EQ(seen, (std::vector<std::size_t>{2, 4, 5}));
  EXPECT_EQ(rest, 0U);
  EXPECT_EQ(lines, 3);
}

}  // namespace
