#pragma once

#include <istream>
#include <ostream>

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
int RunDialogue(std::istream& in, std::ostream& out, std::ostream& err,
                Shown shown, bool console);

// The dialogue on anything but a Windows console, its messages showing
// printable ASCII alone.
inline int RunDialogue(std::istream& in, std::ostream& out, std::ostream& err) {
  return RunDialogue(in, out, err, Shown::ascii, false);
}
