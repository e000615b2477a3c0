#pragma once

// Checks how a program's messages quote text from outside, in-process:
// Quoted and QuotedStart of the program's quoted.h, included before, with
// its Shown.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace testing_quoting {

using QuotedText = std::string (*)(std::string_view, Shown);
using QuotedStartText = std::string (*)(std::string_view, std::size_t, Shown);

// A text, and what its quoting shows in a UTF-8 locale and in the C locale.
struct Case {
  const char* name;
  std::string text;
  std::string utf8;
  std::string ascii;
};

inline void ExpectQuoted(QuotedText quoted) {
  const Case cases[] = {
      {"nothing", "", "''", "''"},
      {"printable ASCII", "--bogus x", "'--bogus x'", "'--bogus x'"},
      {"Cyrillic", "Май", "'Май'", R"('\xD0\x9C\xD0\xB0\xD0\xB9')"},
      {"CJK", "日本", "'日本'", R"('\xE6\x97\xA5\xE6\x9C\xAC')"},
      {"an emoji", "😀", "'😀'", R"('\xF0\x9F\x98\x80')"},
      {"an emoji joined by U+200D", "👩‍💻", "'👩‍💻'",
       R"('\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB')"},
      {"a no-break space", "1\u00A02", "'1\u00A02'", R"('1\xC2\xA02')"},
      {"the quote and the backslash", R"(it's a\b)", R"('it\x27s a\x5Cb')",
       R"('it\x27s a\x5Cb')"},
      {"C0 controls", "\x1B[2J\t\n", R"('\x1B[2J\x09\x0A')",
       R"('\x1B[2J\x09\x0A')"},
      {"DEL", "a\x7F", R"('a\x7F')", R"('a\x7F')"},
      {"C1 controls", "\u0085\u009B", R"('\xC2\x85\xC2\x9B')",
       R"('\xC2\x85\xC2\x9B')"},
      {"a line separator", "a\u2028b", R"('a\xE2\x80\xA8b')",
       R"('a\xE2\x80\xA8b')"},
      {"a zero-width space", "a\u200Bb", R"('a\xE2\x80\x8Bb')",
       R"('a\xE2\x80\x8Bb')"},
      {"a byte order mark", "\uFEFFa", R"('\xEF\xBB\xBFa')",
       R"('\xEF\xBB\xBFa')"},
      {"noncharacters", "\uFFFF\U0010FFFF\uFDD0",
       R"('\xEF\xBF\xBF\xF4\x8F\xBF\xBF\xEF\xB7\x90')",
       R"('\xEF\xBF\xBF\xF4\x8F\xBF\xBF\xEF\xB7\x90')"},
      {"a stray continuation byte", "a\x80", R"('a\x80')", R"('a\x80')"},
      {"bytes that begin nothing", "\xC0\xC1\xF5\xFF", R"('\xC0\xC1\xF5\xFF')",
       R"('\xC0\xC1\xF5\xFF')"},
      {"a lead byte before a letter", "\xD0Ж", R"('\xD0Ж')",
       R"('\xD0\xD0\x96')"},
      {"a character cut off at the end", "a\xE6\x97", R"('a\xE6\x97')",
       R"('a\xE6\x97')"},
      {"overlong forms", "\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF",
       R"('\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF')",
       R"('\xC0\xAF\xE0\x80\xAF\xF0\x80\x80\xAF')"},
      {"surrogates", "\xED\xA0\x80\xED\xBF\xBF",
       R"('\xED\xA0\x80\xED\xBF\xBF')", R"('\xED\xA0\x80\xED\xBF\xBF')"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", R"('\xF4\x90\x80\x80')",
       R"('\xF4\x90\x80\x80')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quoted(c.text, Shown::utf8), c.utf8);
    EXPECT_EQ(quoted(c.text, Shown::ascii), c.ascii);
  }
}

// Each bidirectional control, which would reorder what a terminal shows
// after it, is escaped in every locale.
inline void ExpectBidiControlsEscaped(QuotedText quoted) {
  const struct {
    char32_t code;
    std::string bytes;
    std::string shown;
  } controls[] = {
      {0x061C, "\xD8\x9C", R"(\xD8\x9C)"},
      {0x200E, "\xE2\x80\x8E", R"(\xE2\x80\x8E)"},
      {0x200F, "\xE2\x80\x8F", R"(\xE2\x80\x8F)"},
      {0x202A, "\xE2\x80\xAA", R"(\xE2\x80\xAA)"},
      {0x202B, "\xE2\x80\xAB", R"(\xE2\x80\xAB)"},
      {0x202C, "\xE2\x80\xAC", R"(\xE2\x80\xAC)"},
      {0x202D, "\xE2\x80\xAD", R"(\xE2\x80\xAD)"},
      {0x202E, "\xE2\x80\xAE", R"(\xE2\x80\xAE)"},
      {0x2066, "\xE2\x81\xA6", R"(\xE2\x81\xA6)"},
      {0x2067, "\xE2\x81\xA7", R"(\xE2\x81\xA7)"},
      {0x2068, "\xE2\x81\xA8", R"(\xE2\x81\xA8)"},
      {0x2069, "\xE2\x81\xA9", R"(\xE2\x81\xA9)"},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(static_cast<unsigned>(c.code));
    const std::string want = "'Ж" + c.shown + "txt'";
    EXPECT_EQ(quoted("Ж" + c.bytes + "txt", Shown::utf8), want);
  }
}

// The UTF-8 form of a code point.
inline std::string Utf8Of(char32_t code) {
  const auto byte = [](char32_t bits) { return static_cast<char>(bits); };
  if (code < 0x80) {
    return {byte(code)};
  }
  const auto tail = [&byte](char32_t bits) {
    return byte(0x80 | (bits & 0x3F));
  };
  if (code < 0x800) {
    return {byte(0xC0 | (code >> 6)), tail(code)};
  }
  if (code < 0x10000) {
    return {byte(0xE0 | (code >> 12)), tail(code >> 6), tail(code)};
  }
  return {byte(0xF0 | (code >> 18)), tail(code >> 12), tail(code >> 6),
          tail(code)};
}

// Each byte of text as \xNN.
inline std::string Escaped(const std::string& text) {
  constexpr std::string_view hex = "0123456789ABCDEF";
  std::string escaped;
  for (const char c : text) {
    const auto value = static_cast<unsigned char>(c);
    escaped += {'\\', 'x', hex[value >> 4], hex[value & 0xF]};
  }
  return escaped;
}

// Every range of what a message escapes in every locale, each code point in
// it and the one outside each end, which is shown as it is in a UTF-8
// locale: the controls, the quote and the backslash, the characters that a
// terminal does not show plainly, and the noncharacters, U+FDD0 to U+FDEF
// and the last two code points of every plane. Code points that no
// character has yet, such as U+2065 between two ranges, are shown as any
// other such code point is.
inline void ExpectEscapeTableEnds(QuotedText quoted) {
  struct Range {
    char32_t first;
    char32_t last;
  };
  std::vector<Range> ranges = {
      {0x0000, 0x001F},  // C0 controls
      {0x0027, 0x0027},  // the quote
      {0x005C, 0x005C},  // the backslash
      {0x007F, 0x009F},  // DEL and the C1 controls
      {0x061C, 0x061C},  // the Arabic letter mark
      {0x200B, 0x200B},  // the zero-width space; the joiners stay
      {0x200E, 0x200F},  // the left-to-right and right-to-left marks
      {0x2028, 0x202E},  // the line and paragraph separators, embeddings
      {0x2060, 0x2064},  // the word joiner, the invisible operators
      {0x2066, 0x206F},  // the isolates, the deprecated format characters
      {0xFDD0, 0xFDEF},  // noncharacters
      {0xFEFF, 0xFEFF},  // the byte order mark
      {0xFFF9, 0xFFFB},  // the interlinear annotation marks
  };
  for (char32_t plane = 0; plane <= 0x100000; plane += 0x10000) {
    ranges.push_back({plane + 0xFFFE, plane + 0xFFFF});  // noncharacters
  }
  const auto expect = [&quoted](char32_t code, bool escaped) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << std::uppercase
                                    << static_cast<unsigned>(code));
    const std::string bytes = Utf8Of(code);
    // Built by appending, not from a literal before a std::string, over
    // which GCC 12's 32-bit build warns of an overlapping copy.
    const std::string as_is = std::string(1, '\'').append(bytes).append("'");
    const std::string as_bytes =
        std::string(1, '\'').append(Escaped(bytes)).append("'");
    EXPECT_EQ(quoted(bytes, Shown::utf8), escaped ? as_bytes : as_is);
    EXPECT_EQ(quoted(bytes, Shown::ascii),
              escaped || code >= 0x80 ? as_bytes : as_is);
  };
  for (const Range& range : ranges) {
    if (range.first > 0) {
      expect(range.first - 1, false);
    }
    for (char32_t code = range.first; code <= range.last; ++code) {
      expect(code, true);
    }
    if (range.last < 0x10FFFF) {
      expect(range.last + 1, false);
    }
  }
}

