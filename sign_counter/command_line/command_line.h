#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string_view>

#include "command_line/quoted.h"
#include "counting/processor.h"

// Answers P26's command line, the arguments after the program's name. With
// none, or only "--", which ends the options, the dialogue is to run and
// nothing is returned. Otherwise the exit status is: 0 after --help (on
// Windows also /?) has written the usage to out or --version the version,
// each also shortened as LongOption takes it;
// 2 for any other argument, an option given one (--help=x) among them, a
// usage error said in one line on err; 1 when the answer could not be
// written, also said on err. A usage error quotes
// the argument as shown allows (see Quoted); for a word that is no option,
// most often the name of a file meant as the input, it also says that
// the input comes on standard input only.
std::optional<int> AnswerCommandLine(std::span<char* const> args,
                                     std::ostream& out, std::ostream& err,
                                     Shown shown);

// What a long option's word, the part after "--", names among the option
// names given, as getopt_long takes it: the option of that very name, else the
// one option whose name it begins ("he" for "help"). Returns the option's
// index in names, no_such_option when no name begins with the word (as no
// name does with "helpx"), or ambiguous_option when more than one does.
inline constexpr int no_such_option = -1;
inline constexpr int ambiguous_option = -2;
int LongOption(std::string_view word, std::span<const std::string_view> names);

// The counting path that P26_SIMD, given as requested, names: where it is
// unset or empty, the fastest that this processor can run. It is there to
// compare and test the paths. A name that is no path's, or a path that
// this processor cannot run, is refused in one line on err, and nothing is
// returned: the exit status is then 2.
std::optional<Path> ChoosePath(const char* requested, std::ostream& err,
                               Shown shown);
