#pragma once

// 1 when Y is a leap year of the Gregorian calendar, else 0.
int IsLeapYear(int Y);

// The number of days of month M (1 to 12) in year Y (1 or later), by the
// Gregorian calendar applied to every year from 1 on; -1 for a pair that
// names no month.
int DaysInMonth(int M, int Y);
