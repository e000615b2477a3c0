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
  // The bits up to and with the next line feed (all, when none is left),
  // and the line feeds after it: where the processor has BMI1, one
  // instruction each (blsmsk, blsr), which took 0.94 of the time of the
  // line feeds taken as those outside the first on 32-bit x86.
  const Bits<layout> through = line_feeds ^ (line_feeds - 1);
  const std::uint32_t count =
      block.count_before + Popcount(block.classes.signs & through);
  block.count_before = 0;
  block.classes.signs &= ~through;
  block.classes.line_feeds = line_feeds & (line_feeds - 1);
  return count;
}

// A round of `round` short answers for the block's next lines, each
// stored whole at p and passed over as far as it answers a line; returns
// where the answers end. A take past the block's last line feed takes the
// signs after it, fewer than a block's bytes (or those of the block's first
// line, if it ends none, fewer than short_answer_limit), whose answer is
// stored and written over. Where the registers are of 64 bits, each
// answer's end is kept, and the round's end is that of the block's last
// line; where they are of 32, too few to keep them, an answer past the last
// line is passed over by none of its bytes. The table of short answers is
// that of the line end, line_end_size bytes, known when compiled, so that
// where it is takes no register.
template <std::size_t round, std::size_t line_end_size, Layout layout>
char* AnswerRound(char* p, Block<layout>& block) {
  const std::uint64_t* const table = short_answers<line_end_size>.data();
  if constexpr (sizeof(void*) >= sizeof(std::uint64_t)) {
    std::array<char*, round + 1> ends{};
    ends[0] = p;
    const auto lines =
        static_cast<std::size_t>(Popcount(block.classes.line_feeds));
    for (std::size_t i = 0; i < round; ++i) {
      const std::uint64_t bytes = table[TakeLine(block)];
      std::memcpy(p, &bytes, sizeof bytes);
      p += AnswerLength(bytes);
      ends[i + 1] = p;
    }
    return ends[std::min(lines, round)];
  } else {
    for (std::size_t i = 0; i < round; ++i) {
      const auto answered =
          AllOnesIf<std::size_t>(block.classes.line_feeds != 0);
      const std::uint64_t* answer = table + TakeLine(block);
      std::memcpy(p, answer, sizeof *answer);
      p += AnswerLengthAt(answer) & answered;
    }
    return p;
  }
}

// Answers the block's lines one at a time, the empty line among them,
// whose line feeds are empty. The first line answered takes the signs that
// earlier reads carried.
template <Layout layout>
AnswerState AnswerEachLine(AnswerState state, Block<layout> block,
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

// Answers the lines that the block ends from short answers, or leaves the
// block to AnswerRareBlock: one that may end the empty line, or whose lines
// may have counts past the short answers.
template <std::size_t round, std::size_t line_end_size, Layout layout>
Handling AnswerBlock(AnswerState& state, const Block<layout>& block) {
  // A line of the block has at most count_before and a block's bytes.
  constexpr std::uint32_t most_before =
      short_answer_limit - block_bytes<layout>;
  if ((block.empty_line_ends != 0) | (block.count_before >= most_before)) {
    return Handling::rare;
  }
  Block<layout> rest = block;
  char* p = state.next_answer;
  do {
    p = AnswerRound<round, line_end_size>(p, rest);
  } while (rest.classes.line_feeds != 0);
  state.next_answer = p;
  return Handling::go_on;
}

// Answers a block that AnswerBlock leaves, line by line. False after the
// empty line.
template <Layout layout>
bool AnswerRareBlock(AnswerState& state, const Block<layout>& block) {
  state = AnswerEachLine(state, block, block.empty_line_ends);
  return !state.ended;
}
