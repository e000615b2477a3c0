#pragma once

#include <optional>
#include <ostream>
#include <span>

// Answers K17's command line, the arguments after the program's name. With
// none, or only "--", which ends the options, the dialogue is to run and
// nothing is returned. Otherwise the exit status is: 0 after --help (on
// Windows also /?) has written the usage to out or --version the version;
// 2 for any other argument, a usage error said in one line on err; 1 when
// the answer could not be written, also said on err.
std::optional<int> AnswerCommandLine(std::span<char* const> args,
                                     std::ostream& out, std::ostream& err);
