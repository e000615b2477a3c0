// Compiled for each path (see counting/per_path.h): a text's blocks, handed
// over by their masks.

// A run of blocks of whole_spans from at, each handed to usual_lines, until
// a long line, the end, or a block that usual_lines does not go on after;
// where it leaves that block to rare_lines, it is handed to them. Where it
// stopped, and whether the handlers go on. The run's loop calls nothing
// but usual_lines, inlined into it, so that its constants stay in
// registers from block to block.
template <Layout layout, typename State, typename UsualFn, typename RareFn>
Handed HandOverRun(std::string_view whole_spans, std::size_t at, State& state,
                   UsualFn& usual_lines, RareFn& rare_lines,
                   Progress& progress) {
  constexpr std::size_t span = span_bytes<layout>;
  static_assert(span_blocks<layout> == 1);
  for (; at < whole_spans.size() &&
         progress.blocks_without_line_feed < long_line_blocks<layout>;
       at += span) {
    const Block<layout> block = Next<layout>(
        progress, ClassifySpan<layout>(whole_spans.data() + at)[0], at);
    progress.blocks_without_line_feed =
        (progress.blocks_without_line_feed + 1) &
        AllOnesIf<std::uint32_t>(block.classes.line_feeds == 0);
    const Handling handling = usual_lines(state, block);
    if (handling != Handling::go_on) {
      return {at + span,
              handling == Handling::rare && rare_lines(state, block)};
    }
  }
  return {at, true};
}

// Counts the signs of text, at most one read's worth (under 4 GiB), in one
// pass over it, with the blocks laid out as layout says, starting from
// progress: the signs of the line that text goes on, and what the bytes
// before it end. For each block of text with a line feed in it, and for
// some of those with none, in order, calls usual_lines(state, block),
// which says whether to go on, to stop, or to leave the block to
// rare_lines(state, block), which returns whether to go on. Returns the
// number of signs after the last line feed, or 0 when it stopped early.
//
// state is the caller's per-line state. It is worked on in a copy of the
// function's own, handed back at the end, so that it can stay in registers:
// the caller's answers are written through a char pointer, which could
// alias anything in memory.
template <Layout layout, typename State, typename UsualFn, typename RareFn>
std::uint32_t CountBlocks(std::string_view text, Progress progress,
                          State& state, UsualFn usual_lines,
                          RareFn rare_lines) {
  constexpr std::size_t span = span_bytes<layout>;
  State local = state;
  const std::string_view whole_spans =
      text.substr(0, text.size() - text.size() % span);
  Handed handed{0, true};
  while (handed.going_on && handed.at < whole_spans.size()) {
    if (progress.blocks_without_line_feed >= long_line_blocks<layout>) {
      handed.at = SumLongLine<layout>(whole_spans, handed.at, progress);
    } else if constexpr (batch_blocks<layout> == 1) {
      handed = HandOverRun<layout>(whole_spans, handed.at, local, usual_lines,
                                   rare_lines, progress);
    } else {
      handed = HandOverBatch<layout>(whole_spans, handed.at, local, usual_lines,
                                     rare_lines, progress);
    }
  }
  const std::size_t at = handed.at;
  if (handed.going_on && at < text.size()) {
    // The last bytes, fewer than a span, are counted from a copy padded
    // with NUL bytes, which are neither signs nor line feeds; a block of
    // the copy with none of the text's bytes is not handed over.
    std::array<char, span> padded{};
    std::copy(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(),
              padded.begin());
    const std::size_t blocks =
        (text.size() - at + block_bytes<layout> - 1) / block_bytes<layout>;
    handed.going_on = HandOverSpan<layout>(local, usual_lines, rare_lines,
                                           progress, padded.data(), at, blocks);
  }
  state = local;
  return handed.going_on ? progress.count : 0;
}
