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

Character FirstCharacter(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) {
    return {lead, 1, true};
  }
  // The size that the lead byte gives, and the range of the byte after it
  // that leaves out overlong forms, surrogates and what is past U+10FFFF.
  std::size_t size = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    low = lead == 0xE0 ? 0xA0 : low;
    high = lead == 0xED ? 0x9F : high;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    low = lead == 0xF0 ? 0x90 : low;
    high = lead == 0xF4 ? 0x8F : high;
  } else {
    return {lead, 1, false};
  }
  char32_t code = lead & (0x7FU >> size);
  std::size_t taken = 1;
  for (; taken < size && taken < text.size(); ++taken) {
    const auto next = static_cast<unsigned char>(text[taken]);
    if (next < low || next > high) {
      return {lead, 1, false};
    }
    code = (code << 6) | (next & 0x3FU);
    low = 0x80;
    high = 0xBF;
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
