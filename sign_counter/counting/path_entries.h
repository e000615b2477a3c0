// Compiled for each path (see counting/per_path.h): what the rest of the
// program calls on the path, found by its tag. Each is compiled for the
// path's instruction set, with all that it calls inlined into it (see
// P26_ENTRY): only so do the parts become the instructions of that set.

constexpr std::size_t PartBytes(Tag /*tag*/) { return part_bytes; }

// The classes of the part_bytes bytes at p.
inline ByteClasses<PartMask> ClassifyPartOf(Tag /*tag*/, const char* p) {
  return ClassifyPart(p);
}

// The counting of text by blocks (see CountBlocks), each handed to
// block_lines, until that returns false.
template <Layout layout, typename State, typename BlockFn>
P26_ENTRY std::uint32_t CountSignsOn(Tag /*tag*/, std::string_view text,
                                     Progress progress, State& state,
                                     BlockFn block_lines) {
  return CountBlocks<layout>(
      text, progress, state,
      [&block_lines](State& local, const Block<layout>& block) {
        return block_lines(local, block) ? Handling::go_on : Handling::stop;
      },
      block_lines);
}

// The same, a line at a time: for each line feed, in order,
// line_feed(state, position, count) with its position in the text and the
// signs of the line that it ends, until that returns false.
template <Layout layout, typename State, typename LineFeed>
std::uint32_t CountSignsByLine(Tag tag, std::string_view text, State& state,
                               LineFeed line_feed) {
  return CountSignsOn<layout>(
      tag, text, Progress{}, state,
      [&line_feed](State& local, Block<layout> block) {
        while (block.classes.line_feeds != 0) {
          const std::size_t position =
              block.at + static_cast<std::size_t>(
                             std::countr_zero(block.classes.line_feeds));
          if (!line_feed(local, position, TakeLine(block))) {
            return false;
          }
        }
        return true;
      });
}

// Answers the lines that text ends, starting from progress (see
// CountBlocks), in rounds of `round` answers, each with a line end of
// line_end_size bytes (state's); returns the signs after the last line
// feed, or 0 after the empty line.
template <Layout layout, std::size_t round, std::size_t line_end_size>
P26_ENTRY std::uint32_t AnswerText(Tag /*tag*/, std::string_view text,
                                   Progress progress, AnswerState& state) {
  return CountBlocks<layout>(
      text, progress, state,
      [](AnswerState& local, const Block<layout>& block) {
        return AnswerBlock<round, line_end_size>(local, block);
      },
      [](AnswerState& local, const Block<layout>& block) {
        return AnswerRareBlock(local, block);
      });
}
