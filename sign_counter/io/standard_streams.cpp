#include "io/standard_streams.h"

#include <cstddef>
#include <cstdio>
#include <iostream>
#include <string>

#include "dialogue/dialogue.h"
#include "io/file_input.h"

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "io/console.h"

namespace {

// A console is told by its mode: _isatty is also true for the NUL device.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

Shown LocaleShown() { return Shown::ascii; }

int RunOnStandardStreams(const Dialogue& dialogue) {
  const HANDLE input_handle = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output_handle = GetStdHandle(STD_OUTPUT_HANDLE);

  ConsoleInput console_input(ReadFromConsole(input_handle));
  FileInput file_input(_fileno(stdin));
  std::streambuf* input = &console_input;
  if (!IsConsole(input_handle)) {
    // In binary, so that a file's position is that of its bytes; the
    // dialogue takes CR LF and Ctrl+Z as the C runtime's text mode would.
    _setmode(_fileno(stdin), _O_BINARY);
    input = &file_input;
  }
  std::istream in(input);

  if (!IsConsole(output_handle)) {
    // In binary, with the CR LF line ends that text mode would write
    // written by the dialogue itself: text mode converts a byte at a time
    // and makes a system call per 2 KiB.
    _setmode(_fileno(stdout), _O_BINARY);
    return dialogue(in, std::cout, leave_hint, "\r\n", {});
  }
  // The console's stream buffer writes each LF as CR LF.
  ConsoleOutput console_output(WriteToConsole(output_handle));
  std::ostream out(&console_output);
  return dialogue(in, out, leave_hint, "\n",
                  [&] { return WindowsReason(console_output.error()); });
}

#else

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string_view>

namespace {

// The encoding that the name of the user's locale gives, as POSIX looks the
// name up for the character type: LC_ALL, LC_CTYPE, LANG, the first that is
// set and not empty. It is the part after the dot, before any modifier:
// "UTF-8" of "ru_RU.UTF-8" and of "sr_RS.UTF-8@latin"; empty where the name
// gives none ("ru_RU", "C").
std::string EncodingInLocaleName() {
  std::string_view name;
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      name = value;
      break;
    }
  }
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) {
    return "";
  }
  const std::string_view encoding = name.substr(dot + 1);
  return std::string(encoding.substr(0, encoding.find('@')));
}

// The encoding of the user's locale: that of the locale as set, or, where
// it cannot be set here (named but not installed, common over ssh), the
// one that its name gives; empty where neither says.
std::string LocaleEncoding() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) {
    return EncodingInLocaleName();
  }
  std::string codeset = nl_langinfo(CODESET);
  std::setlocale(LC_CTYPE, "C");  // nothing else here depends on it
  return codeset;
}

// Whether an encoding's name is UTF-8's, in any of the spellings in use:
// "UTF-8", "utf8", "UTF8".
bool IsUtf8(std::string_view encoding) {
  std::string name;
  for (const char c : encoding) {
    if (c != '-' && c != '_') {
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return name == "utf8";
}

// The hint in the encoding of the user's locale, which a terminal shows. The
// hint keeps its Windows-1251 bytes where the encoding has no such letters
// (the C locale), is not known or cannot be converted to.
std::string HintForTerminal() {
  std::string hint(leave_hint);
  const std::string codeset = LocaleEncoding();
  if (codeset.empty()) {
    return hint;
  }
  // iconv knows UTF-8 by fewer spellings than IsUtf8 takes ("utf_8").
  const iconv_t convert =
      iconv_open(IsUtf8(codeset) ? "UTF-8" : codeset.c_str(), "CP1251");
  // iconv_open's failure is (iconv_t)-1.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (convert == reinterpret_cast<iconv_t>(-1)) {
    return hint;
  }
  // Room for the longest form that any encoding gives a letter.
  std::string converted(hint.size() * 8, '\0');
  char* from = hint.data();
  std::size_t from_left = hint.size();
  char* to = converted.data();
  std::size_t to_left = converted.size();
  const bool done = iconv(convert, &from, &from_left, &to, &to_left) !=
                        static_cast<std::size_t>(-1) &&
                    iconv(convert, nullptr, nullptr, &to, &to_left) !=
                        static_cast<std::size_t>(-1);
  iconv_close(convert);
  if (!done) {
    return hint;
  }
  converted.resize(converted.size() - to_left);
  return converted;
}

}  // namespace

Shown LocaleShown() {
  return IsUtf8(LocaleEncoding()) ? Shown::utf8 : Shown::ascii;
}

int RunOnStandardStreams(const Dialogue& dialogue) {
  // The dialogue takes one read's worth of input at a time, straight into
  // the room it counts, so that a terminal is read a line at a time.
  FileInput input_buffer(STDIN_FILENO);
  std::istream in(&input_buffer);
  const std::string hint =
      isatty(STDOUT_FILENO) != 0 ? HintForTerminal() : std::string(leave_hint);
  return dialogue(in, std::cout, hint, "\n", {});
}

#endif
