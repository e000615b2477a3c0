#include "io/console.h"

#include <algorithm>
#include <cstddef>
#include <ios>
#include <string>
#include <string_view>
#include <system_error>

#include "io/utf16.h"

namespace {

// The least units a console read asks for: a console that cannot spare even
// that much memory has failed.
constexpr DWORD least_units = 256;

}  // namespace

ReadUnits ReadFromConsole(HANDLE console) {
  return [console](wchar_t* units, DWORD room) {
    DWORD got = 0;
    SetLastError(ERROR_SUCCESS);
    const BOOL ok = ReadConsoleW(console, units, room, &got, nullptr);
    return ConsoleCall{ok, got, GetLastError()};
  };
}

WriteUnits WriteToConsole(HANDLE console) {
  return [console](const wchar_t* units, DWORD size) {
    DWORD written = 0;
    SetLastError(ERROR_SUCCESS);
    const BOOL ok = WriteConsoleW(console, units, size, &written, nullptr);
    return ConsoleCall{ok, written, GetLastError()};
  };
}

std::string WindowsReason(DWORD error) {
  // The same text that a failed read's error code gives.
  return std::system_category().message(static_cast<int>(error));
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
    const DWORD room = room_ - static_cast<DWORD>(kept_);
    const ConsoleCall read = read_(units_.data() + kept_, room);
    if (read.done == 0 && read.error == ERROR_OPERATION_ABORTED) {
      continue;  // Ctrl+C or Ctrl+Break
    }
    if (!read.ok && read.error == ERROR_NOT_ENOUGH_MEMORY &&
        room_ / 2 >= least_units) {
      room_ /= 2;
      continue;
    }
    if (!read.ok) {
      throw std::ios_base::failure("console read",
                                   std::error_code(static_cast<int>(read.error),
                                                   std::system_category()));
    }
    if (read.done == 0 && kept_ == 0) {
      return traits_type::eof();
    }
    // At the end of the input, a half pair kept back stands alone. The units
    // are copied as char16_t, the type that the conversion takes: wchar_t
    // is another type, which may not be read through a char16_t pointer.
    const std::u16string units(
        units_.begin(),
        units_.begin() + static_cast<std::ptrdiff_t>(kept_ + read.done));
    const std::size_t complete = read.done != 0 ? CompleteUnits(units) : kept_;
    bytes = Utf8FromUtf16(std::u16string_view(units).substr(0, complete));
    kept_ = units.size() - complete;
    if (kept_ != 0) {
      units_[0] = static_cast<wchar_t>(units[complete]);
    }
  }
  bytes_ = std::move(bytes);
  setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
  return traits_type::to_int_type(bytes_[0]);
}

ConsoleOutput::int_type ConsoleOutput::overflow(int_type c) {
  if (sync() != 0) {
    return traits_type::eof();
  }
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int ConsoleOutput::sync() {
  const std::string_view bytes(pbase(),
                               static_cast<std::size_t>(pptr() - pbase()));
  setp(bytes_.data(), bytes_.data() + bytes_.size());
  if (bytes.empty()) {
    return 0;
  }
  // Windows-1251 has one character for every byte, so the text converts
  // into as many units, in one call; then each LF becomes CR LF.
  const int size = static_cast<int>(bytes.size());
  std::wstring converted(bytes.size(), L'\0');
  if (MultiByteToWideChar(1251, 0, bytes.data(), size, converted.data(),
                          size) != size) {
    error_ = GetLastError();
    return -1;
  }
  units_.clear();
  for (const wchar_t unit : converted) {
    if (unit == L'\n') {
      units_ += L'\r';
    }
    units_ += unit;
  }
  for (std::size_t done = 0; done < units_.size();) {
    const ConsoleCall write =
        write_(units_.data() + done, static_cast<DWORD>(units_.size() - done));
    if (!write.ok || write.done == 0) {
      error_ = write.ok ? ERROR_WRITE_FAULT : write.error;
      return -1;
    }
    done += write.done;
  }
  return 0;
}
