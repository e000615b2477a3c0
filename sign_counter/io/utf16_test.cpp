#include "io/utf16.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

TEST(Utf8FromUtf16, ConvertsEveryCharacter) {
  struct Case {
    std::u16string units;
    std::string bytes;
  };
  const Case cases[] = {
      {u"", ""},
      {u"Hello, world!\r\n", "Hello, world!\r\n"},
      {u"\u00E4\u07FF", "\xC3\xA4\xDF\xBF"},  // two bytes
      {u"\u0800\u041F\uFF01\uFFFF",
       "\xE0\xA0\x80\xD0\x9F\xEF\xBC\x81\xEF\xBF\xBF"},
      {u"\U0001F600\U0010FFFF", "\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF"},  // pairs
      // Surrogates that are no half of a pair become U+FFFD.
      {std::u16string(1, u'\xD83D') + u"a",
       "\xEF\xBF\xBD"
       "a"},
      {std::u16string(1, u'\xDE00') + u".", "\xEF\xBF\xBD."},
      {std::u16string{u'\xDE00', u'\xD83D'}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8FromUtf16(c.units), c.bytes)
        << testing::PrintToString(c.bytes);
  }
}

TEST(Utf8FromUtf16, GivesNoAsciiByteForAnyOtherUnit) {
  // So that no character but an ASCII sign can be counted as one.
  for (char32_t unit = 0x80; unit <= 0xFFFF; ++unit) {
    for (const char byte :
         Utf8FromUtf16(std::u16string(1, static_cast<char16_t>(unit)))) {
      ASSERT_GE(static_cast<unsigned char>(byte), 0x80)
          << static_cast<unsigned>(unit);
    }
  }
}

TEST(CompleteUnits, KeepsAPairSplitBetweenReadsTogether) {
  const std::u16string text = u"x\U0001F600\U0001F600y, \U0001F44D.";
  const std::string whole = Utf8FromUtf16(text);
  // The text read in two pieces, split at every unit, as a console read
  // that is full can split it: the half pair at the end of the first piece
  // waits for the second.
  for (std::size_t split = 0; split <= text.size(); ++split) {
    const std::u16string first = text.substr(0, split);
    const std::size_t complete = CompleteUnits(first);
    EXPECT_EQ(Utf8FromUtf16(first.substr(0, complete)) +
                  Utf8FromUtf16(first.substr(complete) + text.substr(split)),
              whole)
        << "split at " << split;
  }
  EXPECT_EQ(CompleteUnits(u""), 0U);
  EXPECT_EQ(CompleteUnits(std::u16string(1, u'\xD83D')), 0U);
  EXPECT_EQ(CompleteUnits(std::u16string(1, u'\xDE00')), 1U);
}

}  // namespace
