#pragma once
// Rows that stay where a large table file's bytes are mapped: a private, copy-on-write mapping of
// the file, so that reading a table of hundreds of megabytes neither copies its records nor makes
// the system zero fresh memory for them (most of a start over a large project). A row written to
// gets its own page from the system then; the file itself never changes through the mapping.
// Only files that no one writes in place are mapped (ReadParadoxFileInPlace): a file replaced by
// renaming a new one over it keeps its bytes while rows of it live; the mapping goes when its last
// row is given back.
#include <cstddef>
#include <cstdint>

namespace tables {

// The file's `size` bytes mapped, held once for the caller; nullptr when the system refuses.
uint8_t* MapTableFile(int fd, size_t size);
// `rows` more rows handed out from the mapping at `base`, each given back by ReleaseRow.
void HoldMappedRows(const uint8_t* base, size_t rows);
// The caller's own hold of the mapping at `base` given back.
void ReleaseMapping(const uint8_t* base);
// Gives a row back to the mapping it lies in; false for a row that lies in none.
bool ReleaseMappedRow(const uint8_t* row);

}  // namespace tables
