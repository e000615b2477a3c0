#pragma once

// The counting, written once for every path: the text is classified a block
// at a time into a sign mask and a line feed mask, bit i for byte i, and
// the blocks are handed to the caller by their masks. A path supplies only
// the parts that CountingPath names, in a header of its own (path_*.h).

#include <algorithm>
#include <array>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>

#include "counting/signs.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// x86 processors have vector paths, chosen at run time. Each is compiled
// for its instruction set by its own target attribute, so every x86 build
// holds all of them.
#define SIGNS_X86 1
#endif
#if defined(__aarch64__) && defined(__ARM_NEON)
// Every 64-bit ARM processor has NEON.
#define SIGNS_NEON 1
#endif

// Each path as a type of its own, on which its parts are overloaded.
template <Path path>
using PathTag = std::integral_constant<Path, path>;

// The masks of a block in each layout.
template <Layout layout>
using BlockMask =
    std::conditional_t<layout == Layout::wide, std::uint64_t, std::uint32_t>;
template <Layout layout>
inline constexpr std::size_t block_bytes = 8 * sizeof(BlockMask<layout>);

// All ones, or none, as a mask of type T: a mask rather than a test, which
// the compiler may make a branch, mispredicted whenever the answer changes
// from block to block (as it does for lines about a block long).
template <typename T>
constexpr T AllOnesIf(bool condition) {
  return T{0} - static_cast<T>(condition);
}

// The sign mask and the line feed mask of what a path classifies at once:
// bit i for byte i.
struct PartMasks {
  std::uint32_t signs = 0;
  std::uint32_t line_feeds = 0;
};

namespace sign_detail {

// The accumulator in which a path adds up a long line's signs: the type
// that its AccumulatorOf, declared only, returns. It starts as {}, zero.
template <typename Tag>
using Accumulator = decltype(AccumulatorOf(Tag{}));

// What a path supplies to the counting, found by its tag:
// - PartBytes(tag), a constant: how many bytes it classifies at once;
// - ClassifyPart(tag, p): their PartMasks;
// - Popcount(tag, mask): the set bits of a 32- or 64-bit mask;
// - for a long line, an accumulator (see Accumulator):
//   AccumulatePart(tag, p, signs, line_feeds) adds a part's signs to signs
//   and ORs its line feeds into line_feeds, AnyLineFeed(tag, line_feeds)
//   tells whether there were any, and SumAccumulator(tag, signs) sums it.
//   It takes AccumulatorLimit(tag) parts, a constant, before it must be
//   summed.
template <typename Tag>
concept CountingPath = requires(Tag tag, const char* p, std::uint32_t mask32,
                                std::uint64_t mask64, Accumulator<Tag>& sum) {
  requires PartBytes(Tag{})
  > 0 && 32 % PartBytes(Tag{}) == 0;
  requires AccumulatorLimit(Tag{})
  >= 64 / PartBytes(Tag{});
  { ClassifyPart(tag, p) } -> std::same_as<PartMasks>;
  { Popcount(tag, mask32) } -> std::same_as<std::uint32_t>;
  { Popcount(tag, mask64) } -> std::same_as<std::uint32_t>;
  { AccumulatePart(tag, p, sum, sum) } -> std::same_as<void>;
  { AnyLineFeed(tag, std::as_const(sum)) } -> std::same_as<bool>;
  { SumAccumulator(tag, std::as_const(sum)) } -> std::same_as<std::uint32_t>;
};

// The bits up to and with the last line feed of line_feeds, none when it
// has none.
template <typename Mask>
Mask MaskThroughLastLineFeed(Mask line_feeds) {
  // countl_zero of 0 is tested for where the processor's instruction leaves
  // it undefined, so the bit counted from is never 0.
  return AllOnesIf<Mask>(line_feeds != 0) >> std::countl_zero(line_feeds | 1);
}

}  // namespace sign_detail

// A block of text by its masks, bit i for byte at + i, as it is handed to
// the counting's caller. Its type names the path that counted it, whose
// popcount counts its bits.
template <typename Tag, Layout layout>
struct BlockBits {
  using Mask = BlockMask<layout>;
  std::size_t at = 0;
  Mask sign_bits = 0;
  Mask line_feed_bits = 0;
  std::uint32_t count_before = 0;  // the first line's signs before the block
};

// How many lines the block ends.
template <typename Tag, Layout layout>
std::uint32_t LinesEnded(const BlockBits<Tag, layout>& block) {
  return Popcount(Tag{}, block.line_feed_bits);
}

