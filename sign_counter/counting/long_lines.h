// Compiled for each path (see counting/per_path.h): the blocks of a long
// line, added up in the path's accumulator rather than handed over.

// Adds the signs of the step_bytes at p to sum, unless they hold a line
// feed; whether they did.
template <std::size_t step_bytes>
bool AccumulateUnlessLineFeed(const char* p, Accumulator& sum) {
  Accumulator with_step = sum;
  Accumulator line_feeds{};
  for (std::size_t part = 0; part < step_bytes; part += part_bytes) {
    AccumulatePart(p + part, with_step, line_feeds);
  }
  if (AnyLineFeed(line_feeds)) {
    return true;
  }
  sum = with_step;
  return false;
}

// Adds up the signs of a long line's blocks from at in an accumulator,
// until the first block with a line feed, which is left to be handed over
// as any other, or the end of whole_spans, or as many blocks as the
// accumulator can take. Returns where it stopped. The blocks are taken 64
// bytes at a time, and the rest a span at a time; where a step holds a line
// feed, it is left to be handed over, so that a block without one may be
// among them.
template <Layout layout>
std::size_t SumLongLine(std::string_view whole_spans, std::size_t at,
                        Progress& progress) {
  constexpr std::size_t step_bytes = 64;
  constexpr std::size_t span = span_bytes<layout>;
  static_assert(step_bytes % span == 0);
  constexpr std::size_t run_steps =
      accumulator_limit / (step_bytes / part_bytes);
  const std::size_t run_end =
      at + std::min(whole_spans.size() - at, run_steps * step_bytes);
  Accumulator sum{};
  bool line_feed = false;
  for (; run_end - at >= step_bytes; at += step_bytes) {
    if (AccumulateUnlessLineFeed<step_bytes>(whole_spans.data() + at, sum)) {
      line_feed = true;
      break;
    }
  }
  for (; !line_feed && at < run_end; at += span) {
    if (AccumulateUnlessLineFeed<span>(whole_spans.data() + at, sum)) {
      line_feed = true;
      break;
    }
  }
  if (line_feed) {
    progress.blocks_without_line_feed = 0;
  }
  progress.count += SumAccumulator(sum);
  // The blocks added up have no line feed, so neither begins a line.
  progress.ends_before = 0;
  return at;
}