// The start of a text that a message shows, at most 32 bytes of it.
inline void ExpectQuotedStart(QuotedStartText quoted_start) {
  const std::string a31(31, 'a');
  const std::string a30(30, 'a');
  const Case cases[] = {
      {"32 bytes, no cut", a30 + "Ж", "'" + a30 + "Ж'",
       "'" + a30 + R"(\xD0\x96')"},
      {"a cut after 32 bytes", std::string(33, 'z'),
       "'" + std::string(32, 'z') + "'...",
       "'" + std::string(32, 'z') + "'..."},
      {"a cut inside a letter", a31 + "Жx", "'" + a31 + "'...",
       "'" + a31 + R"(\xD0'...)"},
      // As K17 hands it over: 33 bytes of a longer word, the emoji cut off.
      {"a cut inside an emoji cut off", a30 + "\xF0\x9F\x98",
       "'" + a30 + "'...", "'" + a30 + R"(\xF0\x9F'...)"},
      {"a cut inside a bidirectional control", a31 + "\u202E!",
       "'" + a31 + "'...", "'" + a31 + R"(\xE2'...)"},
      {"a cut between bytes that begin nothing", a31 + "\xFF\xFF",
       "'" + a31 + R"(\xFF'...)", "'" + a31 + R"(\xFF'...)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quoted_start(c.text, 32, Shown::utf8), c.utf8);
    EXPECT_EQ(quoted_start(c.text, 32, Shown::ascii), c.ascii);
  }
}

}  // namespace testing_quoting
