#pragma once

// Checks a dialogue with its input cut into reads at every place.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cut_streams.h"
#include "dialogue_check.h"

namespace testing_streams {

// Every way of cutting n bytes into two reads, and with most_reads 3 into
// three, as read sizes.
inline std::vector<std::vector<std::size_t>> CutsInTwoOrThree(
    std::size_t n, std::size_t most_reads = 3) {
  std::vector<std::vector<std::size_t>> cuts;
  for (std::size_t first = 1; first < n; ++first) {
    cuts.push_back({first, n - first});
    for (std::size_t second = 1; most_reads == 3 && first + second < n;
         ++second) {
      cuts.push_back({first, second, n - first - second});
    }
  }
  return cuts;
}

// What a dialogue must do with an input however it is cut: write exactly
// the output, use the input up to used (a file is left there), read no
// byte from reads_before on (the end of the input is read, once, only when
// reads_before is past it), with the status and the errors.
struct CutExpected {
  std::string output;
  std::size_t used = 0;
  std::size_t reads_before = 0;
  int status = 0;
  std::string errors;
};

// Called at every read with what the other end of the output had got then
// and how many bytes of the input had been handed out: may check that the
// answers due by then were all there.
using AtRead = std::function<void(std::string_view delivered, std::size_t at)>;

// Runs the dialogue on the input cut in two and in three (or most_reads)
// at every place, from a file and from a pipe. Each run must do what is
// expected, find no output waiting in the buffer at any read, and read no byte
// past those it uses but the end, and that once, when it reads to the end.
inline void ExpectAtEveryCut(Dialogue dialogue, const std::string& input,
                             const CutExpected& expected,
                             const AtRead& at_read = {},
                             std::size_t most_reads = 3) {
  for (const bool seekable : {true, false}) {
    for (const std::vector<std::size_t>& cut :
         CutsInTwoOrThree(input.size(), most_reads)) {
      SCOPED_TRACE(testing::Message()
                   << (seekable ? "file" : "pipe") << ", reads of "
                   << testing::PrintToString(cut));
      BufferedOutput out_buf(1 << 16);
      CutInput in_buf(input, {cut, seekable, false}, out_buf);
      std::istream in(&in_buf);
      std::ostream out(&out_buf);
      std::ostringstream err;
      EXPECT_EQ(dialogue(in, out, err), expected.status);
      EXPECT_EQ(out_buf.delivered(), expected.output);
      EXPECT_EQ(out_buf.unflushed(), 0U);
      EXPECT_EQ(err.str(), expected.errors);
      if (seekable) {
        EXPECT_EQ(in_buf.position(), expected.used) << "where the file is left";
      }
      EXPECT_EQ(in_buf.reads_at_end(),
                expected.reads_before > input.size() ? 1 : 0);
      for (const Read& read : in_buf.reads()) {
        EXPECT_EQ(read.unflushed, 0U)
            << "output waiting at the read at " << read.at;
        EXPECT_LT(read.at, expected.reads_before) << "a read too far";
        if (at_read) {
          at_read(
              std::string_view(out_buf.delivered()).substr(0, read.delivered),
              read.at);
        }
      }
      if (testing::Test::HasFailure()) {
        return;  // one failing cut says enough
      }
    }
  }
}

}  // namespace testing_streams
