#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "counting/blocks.h"
#include "counting/path.h"

// "Пустую строку для выхода" ("an empty line to leave"), the hint P26 writes
// first, in Windows-1251.
inline constexpr std::string_view leave_hint =
    "\xCF\xF3\xF1\xF2\xF3\xFE \xF1\xF2\xF0\xEE\xEA\xF3 \xE4\xEB\xFF "
    "\xE2\xFB\xF5\xEE\xE4\xE0";

// P26's dialogue: writes hint and a line end, then answers every input line
// with ">" and the number of signs in it, until an empty line (answered with
// 0) or the end of the input. Returns the exit status: 0, or 1 when the input
// could not be read or the output could not be written, which it then says
// in one line on err. An input that can be sought (a file) is left just past
// the last byte used: the line feed of the empty line that ended it, or on
// Windows the Ctrl+Z that ended the text.
//
// The input is read a piece at a time, by sgetn on its stream buffer (see
// ReadChunk): P26's own stream buffers make one read for it, straight into
// the room that is counted.
//
// The signs are counted on the path given, with the blocks laid out as
// layout says, which change nothing but the speed. Every line written ends
// with line_end: LF, or CR LF where the output is a Windows pipe or file,
// which is written in binary. write_reason says why a write has failed,
// asked right after it; without it, the reason is the C library's text for
// errno.
int RunDialogue(std::istream& in, std::ostream& out, std::ostream& err,
                Path path, Layout layout, std::string_view hint,
                std::string_view line_end = "\n",
                const std::function<std::string()>& write_reason = {});
