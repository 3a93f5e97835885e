// Feeds arbitrary bytes to the Paradox reader. A table that reads must decode in every field, and
// what it holds must come back unchanged when written and read again.
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/tables/Errors.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tables;
  ParadoxData table;
  try {
    table = ReadParadoxBytes({reinterpret_cast<const char*>(data), size}, "fuzz.db");
  } catch (const DatabaseError&) {
    return 0;
  }
  const auto offsets = table.schema.Offsets();
  for (const auto& record : table.records)
    for (size_t i = 0; i < table.schema.fields.size(); ++i)
      (void)DecodeField(table.schema.fields[i], record.get() + offsets[i]);

  std::vector<const uint8_t*> records;
  for (const auto& r : table.records) records.push_back(r.get());
  std::string written;
  try {
    ParadoxWriteOptions options;
    options.codePage = table.info.codePage == 852 ? 852 : 1250;  // names must convert back alike
    written = EncodeParadox(table.schema, records, options);
  } catch (const DatabaseError&) {
    return 0;  // a layout we do not write (BCD, a key too long for any block, ...)
  }
  const ParadoxData again = ReadParadoxBytes(written, "again.db");
  const size_t recordSize = table.schema.RecordSize();
  if (again.records.size() != table.records.size() || !again.schema.SameLayout(table.schema))
    __builtin_trap();
  for (size_t i = 0; i < records.size(); ++i)
    if (std::memcmp(again.records[i].get(), records[i], recordSize) != 0) __builtin_trap();
  return 0;
}
