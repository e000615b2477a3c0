#pragma once

// P26 at a Windows console: what is typed comes through ReadConsoleW and is
// handed on as UTF-8, and what P26 writes, Windows-1251 text, goes out
// through WriteConsoleW as the letters it spells, whatever the console's
// code pages. The console calls are given as functions, so that tests can
// script what a console answers.

#include <windows.h>

#include <array>
#include <cstddef>
#include <functional>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

// What one console call did: how many units it read or wrote, whether it
// succeeded, and the thread's last error after it (ERROR_SUCCESS before).
struct ConsoleCall {
  BOOL ok;
  DWORD done;
  DWORD error;
};

// Reads at most room units into units, as ReadConsoleW does.
using ReadUnits = std::function<ConsoleCall(wchar_t* units, DWORD room)>;
// Writes the size units at units, as WriteConsoleW does.
using WriteUnits = std::function<ConsoleCall(const wchar_t* units, DWORD size)>;

// The console calls themselves, on a console handle.
ReadUnits ReadFromConsole(HANDLE console);
WriteUnits WriteToConsole(HANDLE console);

// The Windows text for an error code, as FormatMessage gives it (the C++
// library leaves out its closing full stop and line end).
std::string WindowsReason(DWORD error);

// The most units a console read asks for.
inline constexpr DWORD most_units = 16'384;

// What is typed at a console, as UTF-8 bytes.
//
// Reads ask for 16,384 units: the classic console host cuts the line being
// edited at the size of the read, less two units, and drops every key
// after that. A read refused for lack of memory (the console's heap is
// 64 KiB) is made again with half the request. A read broken off by Ctrl+C
// or Ctrl+Break, which brings nothing and ERROR_OPERATION_ABORTED, is no end
// of the input: the process's control handler, by default the one that ends
// it, runs on a thread of its own, and the read is made again in case the
// program is to go on. A failed read throws std::ios_base::failure with the
// Windows error, the one way that a stream buffer can say that a read
// failed; the dialogue catches it as it catches a file stream buffer's.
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
  std::size_t kept_ = 0;     // 1 when units_[0] is the half of a pair kept back
  std::string bytes_;
};

// What P26 writes, Windows-1251 text, shown at a console. Every LF goes out
// as CR LF, as the C runtime writes it to a console: a console left in the
// mode DISABLE_NEWLINE_AUTO_RETURN steps down on a bare LF without going
// back to the start of the line. A failed write leaves its Windows error in
// error().
class ConsoleOutput : public std::streambuf {
 public:
  explicit ConsoleOutput(WriteUnits write) : write_(std::move(write)) {
    setp(bytes_.data(), bytes_.data() + bytes_.size());
  }

  DWORD error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  WriteUnits write_;
  std::array<char, 4096> bytes_{};
  std::wstring units_;
  DWORD error_ = ERROR_SUCCESS;
};
