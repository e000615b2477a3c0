// Copies standard input to standard output with ReadFile and WriteFile, 64
// KiB at a time: about as fast as a Windows program can pass piped bytes
// on, the measure that bench/run.sh holds P26.exe against under Wine.

#include <windows.h>

#include <array>

int main() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  std::array<char, 1 << 16> buffer;
  DWORD got = 0;
  while (ReadFile(in, buffer.data(), buffer.size(), &got, nullptr) &&
         got != 0) {
    for (DWORD done = 0; done < got;) {
      DWORD written = 0;
      if (!WriteFile(out, buffer.data() + done, got - done, &written,
                     nullptr)) {
        return 1;
      }
      done += written;
    }
  }
  return 0;
}
