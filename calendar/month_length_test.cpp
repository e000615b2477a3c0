/*
 * Checks the month lengths and the leap rule against tables of pairs with their expected days; a
 * failure names its pair as M/Y.
 */
#include "month_length.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct Case {
  int M;
  int Y;
  int days;
};

TEST(DaysInMonth, FollowsTheGregorianCalendarFromYearOne) {
  // 2147483644 is the last leap year that an int holds: 4 divides it and 100 does not. INT_MAX
  // leaves 3 when divided by 4, so its February has 28 days.
  const Case cases[] = {
      {1, 1, 31},        {2, 1, 28},    {3, 1, 31},       {4, 1, 30},
      {5, 1, 31},        {6, 1, 30},    {7, 1, 31},       {8, 1, 31},
      {9, 3, 30},        {10, 1, 31},   {11, 1, 30},      {12, 7, 31},
      {2, 4, 29},        {2, 100, 28},  {2, 200, 28},     {2, 400, 29},
      {2, 800, 29},      {2, 1900, 28}, {2, 2000, 29},    {2, 2023, 28},
      {2, 2024, 29},     {4, 2024, 30}, {2, INT_MAX, 28}, {2, 2147483644, 29},
      {12, INT_MAX, 31},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DaysInMonth(c.M, c.Y), c.days) << c.M << "/" << c.Y;
  }
}

TEST(DaysInMonth, RejectsPairsThatNameNoMonth) {
  // Year 0 is refused for February too, though IsLeapYear(0) alone would give 1.
  const Case cases[] = {
      {0, 5, -1},       {13, 5, -1},      {-1, 5, -1}, {1, 0, -1},
      {2, -4, -1},      {2, 0, -1},       {7, -1, -1}, {INT_MIN, 1, -1},
      {INT_MAX, 1, -1}, {1, INT_MIN, -1}, {0, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DaysInMonth(c.M, c.Y), c.days) << c.M << "/" << c.Y;
  }
}

TEST(IsLeapYear, AppliesTheCenturyRule) {
  EXPECT_EQ(IsLeapYear(4), 1);
  EXPECT_EQ(IsLeapYear(5), 0);
  EXPECT_EQ(IsLeapYear(100), 0);
  EXPECT_EQ(IsLeapYear(400), 1);
  EXPECT_EQ(IsLeapYear(1900), 0);
  EXPECT_EQ(IsLeapYear(2000), 1);
}

}  // namespace
