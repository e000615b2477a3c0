#pragma once

// The signs by their two nibbles, for the paths with a byte shuffle
// (pshufb, tbl): a table for each nibble, looked up by it, and a byte is a
// sign exactly when the two entries share a bit. The high nibble's entry
// has a bit of its own for each high nibble of ASCII, so any set of ASCII
// bytes is told exactly; the low nibble's entry has the bits of the high
// nibbles that make a sign with it. Bytes of 0x80 or above, whose high
// nibble's entry is 0, are never signs.

#include <algorithm>
#include <array>
#include <cstdint>

#include "counting/signs.h"

namespace sign_detail {

static_assert(std::ranges::all_of(signs,
                                  [](char c) {
                                    return static_cast<unsigned char>(c) < 0x80;
                                  }),
              "the nibble tables have a bit for each high nibble of ASCII");

using NibbleTable = std::array<std::uint8_t, 16>;

alignas(16) inline constexpr NibbleTable low_nibble_table = [] {
  NibbleTable table{};
  for (const char c : signs) {
    table.at(c & 0x0F) |= static_cast<std::uint8_t>(1U << (c >> 4));
  }
  return table;
}();

alignas(16) inline constexpr NibbleTable high_nibble_table = [] {
  NibbleTable table{};
  for (unsigned high = 0; high < 8; ++high) {
    table.at(high) = static_cast<std::uint8_t>(1U << high);
  }
  return table;
}();

// Whether every entry of the tables is under 0x80, so that a signed
// compare with 0 finds the bytes where they share a bit: true unless a
// sign has the high nibble 7 (p to ~).
inline constexpr bool nibble_bits_below_bit_7 =
    std::ranges::none_of(signs, [](char c) { return (c >> 4) == 7; });

}  // namespace sign_detail
