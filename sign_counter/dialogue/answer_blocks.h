// Compiled for each path (see counting/per_path.h): the answers to the
// lines that a block ends.
//
// A block is answered in one way, whatever the number of its lines: in
// rounds of a fixed number of short answers, each stored whole and passed
// over as far as it is an answer, with no branch on the data, and as many
// rounds as its lines need (the number of a round's answers is chosen for
// the lines of the text before, so that one round mostly is enough). A
// block that may have a count past the short answers, and the block that
// ends the empty line, are answered a line at a time.

// Takes the block's first line out of it, with its signs; with no line
// feed left, it takes the signs left (and count_before, if nothing was
// taken): a round that takes a few lines with no test between them gets
// counts that it does not use.
template <Layout layout>
std::uint32_t TakeLine(Block<layout>& block) {
  const Bits<layout> line_feeds = block.classes.line_feeds;
  // The bits up to and with the next line feed (all, when none is left).
  const Bits<layout> through = line_feeds ^ (line_feeds - 1);
  const std::uint32_t count =
      block.count_before + Popcount(block.classes.signs & through);
  block.count_before = 0;
  block.classes.signs &= ~through;
  block.classes.line_feeds = line_feeds & (line_feeds - 1);
  return count;
}

// A round of `round` short answers, for the block's next lines.
template <std::size_t line_end_size, std::size_t round, Layout layout>
char* AnswerRound(char* p, Block<layout>& block) {
  for (std::size_t i = 0; i < round; ++i) {
    const auto answered = AllOnesIf<std::size_t>(block.classes.line_feeds != 0);
    const std::uint64_t answer = short_answers<line_end_size>[TakeLine(block)];
    std::memcpy(p, &answer, sizeof answer);
    p += AnswerLength(answer) & answered;
  }
  return p;
}

// Answers the block's lines one at a time, the empty line among them,
// whose line feeds are empty. The first line answered takes the signs that
// earlier reads carried.
template <Layout layout>
[[gnu::noinline]] AnswerState AnswerEachLine(AnswerState state,
                                             Block<layout> block,
                                             Bits<layout> empty) {
  while (block.classes.line_feeds != 0 && !state.ended) {
    const auto position = std::countr_zero(block.classes.line_feeds);
    state.ended = (empty >> position & 1) != 0;
    const std::uint64_t count = TakeLine(block) + state.extra;
    state.extra = 0;
    state.next_answer =
        WriteAnswer(state.next_answer, count, state, !state.ended);
    state.used = block.at + static_cast<std::size_t>(position) + 1;
  }
  return state;
}

// Answers the lines that the block ends. False after the empty line.
template <std::size_t line_end_size, std::size_t round, Layout layout>
bool AnswerBlock(AnswerState& state, const Block<layout>& block) {
  const Bits<layout> empty = EmptyLineEnds(block);
  const std::uint32_t most = block.count_before + Popcount(block.classes.signs);
  state.lines += Popcount(block.classes.line_feeds);
  if ((empty != 0) | (most >= short_answer_limit)) {
    state = AnswerEachLine(state, block, empty);
    return !state.ended;
  }
  Block<layout> rest = block;
  char* p = state.next_answer;
  do {
    p = AnswerRound<line_end_size, round>(p, rest);
  } while (rest.classes.line_feeds != 0);
  state.next_answer = p;
  return true;
}
