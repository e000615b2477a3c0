// Compiled for each path (see counting/per_path.h): the masks of blocks,
// made from the path's parts.

// What is classified at once: a block, or a part where a part holds more
// than one block (64 bytes, two blocks of 32).
template <Layout layout>
inline constexpr std::size_t span_bytes = std::max(part_bytes,
                                                   block_bytes<layout>);
template <Layout layout>
inline constexpr std::size_t span_blocks =
    span_bytes<layout> / block_bytes<layout>;
template <Layout layout>
using Span = std::array<ByteClasses<Bits<layout>>, span_blocks<layout>>;

// The masks of the span_blocks blocks at p.
template <Layout layout>
Span<layout> ClassifySpan(const char* p) {
  using Mask = Bits<layout>;
  constexpr std::size_t bits = block_bytes<layout>;
  Span<layout> span{};
  for (std::size_t part = 0; part < span_bytes<layout>; part += part_bytes) {
    const ByteClasses<PartMask> masks = ClassifyPart(p + part);
    if constexpr (part_bytes <= bits) {
      const std::size_t shift = part % bits;
      span[0].signs |= static_cast<Mask>(masks.signs) << shift;
      span[0].line_feeds |= static_cast<Mask>(masks.line_feeds) << shift;
      span[0].returns |= static_cast<Mask>(masks.returns) << shift;
    } else {
      for (std::size_t i = 0; i < span_blocks<layout>; ++i) {
        span[i] = {static_cast<Mask>(masks.signs >> (i * bits)),
                   static_cast<Mask>(masks.line_feeds >> (i * bits)),
                   static_cast<Mask>(masks.returns >> (i * bits))};
      }
    }
  }
  return span;
}

// The block of classes at at, with the signs before it and its line feeds
// that end an empty line, and the signs of the line that goes on past it,
// whether or not it has a line feed (a test of that would be a
// mispredicted branch for lines about a block long). How many blocks in a
// row have had no line feed is the caller's to count.
template <Layout layout>
Block<layout> Next(Progress& progress, const ByteClasses<Bits<layout>>& classes,
                   std::size_t at) {
  const Block<layout> block{at, classes, progress.count,
                            EmptyLineEnds(classes, progress.ends_before)};
  const Bits<layout> through_last = MaskThroughLastLineFeed(classes.line_feeds);
  // All ones when the block has no line feed: bit 0 of the mask through the
  // last line feed is set when it has one.
  const auto no_line_feed = ~AllOnesIf<std::uint32_t>((through_last & 1) != 0);
  progress.count =
      (progress.count & no_line_feed) + Popcount(classes.signs & ~through_last);
  return block;
}

// Hands the block to usual_lines, and where that leaves it to them, to
// rare_lines. False when told to stop.
template <typename State, typename Block, typename UsualFn, typename RareFn>
bool HandOver(State& state, UsualFn& usual_lines, RareFn& rare_lines,
              const Block& block) {
  const Handling handling = usual_lines(state, block);
  return handling == Handling::rare ? rare_lines(state, block)
                                    : handling == Handling::go_on;
}

// Classifies the span at p, at at in the text, and hands over its first
// blocks, as long as the handlers go on.
template <Layout layout, typename State, typename UsualFn, typename RareFn>
bool HandOverSpan(State& state, UsualFn& usual_lines, RareFn& rare_lines,
                  Progress& progress, const char* p, std::size_t at,
                  std::size_t blocks) {
  const Span<layout> span = ClassifySpan<layout>(p);
  bool going_on = true;
  for (std::size_t i = 0; i < blocks && going_on; ++i) {
    going_on =
        HandOver(state, usual_lines, rare_lines,
                 Next<layout>(progress, span[i], at + i * block_bytes<layout>));
  }
  return going_on;
}