// All the signs of the lines that the block ends; count_before, when it
// ends none.
template <typename Tag, Layout layout>
std::uint32_t SignsOfLinesEnded(const BlockBits<Tag, layout>& block) {
  return block.count_before +
         Popcount(Tag{}, block.sign_bits & sign_detail::MaskThroughLastLineFeed(
                                               block.line_feed_bits));
}

// The signs of the line that the block's first line feed ends, which it
// takes out of the block with its signs. With no line feed left, it is the
// signs left (and count_before, if nothing was taken), and takes them all:
// a caller that takes a few lines at a time, with no test between them, gets
// counts that it does not use.
template <typename Tag, Layout layout>
std::uint32_t TakeLine(BlockBits<Tag, layout>& block) {
  using Mask = BlockMask<layout>;
  // The bits up to and with the next line feed (all, when none is left).
  const Mask through = block.line_feed_bits ^ (block.line_feed_bits - 1);
  const std::uint32_t count =
      block.count_before + Popcount(Tag{}, block.sign_bits & through);
  block.count_before = 0;
  block.sign_bits &= ~through;
  block.line_feed_bits &= block.line_feed_bits - 1;
  return count;
}

// For each line feed of the block, in order, calls line_feed(state,
// position, count) with its position in the text and the signs of the line
// it ends; false as soon as a call has returned false.
template <typename State, typename Block, typename LineFeed>
bool ReportEachLine(State& state, Block block, LineFeed& line_feed) {
  while (block.line_feed_bits != 0) {
    const std::size_t position =
        block.at +
        static_cast<std::size_t>(std::countr_zero(block.line_feed_bits));
    if (!line_feed(state, position, TakeLine(block))) {
      return false;
    }
  }
  return true;
}

