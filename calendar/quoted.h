#pragma once

#include <string>
#include <string_view>

// Text from outside, an argument or input, as a message shows it, between
// quotes: printable ASCII as it is, every other byte, the quote and the
// backslash as \xNN, so that nothing shown can act on the terminal.
std::string Quoted(std::string_view text);
