#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How many of the units of a read can be converted at once: all but a high
// surrogate at their end, the first half of a pair that the read may have
// split from its second, which is to wait for the next read.
std::size_t CompleteUnits(std::u16string_view units);

// The UTF-8 form of UTF-16 text, as a Windows console hands it over. A
// surrogate that is not half of a pair becomes U+FFFD. Every byte of a
// character beyond ASCII is 0x80 or above, so no such character can be
// taken for an ASCII sign.
std::string Utf8FromUtf16(std::u16string_view units);
