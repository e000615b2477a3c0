#include "dialogue/answers.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

AnswerState StartAnswers(std::string_view line_end, char* next_answer) {
  AnswerState state;
  state.next_answer = next_answer;
  state.line_end_size = line_end.copy(state.after_count.data(), 2);
  state.after_count.at(state.line_end_size) = '>';
  return state;
}

namespace {

// Writes count in decimal at p; returns where it ends. Counts mostly fit
// 32 bits, which a 32-bit processor divides without a library call.
char* WriteCount(char* p, std::uint64_t count) {
  constexpr std::size_t digits = 20;  // as many as any count has
  if (count <= UINT32_MAX) {
    return std::to_chars(p, p + digits, static_cast<std::uint32_t>(count)).ptr;
  }
  return std::to_chars(p, p + digits, count).ptr;
}

}  // namespace

char* WriteAnswer(char* p, std::uint64_t count, const AnswerState& state,
                  bool prompt) {
  p = WriteCount(p, count);
  // The line end and the prompt are stored as four bytes at once, and
  // passed over as far as they belong.
  std::memcpy(p, state.after_count.data(), state.after_count.size());
  return p + state.line_end_size + (prompt ? 1 : 0);
}
