#include "platform/tables/TextRecoding.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/tables/Errors.h"
#include "platform/text/CodePage.h"

namespace tables {

TextRecoder::TextRecoder(const TableSchema& schema, uint16_t codePage, std::string tableName)
    : codePage_(codePage), tableName_(std::move(tableName)) {
  if (text::TextCodePage(codePage) == 1250) return;
  map_ = &text::ToCp1250Bytes(codePage);
  const auto offsets = schema.Offsets();
  for (size_t f = 0; f < schema.fields.size(); ++f)
    if (schema.fields[f].type == FieldType::Alpha)
      alpha_.push_back(AlphaField{offsets[f], schema.fields[f].size, &schema.fields[f].name});
}

void TextRecoder::Recode(uint8_t* record, size_t row) {
  if (!map_) return;
  const auto& map = *map_;
  for (const AlphaField& a : alpha_) {
    uint8_t* p = record + a.offset;
    for (uint16_t i = 0; i < a.size && p[i] != 0; ++i) {
      if (p[i] < 0x80) continue;
      if (map[p[i]] != 0) {
        p[i] = map[p[i]];
        continue;
      }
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

RecodedRows RecodeRowsTo1250(const TableSchema& schema, std::span<const uint8_t* const> rows, uint16_t codePage,
                             const std::string& tableName) {
  TextRecoder recoder(schema, codePage, tableName);
  const uint32_t size = schema.RecordSize();
  std::vector<RecordPtr> copies;
  copies.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    RecordPtr r(new uint8_t[size]);
    std::memcpy(r.get(), rows[i], size);
    recoder.Recode(r.get(), i);
    copies.push_back(std::move(r));
  }
  RecodedRows out;
  out.position.resize(rows.size());
  std::iota(out.position.begin(), out.position.end(), size_t(0));
  out.lostCharacters = recoder.LostCharacters();
  out.lossNote = recoder.LossNote();
  if (schema.keyFieldCount <= 0) {
    out.rows = std::move(copies);
    return out;
  }
  // Another page orders its letters otherwise: the rows go where their 1250 key bytes put them.
  const size_t keySize = schema.KeySize();
  std::vector<size_t> order(copies.size());
  std::iota(order.begin(), order.end(), size_t(0));
  auto key = [&](size_t i) { return copies[i].get(); };
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return std::memcmp(key(a), key(b), keySize) < 0; });
  for (size_t k = 1; k < order.size(); ++k)
    if (std::memcmp(key(order[k - 1]), key(order[k]), keySize) == 0) KeysMadeOne(tableName, codePage);
  out.rows.reserve(copies.size());
  for (size_t k = 0; k < order.size(); ++k) {
    out.position[order[k]] = k;
    out.rows.push_back(std::move(copies[order[k]]));
  }
  return out;
}

void RecodeTo1250(ParadoxData& data, const std::string& tableName) {
  TextRecoder recoder(data.schema, data.info.codePage, tableName);
  if (!recoder.Needed()) {
    data.info.codePage = 1250;  // the page such text is read in
    return;
  }
  for (size_t i = 0; i < data.records.size(); ++i) recoder.Recode(data.records[i].get(), i);
  if (data.schema.keyFieldCount > 0) {
    const size_t keySize = data.schema.KeySize();
    auto& rows = data.records;
    std::stable_sort(rows.begin(), rows.end(), [keySize](const RecordPtr& a, const RecordPtr& b) {
      return std::memcmp(a.get(), b.get(), keySize) < 0;
    });
    for (size_t k = 1; k < rows.size(); ++k)
      if (std::memcmp(rows[k - 1].get(), rows[k].get(), keySize) == 0) KeysMadeOne(tableName, data.info.codePage);
  }
  data.info.lostCharacters = recoder.LostCharacters();
  data.info.lossNote = recoder.LossNote();
  data.info.codePage = 1250;
}

}  // namespace tables
