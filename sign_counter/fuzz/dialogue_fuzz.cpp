// Fuzz target: P26's dialogue on every path that this processor can run, in
// each block layout, against a plain model of it, with the input cut into reads
// as the fuzz input says (see TakeSetting), from a file or a pipe, with or
// without a read error after it, and through an output buffer of the size it
// says. Bit 5 of the setting asks for CR LF line ends in the output.
//
// Each run must write exactly the model's output, status and error, leave a
// file just past the last byte used, and at every read find the other end
// of the output holding exactly the answers due by then: no read after the
// end, and none while an answer waits in a buffer.

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "counting/path_list.h"
#include "cut_streams.h"
#include "dialogue/dialogue.h"
#include "fuzz_check.h"
#include "test_models/runnable_paths.h"
#include "test_models/test_signs.h"

namespace {

using fuzz_check::Expect;

#ifdef _WIN32
constexpr bool ctrl_z_ends_text = true;
#else
constexpr bool ctrl_z_ends_text = false;
#endif

std::size_t PlainCount(std::string_view line) {
  return test_signs::CountOfTheTen(line);
}

// What the dialogue owes an input, worked out line by line.
struct Owed {
  std::string output;
  std::string errors;
  int status = 0;
  std::size_t left_at = 0;  // where a file is to be left
  // For each byte that the dialogue may still have to read, how much of the
  // output is due before it does: it reads no byte past these.
  std::vector<std::size_t> due_before;
};

Owed Model(std::string_view data, bool read_error, std::string_view line_end) {
  Owed owed;
  owed.output = std::string(leave_hint) + std::string(line_end) + ">";
  std::string_view text = data;
  const std::size_t mark =
      ctrl_z_ends_text ? data.find('\x1A') : std::string_view::npos;
  if (mark != std::string_view::npos) {
    text = data.substr(0, mark);
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t line_feed = text.find('\n', start);
    const std::size_t last =
        line_feed == std::string_view::npos ? text.size() : line_feed;
    // Every byte of the line, its line feed too, may be waited for before
    // the line is answered; so may the end of the text.
    owed.due_before.resize(last + 1, owed.output.size());
    if (line_feed == std::string_view::npos) {
      break;
    }
    std::string_view line = text.substr(start, line_feed - start);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    owed.output += std::to_string(PlainCount(line)) + std::string(line_end);
    if (line.empty()) {
      owed.left_at = line_feed + 1;
      return owed;
    }
    owed.output += ">";
    start = line_feed + 1;
  }
  if (mark == std::string_view::npos && read_error) {
    owed.status = 1;
    owed.errors =
        "P26: read error: " + std::generic_category().message(EIO) + "\n";
    owed.left_at = data.size();
    return owed;
  }
  // The end: a last line without a line feed, then the end as the empty line.
  if (start < text.size()) {
    owed.output += std::to_string(PlainCount(text.substr(start))) +
                   std::string(line_end) + ">";
  }
  owed.output += '0';
  owed.output += line_end;
  owed.left_at = mark == std::string_view::npos ? data.size() : mark + 1;
  return owed;
}

void Check(PathInLayout run, const testing_streams::FuzzSetting& setting,
           std::string_view line_end, const Owed& owed) {
  testing_streams::BufferedOutput out_buf(setting.output_buffer);
  testing_streams::CutInput in_buf(setting.data, setting.cutting, out_buf);
  std::istream in(&in_buf);
  std::ostream out(&out_buf);
  std::ostringstream err;
  const int status =
      RunDialogue(in, out, err, run.path, run.layout, leave_hint, line_end);
  Expect(status == owed.status, "the status");
  Expect(out_buf.delivered() == owed.output, "the output");
  Expect(err.str() == owed.errors, "the error stream");
  Expect(in_buf.reads_at_end() <= 1, "one read at most at the end");
  for (const testing_streams::Read& read : in_buf.reads()) {
    Expect(read.at < owed.due_before.size(), "no read past the end");
    Expect(read.delivered == owed.due_before[read.at],
           "the answers due, flushed before each read");
  }
  if (setting.cutting.seekable && owed.errors.empty()) {
    Expect(in_buf.position() == owed.left_at, "where the file is left");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const testing_streams::FuzzSetting setting = testing_streams::TakeSetting(
      std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string_view line_end =
      (setting.own_bits & 1U) != 0 ? "\r\n" : "\n";
  const Owed owed = Model(setting.data, setting.cutting.read_error, line_end);
  for (const PathInLayout run : RunnablePathsInLayouts()) {
    Check(run, setting, line_end, owed);
  }
  return 0;
}
