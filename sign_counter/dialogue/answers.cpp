/*
 * Sets the bytes after written-out counts and the ready-made table to the same line end.
 */
#include "dialogue/answers.h"

#include <string_view>

AnswerState StartAnswers(std::string_view line_end, char* next_answer) {
  AnswerState state;
  state.next_answer = next_answer;
  state.line_end_size = line_end.copy(state.after_count.data(), 2);
  // After CR LF the prompt lands at index 2, leaving one zero byte.
  state.after_count.at(state.line_end_size) = '>';
  state.short_answers = state.line_end_size == 2 ? short_answers<2>.data()
                                                 : short_answers<1>.data();
  return state;
}
