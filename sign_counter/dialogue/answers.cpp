/*
 * Sets up the answer state once, before any line is answered.
 */
#include "dialogue/answers.h"

#include <string_view>

AnswerState StartAnswers(std::string_view line_end, char* next_answer) {
  AnswerState state;
  state.next_answer = next_answer;
  state.line_end_size = line_end.copy(state.after_count.data(), 2);
  // With CR LF the size is 2, so the prompt lands at index 2.
  state.after_count.at(state.line_end_size) = prompt;
  return state;
}
