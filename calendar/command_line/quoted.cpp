#include "command_line/quoted.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

// What text begins with, read as UTF-8: a whole valid character, with its
// code point; the start of one that the end of the text cuts off; or a
// byte that begins no valid character (an overlong form, a surrogate, a
// code point past U+10FFFF and a stray continuation byte among them).
struct Character {
  char32_t code;
  std::size_t size;  // its bytes in text; 1 for a byte that begins none
  bool whole;
};

// The size of the character of more than one byte that a byte begins, or 0
// for a byte that begins none (a continuation byte, 0xC0, 0xC1, 0xF5 to
// 0xFF, which only overlong forms and what is past U+10FFFF would begin).
std::size_t SizeBegun(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 0;
}

// The bytes that may follow a byte in a character: a continuation byte,
// and after four lead bytes only those that leave out overlong forms,
// surrogates and what is past U+10FFFF.
struct ByteRange {
  unsigned char low;
  unsigned char high;
};

constexpr ByteRange continuation = {0x80, 0xBF};

ByteRange SecondByte(unsigned char lead) {
  switch (lead) {
    case 0xE0:
      return {0xA0, 0xBF};  // not below U+0800
    case 0xED:
      return {0x80, 0x9F};  // not a surrogate
    case 0xF0:
      return {0x90, 0xBF};  // not below U+10000
    case 0xF4:
      return {0x80, 0x8F};  // not past U+10FFFF
    default:
      return continuation;
  }
}

Character FirstCharacter(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) {
    return {lead, 1, true};
  }
  const std::size_t size = SizeBegun(lead);
  if (size == 0) {
    return {lead, 1, false};
  }
  char32_t code = lead & (0x7FU >> size);
  ByteRange allowed = SecondByte(lead);
  std::size_t taken = 1;
  for (; taken < size && taken < text.size(); ++taken) {
    const auto next = static_cast<unsigned char>(text[taken]);
    if (next < allowed.low || next > allowed.high) {
      return {lead, 1, false};
    }
    code = (code << 6) | (next & 0x3FU);
    allowed = continuation;
  }
  return {code, taken, taken == size};
}

// The characters, beyond the controls, that a terminal does not show
// plainly: the bidirectional controls (U+061C, U+200E, U+200F, U+202A to
// U+202E, U+2066 to U+2069), which reorder what follows them; the
// invisible format characters (the zero-width space, the word joiner and
// the invisible operators, the deprecated format characters, the byte
// order mark, the interlinear annotation marks); the line and paragraph
// separators; and the noncharacters. The zero-width joiner and non-joiner
// stay, since emoji and several scripts are written with them.
constexpr std::array<std::pair<char32_t, char32_t>, 11> unshown = {{
    {0x061C, 0x061C},
    {0x200B, 0x200B},
    {0x200E, 0x200F},
    {0x2028, 0x202E},
    {0x2060, 0x2064},
    {0x2066, 0x206F},
    {0xFDD0, 0xFDEF},
    {0xFEFF, 0xFEFF},
    {0xFFF9, 0xFFFB},
    {0xFFFE, 0xFFFF},
    {0x10FFFE, 0x10FFFF},
}};

bool ShownAsItIs(Character c, Shown shown) {
  if (!c.whole || c.code < 0x20 || (c.code >= 0x7F && c.code < 0xA0) ||
      c.code == '\'' || c.code == '\\') {
    return false;
  }
  if (c.code >= 0x80 && shown == Shown::ascii) {
    return false;
  }
  // U+nFFFE and U+nFFFF are noncharacters in every plane.
  if ((c.code & 0xFFFEU) == 0xFFFEU) {
    return false;
  }
  return std::ranges::none_of(unshown, [&c](const auto& range) {
    return c.code >= range.first && c.code <= range.second;
  });
}

// The size of the first character of text, as a cut sees it: with utf8 a
// character, valid or cut off by the end of text, is cut whole or not at
// all; every other byte on its own.
std::size_t CutSize(std::string_view text, Shown shown) {
  const Character c = FirstCharacter(text);
  return shown == Shown::utf8 && c.size > 1 ? c.size : 1;
}

}  // namespace

std::string Quoted(std::string_view text, Shown shown) {
  constexpr std::string_view hex = "0123456789ABCDEF";
  std::string quoted = "'";
  for (std::size_t i = 0; i < text.size();) {
    const Character c = FirstCharacter(text.substr(i));
    const std::string_view bytes = text.substr(i, c.whole ? c.size : 1);
    if (ShownAsItIs(c, shown)) {
      quoted += bytes;
    } else {
      for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        quoted += "\\x";
        quoted += hex[value >> 4];
        quoted += hex[value & 0xF];
      }
    }
    i += bytes.size();
  }
  return quoted + "'";
}

std::string QuotedStart(std::string_view text, std::size_t most, Shown shown) {
  std::size_t cut = 0;
  while (cut < text.size()) {
    const std::size_t size = CutSize(text.substr(cut), shown);
    if (cut + size > most) {
      break;
    }
    cut += size;
  }
  return Quoted(text.substr(0, cut), shown) + (cut < text.size() ? "..." : "");
}
