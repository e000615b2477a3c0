#include "counting/signs.h"

#include <gtest/gtest.h>

#include <string>

#include "test_models/plain_counting.h"
#include "test_models/test_signs.h"

namespace {

struct Case {
  std::string line;
  int count;
};

TEST(CountSigns, CountsEverySignByteAndNothingElse) {
  const Case cases[] = {
      {"", 0},
      {"Hello world 42", 0},
      {"Hello, world!", 2},
      {"Wait...", 3},
      {"(a-b)", 3},
      {"\"word\"", 2},
      {"?!?!", 4},
      {".?!,;:-\"()", 10},
      {"!a!", 2},                       // signs at both ends
      {"\xCF\xF0\xE8\xE2\xE5\xF2", 0},  // Cyrillic letters in Windows-1251
      {"'/[]{}\\`_", 0},                // apostrophe, slash, brackets, braces
      {"\x96\x97\xAB\xBB\x85", 0},  // Windows-1251 dashes, guillemets, ellipsis
      {std::string("a\0b", 3), 0},  // a NUL byte is no sign
      {std::string(".\0.", 3), 2},
      {"\xAE\xBF\xA1\xAC\xBB\xBA\xAD\xA2\xA8\xA9", 0},  // signs with bit 7 set
      {"\r\t .", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountSigns(c.line), c.count) << "line: " << c.line;
  }
}

TEST(IsSign, AcceptsExactlyTheTenSigns) {
  int accepted = 0;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_EQ(IsSign(c), test_signs::IsOneOfTheTen(c)) << "byte " << b;
    accepted += IsSign(c) ? 1 : 0;
  }
  EXPECT_EQ(accepted, 10);
}

}  // namespace
