#pragma once

// The Gregorian calendar's month lengths, defined here so that the pairs
// that the dialogue answers at once call no function for them.

#include <array>
#include <cstdint>

// Days of each month in a common year, by month number; entry 0 serves no
// month.
inline constexpr std::array<std::uint8_t, 13> MD = {0,  31, 28, 31, 30, 31, 30,
                                                    31, 31, 30, 31, 30, 31};

// 1 when Y is a leap year of the Gregorian calendar, else 0.
inline int IsLeapYear(int Y) {
  if (Y % 4 != 0) {
    return 0;
  }
  if (Y % 100 != 0) {
    return 1;
  }
  return Y % 400 == 0 ? 1 : 0;
}

// The number of days of month M (1 to 12) in year Y (1 or later), by the
// Gregorian calendar applied to every year from 1 on; -1 for a pair that
// names no month.
inline int DaysInMonth(int M, int Y) {
  if (M < 1 || M > 12 || Y < 1) {
    return -1;
  }
  if (M != 2) {
    return MD[M];
  }
  return MD[2] + IsLeapYear(Y);
}
