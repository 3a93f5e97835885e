/*
 * Moves the text of table records from their own code page into 1250 through a 256-byte map,
 * counting characters that have no counterpart. For a keyed table, a copy of the keys is recoded,
 * sorted and checked for duplicates first; only then are the records changed and moved into the
 * new order. The loss count and note end up in the returned result or in the table's info.
 */
#include "platform/tables/TextRecoding.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/tables/Errors.h"
#include "platform/text/CodePage.h"

namespace tables {

TextRecoder::TextRecoder(const TableSchema& schema, uint16_t codePage, std::string tableName, uint32_t within)
    : codePage_(codePage), tableName_(std::move(tableName)) {
  if (text::TextCodePage(codePage) == 1250) return;
  map_ = &text::ToCp1250Bytes(codePage);
  // offsets[f + 1] is where field f ends, so a field at 10 of size 10 is taken when `within` is 20
  // but not when it is 19. The entries point at names inside `schema`, which must outlive the
  // recoder.
  const auto offsets = schema.Offsets();
  for (size_t f = 0; f < schema.fields.size(); ++f)
    if (schema.fields[f].type == FieldType::Alpha && offsets[f + 1] <= within)
      alpha_.push_back(AlphaField{offsets[f], schema.fields[f].size, &schema.fields[f].name});
}

void TextRecoder::Recode(uint8_t* record, size_t row) {
  if (!map_) return;
  const auto& map = *map_;
  for (const AlphaField& a : alpha_) {
    uint8_t* p = record + a.offset;
    // A value that fills its field has no terminating zero, so the size also bounds the loop.
    for (uint16_t i = 0; i < a.size && p[i] != 0; ++i) {
      if (p[i] < 0x80) continue;
      // Zero marks a character 1250 lacks. From page 852, 0xA5 (ą) becomes 0xB9; from 437, 0xE0
      // (α) has no entry and becomes '?'.
      if (map[p[i]] != 0) {
        p[i] = map[p[i]];
        continue;
      }
      // The original byte is read here for the note, so this must precede the overwrite below.
      if (lost_++ == 0)
        first_ = "„" + text::CodePageToUtf8(codePage_, std::string(1, char(p[i]))) + "” w polu " + *a.name +
                 ", rekord " + std::to_string(row + 1);
      p[i] = '?';
    }
  }
}

std::string TextRecoder::LossNote() const {
  if (lost_ == 0) return {};
  return "Tabela " + tableName_ + " ma stronę kodową " + std::to_string(codePage_) +
         "; znaki, których strona kodowa 1250 nie zawiera, zastąpiono znakiem „?” (pierwszy: " + first_ +
         "; razem " + std::to_string(lost_) + ").";
}

namespace {

[[noreturn]] void KeysMadeOne(const std::string& tableName, uint16_t codePage) {
  throw DatabaseError(DbErrorKind::UnsupportedTable,
                      "Tabela " + tableName + " (strona kodowa " + std::to_string(codePage) +
                          "): po zamianie znaków, których strona kodowa 1250 nie zawiera, na „?” dwa rekordy "
                          "miałyby ten sam klucz. Nie można jej zapisać w stronie kodowej 1250.");
}

}  // namespace

Recoding RecodeRowsTo1250(const TableSchema& schema, std::vector<RecordPtr>& rows, uint16_t codePage,
                          const std::string& tableName) {
  Recoding out;
  out.position.resize(rows.size());
  std::iota(out.position.begin(), out.position.end(), size_t(0));
  TextRecoder recoder(schema, codePage, tableName);
  if (!recoder.Needed()) return out;
  // Another page orders its letters otherwise: the rows go where their 1250 key bytes put them.
  // The keys are recoded and checked apart first, so that a refusal leaves the rows as they were.
  std::vector<size_t> order;
  if (schema.keyFieldCount > 0) {
    const size_t keySize = schema.KeySize();
    // A separate recoder, whose count is dropped: the key fields are recoded again with the full
    // records, and sharing one would count their losses twice.
    TextRecoder keys(schema, codePage, tableName, static_cast<uint32_t>(keySize));
    std::vector<uint8_t> recoded(rows.size() * keySize);
    for (size_t i = 0; i < rows.size(); ++i) {
      std::memcpy(recoded.data() + i * keySize, rows[i].get(), keySize);
      keys.Recode(recoded.data() + i * keySize, i);
    }
    auto key = [&](size_t i) { return recoded.data() + i * keySize; };
    order = out.position;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return std::memcmp(key(a), key(b), keySize) < 0; });
    // Sorting has made equal keys neighbours, so comparing adjacent pairs finds every duplicate.
    for (size_t k = 1; k < order.size(); ++k)
      if (std::memcmp(key(order[k - 1]), key(order[k]), keySize) == 0) KeysMadeOne(tableName, codePage);
  }
  // Runs before the rows move, so the note gives the row's original number.
  for (size_t i = 0; i < rows.size(); ++i) recoder.Recode(rows[i].get(), i);
  if (!order.empty()) {
    std::vector<RecordPtr> sorted(rows.size());
    for (size_t k = 0; k < order.size(); ++k) {
      // With order {2, 0, 1}, old row 2 goes to 0, row 0 to 1 and row 1 to 2.
      out.position[order[k]] = k;
      sorted[k] = std::move(rows[order[k]]);
    }
    rows = std::move(sorted);
  }
  out.lostCharacters = recoder.LostCharacters();
  out.lossNote = recoder.LossNote();
  return out;
}

// A refusal throws before `info` is touched. Calling it again leaves the text alone but resets the
// loss count and note.
void RecodeTo1250(ParadoxData& data, const std::string& tableName) {
  const Recoding r = RecodeRowsTo1250(data.schema, data.records, data.info.codePage, tableName);
  data.info.lostCharacters = r.lostCharacters;
  data.info.lossNote = r.lossNote;
  data.info.codePage = 1250;  // the page the text is in now
}

}  // namespace tables
