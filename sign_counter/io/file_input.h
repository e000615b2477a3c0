#pragma once

// Standard input from a file or a pipe, read straight into the room that
// the dialogue counts: a stream buffer with no buffer of its own.

#include <ios>
#include <streambuf>

// An sgetn makes one read of the file descriptor, of at most the bytes
// asked for, straight into the room given, and returns what it brought (0
// at the end of the input): a pipe or a terminal is read as its writer
// writes. A failed read throws std::ios_base::failure with the system's
// error, as a file stream buffer's does. A seek moves the file, and fails
// for a pipe or a terminal on POSIX systems. It is read only by sgetn: with
// no buffer, a reader of a byte at a time finds the end at once.
class FileInput : public std::streambuf {
 public:
  explicit FileInput(int descriptor) : descriptor_(descriptor) {}

 protected:
  std::streamsize xsgetn(char* s, std::streamsize n) override;
  pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                   std::ios_base::openmode which) override;

 private:
  int descriptor_;
};
