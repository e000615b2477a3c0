#pragma once

// Checks a console dialogue in-process, byte for byte.

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "streams.h"

namespace testing_streams {

using Dialogue = int (*)(std::istream&, std::ostream&);

// What a dialogue did with input that arrived a byte at a time.
struct TrickleRun {
  int status;
  std::string written;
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
  const int status = dialogue(in, out);
  return {status,
          out_buf.written(),
          in_buf.unread(),
          in_buf.waits_with_unflushed_output(),
          in_buf.reads_at_end(),
          out_buf.unflushed()};
}

// Keys typed ahead at a terminal (see TerminalInput), what the dialogue
// must write for them, and what it must leave with the terminal.
struct TerminalCase {
  const char* name;
  std::string keys;
  std::string output;
  std::string unread;
};

// Runs the dialogue on each case's keys: it must write exactly the output,
// return 0, leave the unread keys with the terminal, and never wait for a
// key that was not typed.
inline void ExpectAtTerminal(Dialogue dialogue,
                             std::initializer_list<TerminalCase> cases) {
  for (const TerminalCase& c : cases) {
    SCOPED_TRACE(c.name);
    TerminalInput in_buf(c.keys);
    std::istream in(&in_buf);
    std::ostringstream out;
    EXPECT_EQ(dialogue(in, out), 0);
    EXPECT_EQ(out.str(), c.output);
    EXPECT_EQ(in_buf.unread(), c.unread);
    EXPECT_EQ(in_buf.reads_with_nothing_typed(), 0);
  }
}

// Runs the dialogue twice on the input: once with all of it at hand, and
// once with it arriving a byte at a time, where every wait must find the
// output flushed and the end of the input may be asked for only once. Both
// runs must write exactly the expected output and return status 0.
inline void ExpectDialogue(Dialogue dialogue, const std::string& input,
                           const std::string& output) {
  {
    std::istringstream in(input);
    std::ostringstream out;
    EXPECT_EQ(dialogue(in, out), 0);
    EXPECT_EQ(out.str(), output);
  }
  const TrickleRun run = RunTrickled(dialogue, input);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.written, output) << "input a byte at a time";
  EXPECT_EQ(run.unflushed_at_end, 0U) << "output left unflushed at the end";
  EXPECT_EQ(run.waits_with_unflushed_output, 0)
      << "waited for input with output unflushed";
  EXPECT_LE(run.reads_at_end, 1) << "asked again after the end";
}

}  // namespace testing_streams
