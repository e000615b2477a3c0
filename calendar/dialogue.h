#pragma once

#include <istream>
#include <ostream>

// K17's dialogue: writes the banner and the leave hint, then asks for month
// and year pairs and answers each with "Year Y Month M Days D", until month 0
// or until no number can be read. Returns the exit status: 0, or 1 when the
// input could not be read or the output could not be written.
int RunDialogue(std::istream& in, std::ostream& out);
