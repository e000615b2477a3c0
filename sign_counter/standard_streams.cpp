#include "standard_streams.h"

#include <cstddef>
#include <cstdio>
#include <iostream>
#include <string>

#include "dialogue.h"

#if defined(__GLIBCXX__)
#include <ext/stdio_filebuf.h>
#endif

namespace {

// Pipes and files are read 64 KiB at a time. The stream buffer has one byte
// more, which the library keeps back: a read of 64 KiB less one would leave
// a byte of each 64 KiB in a pipe and wake its writer twice as often.
constexpr std::size_t read_buffer = (std::size_t{1} << 16) + 1;

}  // namespace

#ifdef _WIN32

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <optional>
#include <streambuf>
#include <system_error>
#include <utility>

#include "utf16.h"

namespace {

// A console is told by its mode: _isatty is also true for the NUL device.
bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

// What is typed at a console, read through ReadConsoleW and handed on as
// UTF-8.
class ConsoleInput : public std::streambuf {
 public:
  explicit ConsoleInput(HANDLE console) : console_(console) {}

 protected:
  int_type underflow() override {
    std::string bytes;
    // A read that brings only the first half of a surrogate pair gives no
    // byte yet; the next read brings the rest.
    while (bytes.empty()) {
      DWORD got = 0;
      SetLastError(ERROR_SUCCESS);
      const BOOL read = ReadConsoleW(console_, units_.data() + kept_,
                                     static_cast<DWORD>(units_.size() - kept_),
                                     &got, nullptr);
      if (got == 0 && GetLastError() == ERROR_OPERATION_ABORTED) {
        // Ctrl+C or Ctrl+Break broke off the read. That is no end of the
        // input: the program's control handler, by default the one that
        // ends it, runs on a thread of its own, and the read is made again
        // in case the program is to go on.
        continue;
      }
      if (!read) {
        // The one way a stream buffer can say that a read failed; the
        // dialogue catches it, as it does a file stream buffer's.
        throw std::ios_base::failure(
            "console read", std::error_code(EIO, std::generic_category()));
      }
      if (got == 0 && kept_ == 0) {
        return traits_type::eof();
      }
      // At the end of the input, a half pair kept back stands alone.
      const std::u16string_view units(units_.data(), kept_ + got);
      const std::size_t complete = got != 0 ? CompleteUnits(units) : kept_;
      bytes = Utf8FromUtf16(units.substr(0, complete));
      kept_ = units.size() - complete;
      if (kept_ != 0) {
        units_[0] = units[complete];
      }
    }
    bytes_ = std::move(bytes);
    setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    return traits_type::to_int_type(bytes_[0]);
  }

 private:
  HANDLE console_;
  // A few thousand units a read: very large console reads can fail on older
  // Windows.
  std::array<char16_t, 4096> units_{};
  std::size_t kept_ = 0;  // 1 when units_[0] is the half of a pair kept back
  std::string bytes_;
};

// What the dialogue writes, Windows-1251 text, shown at a console through
// WriteConsoleW, as the letters it spells in any console code page.
class ConsoleOutput : public std::streambuf {
 public:
  explicit ConsoleOutput(HANDLE console) : console_(console) {
    setp(bytes_.data(), bytes_.data() + bytes_.size());
  }

 protected:
  int_type overflow(int_type c) override {
    if (sync() != 0) {
      return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  int sync() override {
    const int size = static_cast<int>(pptr() - pbase());
    setp(bytes_.data(), bytes_.data() + bytes_.size());
    if (size == 0) {
      return 0;
    }
    // One unit for each byte of a single-byte code page.
    const int units =
        MultiByteToWideChar(1251, 0, bytes_.data(), size, units_.data(), size);
    for (int done = 0; done < units;) {
      DWORD written = 0;
      if (!WriteConsoleW(console_, units_.data() + done,
                         static_cast<DWORD>(units - done), &written, nullptr) ||
          written == 0) {
        errno = EIO;  // for the dialogue's message
        return -1;
      }
      done += static_cast<int>(written);
    }
    return units == size ? 0 : -1;
  }

 private:
  HANDLE console_;
  std::array<char, 4096> bytes_{};
  std::array<wchar_t, 4096> units_{};
};

}  // namespace

int RunOnStandardStreams(Dialogue dialogue) {
  const HANDLE input_handle = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output_handle = GetStdHandle(STD_OUTPUT_HANDLE);

  ConsoleInput console_input(input_handle);
  std::optional<__gnu_cxx::stdio_filebuf<char>> file_input;
  std::streambuf* input = &console_input;
  if (!IsConsole(input_handle)) {
    // In binary, so that a file's position is that of its bytes; the
    // dialogue takes CR LF and Ctrl+Z as the C runtime's text mode would.
    _setmode(_fileno(stdin), _O_BINARY);
    input = &file_input.emplace(stdin, std::ios_base::in, read_buffer);
  }
  std::istream in(input);

  // Elsewhere the C runtime writes each LF as CR LF.
  ConsoleOutput console_output(output_handle);
  std::ostream console_out(&console_output);
  std::ostream& out = IsConsole(output_handle) ? console_out : std::cout;
  return dialogue(in, out, leave_hint);
}

#else

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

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
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') {
      continue;
    }
    const std::string_view name = value;
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) {
      return "";
    }
    const std::string_view encoding = name.substr(dot + 1);
    return std::string(encoding.substr(0, encoding.find('@')));
  }
  return "";
}

// The hint in the encoding of the user's locale, which a terminal shows. A
// locale that is named but not installed here (common over ssh) still says
// its encoding in its name. The hint keeps its Windows-1251 bytes where the
// encoding has no such letters (the C locale), is not known or cannot be
// converted to.
std::string HintForTerminal() {
  std::string hint(leave_hint);
  std::string codeset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    codeset = nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, "C");  // nothing else here depends on it
  } else {
    codeset = EncodingInLocaleName();
  }
  if (codeset.empty()) {
    return hint;
  }
  const iconv_t convert = iconv_open(codeset.c_str(), "CP1251");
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

int RunOnStandardStreams(Dialogue dialogue) {
#if defined(__GLIBCXX__)
  // The dialogue takes one read's worth of input at a time, so that a
  // terminal is read a line at a time; this buffer makes a read 64 KiB rather
  // than the 8 KiB of std::cin's.
  __gnu_cxx::stdio_filebuf<char> input_buffer(stdin, std::ios_base::in,
                                              read_buffer);
  std::istream in(&input_buffer);
#else
  std::istream& in = std::cin;
  std::cin.tie(nullptr);
#endif
  const std::string hint =
      isatty(STDOUT_FILENO) ? HintForTerminal() : std::string(leave_hint);
  return dialogue(in, std::cout, hint);
}

#endif
