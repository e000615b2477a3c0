#include "io/console_input.h"

#include <algorithm>
#include <ios>
#include <system_error>

namespace {

// The least units a read asks for: a console that cannot spare even that
// much memory has failed.
constexpr DWORD least_units = 256;

bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

// The UTF-8 form of UTF-16 units; a surrogate that is not half of a pair
// becomes U+FFFD.
std::string Utf8(const wchar_t* units, std::size_t size) {
  if (size == 0) {
    return "";
  }
  const int length = static_cast<int>(size);
  std::string bytes(size * 3, '\0');
  const int made =
      WideCharToMultiByte(CP_UTF8, 0, units, length, bytes.data(),
                          static_cast<int>(bytes.size()), nullptr, nullptr);
  bytes.resize(made > 0 ? static_cast<std::size_t>(made) : 0);
  return bytes;
}

// A console read that brought units or the end of the input, and the room
// that the console could take.
struct Answered {
  DWORD got;
  DWORD room;
};

// Reads into units, after the kept units already there, room units in all
// at most. A read broken off by Ctrl+C or Ctrl+Break is made again, and one
// for which the console lacks the memory asks for half as much, down to
// least_units; one that fails otherwise throws std::ios_base::failure with
// the Windows error.
Answered ReadAnswered(const ReadUnits& read, wchar_t* units, std::size_t kept,
                      DWORD room) {
  for (;;) {
    const ConsoleRead answer =
        read(units + kept, room - static_cast<DWORD>(kept));
    if (answer.got == 0 && answer.error == ERROR_OPERATION_ABORTED) {
      continue;  // Ctrl+C or Ctrl+Break
    }
    if (!answer.ok && answer.error == ERROR_NOT_ENOUGH_MEMORY &&
        room / 2 >= least_units) {
      room /= 2;
      continue;
    }
    if (!answer.ok) {
      throw std::ios_base::failure(
          "console read", std::error_code(static_cast<int>(answer.error),
                                          std::system_category()));
    }
    return {answer.got, room};
  }
}

}  // namespace

std::optional<std::wstring> Utf16FromUtf8(std::string_view text) {
  if (text.empty()) {
    return std::wstring();
  }
  const int size = static_cast<int>(text.size());
  std::wstring units(text.size(), L'\0');
  const int made = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS,
                                       text.data(), size, units.data(), size);
  if (made <= 0) {
    return std::nullopt;
  }
  units.resize(static_cast<std::size_t>(made));
  return units;
}

bool WriteToConsole(HANDLE console, std::string_view text) {
  const std::optional<std::wstring> units = Utf16FromUtf8(text);
  if (!units) {
    return false;
  }
  for (std::size_t done = 0; done < units->size();) {
    DWORD written = 0;
    if (!WriteConsoleW(console, units->data() + done,
                       static_cast<DWORD>(units->size() - done), &written,
                       nullptr) ||
        written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

ReadUnits ReadFromConsole(HANDLE console) {
  return [console](wchar_t* units, DWORD room) {
    DWORD got = 0;
    SetLastError(ERROR_SUCCESS);
    const BOOL ok = ReadConsoleW(console, units, room, &got, nullptr);
    return ConsoleRead{ok, got, GetLastError()};
  };
}

std::streamsize ConsoleInput::xsgetn(char* s, std::streamsize n) {
  if (gptr() == egptr() &&
      traits_type::eq_int_type(underflow(), traits_type::eof())) {
    return 0;
  }
  const std::streamsize got = std::min<std::streamsize>(n, egptr() - gptr());
  std::copy_n(gptr(), got, s);
  gbump(static_cast<int>(got));
  return got;
}

ConsoleInput::int_type ConsoleInput::underflow() {
  std::string bytes;
  // A read that brings only the first half of a surrogate pair gives no
  // byte yet; the next read brings the rest.
  while (bytes.empty()) {
    const Answered read = ReadAnswered(read_, units_.data(), kept_, room_);
    room_ = read.room;
    if ((read.got == 0 && kept_ == 0) ||
        (line_start_ && kept_ == 0 && units_[0] == 0x1A)) {
      return traits_type::eof();
    }
    const std::size_t size = kept_ + read.got;
    // At the end of the input, a half pair kept back stands alone.
    const bool split = read.got != 0 && IsHighSurrogate(units_[size - 1]);
    const std::size_t complete = split ? size - 1 : size;
    bytes = Utf8(units_.data(), complete);
    line_start_ = complete != 0 && units_[complete - 1] == L'\n';
    kept_ = size - complete;
    if (kept_ != 0) {
      units_[0] = units_[complete];
    }
  }
  bytes_ = std::move(bytes);
  setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
  return traits_type::to_int_type(bytes_[0]);
}
