#pragma once

#include <istream>
#include <ostream>

// P26's dialogue: writes the leave hint, then answers every input line with
// ">" and the number of signs in it, until an empty line (answered with 0) or
// the end of the input. Returns the exit status: 0, or 1 when the input
// could not be read or the output could not be written.
int RunDialogue(std::istream& in, std::ostream& out);
