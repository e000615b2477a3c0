#include "month_length.h"

#include <array>
#include <cstdint>

namespace {

// Days of each month in a common year, by month number; entry 0 serves no
// month.
constexpr std::array<std::uint8_t, 13> MD = {0,  31, 28, 31, 30, 31, 30,
                                             31, 31, 30, 31, 30, 31};

}  // namespace

int IsLeapYear(int Y) {
  if (Y % 4 != 0) {
    return 0;
  }
  if (Y % 100 != 0) {
    return 1;
  }
  return Y % 400 == 0 ? 1 : 0;
}

int DaysInMonth(int M, int Y) {
  if (M < 1 || M > 12 || Y < 1) {
    return -1;
  }
  if (M != 2) {
    return MD[M];
  }
  return MD[2] + IsLeapYear(Y);
}
