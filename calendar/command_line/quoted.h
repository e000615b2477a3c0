#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What a message may show of text from outside as it is: printable ASCII
// alone (the C and POSIX locales and single-byte encodings, and on Windows
// a pipe or a file), or every printable UTF-8 character (a UTF-8 locale, a
// Windows console that K17 read the text from).
enum class Shown { ascii, utf8 };

// Text from outside, an argument or input, as a message shows it, between
// quotes. What shown allows stays as it is; every other byte is written as
// \xNN, so that nothing shown can act on the terminal or reorder what it
// shows: bytes that are no valid UTF-8 (overlong forms and surrogates
// among them), controls (C0, DEL and C1), the other characters that a
// terminal does not show plainly (see quoted.cpp), the bidirectional
// controls, and the quote and the backslash themselves.
std::string Quoted(std::string_view text, Shown shown);

// The start of text, at most most bytes of it, quoted, with "..." after the
// closing quote when there was more. With utf8 the cut falls at the
// boundary of a character (a byte that begins none is one of its own); a
// character that the end of text cuts off is taken as whole, so that text
// may be the first few bytes of a longer one. With ascii it falls at most.
std::string QuotedStart(std::string_view text, std::size_t most, Shown shown);
