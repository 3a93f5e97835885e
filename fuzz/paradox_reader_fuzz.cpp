// Feeds arbitrary bytes to the Paradox reader. A table that reads must decode in every field, and
// what it holds must come back unchanged when written and read again. The same bytes read from a
// file must give the same records or the same kind of refusal.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/Errors.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/tables/TextRecoding.h"
#include "platform/text/CodePage.h"

namespace {

// The bytes as a file (in memory, named through /proc) read by the file reader; the kind of its
// refusal, if any.
std::optional<tables::DbErrorKind> ReadAsFile(const uint8_t* data, size_t size, tables::ParadoxData& out) {
  const int fd = memfd_create("fuzz.db", MFD_CLOEXEC);
  if (fd < 0) __builtin_trap();
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) __builtin_trap();
    done += static_cast<size_t>(n);
  }
  std::optional<tables::DbErrorKind> refused;
  try {
    out = tables::ReadParadoxFile("/proc/self/fd/" + std::to_string(fd));
  } catch (const tables::DatabaseError& e) {
    refused = e.Kind();
  }
  close(fd);
  return refused;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tables;
  ParadoxData table, fromFile;
  std::optional<DbErrorKind> refused;
  try {
    table = ReadParadoxBytes({reinterpret_cast<const char*>(data), size}, "fuzz.db");
  } catch (const DatabaseError& e) {
    refused = e.Kind();
  }
  if (ReadAsFile(data, size, fromFile) != refused) __builtin_trap();
  if (refused) return 0;
  if (fromFile.records.size() != table.records.size() || !fromFile.schema.SameLayout(table.schema))
    __builtin_trap();
  for (size_t i = 0; i < table.records.size(); ++i)
    if (std::memcmp(fromFile.records[i].get(), table.records[i].get(), table.schema.RecordSize()) != 0)
      __builtin_trap();
  // Text in the table's own code page, as the engine reads a loaded table.
  const auto offsets = table.schema.Offsets();
  const auto page = static_cast<uint16_t>(text::TextCodePage(table.info.codePage));
  for (const auto& record : table.records)
    for (size_t i = 0; i < table.schema.fields.size(); ++i)
      (void)DecodeField(table.schema.fields[i], record.get() + offsets[i], page);

  std::vector<const uint8_t*> records;
  for (const auto& r : table.records) records.push_back(r.get());
  std::string written;
  try {
    ParadoxWriteOptions options;
    // In the page it was read from, so that names and text convert back alike.
    options.codePage = text::IsKnownCodePage(table.info.codePage) ? table.info.codePage : 1250;
    options.recordCodePage = options.codePage;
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

  // Recoded to 1250, as the engine recodes a table before its first change: refused with the rows
  // untouched, or the rows keep their count, and read back from a 1250 file as they were written.
  std::vector<RecordPtr> recoded;
  for (const auto& r : table.records) {
    recoded.emplace_back(new uint8_t[recordSize]);
    std::memcpy(recoded.back().get(), r.get(), recordSize);
  }
  try {
    RecodeRowsTo1250(table.schema, recoded, table.info.codePage, "fuzz.db");
  } catch (const DatabaseError& e) {
    if (e.Kind() != DbErrorKind::UnsupportedTable) __builtin_trap();
    for (size_t i = 0; i < records.size(); ++i)
      if (std::memcmp(recoded[i].get(), records[i], recordSize) != 0) __builtin_trap();
    return 0;  // two keys made one by lost characters
  }
  if (recoded.size() != records.size()) __builtin_trap();
  std::vector<const uint8_t*> ones;
  for (const auto& r : recoded) ones.push_back(r.get());
  const ParadoxData back = ReadParadoxBytes(EncodeParadox(table.schema, ones, ParadoxWriteOptions{}), "back.db");
  if (back.records.size() != ones.size()) __builtin_trap();
  for (size_t i = 0; i < ones.size(); ++i)
    if (std::memcmp(back.records[i].get(), ones[i], recordSize) != 0) __builtin_trap();
  return 0;
}
