// Compiled for each path (see counting/per_path.h): the batched layout's
// blocks, classified a batch at a time and then handed over.
//
// What the batch's classifying finds once, for all its blocks: which of
// them have a line feed, and whether any may end an empty line. Most
// batches cannot, and are handed over without the empty line's state
// (empty_lines false), whose work is then left out of the loop.
struct BatchFound {
  std::uint32_t with_line_feeds = 0;  // bit i for block i
  bool empty_lines = false;
};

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

// What the bytes of a batch without carriage returns end: a line, where its
// last byte is a line feed, or nothing.
template <Layout layout>
EndsBefore EndsAfterBatch(const Batch<layout>& batch, std::size_t n) {
  return static_cast<EndsBefore>(batch.line_feeds[n - 1] >>
                                 (block_bytes<layout> - 1));
}

// Hands over a batch's n blocks of text from at, as long as the handlers
// go on. A long line that begins in the batch is added up only from the
// next.
template <Layout layout, bool empty_lines, typename State, typename UsualFn,
          typename RareFn>
Handed HandOverEveryBlock(std::size_t at, std::size_t n,
                          const Batch<layout>& batch, State& state,
                          UsualFn& usual_lines, RareFn& rare_lines,
                          Progress& progress) {
  bool going_on = true;
  std::size_t i = 0;
  for (; i < n && going_on; ++i) {
    going_on =
        HandOver(state, usual_lines, rare_lines,
                 Next<layout, empty_lines>(progress, ClassesAt(batch, i),
                                           at + i * block_bytes<layout>));
  }
  if constexpr (!empty_lines) {
    progress.ends_before = EndsAfterBatch(batch, n);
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

template <Layout layout, bool empty_lines, typename State, typename UsualFn,
          typename RareFn>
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
    if constexpr (empty_lines) {
      progress.ends_before &= ~AllOnesIf<EndsBefore>(i != next);
    }
    going_on =
        HandOver(state, usual_lines, rare_lines,
                 Next<layout, empty_lines>(progress, ClassesAt(batch, i),
                                           at + i * block_bytes<layout>));
    next = i + 1;
  }
  progress.count += signs.before[n] - signs.before[next];
  if constexpr (empty_lines) {
    if (next != n) {
      progress.ends_before = 0;
    }
  } else {
    progress.ends_before = EndsAfterBatch(batch, n);
  }
  return {at + n * block_bytes<layout>, going_on};
}

// Classifies up to batch_blocks blocks of the spans at p into batch; their
// number and what was found of them.
template <Layout layout>
BatchFound ClassifyBatch(const char* p, std::size_t n, EndsBefore before,
                         Batch<layout>& batch) {
  using Mask = Bits<layout>;
  BatchFound found;
  // A line feed just after another one or at the text's start, or a
  // carriage return anywhere.
  Mask empty_line_marks = (before & return_began_line) != 0 ? 1 : 0;
  Mask line_feed_before = before & line_begins;
  for (std::size_t i = 0; i < n; i += span_blocks<layout>) {
    const Span<layout> span = ClassifySpan<layout>(p + i * block_bytes<layout>);
    for (std::size_t j = 0; j < span_blocks<layout>; ++j) {
      const Mask line_feeds = span[j].line_feeds;
      empty_line_marks |=
          (line_feeds & (line_feeds << 1 | line_feed_before)) | span[j].returns;
      line_feed_before = line_feeds >> (block_bytes<layout> - 1);
      found.with_line_feeds |= std::uint32_t{line_feeds != 0} << (i + j);
      batch.signs[i + j] = span[j].signs;
      batch.line_feeds[i + j] = line_feeds;
      batch.returns[i + j] = span[j].returns;
    }
  }
  found.empty_lines = empty_line_marks != 0;
  return found;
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
  const BatchFound found = ClassifyBatch<layout>(whole_spans.data() + at, n,
                                                 progress.ends_before, batch);
  const bool sparse = progress.sparse;
  PassBatch<layout>(progress, found.with_line_feeds, n);
  if (sparse) {
    return found.empty_lines ? HandOverSomeBlocks<layout, true>(
                                   at, n, batch, found.with_line_feeds, state,
                                   usual_lines, rare_lines, progress)
                             : HandOverSomeBlocks<layout, false>(
                                   at, n, batch, found.with_line_feeds, state,
                                   usual_lines, rare_lines, progress);
  }
  return found.empty_lines
             ? HandOverEveryBlock<layout, true>(
                   at, n, batch, state, usual_lines, rare_lines, progress)
             : HandOverEveryBlock<layout, false>(
                   at, n, batch, state, usual_lines, rare_lines, progress);
}
