#pragma once

#include <optional>
#include <ostream>
#include <span>

#include "signs.h"

// Answers P26's command line, the arguments after the program's name. With
// none, or only "--", which ends the options, the dialogue is to run and
// nothing is returned. Otherwise the exit status is: 0 after --help (on
// Windows also /?) has written the usage to out or --version the version;
// 2 for any other argument, a usage error said in one line on err; 1 when
// the answer could not be written, also said on err.
std::optional<int> AnswerCommandLine(std::span<char* const> args,
                                     std::ostream& out, std::ostream& err);

// The counting path that P26_SIMD, given as requested, names: where it is
// unset or empty, the fastest that this processor can run. It is there to
// compare and test the paths. A name that is no path's, or a path that
// this processor cannot run, is refused in one line on err, and nothing is
// returned: the exit status is then 2.
std::optional<Path> ChoosePath(const char* requested, std::ostream& err);
