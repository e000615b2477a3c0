#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What a message may show of an argument as it is: printable ASCII alone
// (the C and POSIX locales and single-byte encodings, and the Windows
// command line, which comes in the ANSI code page), or every printable
// UTF-8 character (a UTF-8 locale).
enum class Shown { ascii, utf8 };

// An argument as a message shows it, between
// quotes. What shown allows stays as it is; every other byte is written as
// \xNN, so that nothing shown can act on the terminal or reorder what it
// shows: bytes that are no valid UTF-8 (overlong forms and surrogates
// among them), controls (C0, DEL and C1), the other characters that a
// terminal does not show plainly (see quoted.cpp), the bidirectional
// controls, and the quote and the backslash themselves.
std::string Quoted(std::string_view text, Shown shown);
