#pragma once

// Checks a console dialogue in-process, byte for byte.

#include <gtest/gtest.h>

#include <istream>
#include <ostream>
#include <sstream>
#include <string>

#include "streams.h"

namespace testing_streams {

using Dialogue = int (*)(std::istream&, std::ostream&);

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
  {
    RecordingOutput out_buf;
    TrickleInput in_buf(input, out_buf);
    std::istream in(&in_buf);
    std::ostream out(&out_buf);
    EXPECT_EQ(dialogue(in, out), 0);
    EXPECT_EQ(out_buf.written(), output) << "input a byte at a time";
    EXPECT_EQ(out_buf.unflushed(), 0U) << "output left unflushed at the end";
    EXPECT_EQ(in_buf.waits_with_unflushed_output(), 0)
        << "waited for input with output unflushed";
    EXPECT_LE(in_buf.reads_at_end(), 1) << "asked again after the end";
  }
}

}  // namespace testing_streams
