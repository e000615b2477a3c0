// Fuzz target: P26's counting by blocks on every path that this processor
// can run, in each block layout, against the lines counted one byte at a time.
// The first byte of the input says after how many line feeds the caller stops
// the counting (none for 0); the rest is the text.
//
// Every block handed over must hold the text's own bits and begin where a
// block does; the lines that the blocks end, taken one by one, must be the
// text's lines with their counts, in order, up to the stop; the counts of
// a block's lines together must be what it says they are; the count that
// comes back must be that of the signs after the last line feed (0 after a
// stop); and the caller's state must come back with the calls' work in it.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "counting/block_counting.h"
#include "counting/path_list.h"
#include "counting/signs.h"
#include "fuzz_check.h"
#include "test_models/runnable_paths.h"

namespace {

using fuzz_check::Expect;

bool PlainIsSign(char c) {
  return std::string_view(".?!,;:-\"()").find(c) != std::string_view::npos;
}

// A line as the counting reports it: where its line feed is, and its signs.
struct Line {
  std::size_t line_feed;
  std::uint64_t signs;
  bool operator==(const Line&) const = default;
};

// What the counting must give: the lines up to the stop, and the signs
// after the last line feed (0 after a stop).
struct Counted {
  std::vector<Line> lines;
  std::uint64_t open = 0;
};

Counted PlainCounting(std::string_view text, std::size_t stop_after) {
  Counted counted;
  std::uint64_t signs = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') {
      signs += PlainIsSign(text[i]) ? 1 : 0;
      continue;
    }
    counted.lines.push_back({i, signs});
    signs = 0;
    if (counted.lines.size() == stop_after) {
      return counted;
    }
  }
  counted.open = signs;
  return counted;
}

// The bits that the block must have: those of the text's bytes from at.
template <Layout layout, typename Block>
void CheckBits(std::string_view text, const Block& block) {
  using Mask = BlockMask<layout>;
  constexpr std::size_t bytes = block_bytes<layout>;
  Expect(block.at % bytes == 0 && block.at < text.size(),
         "a block begins where one does, in the text");
  Mask sign_bits = 0;
  Mask line_feed_bits = 0;
  for (std::size_t i = 0; i < bytes && block.at + i < text.size(); ++i) {
    const char c = text[block.at + i];
    sign_bits |= Mask{PlainIsSign(c)} << i;
    line_feed_bits |= Mask{c == '\n'} << i;
  }
  Expect(block.sign_bits == sign_bits, "a block's signs");
  Expect(block.line_feed_bits == line_feed_bits, "a block's line feeds");
}

// The caller's state, handed back at the end.
struct Reports {
  std::vector<Line> lines;
  std::size_t stop_after = 0;
};

template <Layout layout>
void Check(Path path, std::string_view text, std::size_t stop_after) {
  Reports reports;
  reports.stop_after = stop_after;
  const std::uint32_t open = CountSignsByBlock<layout>(
      path, text, reports, [&text](Reports& r, auto block) {
        CheckBits<layout>(text, block);
        const std::uint32_t lines = LinesEnded(block);
        const std::uint32_t signs = SignsOfLinesEnded(block);
        Expect(lines == static_cast<std::uint32_t>(
                            std::popcount(block.line_feed_bits)),
               "the lines a block ends");
        std::uint64_t sum = 0;
        auto each_line = [&sum](Reports& s, std::size_t line_feed,
                                std::uint32_t count) {
          sum += count;
          s.lines.push_back({line_feed, count});
          return s.lines.size() != s.stop_after;
        };
        const bool going_on = ReportEachLine(r, block, each_line);
        if (going_on && lines != 0) {
          Expect(sum == signs, "the signs of a block's lines together");
        }
        return going_on;
      });
  const Counted counted = PlainCounting(text, stop_after);
  Expect(reports.lines == counted.lines, "the lines and their counts");
  Expect(open == counted.open, "the count after the last line feed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::size_t stop_after = data[0];
  // The text is the fuzzer's own bytes, so that a read past them is caught.
  const std::string_view text(reinterpret_cast<const char*>(data) + 1,
                              size - 1);
  for (const Kernel kernel : RunnableKernels()) {
    if (kernel.layout == Layout::wide) {
      Check<Layout::wide>(kernel.path, text, stop_after);
    } else {
      Check<Layout::batched>(kernel.path, text, stop_after);
    }
  }
  return 0;
}
