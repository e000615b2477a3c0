// Compiled for each path (see counting/per_path.h): the batched layout's
// blocks, classified a batch at a time and then handed over.

// Progress past a batch of n blocks, whose blocks with a line feed are
// with_line_feeds: how many blocks in a row since the last line feed, and
// whether the next batch is a sparse one.
template <Layout layout>
void PassBatch(Progress& progress, std::uint32_t with_line_feeds,
               std::size_t n) {
  progress.blocks_without_line_feed =
      with_line_feeds != 0
          ? static_cast<std::uint32_t>(
                n - static_cast<std::size_t>(std::bit_width(with_line_feeds)))
          : progress.blocks_without_line_feed + static_cast<std::uint32_t>(n);
  progress.sparse =
      n - static_cast<std::size_t>(std::popcount(with_line_feeds)) >=
      sparse_blocks<layout>;
}

// Hands over a batch's n blocks of text from at, as long as the handlers
// go on. A long line that begins in the batch is added up only from the
// next.
template <Layout layout, typename State, typename UsualFn, typename RareFn>
Handed HandOverEveryBlock(std::size_t at, std::size_t n,
                          const Batch<layout>& batch, State& state,
                          UsualFn& usual_lines, RareFn& rare_lines,
                          Progress& progress) {
  bool going_on = true;
  std::size_t i = 0;
  for (; i < n && going_on; ++i) {
    going_on = HandOver(state, usual_lines, rare_lines,
                        Next<layout>(progress, ClassesAt(batch, i),
                                     at + i * block_bytes<layout>));
  }
  return {at + i * block_bytes<layout>, going_on};
}

// The same, for a batch in which many blocks have no line feed (lines of a
// few blocks each): only those with one are handed over, with the signs of
// those before them, and the others cost little more than their
// classifying. A long line that begins in the batch is added up only from
// the next.
template <Layout layout>
BatchSigns<layout> SignsOfBatch(std::size_t n, const Batch<layout>& batch) {
  BatchSigns<layout> signs{};
  for (std::size_t i = 0; i < n; ++i) {
    signs.before[i + 1] = signs.before[i] + Popcount(batch.signs[i]);
  }
  return signs;
}

template <Layout layout, typename State, typename UsualFn, typename RareFn>
Handed HandOverSomeBlocks(std::size_t at, std::size_t n,
                          const Batch<layout>& batch,
                          std::uint32_t with_line_feeds, State& state,
                          UsualFn& usual_lines, RareFn& rare_lines,
                          Progress& progress) {
  const BatchSigns<layout> signs = SignsOfBatch<layout>(n, batch);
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
    going_on = HandOver(state, usual_lines, rare_lines,
                        Next<layout>(progress, ClassesAt(batch, i),
                                     at + i * block_bytes<layout>));
    next = i + 1;
  }
  progress.count += signs.before[n] - signs.before[next];
  if (next != n) {
    progress.ends_before = 0;
  }
  return {at + n * block_bytes<layout>, going_on};
}

// Classifies the n blocks of the spans at p into batch; returns a bit for
// each block with a line feed.
template <Layout layout>
std::uint32_t ClassifyBatch(const char* p, std::size_t n,
                            Batch<layout>& batch) {
  std::uint32_t with_line_feeds = 0;
  for (std::size_t i = 0; i < n; i += span_blocks<layout>) {
    const Span<layout> span = ClassifySpan<layout>(p + i * block_bytes<layout>);
    for (std::size_t j = 0; j < span_blocks<layout>; ++j) {
      with_line_feeds |= std::uint32_t{span[j].line_feeds != 0} << (i + j);
      batch.signs[i + j] = span[j].signs;
      batch.line_feeds[i + j] = span[j].line_feeds;
      batch.returns[i + j] = span[j].returns;
    }
  }
  return with_line_feeds;
}

// Classifies up to batch_blocks blocks of text from at, then hands them
// over, as long as the handlers go on. Whether the batch is taken as a
// sparse one depends on the batch before, which text of a kind makes the
// same for most batches.
template <Layout layout, typename State, typename UsualFn, typename RareFn>
Handed HandOverBatch(std::string_view whole_spans, std::size_t at, State& state,
                     UsualFn& usual_lines, RareFn& rare_lines,
                     Progress& progress) {
  Batch<layout> batch;
  const std::size_t n = std::min(
      batch_blocks<layout>, (whole_spans.size() - at) / block_bytes<layout>);
  const std::uint32_t with_line_feeds =
      ClassifyBatch<layout>(whole_spans.data() + at, n, batch);
  const bool sparse = progress.sparse;
  PassBatch<layout>(progress, with_line_feeds, n);
  if (sparse) {
    return HandOverSomeBlocks<layout>(at, n, batch, with_line_feeds, state,
                                      usual_lines, rare_lines, progress);
  }
  return HandOverEveryBlock<layout>(at, n, batch, state, usual_lines,
                                    rare_lines, progress);
}
