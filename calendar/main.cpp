#include <iostream>

#include "dialogue.h"

int main() {
  // The dialogue flushes before it waits for input; buffered streams that do
  // not flush on their own keep piped input fast.
  std::ios_base::sync_with_stdio(false);
  std::cin.tie(nullptr);
  return RunDialogue(std::cin, std::cout);
}
