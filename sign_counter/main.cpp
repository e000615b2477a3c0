#include <cstdio>
#include <iostream>
#include <istream>

#if defined(__GLIBCXX__) && !defined(_WIN32)
#include <ext/stdio_filebuf.h>
#endif

#include "console_code_page.h"
#include "dialogue.h"

int main() {
  // Console input and output in Windows-1251 while P26 runs; if that cannot
  // be done the dialogue runs in whatever code page the console has.
  SwitchConsoleTo1251();
  // The dialogue flushes before it waits for input; buffered streams that do
  // not flush on their own keep piped input fast.
  std::ios_base::sync_with_stdio(false);
#if defined(__GLIBCXX__) && !defined(_WIN32)
  // The dialogue takes one read's worth of input at a time, so that a
  // terminal is read a line at a time. A read here asks for 64 KiB rather
  // than the 8 KiB of std::cin's buffer, so that piped input takes an eighth
  // of the reads. The buffer has one byte more, which the library keeps
  // back: a read of 64 KiB less one would leave a byte of each 64 KiB in the
  // pipe and wake its writer twice as often. (A Windows console can refuse a
  // read this large.)
  __gnu_cxx::stdio_filebuf<char> input_buffer(stdin, std::ios_base::in,
                                              (std::size_t{1} << 16) + 1);
  std::istream input(&input_buffer);
#else
  std::istream& input = std::cin;
  std::cin.tie(nullptr);
#endif
  const int status = RunDialogue(input, std::cout);
  // The dialogue has flushed all it wrote.
  RestoreConsoleCodePages();
  return status;
}