namespace sign_detail {

// Where the counting is between blocks: the signs since the last line feed
// and how many blocks in a row have had none.
struct Progress {
  std::uint32_t count = 0;
  std::uint32_t blocks_without_line_feed = 0;
  bool sparse = false;  // the next batch is a sparse one (HandOverBatch)
};

// After this many bytes of blocks in a row with no line feed, a line is
// taken for a long one, whose blocks are only added up until its line feed.
// Sooner would put the lines of usual text, a few dozen bytes, half in and
// half out of that loop, which costs a mispredicted branch a line. Where
// blocks are classified in batches (see batch_blocks), a long line is added
// up from the batch after the one it began in: later there, so that the
// lines of everyday text, up to a couple of hundred bytes, seldom are.
template <Layout layout>
inline constexpr std::uint32_t long_line_bytes =
    layout == Layout::wide ? 96 : 192;
template <Layout layout>
inline constexpr std::uint32_t long_line_blocks =
    (long_line_bytes<layout> + block_bytes<layout> - 1) / block_bytes<layout>;

// In the batched layout, blocks are classified several at a time and only
// then handed over, a batch at a time, so that the classifying and the
// caller's work on the blocks are not done in one loop that needs more
// registers than there are (on 32-bit x86, about a tenth less time).
template <Layout layout>
inline constexpr std::size_t batch_blocks = layout == Layout::wide ? 1 : 16;

// After a batch with this many blocks without a line feed, the next is
// taken as a sparse one (see HandOverBatch).
template <Layout layout>
inline constexpr std::uint32_t sparse_blocks = batch_blocks<layout> / 4;

// The masks of the block at p, with its position and the signs before it.
template <Layout layout, typename Tag>
BlockBits<Tag, layout> ClassifyBlock(Tag tag, const char* p, std::size_t at,
                                     std::uint32_t count_before) {
  using Mask = BlockMask<layout>;
  BlockBits<Tag, layout> block{at, 0, 0, count_before};
  for (std::size_t part = 0; part < block_bytes<layout>;
       part += PartBytes(tag)) {
    const PartMasks masks = ClassifyPart(tag, p + part);
    block.sign_bits |= Mask{masks.signs} << part;
    block.line_feed_bits |= Mask{masks.line_feeds} << part;
  }
  return block;
}

// Hands the block to block_lines and moves progress past it, whether or not
// it has a line feed (a test of that would be a mispredicted branch for
// lines about a block long). False when told to stop.
template <typename Tag, Layout layout, typename State, typename BlockFn>
bool HandOver(State& state, BlockFn& block_lines, Progress& progress,
              const BlockBits<Tag, layout>& block) {
  const BlockMask<layout> through_last =
      MaskThroughLastLineFeed(block.line_feed_bits);
  // All ones when the block has no line feed: bit 0 of the mask through the
  // last line feed is set when it has one.
  const auto no_line_feed = ~AllOnesIf<std::uint32_t>((through_last & 1) != 0);
  progress.count = (progress.count & no_line_feed) +
                   Popcount(Tag{}, block.sign_bits & ~through_last);
  progress.blocks_without_line_feed =
      (progress.blocks_without_line_feed + 1) & no_line_feed;
  return block_lines(state, block);
}

// Adds the signs of the step_bytes at p to sum, unless they hold a line
// feed; whether they did.
template <std::size_t step_bytes, typename Tag>
bool AccumulateUnlessLineFeed(Tag tag, const char* p, Accumulator<Tag>& sum) {
  Accumulator<Tag> with_step = sum;
  Accumulator<Tag> line_feeds{};
  for (std::size_t part = 0; part < step_bytes; part += PartBytes(tag)) {
    AccumulatePart(tag, p + part, with_step, line_feeds);
  }
  if (AnyLineFeed(tag, line_feeds)) {
    return true;
  }
  sum = with_step;
  return false;
}

// Adds up the signs of a long line's blocks from at in an accumulator,
// until the first block with a line feed, which is left to be handed over
// as any other, or the end of whole_blocks, or as many blocks as the
// accumulator can take. Returns where it stopped. The blocks are taken 64
// bytes at a time, two where they are of 32 bytes, and the rest (a block)
// on its own; where 64 bytes hold a line feed, they are left to be handed
// over, so that a block without one may be among them.
template <Layout layout, typename Tag>
std::size_t SumLongLine(Tag tag, std::string_view whole_blocks, std::size_t at,
                        Progress& progress) {
  constexpr std::size_t step_bytes = 64;
  static_assert(step_bytes % block_bytes<layout> == 0);
  constexpr std::size_t run_steps =
      AccumulatorLimit(Tag{}) / (step_bytes / PartBytes(Tag{}));
  const std::size_t run_end =
      at + std::min(whole_blocks.size() - at, run_steps * step_bytes);
  Accumulator<Tag> sum{};
  bool line_feed = false;
  for (; run_end - at >= step_bytes; at += step_bytes) {
    if (AccumulateUnlessLineFeed<step_bytes>(tag, whole_blocks.data() + at,
                                             sum)) {
      line_feed = true;
      break;
    }
  }
  for (; !line_feed && at < run_end; at += block_bytes<layout>) {
    if (AccumulateUnlessLineFeed<block_bytes<layout>>(
            tag, whole_blocks.data() + at, sum)) {
      line_feed = true;
      break;
    }
  }
  if (line_feed) {
    progress.blocks_without_line_feed = 0;
  }
  progress.count += SumAccumulator(tag, sum);
  return at;
}

// A batch's blocks by their masks, left uninitialized until classified.
template <Layout layout>
struct BlockMasks {
  BlockMask<layout> signs;
  BlockMask<layout> line_feeds;
};
template <Layout layout>
using Batch = std::array<BlockMasks<layout>, batch_blocks<layout>>;

// Where handing over a batch stopped, and whether the caller goes on.
struct Handed {
  std::size_t at = 0;
  bool going_on = true;
};

// Hands over a batch's n blocks of text from at, as long as block_lines
// goes on. A long line that begins in the batch is added up only from the
// next.
template <typename Tag, Layout layout, typename State, typename BlockFn>
Handed HandOverEveryBlock(std::size_t at, std::size_t n,
                          const Batch<layout>& batch, State& state,
                          BlockFn& block_lines, Progress& progress) {
  std::uint32_t without_line_feed = 0;  // blocks
  bool going_on = true;
  for (std::size_t i = 0; i < n && going_on; ++i, at += block_bytes<layout>) {
    without_line_feed += batch[i].line_feeds == 0 ? 1 : 0;
    going_on =
        HandOver(state, block_lines, progress,
                 BlockBits<Tag, layout>{at, batch[i].signs, batch[i].line_feeds,
                                        progress.count});
  }
  progress.sparse = without_line_feed >= sparse_blocks<layout>;
  return {at, going_on};
}

// The same, for a batch in which many blocks have no line feed (lines of a
// few blocks each): only those with one are handed over, with the signs of
// those before them, and the others cost little more than their
// classifying. A long line that begins in the batch is added up only from
// the next.
template <typename Tag, Layout layout, typename State, typename BlockFn>
Handed HandOverSomeBlocks(std::size_t at, std::size_t n,
                          const Batch<layout>& batch, State& state,
                          BlockFn& block_lines, Progress& progress) {
  // The signs of the blocks before each, in the batch, and a bit for each
  // block with a line feed.
  std::array<std::uint32_t, batch_blocks<layout> + 1> signs_before;
  signs_before[0] = 0;
  std::uint32_t with_line_feeds = 0;
  for (std::size_t i = 0; i < n; ++i) {
    signs_before[i + 1] = signs_before[i] + Popcount(Tag{}, batch[i].signs);
    with_line_feeds |= std::uint32_t{batch[i].line_feeds != 0} << i;
  }
  // How many blocks there are up to and with the last one with a line feed.
  const auto blocks_through_last_line_feed =
      static_cast<std::size_t>(std::bit_width(with_line_feeds));
  const std::uint32_t blocks_without_line_feed =
      with_line_feeds != 0
          ? static_cast<std::uint32_t>(n - blocks_through_last_line_feed)
          : progress.blocks_without_line_feed + static_cast<std::uint32_t>(n);
  progress.sparse =
      n - static_cast<std::size_t>(std::popcount(with_line_feeds)) >=
      sparse_blocks<layout>;
  std::size_t next = 0;  // the block after the last one handed over
  bool going_on = true;
  for (; with_line_feeds != 0 && going_on;
       with_line_feeds &= with_line_feeds - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(with_line_feeds));
    // The signs of the blocks passed over go to the line they are in.
    progress.count += signs_before[i] - signs_before[next];
    going_on = HandOver(
        state, block_lines, progress,
        BlockBits<Tag, layout>{at + i * block_bytes<layout>, batch[i].signs,
                               batch[i].line_feeds, progress.count});
    next = i + 1;
  }
  progress.count += signs_before[n] - signs_before[next];
  progress.blocks_without_line_feed = blocks_without_line_feed;
  return {at + n * block_bytes<layout>, going_on};
}

