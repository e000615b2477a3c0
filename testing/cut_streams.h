#pragma once

// Stream buffers for a dialogue whose input is cut into reads at chosen
// places, from a file that can be sought or from a pipe, and whose output
// reaches its other end only when its buffer fills or it is flushed. At
// every read the input notes what the other end has got by then, so that a
// test can tell what the dialogue had flushed each time it would wait.

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "streams.h"

namespace testing_streams {

// Output through a buffer of buffer_size bytes (none for 0): what has left
// the buffer is what the other end has got.
class BufferedOutput : public std::streambuf {
 public:
  explicit BufferedOutput(std::size_t buffer_size)
      : buffer_(buffer_size, '\0') {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }

  // What the other end has got.
  const std::string& delivered() const { return delivered_; }
  // What waits in the buffer.
  std::size_t unflushed() const {
    return static_cast<std::size_t>(pptr() - pbase());
  }

 protected:
  int_type overflow(int_type c) override {
    Deliver();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      if (buffer_.empty()) {
        delivered_ += traits_type::to_char_type(c);
      } else {
        sputc(traits_type::to_char_type(c));
      }
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    Deliver();
    return 0;
  }

 private:
  void Deliver() {
    delivered_.append(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }

  std::string buffer_;
  std::string delivered_;
};

// A read as the input saw it: how many bytes had been handed out before it,
// how many the other end of the output had got then, and how many waited in
// the output's buffer.
struct Read {
  std::size_t at;
  std::size_t delivered;
  std::size_t unflushed;
};

// How the input is given: cut into reads of the sizes in turn, over and over
// (one read of all that is left when there are none); from a file, which can
// be sought, or a pipe; and whether the read after the data fails, the way a
// file stream buffer's does, by throwing (with the system's EIO).
struct Cutting {
  std::vector<std::size_t> reads;
  bool seekable = true;
  bool read_error = false;
};

// Input handed out as cutting says, which notes every read.
class CutInput : public ReadAtATime {
 public:
  CutInput(std::string_view data, Cutting cutting, const BufferedOutput& out)
      : data_(data), cutting_(std::move(cutting)), out_(out) {}

  const std::vector<Read>& reads() const { return reads_; }
  int reads_at_end() const { return reads_at_end_; }
  // Where the file stands, and so where the next reader of it begins: past
  // every byte read, until a seek moves it back, as the system's file does
  // whatever its reader's buffer still held.
  std::size_t position() const { return pos_; }

 protected:
  int_type underflow() override {
    reads_.push_back({pos_, out_.delivered().size(), out_.unflushed()});
    if (pos_ == data_.size()) {
      ++reads_at_end_;
      if (cutting_.read_error) {
        throw std::ios_base::failure(
            "read error", std::error_code(EIO, std::generic_category()));
      }
      return traits_type::eof();
    }
    std::size_t size = data_.size() - pos_;
    if (!cutting_.reads.empty()) {
      size = std::min(size, cutting_.reads[next_ % cutting_.reads.size()]);
      ++next_;
    }
    // The stream buffer hands out its bytes through a non-const pointer
    // that nobody writes through.
    char* begin = const_cast<char*>(data_.data()) + pos_;
    pos_ += size;
    setg(begin, begin, begin + size);
    return traits_type::to_int_type(*begin);
  }
  pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                   std::ios_base::openmode /*which*/) override {
    // From where the reader stands, before what its buffer holds.
    const std::size_t here = pos_ - static_cast<std::size_t>(egptr() - gptr());
    const auto from =
        static_cast<off_type>(dir == std::ios_base::beg   ? 0
                              : dir == std::ios_base::end ? data_.size()
                                                          : here);
    return Seek(from + off);
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode /*which*/) override {
    return Seek(static_cast<off_type>(pos));
  }

 private:
  // As a file stream buffer moves the file, and forgets what it held; a
  // pipe cannot be sought.
  pos_type Seek(off_type to) {
    if (!cutting_.seekable || to < 0 ||
        static_cast<std::size_t>(to) > data_.size()) {
      return {off_type{-1}};
    }
    pos_ = static_cast<std::size_t>(to);
    setg(nullptr, nullptr, nullptr);
    return {to};
  }

  std::string_view data_;
  Cutting cutting_;
  const BufferedOutput& out_;
  std::size_t pos_ = 0;
  std::size_t next_ = 0;
  std::vector<Read> reads_;
  int reads_at_end_ = 0;
};

// A fuzz input taken apart: its first bytes say how the rest, the data, is
// given. Byte 0: bit 0 a pipe rather than a file, bit 1 a read error after
// the data, bits 2 to 4 the output buffer's size (of eight sizes), and bits
// 5 to 7 for the target. Byte 1: how many read sizes follow (up to 7), each
// a byte, of 1 to 256 bytes; with none, one read takes all that is left.
struct FuzzSetting {
  Cutting cutting;
  std::size_t output_buffer = 0;
  std::uint8_t own_bits = 0;  // bits 5 to 7 of byte 0, as 0 to 7
  std::string_view data;
};

inline FuzzSetting TakeSetting(std::string_view input) {
  constexpr std::size_t output_buffers[] = {0, 1, 2, 3, 7, 16, 100, 8192};
  FuzzSetting setting;
  const auto byte = [&input](std::size_t i) {
    return i < input.size() ? static_cast<std::uint8_t>(input[i]) : 0U;
  };
  const unsigned flags = byte(0);
  setting.cutting.seekable = (flags & 1U) == 0;
  setting.cutting.read_error = (flags & 2U) != 0;
  setting.output_buffer = output_buffers[(flags >> 2U) & 7U];
  setting.own_bits = static_cast<std::uint8_t>(flags >> 5U);
  const std::size_t sizes = byte(1) & 7U;
  for (std::size_t i = 0; i < sizes; ++i) {
    setting.cutting.reads.push_back(std::size_t{byte(2 + i)} + 1);
  }
  setting.data = input.substr(std::min(input.size(), 2 + sizes));
  return setting;
}

}  // namespace testing_streams
