#pragma once

// K17 at a Windows console: what is typed comes through ReadConsoleW, as
// UTF-16 whatever the console's code page, and is handed on as UTF-8. The
// console call is given as a function, so that tests can script what a
// console answers.

#include <windows.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What one console read did: whether it succeeded, how many units it
// brought, and the thread's last error after it (ERROR_SUCCESS before).
struct ConsoleRead {
  BOOL ok;
  DWORD got;
  DWORD error;
};

// Reads at most room units into units, as ReadConsoleW does.
using ReadUnits = std::function<ConsoleRead(wchar_t* units, DWORD room)>;

// ReadConsoleW itself, on a console handle.
ReadUnits ReadFromConsole(HANDLE console);

// The most units a console read asks for.
inline constexpr DWORD most_units = 16'384;

// The UTF-16 form of UTF-8 text, as WriteConsoleW takes it; nothing when
// the text is no valid UTF-8 (such as a Windows reason in the ANSI code
// page).
std::optional<std::wstring> Utf16FromUtf8(std::string_view text);

// Writes UTF-8 text to a console through WriteConsoleW, so that it shows as
// the characters it spells in any code page. False, with nothing written,
// when the text is no valid UTF-8, or when a write fails.
bool WriteToConsole(HANDLE console, std::string_view text);

// What is typed at a console, as UTF-8 bytes, a line per read.
//
// Ctrl+Z at the start of a line, then Enter, is the end of the input; a
// Ctrl+Z later in a line is handed on as byte 0x1A, which ends the text
// there. A read broken off by Ctrl+C or Ctrl+Break (nothing read,
// ERROR_OPERATION_ABORTED) is made again: the process's control handler,
// by default the one that ends it, runs on a thread of its own. Reads ask
// for 16,384 units, since the classic console host cuts a line at the
// size of the read, and half as many again when the console lacks the
// memory. A failed read throws std::ios_base::failure with the Windows
// error, the one way that a stream buffer can say that a read failed.
class ConsoleInput : public std::streambuf {
 public:
  explicit ConsoleInput(ReadUnits read) : read_(std::move(read)) {}

 protected:
  int_type underflow() override;
  // What is held, or when nothing is, what one console read brings: an
  // sgetn never waits for a second line.
  std::streamsize xsgetn(char* s, std::streamsize n) override;

 private:
  ReadUnits read_;
  std::vector<wchar_t> units_ = std::vector<wchar_t>(most_units);
  DWORD room_ = most_units;  // the size of the next request
  std::size_t kept_ = 0;     // 1 when units_[0] is a half pair kept back
  bool line_start_ = true;   // the next read begins a line
  std::string bytes_;
};
