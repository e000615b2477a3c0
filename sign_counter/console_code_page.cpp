#include "console_code_page.h"

#ifdef _WIN32

#include <windows.h>

#include <atomic>

namespace {

// The code pages found at start, 0 while nothing has been changed. The
// console control handler takes no argument and runs on a thread of its
// own, so what it puts back is kept here, where it can find it.
std::atomic<UINT> found_input{0};
std::atomic<UINT> found_output{0};

bool IsConsole(DWORD std_handle) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(std_handle), &mode) != 0;
}

// Called for Ctrl+C, Ctrl+Break and the closing of the window: puts the code
// pages back, then lets the next handler, by default the one that ends the
// program, do what it does.
BOOL WINAPI PutBackOnControlEvent(DWORD) {
  RestoreConsoleCodePages();
  return FALSE;
}

}  // namespace

void SwitchConsoleTo1251() {
  if (!IsConsole(STD_INPUT_HANDLE) && !IsConsole(STD_OUTPUT_HANDLE)) {
    return;
  }
  const UINT input = GetConsoleCP();
  const UINT output = GetConsoleOutputCP();
  if (input == 0 || output == 0) {
    return;
  }
  found_input = input;
  found_output = output;
  // The handler comes first, so that no moment is left in which the console
  // has been changed and an interrupt would leave it so.
  SetConsoleCtrlHandler(PutBackOnControlEvent, TRUE);
  SetConsoleCP(1251);
  SetConsoleOutputCP(1251);
}

void RestoreConsoleCodePages() {
  const UINT input = found_input;
  const UINT output = found_output;
  if (input != 0 && output != 0) {
    SetConsoleCP(input);
    SetConsoleOutputCP(output);
  }
}

#else

// A POSIX terminal has no code page to set: it shows bytes in the encoding
// of its own locale.
void SwitchConsoleTo1251() {}
void RestoreConsoleCodePages() {}

#endif
