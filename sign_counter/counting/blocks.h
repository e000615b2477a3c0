#pragma once

// How the counting lays its text out: in blocks, each known by masks of a
// bit a byte, which say of each byte whether it is a sign, a line feed or a
// carriage return.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// A block of 64 bytes with 64-bit masks, or one of 32 bytes with 32-bit
// masks, classified in batches. The first is faster where the registers
// are of 64 bits, the second where they are of 32 (64-bit masks would take
// two registers each there); a build takes the one that its pointer size,
// the same as its registers' on every processor it is built for, says. The
// tests run both.
enum class Layout { wide, batched };
inline constexpr Layout default_layout =
    sizeof(void*) >= 8 ? Layout::wide : Layout::batched;

// The type of a block's masks, bit i for byte i, and the block's size.
template <Layout layout>
using Bits =
    std::conditional_t<layout == Layout::wide, std::uint64_t, std::uint32_t>;
template <Layout layout>
inline constexpr std::size_t block_bytes = 8 * sizeof(Bits<layout>);

// Which of some bytes are signs, line feeds and carriage returns: a mask
// each, bit i for byte i. Left uninitialized until classified.
template <typename Mask>
struct ByteClasses {
  Mask signs;
  Mask line_feeds;
  Mask returns;
};

// What the two bytes before a block say of the line that it goes on: bit 0
// when the byte just before is a line feed, or the text begins there, so
// that the block's first byte begins a line; bit 1 when that byte is a
// carriage return that began a line.
using EndsBefore = std::uint32_t;
inline constexpr EndsBefore line_begins = 1;
inline constexpr EndsBefore return_began_line = 2;

// A block as the counting hands it over: where it is in the text, its
// masks, the signs of its first line before it, and its line feeds that
// end an empty line.
template <Layout layout>
struct Block {
  std::size_t at = 0;
  ByteClasses<Bits<layout>> classes;
  std::uint32_t count_before = 0;
  Bits<layout> empty_line_ends = 0;
};

// All ones, or none, as a mask of type T: a mask rather than a test, which
// the compiler may make a branch, mispredicted whenever the answer changes
// from block to block (as it does for lines about a block long).
template <typename T>
constexpr T AllOnesIf(bool condition) {
  return T{0} - static_cast<T>(condition);
}

// The bits up to and with the last line feed of line_feeds, none when it
// has none.
template <typename Mask>
constexpr Mask MaskThroughLastLineFeed(Mask line_feeds) {
  // countl_zero of 0 is tested for where the processor's instruction leaves
  // it undefined, so the bit counted from is never 0.
  return AllOnesIf<Mask>(line_feeds != 0) >> std::countl_zero(line_feeds | 1);
}

// The line feeds of a block that end an empty line, one with no byte
// before it in its line or only a carriage return, as the C runtime's text
// mode reads CR LF, after bytes that ended before; before is then what the
// block's own last bytes end, for the block after it.
template <typename Mask>
constexpr Mask EmptyLineEnds(const ByteClasses<Mask>& classes,
                             EndsBefore& before) {
  constexpr int last = 8 * sizeof(Mask) - 1;
  const Mask line_feeds = classes.line_feeds;
  const Mask starts = line_feeds << 1 | (before & line_begins);
  Mask empty = line_feeds & (starts | before >> 1);
  before = static_cast<EndsBefore>(line_feeds >> last);
  // Text with LF line ends has no carriage return: a test that each block
  // of a text answers alike.
  if (classes.returns != 0) {
    const Mask return_starts = classes.returns & starts;
    empty |= line_feeds & return_starts << 1;
    before |= static_cast<EndsBefore>(return_starts >> last) << 1;
  }
  return empty;
}

// What the handler of blocks says of one (see CountBlocks): stop after it,
// go on, or leave it to the handler of rare blocks.
enum class Handling { stop, go_on, rare };

// Where the counting is between blocks: the signs since the last line feed,
// how many blocks in a row have had none, what the last bytes end, and
// whether the next batch is a sparse one (see batches.h).
struct Progress {
  std::uint32_t count = 0;
  std::uint32_t blocks_without_line_feed = 0;
  EndsBefore ends_before = line_begins;
  bool sparse = false;
};

// Where handing over blocks stopped, and whether the caller goes on.
struct Handed {
  std::size_t at = 0;
  bool going_on = true;
};

// After this many bytes of blocks in a row with no line feed, a line is
// taken for a long one, whose blocks are only added up until its line feed.
// Sooner would put the lines of usual text, a few dozen bytes, half in and
// half out of that loop, which costs a mispredicted branch a line. Where
// blocks are classified in batches, a long line is added up from the batch
// after the one it began in: later there, so that the lines of everyday
// text, up to a couple of hundred bytes, seldom are.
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
//
// A batch keeps each mask in an array of its own, stored and loaded at its
// own width: a block's masks copied as a whole would be stored as three
// words and loaded back as wider ones, which no x86 processor forwards from
// its stores (about 17 cycles a block lost on 32-bit x86).
template <Layout layout>
inline constexpr std::size_t batch_blocks = layout == Layout::wide ? 1 : 16;
template <Layout layout>
struct Batch {
  using Masks = std::array<Bits<layout>, batch_blocks<layout>>;
  Masks signs;
  Masks line_feeds;
  Masks returns;
};

// The masks of a batch's block i.
template <Layout layout>
constexpr ByteClasses<Bits<layout>> ClassesAt(const Batch<layout>& batch,
                                              std::size_t i) {
  return {batch.signs[i], batch.line_feeds[i], batch.returns[i]};
}

// After a batch with this many blocks without a line feed, the next is
// taken as a sparse one (see HandOverSomeBlocks).
template <Layout layout>
inline constexpr std::uint32_t sparse_blocks = batch_blocks<layout> / 4;

// Of a sparse batch's blocks: the signs of the blocks before each.
template <Layout layout>
struct BatchSigns {
  std::array<std::uint32_t, batch_blocks<layout> + 1> before;
};
