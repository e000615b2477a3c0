// Compiled for each path (see counting/per_path.h): the batched layout's
// blocks, classified a batch at a time and then handed over.

// Hands over a batch's n blocks of text from at, as long as the handlers
// goes on. A long line that begins in the batch is added up only from the
// next.
template <Layout layout, typename State, typename UsualFn, typename RareFn>
Handed HandOverEveryBlock(std::size_t at, std::size_t n,
                          const Batch<layout>& batch, State& state,
                          UsualFn& usual_lines, RareFn& rare_lines,
                          Progress& progress) {
  std::uint32_t without_line_feed = 0;  // blocks
  bool going_on = true;
  for (std::size_t i = 0; i < n && going_on; ++i, at += block_bytes<layout>) {
    without_line_feed += batch[i].line_feeds == 0 ? 1 : 0;
    going_on = HandOver(state, usual_lines, rare_lines,
                        Next<layout>(progress, batch[i], at));
  }
  progress.sparse = without_line_feed >= sparse_blocks<layout>;
  return {at, going_on};
}

// The same, for a batch in which many blocks have no line feed (lines of a
// few blocks each): only those with one are handed over, with the signs of
// those before them, and the others cost little more than their
// classifying. A long line that begins in the batch is added up only from
// the next.
template <Layout layout>
BatchSigns<layout> SignsOfBatch(std::size_t n, const Batch<layout>& batch) {
  BatchSigns<layout> signs{{}, 0};
  for (std::size_t i = 0; i < n; ++i) {
    signs.before[i + 1] = signs.before[i] + Popcount(batch[i].signs);
    signs.with_line_feeds |= std::uint32_t{batch[i].line_feeds != 0} << i;
  }
  return signs;
}

template <Layout layout, typename State, typename UsualFn, typename RareFn>
Handed HandOverSomeBlocks(std::size_t at, std::size_t n,
                          const Batch<layout>& batch, State& state,
                          UsualFn& usual_lines, RareFn& rare_lines,
                          Progress& progress) {
  const BatchSigns<layout> signs = SignsOfBatch<layout>(n, batch);
  std::uint32_t with_line_feeds = signs.with_line_feeds;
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
    // The signs of the blocks passed over go to the line they are in; the
    // block before, if passed over, had no line feed, so that no line
    // begins after it.
    progress.count += signs.before[i] - signs.before[next];
    progress.ends_before &= ~AllOnesIf<EndsBefore>(i != next);
    going_on = HandOver(
        state, usual_lines, rare_lines,
        Next<layout>(progress, batch[i], at + i * block_bytes<layout>));
    next = i + 1;
  }
  progress.count += signs.before[n] - signs.before[next];
  progress.blocks_without_line_feed = blocks_without_line_feed;
  if (next != n) {
    progress.ends_before = 0;
  }
  return {at + n * block_bytes<layout>, going_on};
}

// Classifies up to batch_blocks blocks of text from at, then hands them
// over, as long as the handlers goes on. Whether the batch is taken as a
// sparse one depends on the batch before, which text of a kind makes the
// same for most batches.
template <Layout layout, typename State, typename UsualFn, typename RareFn>
Handed HandOverBatch(std::string_view whole_spans, std::size_t at, State& state,
                     UsualFn& usual_lines, RareFn& rare_lines,
                     Progress& progress) {
  Batch<layout> batch;
  const std::size_t n = std::min(
      batch_blocks<layout>, (whole_spans.size() - at) / block_bytes<layout>);
  for (std::size_t i = 0; i < n; i += span_blocks<layout>) {
    const Span<layout> span =
        ClassifySpan<layout>(whole_spans.data() + at + i * block_bytes<layout>);
    std::copy(span.begin(), span.end(),
              batch.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (progress.sparse) {
    return HandOverSomeBlocks<layout>(at, n, batch, state, usual_lines,
                                      rare_lines, progress);
  }
  return HandOverEveryBlock<layout>(at, n, batch, state, usual_lines,
                                    rare_lines, progress);
}
