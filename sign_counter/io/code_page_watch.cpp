// Test helper for Windows: runs a program in this helper's own console and
// reports the console's code pages before the program starts, while it
// runs and after it has ended, and how it ended:
//
//   code_page_watch REPORT CODE_PAGE COMMAND_LINE
//
// sets the console's input and output code pages to CODE_PAGE first, so
// that a program that leaves them changed shows, then writes to the file
// REPORT lines such as
//
//   before 850/850
//   while 850/850 1251/1251
//   after 850/850
//   exit 0
//
// "while" lists each input/output pair seen, in order, sampled as the
// program runs. Ctrl+C typed at the console reaches the program; the helper
// itself lives on to write its report.

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string CodePages() {
  return std::to_string(GetConsoleCP()) + "/" +
         std::to_string(GetConsoleOutputCP());
}

BOOL WINAPI Ignore(DWORD) { return TRUE; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: code_page_watch REPORT CODE_PAGE COMMAND_LINE\n",
               stderr);
    return 2;
  }
  const UINT code_page = static_cast<UINT>(std::atoi(argv[2]));
  if (!SetConsoleCP(code_page) || !SetConsoleOutputCP(code_page)) {
    std::fputs("code_page_watch: not at a console\n", stderr);
    return 2;
  }
  SetConsoleCtrlHandler(Ignore, TRUE);
  std::string report = "before " + CodePages() + "\n";

  std::string command_line = argv[3];
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0,
                      nullptr, nullptr, &startup, &process)) {
    std::fputs("code_page_watch: cannot start the program\n", stderr);
    return 2;
  }
  report += "while";
  std::string last;
  for (;;) {
    const std::string now = CodePages();
    if (now != last) {
      report += " " + now;
      last = now;
    }
    if (WaitForSingleObject(process.hProcess, 10) != WAIT_TIMEOUT) {
      break;
    }
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  report += "\nafter " + CodePages() + "\nexit " + std::to_string(code) + "\n";

  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    return 2;
  }
  std::fputs(report.c_str(), out);
  return std::fclose(out) == 0 ? 0 : 2;
}
