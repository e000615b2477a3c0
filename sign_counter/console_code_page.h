#pragma once

// P26 writes and reads Windows-1251 bytes. At a Windows console it switches
// the console's input and output code pages to 1251 while it runs and puts
// back the ones it found when it ends. Elsewhere, and on Windows when
// neither standard input nor standard output is a console, these do nothing.

// Switches the console to code page 1251. From here on Ctrl+C, Ctrl+Break
// and closing the console window put the code pages found back before the
// program ends as it would have.
void SwitchConsoleTo1251();

// Puts back the code pages that SwitchConsoleTo1251 found.
void RestoreConsoleCodePages();
