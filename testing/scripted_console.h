#pragma once

// A Windows console for tests of the programs' console readers: it answers
// each read from a script, as ReadConsoleW would, and records the size of
// each request. A read past the script fails, so that a read too many shows.

#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testing_console {

// One scripted answer to a read: the units it brings, whether it succeeds,
// and the error it leaves.
struct Answer {
  std::wstring units;
  BOOL ok = TRUE;
  DWORD error = ERROR_SUCCESS;
};

struct ScriptedConsole {
  std::deque<Answer> script;
  std::vector<DWORD> requests = {};

  // The read, as a program's reader takes it; Result is that program's
  // record of a console call: whether it succeeded, the units it brought,
  // the error after it.
  template <typename Result>
  std::function<Result(wchar_t*, DWORD)> Reader() {
    return [this](wchar_t* units, DWORD room) {
      requests.push_back(room);
      if (script.empty()) {
        return Result{FALSE, 0, ERROR_INVALID_HANDLE};
      }
      const Answer answer = script.front();
      script.pop_front();
      EXPECT_LE(answer.units.size(), room);
      answer.units.copy(units, answer.units.size());
      return Result{answer.ok, static_cast<DWORD>(answer.units.size()),
                    answer.error};
    };
  }
};

// What a dialogue did at a scripted console.
struct Conversation {
  int status;
  std::string output;
  std::string errors;
};

}  // namespace testing_console
