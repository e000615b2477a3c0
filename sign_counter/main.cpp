#include <cstdlib>
#include <iostream>

#include "dialogue.h"

int main() {
#ifdef _WIN32
  // Console input and output in Windows-1251; if this fails the dialogue
  // runs in whatever code page the console has.
  static_cast<void>(std::system("chcp 1251>nul"));
#endif
  // The dialogue flushes before it waits for input; buffered streams that do
  // not flush on their own keep piped input fast.
  std::ios_base::sync_with_stdio(false);
  std::cin.tie(nullptr);
  return RunDialogue(std::cin, std::cout);
}
