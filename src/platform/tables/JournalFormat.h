#pragma once
// The layout of a folder's journal, shared by its writer (Database.cpp) and its replay after a
// crash (JournalReplay.cpp).
#include <cstddef>
#include <cstdint>

namespace tables {

inline constexpr const char* kJournalName = "tables.journal";
// An empty journal made beside the journal to go over it (a large one is emptied so: cutting it
// would give its blocks back on the tables' thread). Ends with the checkpoint files' suffix: one
// that a crash left is removed with them when the folder is opened.
inline constexpr const char* kNewJournalName = "tables.journal.ckpt";

// ---- The journal, tables.journal
//
// Entries appended one after another; every integer is a little-endian u32.
//
//   entry    length, crc, payload[length]     crc: CRC-32 (the zip one) of the payload
//   payload  u8 op, nameLength, name[nameLength], then by op:
//     2 insert      position, recordSize, record        position: where an unkeyed table put it
//     3 update      index, keySize, oldKey, recordSize, record      (read only: older journals)
//     9 patch       index, keySize, oldKey, recordSize, runCount, runCount x (offset, length, bytes)
//     4 delete      index, keySize, oldKey
//     5 empty       -
//     6 commit      -
//     7 checkpoint  count, count x (length, file name)
//     8 rewrite     -
//    10 placed up to  coveredLow, coveredHigh, count, count x (length, file name)
//
// The name is the table's file name in lower case, empty for commit and checkpoint. Records are
// stored as the table file encodes them, text in code page 1250 (a table read in another page is
// recoded before its first change); a key is the leading keySize bytes of the old record (none for
// an unkeyed table, which goes by the row index instead). A patch is an update that carries only
// the byte runs in which the new record differs from the row it replaces: replay takes the row
// found by the old key (or index), lays the runs over it and stores the result as an update does.
//
// Commit closes an action: recovery takes the entries up to the last commit and drops the rest.
// Rewrite names a table that its action changes about as much as a checkpoint would write: its
// further changes in the batch are not journalled, and the batch commits only together with a
// checkpoint that writes the table. A committed batch holding a rewrite without a checkpoint is
// never replayed.
// Checkpoint names the table files written beside their targets (name + ".ckpt") and flushed;
// once it is committed those files hold every change the journal holds, and recovery only renames
// the ones still beside into place and empties the journal.
//
// Placed-up-to records a checkpoint written while the program went on (BackgroundCheckpoint): the
// files named (name + "." + covered + ".ckpt", flushed: a later checkpoint's files never take
// their names while the record stands) hold every change of the actions committed in the journal's
// first `covered` bytes (a 64-bit length in two halves), and none after. It needs no commit mark
// and may stand among the entries of an action under way. Once it is whole in the journal the
// files may go into place; recovery puts those still beside into place, keeps the committed actions
// after `covered` in a journal written anew, and replays that onto the tables.
//
// Recovery stops at the first entry that runs past the end of the file, fails its crc or has an
// unknown op: a tail torn by a crash. So the writer keeps two rules:
//   - nothing is appended after a torn entry: a failed append is cut off before the next one;
//   - nothing is appended after a committed checkpoint: its renames and the emptying of the
//     journal are finished first, or the later entries would be dropped with it (a placed-up-to
//     record is followed by whatever comes, but no checkpoint writes files until its files are
//     in place).
// An action is replayed whole or not at all: one whose entries do not fit the tables they name is
// left out with every action after it, and recovery says what it left out.
enum JournalOp : uint8_t {
  kInsert = 2, kUpdate = 3, kDelete = 4, kEmpty = 5, kCommit = 6, kCheckpoint = 7, kRewrite = 8, kPatch = 9,
  kPlacedUpTo = 10
};
inline constexpr const char* kCheckpointSuffix = ".ckpt";

// CRC-32 (the zlib polynomial) of the bytes.
uint32_t JournalCrc32(const uint8_t* p, size_t n);

inline void PutLE32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

inline uint32_t GetLE32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

}  // namespace tables
