#pragma once

// Stream buffers that let a test watch a dialogue the way a program on the
// other end of a pipe would: input that arrives one byte at a time, and
// output that knows how much of it has been flushed.

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <ios>
#include <streambuf>
#include <string>
#include <system_error>
#include <utility>

namespace testing_streams {

// A stream buffer of input whose sgetn hands over what it holds, or when
// it holds nothing, what one read (underflow) brings, as the programs' own
// input buffers do: a reader that asks for more than a read brings is not
// made to wait for a second one.
class ReadAtATime : public std::streambuf {
 protected:
  std::streamsize xsgetn(char* s, std::streamsize n) override {
    if (gptr() == egptr() &&
        traits_type::eq_int_type(underflow(), traits_type::eof())) {
      return 0;
    }
    const std::streamsize held = egptr() - gptr();
    const std::streamsize got = n < held ? n : held;
    std::copy_n(gptr(), got, s);
    gbump(static_cast<int>(got));
    return got;
  }
};

// Output kept in memory; sync() marks everything written so far as flushed.
// With a capacity it takes no more than that, like a pipe whose reader left,
// and says so in errno as a failed write to one does.
class RecordingOutput : public std::streambuf {
 public:
  RecordingOutput() = default;
  explicit RecordingOutput(std::size_t capacity) : capacity_(capacity) {}

  const std::string& written() const { return written_; }
  std::size_t unflushed() const { return written_.size() - flushed_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) {
      return traits_type::not_eof(c);
    }
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::size_t room = capacity_ - written_.size();
    const std::size_t taken =
        static_cast<std::size_t>(n) < room ? static_cast<std::size_t>(n) : room;
    written_.append(s, taken);
    if (taken < static_cast<std::size_t>(n)) {
      errno = EPIPE;
    }
    return static_cast<std::streamsize>(taken);
  }
  int sync() override {
    flushed_ = written_.size();
    return 0;
  }

 private:
  std::size_t capacity_ = std::string().max_size();
  std::string written_;
  std::size_t flushed_ = 0;
};

// Input handed out one byte per read. Every read is a moment at which the
// reader would wait for the other side, so each one records whether output
// was still unflushed then, and reads past the end are counted. With
// read_error, the read after the data fails the way a file stream buffer's
// does, by throwing, here with the system's EIO.
class TrickleInput : public ReadAtATime {
 public:
  TrickleInput(std::string data, const RecordingOutput& out,
               bool read_error = false)
      : data_(std::move(data)), out_(out), read_error_(read_error) {}

  int waits_with_unflushed_output() const { return unflushed_waits_; }
  int reads_at_end() const { return reads_at_end_; }
  // What the reader has not taken yet, the byte it may be looking at included.
  std::string unread() const {
    return data_.substr(pos_ - static_cast<std::size_t>(egptr() - gptr()));
  }

 protected:
  int_type underflow() override {
    if (out_.unflushed() != 0) {
      ++unflushed_waits_;
    }
    if (pos_ == data_.size()) {
      ++reads_at_end_;
      if (read_error_) {
        throw std::ios_base::failure(
            "read error", std::error_code(EIO, std::generic_category()));
      }
      return traits_type::eof();
    }
    byte_ = data_[pos_++];
    setg(&byte_, &byte_, &byte_ + 1);
    return traits_type::to_int_type(byte_);
  }

 private:
  std::string data_;
  const RecordingOutput& out_;
  bool read_error_;
  std::size_t pos_ = 0;
  char byte_ = '\0';
  int unflushed_waits_ = 0;
  int reads_at_end_ = 0;
};

// Ctrl-D in keys typed at a terminal.
inline const std::string ctrl_d = "\x04";

// Keys typed ahead at a terminal in its usual line mode, as the reader finds
// them: each read hands over at most one line, or what was typed before a
// Ctrl-D, and a Ctrl-D at the start of a line makes
// one read return nothing, after which reads go on with what was typed next.
// The count of waiting bytes covers every line typed ahead, as a terminal's
// does. A read that finds nothing typed would wait for the person forever;
// it returns the end of the input and is counted.
class TerminalInput : public ReadAtATime {
 public:
  explicit TerminalInput(std::string keys) : keys_(std::move(keys)) {}

  // What the terminal still holds: the keys no read has handed over yet.
  std::string unread() const { return keys_.substr(pos_); }
  int reads_with_nothing_typed() const { return reads_with_nothing_typed_; }

 protected:
  int_type underflow() override {
    const std::size_t end = ReadEnd(pos_);
    if (end == std::string::npos) {
      ++reads_with_nothing_typed_;
      return traits_type::eof();
    }
    line_ = keys_.substr(pos_, Length(pos_, end));
    pos_ = end + 1;
    if (line_.empty()) {
      setg(nullptr, nullptr, nullptr);
      return traits_type::eof();
    }
    setg(line_.data(), line_.data(), line_.data() + line_.size());
    return traits_type::to_int_type(line_[0]);
  }
  std::streamsize showmanyc() override {
    std::streamsize waiting = 0;
    for (std::size_t at = pos_, end; (end = ReadEnd(at)) != std::string::npos;
         at = end + 1) {
      waiting += static_cast<std::streamsize>(Length(at, end));
    }
    return waiting;
  }

 private:
  // The line feed or Ctrl-D that ends the read starting at `at`, or npos
  // when the keys from there on hold neither: that read would wait.
  std::size_t ReadEnd(std::size_t at) const {
    return keys_.find_first_of("\n" + ctrl_d, at);
  }
  // What that read hands over: its line feed included, its Ctrl-D not.
  std::size_t Length(std::size_t at, std::size_t end) const {
    return end - at + (keys_[end] == '\n' ? 1 : 0);
  }

  std::string keys_;
  std::size_t pos_ = 0;
  std::string line_;
  int reads_with_nothing_typed_ = 0;
};

}  // namespace testing_streams
