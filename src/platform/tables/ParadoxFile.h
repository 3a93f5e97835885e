#pragma once
// Reading and writing Paradox table files (.db). Whole-file operations: the table engine keeps
// tables in memory and writes them back at checkpoints.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/Schema.h"

namespace tables {

// A row's bytes: its own allocation, or a place in the block a large table file was read into
// (RowBlocks.h), given back where it came from.
struct RowDeleter {
  RowDeleter() = default;
  RowDeleter(std::default_delete<uint8_t[]>) {}  // NOLINT: rows made with new[] convert freely
  void operator()(uint8_t* row) const;
};
using RecordPtr = std::unique_ptr<uint8_t[], RowDeleter>;

struct ParadoxFileInfo {
  uint8_t fileType = 2;      // 0 keyed (indexed) .DB, 2 unkeyed .DB
  uint8_t fileVersion = 12;  // header version id: 3 = 3.0, 4 = 3.5, 5..9 = 4.x, 10/11 = 5.x, 12 = 7.x
  uint16_t blockSize = 0;    // bytes
  uint16_t codePage = 1250;  // code page of alpha fields as the header states it (0: levels before
                             // 4.0, whose header states none)
  int32_t autoIncValue = 0;  // last auto-increment value the header records
  std::string tableName;     // as stored in the header (may differ from the file name)
  // Left by RecodeTo1250: characters of alpha fields that code page 1250 lacks, each made '?', and
  // a Polish note naming the table, the first of them and where it was (empty when none was lost).
  uint32_t lostCharacters = 0;
  std::string lossNote;
};

struct ParadoxData {
  TableSchema schema;  // keyFieldCount from the header; field names converted to UTF-8 from the
                       // header's code page; BCD fields have their 17 record bytes
  ParadoxFileInfo info;
  // schema.RecordSize() bytes each, as the file holds them (alpha text in the file's code page);
  // unkeyed tables in file (block chain) order, keyed ones in the order of their key bytes.
  std::vector<RecordPtr> records;
  // The largest number the records' auto-increment fields hold (the least int32_t when none holds
  // one): a damaged header may count below it.
  int32_t largestAutoInc = std::numeric_limits<int32_t>::min();
};

// Reads a table file. Damaged files raise DatabaseError(DamagedTable), tables with memo, graphic,
// OLE or blob fields or with encryption raise DatabaseError(UnsupportedTable); messages are Polish
// and name the file. No allocation is sized by a number in the file beyond what the file's actual
// size can hold. Levels 3.0 to 7 are read; the header's record count must equal the records that
// the block chain holds.
// Alpha text stays in the code page the header names (437, 850, 852, 1250, 1252; none (0) and pages
// not known here are read as 1250: text::TextCodePage). A keyed table whose file holds its rows in
// another order (another program's sort order for its page) is put in key byte order; two rows
// with the same key make it DamagedTable.
ParadoxData ReadParadoxFile(const std::filesystem::path& path);
// The same, but a table file of a few megabytes or more is read whole into one block of memory
// and its rows stay where they lie in it (RowBlocks.h), for the tables the program holds the whole
// session. The rows are copies all the same: what becomes of the file afterwards never reaches them.
ParadoxData ReadParadoxFileInPlace(const std::filesystem::path& path);
// The same for the file open at `fd` once it measured `measuredSize` bytes, a size it may have lost
// since (another program cut it short or wrote on past it): it reads as the bytes it holds when
// read, up to the size measured.
ParadoxData ReadParadoxFileInPlace(int fd, size_t measuredSize, const std::string& nameForMessages);
ParadoxData ReadParadoxBytes(std::string_view bytes, const std::string& nameForMessages);
// The file open at `fd` read once, whole, and its bytes handed to `check` (which raises to refuse
// them) before they are read as a table: the rows are made of exactly the bytes checked. A large
// file's rows stay in the block it was read into, as ReadParadoxFileInPlace leaves them.
ParadoxData ReadCheckedParadoxFile(int fd, size_t measuredSize, const std::string& nameForMessages,
                                   const std::function<void(const uint8_t* bytes, size_t size)>& check);

struct ParadoxWriteOptions {
  int32_t autoIncValue = 0;  // stored in the header
  std::string tableName;     // stored in the header; defaults to the file name
  uint16_t codePage = 1250;  // of the file: the program's tables are all 1250; others serve checks
  uint16_t recordCodePage = 1250;  // of the records' alpha text
};

// Writes a level 7 table: keyed tables (schema.keyFieldCount > 0) as file type 0 with their
// records in the given order (which must be key order), unkeyed as file type 2. The target is
// replaced atomically (written beside, flushed, renamed). No .PX index is written. Records hold
// alpha text in options.recordCodePage; the file gets text and names in options.codePage (1250, the
// program's own: language driver "Pdox ANSI Polish"). Text of another page is recoded byte by byte,
// '?' standing for characters the file's page lacks, the records' order kept (an unknown number is
// written as 1250 text under that number). The block size (1 to
// 32 KB) is the one giving the smallest file with at most 65535 blocks; a table that fits none, or
// has memo, graphic, OLE, blob or BCD fields, raises DatabaseError(UnsupportedTable); an unwritable
// target raises DatabaseError(FileAccess). The table name defaults to the file name.
void WriteParadoxFile(const std::filesystem::path& path, const TableSchema& schema,
                      std::span<const uint8_t* const> records, const ParadoxWriteOptions& options);
std::string EncodeParadox(const TableSchema& schema, std::span<const uint8_t* const> records,
                          const ParadoxWriteOptions& options);
// The bytes WriteParadoxFile writes, handed to `sink` in order a few megabytes at a time, for a
// caller that writes them where it chooses.
void EncodeParadoxTo(const TableSchema& schema, std::span<const uint8_t* const> records,
                     const ParadoxWriteOptions& options, const std::function<void(const uint8_t*, size_t)>& sink);
// The size in bytes of the file WriteParadoxFile writes for this many records (throws as it does
// for a table it cannot write), known before any byte is encoded.
uint64_t ParadoxFileSize(const TableSchema& schema, size_t recordCount, const ParadoxWriteOptions& options);

}  // namespace tables
