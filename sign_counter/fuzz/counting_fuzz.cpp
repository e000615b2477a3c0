// Fuzz target: P26's counting by blocks on every path that this processor
// can run, in each block layout, against the lines counted one byte at a time.
// The first byte of the input says after how many line feeds the caller stops
// the counting (none for 0); the rest is the text.
//
// Every block handed over must hold the text's own bits, begin where a
// block does and mark its line feeds that end an empty line; the lines that the
// blocks end, taken one by one, must be the text's lines with their counts,
// in order, up to the stop; the count that comes back must be that of the
// signs after the last line feed (0 after a stop); and the caller's state
// must come back with the calls' work in it.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "counting/blocks.h"
#include "counting/path_list.h"
#include "fuzz_check.h"
#include "test_models/runnable_paths.h"
#include "test_models/test_signs.h"

namespace {

using fuzz_check::Expect;

using test_signs::IsOneOfTheTen;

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
      signs += IsOneOfTheTen(text[i]) ? 1 : 0;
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

// The bits that the block must have: those of the text's bytes from at,
// and of its line feeds that end an empty line.
template <Layout layout>
void CheckBits(std::string_view text, const Block<layout>& block) {
  using Mask = Bits<layout>;
  constexpr std::size_t bytes = block_bytes<layout>;
  Expect(block.at % bytes == 0 && block.at < text.size(),
         "a block begins where one does, in the text");
  ByteClasses<Mask> classes{0, 0, 0};
  for (std::size_t i = 0; i < bytes && block.at + i < text.size(); ++i) {
    const char c = text[block.at + i];
    classes.signs |= Mask{IsOneOfTheTen(c)} << i;
    classes.line_feeds |= Mask{c == '\n'} << i;
    classes.returns |= Mask{c == '\r'} << i;
  }
  Expect(block.classes.signs == classes.signs, "a block's signs");
  Expect(block.classes.line_feeds == classes.line_feeds,
         "a block's line feeds");
  Expect(block.classes.returns == classes.returns, "a block's CRs");
  // The line feeds that end an empty line, of no byte or a CR only.
  Mask empty = 0;
  for (std::size_t i = 0; i < bytes && block.at + i < text.size(); ++i) {
    const std::size_t at = block.at + i;
    const auto starts = [&text](std::size_t k) {
      return k == 0 || text[k - 1] == '\n';
    };
    const bool ends_empty =
        text[at] == '\n' &&
        (starts(at) || (text[at - 1] == '\r' && starts(at - 1)));
    empty |= Mask{ends_empty} << i;
  }
  Expect(block.empty_line_ends == empty,
         "a block's line feeds that end an empty line");
}

// The caller's state, handed back at the end.
struct Reports {
  std::vector<Line> lines;
  std::size_t stop_after = 0;
};

// Takes the block's lines one by one into the reports, until the stop.
template <Layout layout>
bool TakeLines(Reports& r, Block<layout> block) {
  using Mask = Bits<layout>;
  Mask line_feeds = block.classes.line_feeds;
  Mask signs = block.classes.signs;
  std::uint64_t before = block.count_before;
  while (line_feeds != 0) {
    const Mask through = line_feeds ^ (line_feeds - 1);
    r.lines.push_back(
        {block.at + static_cast<std::size_t>(std::countr_zero(line_feeds)),
         before + static_cast<std::uint64_t>(std::popcount(signs & through))});
    before = 0;
    signs &= ~through;
    line_feeds &= line_feeds - 1;
    if (r.lines.size() == r.stop_after) {
      return false;
    }
  }
  return true;
}

template <Layout layout>
void Check(Path path, std::string_view text, std::size_t stop_after) {
  Reports reports;
  reports.stop_after = stop_after;
  const std::uint32_t open = OnPath(path, [&](auto tag) {
    return CountSignsOn<layout>(
        tag, text, Progress{}, reports,
        [&text](Reports& r, const Block<layout>& block) {
          CheckBits<layout>(text, block);
          return TakeLines<layout>(r, block);
        });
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
  for (const PathInLayout run : RunnablePathsInLayouts()) {
    if (run.layout == Layout::wide) {
      Check<Layout::wide>(run.path, text, stop_after);
    } else {
      Check<Layout::batched>(run.path, text, stop_after);
    }
  }
  return 0;
}
