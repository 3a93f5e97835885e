#pragma once
// Rows that stay in one block of memory per large table: the block holds the table file's bytes as
// they were read, and the rows are left where they lie in it. One allocation, in large pages where
// the system gives them, instead of one per row (most of a start over a large project).
// The block is the program's own memory, not a mapping of the file: nothing done to the file after
// the read (another program writing into it, a copy put over it, the file cut short, its medium
// gone) reaches the rows or stops the program at the next read of a row. The block goes when its
// reader's hold and its last row are given back.
#include <cstddef>
#include <cstdint>

namespace tables {

// A block of `size` bytes, held once for the caller; nullptr when the system refuses.
uint8_t* AllocateRowBlock(size_t size);
// `rows` more rows handed out from the block at `base`, each given back by ReleaseBlockRow.
void HoldBlockRows(const uint8_t* base, size_t rows);
// The caller's own hold of the block at `base` given back.
void ReleaseRowBlock(const uint8_t* base);
// Gives a row back to the block it lies in; false for a row that lies in none.
bool ReleaseBlockRow(const uint8_t* row);

}  // namespace tables
