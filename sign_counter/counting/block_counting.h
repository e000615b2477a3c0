// Compiled for each path (see counting/per_path.h): a text's blocks, handed
// over by their masks.

// Counts the signs of text, at most one read's worth (under 4 GiB), in one
// pass over it, with the blocks laid out as layout says, starting from
// progress: the signs of the line that text goes on, and what the bytes
// before it end. For each block of text with a line feed in it, and for
// some of those with none, in order, calls block_lines(state, block), and
// stops as soon as that returns false. Returns the number of signs after
// the last line feed, or 0 when it stopped early.
//
// state is the caller's per-line state. It is worked on in a copy of the
// function's own, handed back at the end, so that it can stay in registers:
// the caller's answers are written through a char pointer, which could
// alias anything in memory.
template <Layout layout, typename State, typename BlockFn>
std::uint32_t CountBlocks(std::string_view text, Progress progress,
                          State& state, BlockFn block_lines) {
  constexpr std::size_t span = span_bytes<layout>;
  State local = state;
  const std::string_view whole_spans =
      text.substr(0, text.size() - text.size() % span);
  std::size_t at = 0;
  bool going_on = true;
  while (going_on && at < whole_spans.size()) {
    if (progress.blocks_without_line_feed >= long_line_blocks<layout>) {
      at = SumLongLine<layout>(whole_spans, at, progress);
    } else if constexpr (batch_blocks<layout> == 1) {
      going_on = HandOverSpan<layout>(local, block_lines, progress,
                                      whole_spans.data() + at, at,
                                      span_blocks<layout>);
      at += span;
    } else {
      const Handed handed =
          HandOverBatch<layout>(whole_spans, at, local, block_lines, progress);
      at = handed.at;
      going_on = handed.going_on;
    }
  }
  if (going_on && at < text.size()) {
    // The last bytes, fewer than a span, are counted from a copy padded
    // with NUL bytes, which are neither signs nor line feeds; a block of
    // the copy with none of the text's bytes is not handed over.
    std::array<char, span> padded{};
    std::copy(text.begin() + static_cast<std::ptrdiff_t>(at), text.end(),
              padded.begin());
    const std::size_t blocks =
        (text.size() - at + block_bytes<layout> - 1) / block_bytes<layout>;
    going_on = HandOverSpan<layout>(local, block_lines, progress, padded.data(),
                                    at, blocks);
  }
  state = local;
  return going_on ? progress.count : 0;
}
