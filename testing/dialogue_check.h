#pragma once

// Checks a console dialogue in-process, byte for byte.

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <ios>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "streams.h"

namespace testing_streams {

// A dialogue over its input, its output and the stream where it says why it
// failed; it returns the exit status.
using Dialogue = int (*)(std::istream&, std::ostream&, std::ostream&);

// What a dialogue did with input that arrived a byte at a time.
struct TrickleRun {
  int status;
  std::string written;
  std::string errors;
  std::string unread;
  int waits_with_unflushed_output;
  int reads_at_end;
  std::size_t unflushed_at_end;
};

// Runs the dialogue on input handed out a byte per read. The output takes
// at most capacity bytes; with read_error the read after the input fails.
inline TrickleRun RunTrickled(Dialogue dialogue, const std::string& input,
                              std::size_t capacity = std::string().max_size(),
                              bool read_error = false) {
  RecordingOutput out_buf(capacity);
  TrickleInput in_buf(input, out_buf, read_error);
  std::istream in(&in_buf);
  std::ostream out(&out_buf);
  std::ostringstream err;
  const int status = dialogue(in, out, err);
  return {status,
          out_buf.written(),
          err.str(),
          in_buf.unread(),
          in_buf.waits_with_unflushed_output(),
          in_buf.reads_at_end(),
          out_buf.unflushed()};
}

// Keys typed ahead at a terminal (see TerminalInput), what the dialogue
// must write for them, what it must leave with the terminal, and what it
// must say on its error stream, with status 1; nothing, with status 0.
struct TerminalCase {
  const char* name;
  std::string keys;
  std::string output;
  std::string unread;
  std::string errors;
};

// Runs the dialogue on each case's keys: it must write exactly the output
// and the errors, return the status, leave the unread keys with the
// terminal, and never wait for a key that was not typed.
inline void ExpectAtTerminal(Dialogue dialogue,
                             std::initializer_list<TerminalCase> cases) {
  for (const TerminalCase& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalInput in_buf(c.keys);
    std::istream in(&in_buf);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(dialogue(in, out, err), c.errors.empty() ? 0 : 1);
    EXPECT_EQ(out.str(), c.output);
    EXPECT_EQ(err.str(), c.errors);
    EXPECT_EQ(in_buf.unread(), c.unread);
    EXPECT_EQ(in_buf.reads_with_nothing_typed(), 0);
  }
}

// What a dialogue must do with an input: write exactly the output, leave
// the input just before unread, its rest, return the status and write the
// errors on its error stream.
struct Expected {
  std::string output;
  std::string unread;
  int status = 0;
  std::string errors;
};

// Runs the dialogue twice on the input: once from a string stream, with all
// of it at hand, and once with it arriving a byte at a time, where every
// wait must find the output flushed and the end of the input may be asked
// for only once. Both runs must do what is expected; the string stream must
// be left at the position from which unread follows.
inline void ExpectDialogue(Dialogue dialogue, const std::string& input,
                           const Expected& expected) {
  {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(dialogue(in, out, err), expected.status);
    EXPECT_EQ(out.str(), expected.output);
    EXPECT_EQ(err.str(), expected.errors);
    const std::streamoff position =
        in.rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
    ASSERT_GE(position, 0);
    EXPECT_EQ(input.substr(static_cast<std::size_t>(position)), expected.unread)
        << "where the input was left";
  }
  const TrickleRun run = RunTrickled(dialogue, input);
  EXPECT_EQ(run.status, expected.status) << "input a byte at a time";
  EXPECT_EQ(run.written, expected.output) << "input a byte at a time";
  EXPECT_EQ(run.errors, expected.errors) << "input a byte at a time";
  EXPECT_EQ(run.unread, expected.unread) << "input a byte at a time";
  EXPECT_EQ(run.unflushed_at_end, 0U) << "output left unflushed at the end";
  EXPECT_EQ(run.waits_with_unflushed_output, 0)
      << "waited for input with output unflushed";
  EXPECT_LE(run.reads_at_end, 1) << "asked again after the end";
}

}  // namespace testing_streams
