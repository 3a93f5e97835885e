#pragma once
// Text of records in another code page moved into 1250, the page of every table the program
// writes. Each byte of alpha text becomes the byte of the same character in 1250, '?' where 1250
// lacks it: the loss is counted and the first lost character described, never silent. Only text up
// to its terminating zero is recoded; what follows it is padding (or what is left of an older
// value) and keeps its bytes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/tables/ParadoxFile.h"
#include "platform/tables/Schema.h"

namespace tables {

class TextRecoder {
 public:
  // Records of `schema` whose text is in `codePage`; `tableName` names the table in the note.
  // 1250 and the pages read as 1250 (0, unknown numbers) need nothing. With `within`, only the
  // fields in a record's first `within` bytes (a key) are recoded, in a buffer of that length.
  TextRecoder(const TableSchema& schema, uint16_t codePage, std::string tableName, uint32_t within = UINT32_MAX);
  bool Needed() const { return map_ != nullptr; }
  // Recodes the text of one record in place; `row` (from 0) is named in the note.
  void Recode(uint8_t* record, size_t row);
  uint32_t LostCharacters() const { return lost_; }
  // A Polish note naming the table, its page, the first lost character with its field and row,
  // and the count; empty when nothing was lost.
  std::string LossNote() const;

 private:
  struct AlphaField {
    uint32_t offset;
    uint16_t size;
    const std::string* name;
  };
  const std::array<uint8_t, 256>* map_ = nullptr;
  uint16_t codePage_;
  std::string tableName_;
  std::vector<AlphaField> alpha_;
  uint32_t lost_ = 0;
  std::string first_;  // the first lost character (UTF-8), its field and row
};

// Rows whose text is in `codePage`, recoded to 1250 in place; a keyed table's rows put in the order
// of their 1250 key bytes (`position[i]`: where row i went). Two keys made one by lost characters
// raise DatabaseError(UnsupportedTable), naming the table, before any row is touched.
struct Recoding {
  std::vector<size_t> position;
  uint32_t lostCharacters = 0;
  std::string lossNote;
};
Recoding RecodeRowsTo1250(const TableSchema& schema, std::vector<RecordPtr>& rows, uint16_t codePage,
                          const std::string& tableName);

// A table read from a file, its text recoded to 1250 in place, as RecodeRowsTo1250 does: then
// info.codePage is 1250, and info counts and describes what was lost. A refusal leaves the data
// as they were.
void RecodeTo1250(ParadoxData& data, const std::string& tableName);

}  // namespace tables
