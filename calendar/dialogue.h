#pragma once

#include <istream>
#include <ostream>
#include <string_view>

#include "command_line/quoted.h"

// K17's dialogue: writes the banner and the leave hint, then asks for month
// and year pairs and answers each with "Year Y Month M Days D", until month 0
// or the end of the input at the prompt, whose line it then ends. Returns the
// exit status: 0, or 1 when the input holds something that is no number where
// a month or a year is due (also its end after a month), could not be read,
// or the output could not be written, which it then says in one line on err.
// An input that can be sought (a file) is left just past the last byte used:
// the month 0 that ended it and the line end right after it, or on Windows
// the Ctrl+Z that ended the text.
//
// A message quotes what it found in the input as shown allows (see Quoted).
// With console, in is a Windows console, whose own end of the input (Ctrl+Z
// at the start of a line, then Enter) has ended the prompt's line already.
// Every line written ends with line_end: LF, or CR LF where the output is a
// Windows pipe or file, which is written in binary.
//
// The input is read a piece at a time, by sgetn on its stream buffer, into
// a room of the dialogue's own (see ReadOn), and the answers are written a
// piece at a time; the output is flushed before every read that may wait,
// when the stream buffer holds nothing and in_avail says that nothing is
// waiting, and at the end.
int RunDialogue(std::istream& in, std::ostream& out, std::ostream& err,
                Shown shown, bool console, std::string_view line_end = "\n");

// The dialogue on anything but a Windows console, its messages showing
// printable ASCII alone.
inline int RunDialogue(std::istream& in, std::ostream& out, std::ostream& err) {
  return RunDialogue(in, out, err, Shown::ascii, false);
}
