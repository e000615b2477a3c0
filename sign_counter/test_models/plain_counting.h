#pragma once

// Counting the plain way, a byte at a time: what the tests hold every path
// and layout to.

#include <algorithm>
#include <string>

#include "counting/signs.h"

// How many bytes of the line are signs; every occurrence counts.
inline int CountSigns(std::string line) {
  return static_cast<int>(std::count_if(line.begin(), line.end(), IsSign));
}
