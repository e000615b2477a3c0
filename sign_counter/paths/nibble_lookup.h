// Compiled for each path with a byte shuffle (pshufb, tbl), inside its
// namespace and target region: the entries of the nibble tables (see
// paths/nibble_tables.h) for each byte of a vector. A byte is a sign
// exactly when its two entries share a bit. The path has declared:
//
// - Vector, its vector of bytes;
// - TableVector(table), the 16 bytes of a table in each 16-byte lane;
// - Shuffle(table, indexes), each index's entry of the table in its lane,
//   0 for a byte of 0x80 or above;
// - LowNibbles(bytes) and HighNibbles(bytes), the indexes of each byte's
//   low and high nibble's entries.

// The entries of each byte's low nibble and of its high nibble.
struct Entries {
  Vector low;
  Vector high;
};

P26_PART Entries NibbleEntries(Vector bytes) {
  return {Shuffle(TableVector(low_nibble_table), LowNibbles(bytes)),
          Shuffle(TableVector(high_nibble_table), HighNibbles(bytes))};
}