// Classifies up to batch_blocks blocks of text from at, then hands them
// over, as long as block_lines goes on. Whether the batch is taken as a
// sparse one depends on the batch before, which text of a kind makes the
// same for most batches.
template <Layout layout, typename Tag, typename State, typename BlockFn>
Handed HandOverBatch(Tag tag, std::string_view whole_blocks, std::size_t at,
                     State& state, BlockFn& block_lines, Progress& progress) {
  Batch<layout> batch;
  const std::size_t n = std::min(
      batch_blocks<layout>, (whole_blocks.size() - at) / block_bytes<layout>);
  for (std::size_t i = 0; i < n; ++i) {
    const BlockBits<Tag, layout> block = ClassifyBlock<layout>(
        tag, whole_blocks.data() + at + i * block_bytes<layout>, 0, 0);
    batch[i] = {block.sign_bits, block.line_feed_bits};
  }
  if (progress.sparse) {
    return HandOverSomeBlocks<Tag>(at, n, batch, state, block_lines, progress);
  }
  return HandOverEveryBlock<Tag>(at, n, batch, state, block_lines, progress);
}

// The counting, written once for every path and layout; see
// CountSignsByBlock (paths.h).
template <Layout layout, CountingPath Tag, typename State, typename BlockFn>
std::uint32_t CountBlocks(Tag tag, std::string_view text, State& state,
                          BlockFn& block_lines) {
  constexpr std::size_t bytes = block_bytes<layout>;
  State local = state;
  Progress progress;
  const std::string_view whole_blocks =
      text.substr(0, text.size() - text.size() % bytes);
  std::size_t at = 0;
  bool going_on = true;
  while (going_on && at < whole_blocks.size()) {
    if (progress.blocks_without_line_feed >= long_line_blocks<layout>) {
      at = SumLongLine<layout>(tag, whole_blocks, at, progress);
    } else if constexpr (batch_blocks<layout> == 1) {
      going_on = HandOver(
          local, block_lines, progress,
          ClassifyBlock<layout>(tag, text.data() + at, at, progress.count));
      at += bytes;
    } else {
      const Handed handed = HandOverBatch<layout>(tag, whole_blocks, at, local,
                                                  block_lines, progress);
      at = handed.at;
      going_on = handed.going_on;
    }
  }
  if (going_on && at < text.size()) {
    // The last, short block is counted from a copy padded with NUL bytes,
    // which are neither signs nor line feeds.
    std::array<char, bytes> padded{};
    std::copy(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(),
              padded.begin());
    going_on =
        HandOver(local, block_lines, progress,
                 ClassifyBlock<layout>(tag, padded.data(), at, progress.count));
  }
  state = local;
  return going_on ? progress.count : 0;
}

}  // namespace sign_detail
