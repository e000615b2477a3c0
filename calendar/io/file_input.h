#pragma once

// K17's standard input from a file or a pipe, read straight into the room
// that the dialogue takes its numbers from: a stream buffer with no buffer
// of its own.

#include <ios>
#include <streambuf>

// An sgetn makes one read of the file descriptor, of at most the bytes
// asked for, straight into the room given, and returns what it brought (0
// at the end of the input): a pipe or a terminal is read as its writer
// writes. A failed read throws std::ios_base::failure with the system's
// error, as a file stream buffer's does. A seek moves the file, and fails
// for a pipe or a terminal on POSIX systems.
//
// in_avail says how many bytes a read would find without waiting, as the
// C++ library's file stream buffer tells them: on POSIX systems those
// waiting in a pipe or at a terminal, or those left in a file; none on
// Windows, where every read is taken as one that may wait.
class FileInput : public std::streambuf {
 public:
  explicit FileInput(int descriptor) : descriptor_(descriptor) {}

 protected:
  std::streamsize xsgetn(char* s, std::streamsize n) override;
  std::streamsize showmanyc() override;
  pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                   std::ios_base::openmode which) override;

 private:
  int descriptor_;
};
