#pragma once

// P26's input, a read at a time: straight into the room that is counted,
// cut at a Ctrl+Z on Windows, and given back to a file when the dialogue
// ends.

#include <cstddef>
#include <istream>
#include <span>
#include <streambuf>
#include <string>
#include <string_view>

// Reads the next piece of input into room and returns its size, 0 once the
// input has ended or could not be read; a read error is said in failure.
//
// A piece is what the stream buffer holds, or when it holds nothing, what
// one read brings, never more: the stream buffers of P26's input (and of
// the tests) make one read for an sgetn when they hold nothing, into the
// room given. A terminal hands over one line a read, and a read that brings
// nothing is Ctrl-D, the end of the input there; reading on would take
// lines meant for whatever runs next.
std::size_t ReadChunk(std::istream& in, std::span<char> room,
                      std::string& failure);

// On Windows, the text up to a Ctrl+Z, which ends the input there; unused
// is then the number of bytes after it. Elsewhere the text itself.
std::string_view TextBeforeCtrlZ(std::string_view text, std::istream& in,
                                 std::size_t& unused);

// Moves a file given as input back to just after the last byte used,
// unused bytes before where its stream buffer stands, so that what reads
// the file next goes on from there. Pipes and terminals are left alone.
void GiveBack(std::streambuf& buf, std::size_t unused);

// The position of the first byte of text equal to byte, or npos: 16 bytes
// at a time where the processor has SSE2 (the C runtime's memchr on
// Windows goes a byte at a time).
std::size_t FindByte(std::string_view text, char byte);
