#pragma once

#include <string>

// True exactly for the ten ASCII punctuation signs . ? ! , ; : - " ( ).
// No byte of 0x80 or above is a sign, whatever the code page.
bool IsSign(char c);

// How many bytes of the line are signs; every occurrence counts.
int CountSigns(std::string line);
