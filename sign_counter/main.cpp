/*
 * Lets the command line settle the run first, then chooses a counting path and runs the dialogue
 * on the standard streams; either of the first two steps can end the program before the dialogue
 * starts.
 */
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "command_line/command_line.h"
#include "dialogue/dialogue.h"
#include "io/standard_streams.h"

int main(int argc, char** argv) {
  // The dialogue flushes before it waits for input; buffered streams that do
  // not flush on their own keep piped input fast.
  std::ios_base::sync_with_stdio(false);
  const std::span<char* const> args(argv, static_cast<std::size_t>(argc));
  const Shown shown = LocaleShown();
  // With argc 0 there is no program name to skip, and subspan(1) would be out of range.
  if (const std::optional<int> status = AnswerCommandLine(
          args.subspan(args.empty() ? 0 : 1), std::cout, std::cerr, shown)) {
    return *status;
  }
  const std::optional<Path> path =
      ChoosePath(std::getenv("P26_SIMD"), std::cerr, shown);
  if (!path) {
    return 2;
  }
  return RunOnStandardStreams(
      [&path](std::istream& in, std::ostream& out, std::string_view hint,
              std::string_view line_end,
              const std::function<std::string()>& write_reason) {
        return RunDialogue(in, out, std::cerr, *path, default_layout, hint,
                           line_end, write_reason);
      });
}
