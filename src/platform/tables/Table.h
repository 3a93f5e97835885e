#pragma once
// One table held in memory: its layout and its rows, in primary-key order for keyed tables and
// in stored order otherwise. Shared by every cursor of the process that opens the same file.
// Its text is in its code page: 1250 for every table the program makes; a table read from
// another program's file keeps that file's page until its first change, which recodes it to 1250
// (so that everything journalled and written is 1250).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/tables/ParadoxFile.h"
#include "platform/tables/RowStore.h"
#include "platform/tables/Schema.h"

namespace tables {

class Cursor;
class Database;
class FieldIndex;

class Table {
 public:
  Table(std::string fileName, TableSchema schema, Database* db);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  const std::string& FileName() const { return fileName_; }
  const TableSchema& Schema() const { return schema_; }
  const std::vector<uint32_t>& Offsets() const { return offsets_; }
  uint32_t RecordSize() const { return recordSize_; }
  uint32_t KeySize() const { return keySize_; }
  bool Keyed() const { return schema_.keyFieldCount > 0; }
  Database* Db() const { return db_; }
  uint16_t CodePage() const { return codePage_; }
  // What recoding to 1250 lost: characters made '?', and a Polish note on them (empty when none).
  uint32_t LostCharacters() const { return lostCharacters_; }
  const std::string& LossNote() const { return lossNote_; }

  size_t RowCount() const { return rows_.size(); }
  const uint8_t* Row(size_t i) const { return rows_[i]; }

  // First row whose leading `len` key bytes are >= (LowerBound) or > (UpperBound) `prefix`.
  size_t LowerBound(const uint8_t* prefix, size_t len) const;
  size_t UpperBound(const uint8_t* prefix, size_t len) const;
  // Index of the row with exactly this key, or npos.
  size_t FindKey(const uint8_t* key) const;
  static constexpr size_t npos = static_cast<size_t>(-1);
  // Rows whose field holds exactly these stored bytes, in table order. A keyed table answers from
  // an index on the field, made on first use and kept current through every change; others scan.
  std::vector<size_t> RowsWithValue(int field, const uint8_t* value) const;

  // Mutations. Keyed tables place rows by key and raise DatabaseError(KeyViolation) on a duplicate;
  // unkeyed tables insert at `at` (npos = at the end). Auto-increment fields left null get the next
  // number. The record passed in is completed (auto-increment) and copied. Returns the row's index.
  // Records and indexes given are the table's as it stands at the call. A table in another code
  // page is first recoded to 1250 (the record given too; a keyed table's rows may move, the index
  // given follows its row), or, where two keys would become one, refuses with
  // DatabaseError(UnsupportedTable) and stays as it was.
  size_t Insert(uint8_t* record, size_t at = npos);
  // The same, storing the row given rather than a copy of it.
  size_t Insert(RecordPtr row, size_t at = npos);
  size_t Update(size_t index, const uint8_t* record);
  void Delete(size_t index);
  void Empty();
  // Empty, its rows handed back for a caller that fills them anew instead of allocating as many.
  std::vector<RecordPtr> EmptyTakingRows();
  int32_t AutoIncValue() const { return autoInc_; }

  // Bulk load (no journal, no notifications): rows taken as they are, their text in `codePage`.
  void Load(std::vector<RecordPtr> rows, int32_t autoInc, uint16_t codePage = 1250);
  // The same for rows whose auto-increment numbers `autoInc` already takes in (a table file's, with
  // the largest number its reader saw): they are not read again, which would touch every row.
  void LoadCounted(std::vector<RecordPtr> rows, int32_t autoInc, uint16_t codePage);
  // Every row replaced at once by `rows` and the counter set to `autoInc` (a restore of a copy of the
  // table): journalled as a rewrite, so the action commits with a checkpoint and a crash leaves
  // either the old rows or these. Cursors are told as by Empty. Returns the rows replaced, in the
  // code page the table had, for a caller that may have to put them back; rows that cannot be
  // recoded to 1250 are refused as by Insert, the table left as it was.
  std::vector<RecordPtr> ReplaceContents(std::vector<RecordPtr> rows, int32_t autoInc, uint16_t codePage = 1250);

  // Writes the table file now (atomically), always in code page 1250.
  void WriteFile(const std::filesystem::path& path) const;
  // The size of the file WriteFile writes, known without writing it.
  uint64_t FileSize() const;
  // The rows as they stand with what their file needs, for a write on another thread (WriteHeld):
  // no change of the table reaches them while the hold lives (RowStore.h).
  struct HeldRows {
    RowHold rows;
    TableSchema schema;
    int32_t autoInc = 0;
    uint16_t codePage = 1250;
    std::string fileName;
  };
  HeldRows HoldRows();
  // The rows of `point` (rows of this table held earlier) put back as ReplaceContents would, each
  // row that differs journalled as an insert, an update or a delete of its own: a row still the
  // point's (the same row, or the same bytes) is not touched, so that a restore of a large table
  // with a few rows changed journals those alone. A counter that the journal cannot bring back has
  // the table rewritten by the checkpoint that commits the action. Cursors are told as by
  // ReplaceContents. False, nothing changed, when the table or the point is in another code page
  // or of another layout, or, without a key, of another number of rows.
  bool Restore(const HeldRows& point);
  // Writes held rows as WriteFile writes the table's; safe on any thread.
  static void WriteHeld(const HeldRows& held, const std::filesystem::path& path);

