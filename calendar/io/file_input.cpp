#include "io/file_input.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <ios>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
// The C runtime's calls, on a descriptor in binary mode: a read of a pipe
// whose writer has closed it brings nothing, as at the end of a file. A
// read takes at most an int's worth.
long long ReadBytes(int descriptor, char* s, std::streamsize n) {
  constexpr std::streamsize most = std::streamsize{1} << 30;
  return _read(descriptor, s, static_cast<unsigned>(n < most ? n : most));
}
long long Seek(int descriptor, long long offset, int whence) {
  return _lseeki64(descriptor, offset, whence);
}
#else
// A read broken off by a signal before it brought anything is made again.
long long ReadBytes(int descriptor, char* s, std::streamsize n) {
  long long got = 0;
  do {
    got = read(descriptor, s, static_cast<std::size_t>(n));
  } while (got < 0 && errno == EINTR);
  return got;
}
long long Seek(int descriptor, long long offset, int whence) {
  return lseek(descriptor, offset, whence);
}
#endif

}  // namespace

std::streamsize FileInput::xsgetn(char* s, std::streamsize n) {
  const long long got = ReadBytes(descriptor_, s, n);
  if (got < 0) {
    throw std::ios_base::failure(
        "read error", std::error_code(errno, std::generic_category()));
  }
  return static_cast<std::streamsize>(got);
}

std::streamsize FileInput::showmanyc() {
#ifdef _WIN32
  return 0;
#else
  // What a pipe or a terminal holds, or what is left of a file; nothing
  // where the descriptor cannot say (a device such as /dev/null, a closed
  // descriptor).
  int waiting = 0;
  if (ioctl(descriptor_, FIONREAD, &waiting) != 0 || waiting < 0) {
    return 0;
  }
  return waiting;
#endif
}

FileInput::pos_type FileInput::seekoff(off_type off, std::ios_base::seekdir dir,
                                       std::ios_base::openmode /*which*/) {
  const int whence = dir == std::ios_base::beg   ? SEEK_SET
                     : dir == std::ios_base::end ? SEEK_END
                                                 : SEEK_CUR;
  return {static_cast<off_type>(Seek(descriptor_, off, whence))};
}
