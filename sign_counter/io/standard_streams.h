#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "command_line/quoted.h"

// What P26 runs on its standard input and output, with the leave hint in the
// bytes that the output shows as its letters.
// Every line is to end with line_end; write_reason, where it is given, says
// why a write to out has failed.
using Dialogue =
    std::function<int(std::istream& in, std::ostream& out,
                      std::string_view hint, std::string_view line_end,
                      const std::function<std::string()>& write_reason)>;

// Runs dialogue on standard input and output and returns its exit status.
//
// Pipes and files carry bytes both ways: the input is read straight into
// the room that the dialogue counts (on Windows in binary), and the hint is
// written in Windows-1251.
//
// At a POSIX terminal the hint is written in the encoding of the user's
// locale, where that has the letters; what is typed arrives as typed.
//
// At a Windows console both ways go through the console's wide-character
// API, whatever its code pages, which are left alone: what is typed reaches
// the dialogue as UTF-8, in which no character but the ten ASCII signs has
// a byte that is one of them, and what it writes is shown as the
// Windows-1251 text that it is.
int RunOnStandardStreams(const Dialogue& dialogue);

// What P26's messages may show of its arguments: UTF-8 where the encoding of
// the user's locale is UTF-8 (the locale that LC_ALL, LC_CTYPE or LANG
// names, or where it cannot be set here, the encoding after the dot in its
// name, as for the hint), else ASCII. On Windows always ASCII: the C
// runtime gives the command line in the ANSI code page.
Shown LocaleShown();
