#include <cstdio>
#include <iostream>
#include <istream>
#include <optional>
#include <span>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <sstream>

#include "io/console_input.h"
#else
#include <unistd.h>

#include "io/locale_shown.h"
#endif

#include "command_line/command_line.h"
#include "command_line/quoted.h"
#include "dialogue.h"
#include "io/file_input.h"

namespace {

#ifdef _WIN32
// The dialogue at a Windows console: what is typed is read as UTF-16,
// whatever the console's code page, and handed on as UTF-8. A message goes
// to the console as UTF-16 too, where standard error is one, and so shows
// what was typed as it was typed.
int ConverseAtConsole(HANDLE input) {
  ConsoleInput console(ReadFromConsole(input));
  std::istream in(&console);
  const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(errors, &mode)) {
    return RunDialogue(in, std::cout, std::cerr, Shown::ascii, true);
  }
  std::ostringstream message;
  const int status = RunDialogue(in, std::cout, message, Shown::utf8, true);
  if (!WriteToConsole(errors, message.str())) {
    std::cerr << message.str() << std::flush;
  }
  return status;
}
#endif

// What messages may show of the command line and of input from a pipe or a
// file.
Shown ShownHere() {
#ifdef _WIN32
  // The command line comes in the ANSI code page, as the C runtime gives it.
  return Shown::ascii;
#else
  return LocaleShown();
#endif
}

// The dialogue on standard input, wherever it comes from. A pipe or a
// file is read straight into the room that the dialogue takes its numbers
// from.
int Converse(Shown shown) {
#ifdef _WIN32
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(input, &mode)) {
    return ConverseAtConsole(input);
  }
  // In binary, so that the position in a file is that of its bytes; the
  // dialogue takes CR LF as white space and Ctrl+Z as the end of the text,
  // as the C runtime's text mode would.
  _setmode(_fileno(stdin), _O_BINARY);
  FileInput input_buffer(_fileno(stdin));
  std::istream in(&input_buffer);
  if (!GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
    // In binary, with the CR LF line ends that text mode would write
    // written by the dialogue itself: text mode converts a byte at a time
    // and makes a system call per KiB.
    _setmode(_fileno(stdout), _O_BINARY);
    return RunDialogue(in, std::cout, std::cerr, shown, false, "\r\n");
  }
#else
  FileInput input_buffer(STDIN_FILENO);
  std::istream in(&input_buffer);
#endif
  return RunDialogue(in, std::cout, std::cerr, shown, false);
}

}  // namespace

int main(int argc, char** argv) {
  // The dialogue flushes before it waits for input; buffered streams that do
  // not flush on their own keep piped input fast.
  std::ios_base::sync_with_stdio(false);
  const std::span<char* const> args(argv, static_cast<std::size_t>(argc));
  const Shown shown = ShownHere();
  if (const std::optional<int> status = AnswerCommandLine(
          args.subspan(args.empty() ? 0 : 1), std::cout, std::cerr, shown)) {
    return *status;
  }
  return Converse(shown);
}