  uint64_t StructureVersion() const { return structVersion_; }
  uint64_t DataVersion() const { return dataVersion_; }
  // Unique to this table among all tables of the process, ever: with DataVersion it names the
  // rows as they stand, where an address may come back for a table loaded later.
  uint64_t Serial() const { return serial_; }
  // Moves with every change of the stored rows (a post that changes nothing leaves it).
  uint64_t ChangeCount() const { return changes_; }
  bool Dirty() const { return dirty_; }
  void SetClean() { dirty_ = false; }
  // Rows loaded without the journal whose file could not be written: the next checkpoint writes it.
  void SetDirty() { dirty_ = true; }
  // A table of derived rows, rebuilt from other tables before every use, is not journalled: its
  // changes reach the disk with the next checkpoint, and a crash leaves the rows of the last one,
  // which the next rebuild replaces.
  bool Journalled() const { return journalled_; }
  void SetJournalled(bool on) { journalled_ = on; }

  void Attach(Cursor* c);
  void Detach(Cursor* c);
  size_t CursorCount() const { return cursors_.size(); }
  const std::vector<Cursor*>& Cursors() const { return cursors_; }

  // Replay of journalled changes (no notifications to listeners beyond position fixes).
  void ReplayInsert(const uint8_t* record, size_t at);
  void ReplayUpdate(const uint8_t* oldKeyOrNull, size_t index, const uint8_t* record);
  // The row an update of this old key (record number without a key) replays onto, or npos; the
  // table recoded first, as the update's replay does.
  size_t ReplayRow(const uint8_t* oldKeyOrNull, size_t index);
  void ReplayDelete(const uint8_t* keyOrNull, size_t index);
  void ReplayEmpty();
  // A table in another code page recoded to 1250 as a replay's first change recodes it, before any
  // change of an action is applied; raises DatabaseError when it cannot be.
  void RecodeForReplay() { RecodeTo1250(); }

 private:
  friend class Cursor;
  // Recodes a table in another code page to 1250 and tells its cursors; returns where each row
  // went (empty when the table was in 1250 already).
  std::vector<size_t> RecodeTo1250();
  // The same, and the record given (in the page the table had) recoded alike.
  std::vector<size_t> RecodeTo1250(uint8_t* record);
  int CompareKey(const uint8_t* a, const uint8_t* b) const;
  size_t InsertRow(RecordPtr row, size_t at, uint8_t* completed);
  // Rows of this table whose fields equal `values` (bytes at the master's field offsets).
  std::vector<size_t> RowsMatching(const std::vector<int>& fields, const Table& master,
                                   const std::vector<int>& masterFields, const uint8_t* masterRecord) const;
  // Detail tables in another code page are recoded before this table's change reaches them.
  void RecodeDetails();
  // Rows that belong to a master row follow its change (newRecord) or deletion (nullptr).
  void CheckCascades(const uint8_t* oldRecord, const uint8_t* newRecord) const;
  void ApplyCascades(const uint8_t* oldRecord, const uint8_t* newRecord);
  // The rows under the old leading key bytes take the new ones as one block, in their order; false
  // when this table cannot move them so (then they move row by row). Nothing may stand under the
  // new bytes (CheckCascades saw to it).
  bool MoveKeyBlock(const std::vector<int>& fields, const Table& master, const std::vector<int>& masterFields,
                    const uint8_t* oldMaster, const uint8_t* newMaster);
  void AssignAutoInc(uint8_t* record);
  void NoteAutoInc(const uint8_t* record);
  void LoadRows(std::vector<RecordPtr> rows, int32_t autoInc, uint16_t codePage, bool countAutoInc);
  void Touch(bool structural);
  // Tells each cursor attached when a notice began (Table.cpp).
  template <class Tell>
  void TellEach(Tell tell);
  void NotifyInserted(size_t at);
  void NotifyDeleted(size_t at);
  void NotifyMoved(size_t from, size_t to);
  void NotifyBlockMoved(size_t lo, size_t hi, size_t to);
  void NotifyChanged(size_t at, Cursor* except);
  void NotifyEmptied();
  // Keeps the field indexes current: a row came (before = null), went (after = null) or changed.
  void Reindex(const uint8_t* before, const uint8_t* after);

  std::string fileName_;
  TableSchema schema_;
  Database* db_;
  std::vector<uint32_t> offsets_;
  uint32_t recordSize_;
  uint32_t keySize_;
  std::vector<int> autoIncFields_;
  RowStore rows_;
  uint16_t codePage_ = 1250;
  uint32_t lostCharacters_ = 0;
  std::string lossNote_;
  int32_t autoInc_ = 0;
  uint64_t structVersion_ = 1;
  uint64_t dataVersion_ = 1;
  uint64_t serial_;
  uint64_t changes_ = 0;
  bool dirty_ = false;
  bool journalled_ = true;
  std::vector<Cursor*> cursors_;
  mutable std::vector<std::unique_ptr<FieldIndex>> indexes_;
  // Record buffers an update lends for its copies and takes back: a route row is about 4 KB, and a
  // recomputation posts thousands of them.
  std::vector<std::vector<uint8_t>> spareRecords_;
};

}  // namespace tables
