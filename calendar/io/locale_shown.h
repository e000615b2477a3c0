#pragma once

#include "command_line/quoted.h"

// What K17's messages may show of text from outside on a POSIX system:
// UTF-8 where the encoding of the user's locale is UTF-8, else ASCII. The
// locale is the one that LC_ALL, LC_CTYPE or LANG names; where it cannot be
// set here (a locale named but not installed, common over ssh), its name
// still gives its encoding, after the dot ("ru_RU.UTF-8", "C.utf8").
Shown LocaleShown();
