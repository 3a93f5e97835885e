#include "platform/tables/ParadoxFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>

#include "platform/tables/Errors.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/TextRecoding.h"
#include "platform/text/CodePage.h"
#include "../../support/CommandOutput.h"
#include "../../support/OutsideWriters.h"
#include "ProcessMaps.h"

namespace tables {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(FIXTURES_DIR) / "paradox";

fs::path OutputDir() {
  fs::path dir = fs::path(TEST_OUTPUT_DIR) / "files" / "paradox";
  fs::create_directories(dir);
  return dir;
}

std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(s);
  while (std::getline(in, part, sep)) parts.push_back(part);
  if (!s.empty() && s.back() == sep) parts.push_back("");
  return parts;
}

ParadoxWriteOptions Options(std::string tableName, int32_t autoInc = 0) {
  ParadoxWriteOptions o;
  o.tableName = std::move(tableName);
  o.autoIncValue = autoInc;
  return o;
}

// Catches a DatabaseError and hands it back, failing when none (or another exception) is thrown.
DatabaseError Refusal(const std::function<void()>& action) {
  try {
    action();
  } catch (const DatabaseError& e) {
    return e;
  }
  ADD_FAILURE() << "no DatabaseError";
  return DatabaseError(DbErrorKind::InvalidOperation, "");
}

// ---------------------------------------------------------------------------------------------
// Tables written by Paradox and its engine, against what pxlib reads from them.

struct ExpectedField {
  std::string name;
  int type;
  int width;
};

// pxlib's dump shows empty long, date and time values as the sign-flipped zero and an empty
// timestamp as 0; "NULL" otherwise.
bool ExpectedIsNull(FieldType t, const std::string& v) {
  if (v == "NULL") return true;
  switch (t) {
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time: return v == "-2147483648";
    case FieldType::Timestamp: return v == "0";
    default: return false;
  }
}

void ExpectValue(const FieldDef& f, const uint8_t* p, uint16_t codePage, const std::string& expected) {
  SCOPED_TRACE(f.name + " = " + expected);
  const Value v = DecodeField(f, p, codePage);
  if (ExpectedIsNull(f.type, expected)) {
    EXPECT_TRUE(std::holds_alternative<std::monostate>(v));
    return;
  }
  switch (f.type) {
    case FieldType::Alpha: EXPECT_EQ(std::get<std::string>(v), expected); break;
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Date:
    case FieldType::Time: EXPECT_EQ(std::get<int64_t>(v), std::stoll(expected)); break;
    case FieldType::Number:
    case FieldType::Currency: {
      const double want = std::stod(expected);
      EXPECT_NEAR(std::get<double>(v), want, 1e-12 * std::fabs(want));
      break;
    }
    case FieldType::Timestamp:
      // pxlib's dump printed the bit pattern of the double.
      EXPECT_EQ(std::bit_cast<uint64_t>(std::get<double>(v)), std::stoull(expected));
      break;
    case FieldType::Logical: EXPECT_EQ(std::get<bool>(v), expected == "1"); break;
    case FieldType::Bytes:
      ASSERT_EQ(expected, "(bytes)");
      EXPECT_EQ(std::get<std::vector<uint8_t>>(v).size(), f.size);
      break;
    default: ADD_FAILURE() << "unexpected field type";
  }
}

class FixtureTable : public ::testing::TestWithParam<const char*> {};

TEST_P(FixtureTable, ReadsWhatPxlibReads) {
  const std::string name = GetParam();
  const auto lines = Lines(kFixtures / "expected" / (name + ".txt"));
  ASSERT_GE(lines.size(), 2u);
  int fieldCount = 0, recordCount = 0;
  ASSERT_EQ(std::sscanf(lines[0].c_str(), "fields %d records %d", &fieldCount, &recordCount), 2);
  std::vector<ExpectedField> fields;
  const std::regex token("(?:^| )([^:]+?):(\\d+):(\\d+)(?= |$)");
  for (std::sregex_iterator it(lines[1].begin(), lines[1].end(), token), end; it != end; ++it)
    fields.push_back({(*it)[1], std::stoi((*it)[2]), std::stoi((*it)[3])});
  ASSERT_EQ(int(fields.size()), fieldCount);

  const ParadoxData data = ReadParadoxFile(kFixtures / name);
  ASSERT_EQ(int(data.schema.fields.size()), fieldCount);
  for (int i = 0; i < fieldCount; ++i) {
    EXPECT_EQ(data.schema.fields[i].name, fields[i].name);
    EXPECT_EQ(int(data.schema.fields[i].type), fields[i].type);
    EXPECT_EQ(data.schema.fields[i].size, fields[i].width);
  }
  ASSERT_EQ(int(data.records.size()), recordCount);
  ASSERT_EQ(int(lines.size()), 2 + recordCount);
  const auto offsets = data.schema.Offsets();
  for (int r = 0; r < recordCount; ++r) {
    SCOPED_TRACE("record " + std::to_string(r + 1));
    const auto values = Split(lines[2 + r], '|');
    ASSERT_EQ(int(values.size()), fieldCount);
    for (int i = 0; i < fieldCount; ++i)
      ExpectValue(data.schema.fields[i], data.records[r].get() + offsets[i],
                  uint16_t(text::TextCodePage(data.info.codePage)), values[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Paradox, FixtureTable,
                         ::testing::Values("DECIMAL.DB", "GENERAL.DB", "bytes.db", "date4.db",
                                           "date5.db", "date7.db", "logical.db", "long.db",
                                           "paradox-ascii.db", "time.db", "timestamp.db"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

TEST(ParadoxRead, ReportsHeaderFacts) {
  struct Case {
    const char* file;
    uint8_t fileType, version;
    uint16_t codePage;
    int32_t autoInc;
    int keys;
    const char* tableName;
  };
  // As the headers hold them (pxlib reports the same code pages, names and counters).
  const Case cases[] = {
      {"DECIMAL.DB", 2, 12, 1252, 0, 0, "DECIMAL.db"},
      {"long.db", 0, 11, 850, 3, 1, "long.db"},
      {"GENERAL.DB", 0, 11, 936, 0, 1, "general.db"},
      {"date4.db", 2, 9, 850, 0, 0, "DATE4.db"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const ParadoxData data = ReadParadoxFile(kFixtures / c.file);
    EXPECT_EQ(data.info.fileType, c.fileType);
    EXPECT_EQ(data.info.fileVersion, c.version);
    EXPECT_EQ(data.info.codePage, c.codePage);
    EXPECT_EQ(data.info.autoIncValue, c.autoInc);
    EXPECT_EQ(data.info.blockSize, 2048);
    EXPECT_EQ(data.schema.keyFieldCount, c.keys);
    EXPECT_EQ(data.info.tableName, c.tableName);
  }
}

TEST(ParadoxRead, RefusesMemoAndEncryptedTablesClearly) {
  struct Case {
    const char* file;
    const char* mentions;
  };
  const Case cases[] = {
      {"CUSTOMER.DB", "memo (Comments)"},
      {"memo.db", "memo (MEMO)"},
      {"encrypted.db", "zaszyfrowana"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto e = Refusal([&] { ReadParadoxFile(kFixtures / c.file); });
    EXPECT_EQ(e.Kind(), DbErrorKind::UnsupportedTable);
    EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
  }
}

TEST(ParadoxRead, MissingFileIsNotFound) {
  const auto e = Refusal([] { ReadParadoxFile(OutputDir() / "no-such-table.db"); });
  EXPECT_EQ(e.Kind(), DbErrorKind::NotFound);
}

TEST(ParadoxRead, FolderIsAFileAccessError) {
  const fs::path folder = OutputDir() / "folder.db";
  fs::create_directories(folder);
  const auto e = Refusal([&] { ReadParadoxFile(folder); });
  EXPECT_EQ(e.Kind(), DbErrorKind::FileAccess);
  EXPECT_NE(std::string(e.what()).find(folder.string()), std::string::npos) << e.what();
}

// ---------------------------------------------------------------------------------------------
// Writing and reading back.

// Records built from values, kept alive for the span of pointers the writer takes.
struct Rows {
  TableSchema schema;
  std::vector<std::vector<uint8_t>> bytes;
  std::vector<const uint8_t*> pointers;

  explicit Rows(TableSchema s) : schema(std::move(s)) {}
  void Add(const std::vector<Value>& values) {
    std::vector<uint8_t> rec(schema.RecordSize(), 0);
    const auto offsets = schema.Offsets();
    for (size_t i = 0; i < values.size(); ++i)
      EncodeField(schema.fields[i], rec.data() + offsets[i], values[i]);
    bytes.push_back(std::move(rec));
  }
  std::span<const uint8_t* const> Span() {
    pointers.clear();
    for (const auto& b : bytes) pointers.push_back(b.data());
    return pointers;
  }
};

void ExpectSameRecords(const ParadoxData& data, const Rows& rows) {
  ASSERT_EQ(data.records.size(), rows.bytes.size());
  const size_t size = rows.schema.RecordSize();
  for (size_t r = 0; r < rows.bytes.size(); ++r)
    ASSERT_EQ(std::memcmp(data.records[r].get(), rows.bytes[r].data(), size), 0) << "record " << r;
}

TableSchema AllWrittenTypes(int keyFields) {
  TableSchema s;
  s.fields = {Long("Id"),       Alpha("Nazwa", 40),  Short("Krótka"),      AutoInc("Licznik"),
              Number("Rzędna"), Logical("Znacznik"), Date("Data"),         {"Kwota", FieldType::Currency, 8},
              {"Czas", FieldType::Time, 4},          {"Chwila", FieldType::Timestamp, 8},
              {"Surowe", FieldType::Bytes, 6}};
  s.keyFieldCount = keyFields;
  return s;
}

Rows AllTypeRows(int keyFields) {
  Rows rows(AllWrittenTypes(keyFields));
  const std::vector<uint8_t> raw = {1, 0, 0xFF, 0x80, 0, 7};
  rows.Add({int64_t(1), std::string("Zażółć gęślą jaźń"), int64_t(-1), int64_t(1), -1234.5678, true,
            int64_t(738000), 12.34, int64_t(3600000), 63716202001000.0, raw});
  rows.Add({int64_t(2), std::string("ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż"), int64_t(0), int64_t(2), 0.0, false,
            int64_t(1), -0.01, int64_t(0), 1.0, std::vector<uint8_t>{0, 0, 0, 0, 0, 1}});
  rows.Add({int64_t(3), std::string("1234567890123456789012345678901234567890"),
            int64_t(std::numeric_limits<int16_t>::max()), int64_t(3), -0.0, true,
            int64_t(-5), 0.0, int64_t(86399999), -1.5, raw});
  rows.Add({int64_t(4), std::string(" x "), int64_t(std::numeric_limits<int16_t>::min() + 1),
            int64_t(std::numeric_limits<int32_t>::max()), DBL_MAX, false,
            int64_t(std::numeric_limits<int32_t>::min() + 1), -DBL_MAX, int64_t(1), 0.0, raw});
  rows.Add({int64_t(5), std::string("a"), int64_t(7), int64_t(5), -DBL_MAX, true, int64_t(2), DBL_MIN,
            int64_t(2), std::numeric_limits<double>::denorm_min(), raw});
  rows.Add({int64_t(6), std::string("b"), int64_t(8), int64_t(6), std::numeric_limits<double>::denorm_min(),
            true, int64_t(3), 1e308, int64_t(3), -1e-300, raw});
  rows.Add({int64_t(7), std::string("c"), int64_t(9), int64_t(7), -std::numeric_limits<double>::infinity(),
            false, int64_t(4), std::numeric_limits<double>::infinity(), int64_t(4), 1e-300, raw});
  // Null in every field but the key.
  rows.Add({int64_t(8)});
  return rows;
}

class RoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(RoundTrip, EveryWrittenTypeComesBackIdentical) {
  const int keys = GetParam();
  Rows rows = AllTypeRows(keys);
  const fs::path path = OutputDir() / (keys ? "all_types_keyed.db" : "all_types.db");
  WriteParadoxFile(path, rows.schema, rows.Span(), Options("", 7));

  const ParadoxData data = ReadParadoxFile(path);
  EXPECT_TRUE(data.schema.SameLayout(rows.schema));
  EXPECT_EQ(data.schema.fields[2].name, "Krótka");
  EXPECT_EQ(data.info.fileType, keys ? 0 : 2);
  EXPECT_EQ(data.info.fileVersion, 12);
  EXPECT_EQ(data.info.codePage, 1250);
  EXPECT_EQ(data.info.autoIncValue, 7);
  EXPECT_EQ(data.info.tableName, path.filename().string());
  ExpectSameRecords(data, rows);

  // Decoded values too: -0.0 keeps its sign, nulls stay null.
  const auto offsets = rows.schema.Offsets();
  const auto& f = rows.schema.fields;
  const uint8_t* r3 = data.records[2].get();
  EXPECT_TRUE(std::signbit(std::get<double>(DecodeField(f[4], r3 + offsets[4]))));
  EXPECT_EQ(std::get<std::string>(DecodeField(f[1], data.records[0].get() + offsets[1])),
            "Zażółć gęślą jaźń");
  EXPECT_EQ(std::get<double>(DecodeField(f[4], data.records[3].get() + offsets[4])), DBL_MAX);
  const uint8_t* last = data.records.back().get();
  for (size_t i = 1; i < f.size(); ++i)
    EXPECT_TRUE(std::holds_alternative<std::monostate>(DecodeField(f[i], last + offsets[i]))) << f[i].name;
}

TEST_P(RoundTrip, EmptyTable) {
  const int keys = GetParam();
  Rows rows(AllWrittenTypes(keys));
  const std::string bytes = EncodeParadox(rows.schema, rows.Span(), Options("PUSTA.DB"));
  const ParadoxData data = ReadParadoxBytes(bytes, "PUSTA.DB");
  EXPECT_TRUE(data.schema.SameLayout(rows.schema));
  EXPECT_TRUE(data.records.empty());
  EXPECT_EQ(data.info.tableName, "PUSTA.DB");
  EXPECT_EQ(bytes.size() % 2048, 0u);  // the header alone
}

INSTANTIATE_TEST_SUITE_P(Paradox, RoundTrip, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Keyed" : "Unkeyed"; });

std::string RunPxlibDump(const fs::path& table, int& status) {
  auto [code, out] = testsupport::CommandOutput(std::string(HELPER_BIN_DIR) + "/pxlib_dump '" + table.string() + "'");
  status = code;
  return out;
}

// The same table as an older level would store it: levels before 4.0 have no extended header
// part, levels before 7 a table name area of 79 bytes instead of 261.
std::string AtLevel(const std::string& level7, uint8_t version) {
  auto get16 = [&](size_t at) { return size_t(uint8_t(level7[at]) | (uint8_t(level7[at + 1]) << 8)); };
  const size_t headerSize = get16(0x02), fields = get16(0x21);
  const size_t tableName = 0x78 + fields * 6 + 4;
  std::string out = level7.substr(0, 0x58);
  if (version >= 5) out += level7.substr(0x58, 0x20);
  out += level7.substr(0x78, tableName - 0x78);
  out += level7.substr(tableName, 78) + '\0';
  out += level7.substr(tableName + 261, headerSize - tableName - 261);
  out.resize(headerSize, '\0');
  out[0x39] = char(version);
  if (version < 5) out.replace(0x25, 4, 4, '\0');  // no encryption marker before level 4.0
  return out + level7.substr(headerSize);
}

TEST(ParadoxRead, ReadsOlderLevels) {
  Rows rows = AllTypeRows(1);
  const std::string level7 = EncodeParadox(rows.schema, rows.Span(), Options("STARA.DB", 9));
  struct Case {
    uint8_t version;
    uint16_t codePage;  // none stated before level 4.0
  };
  for (const Case c : {Case{4, 0}, Case{5, 1250}, Case{9, 1250}, Case{11, 1250}}) {
    SCOPED_TRACE(int(c.version));
    const ParadoxData data = ReadParadoxBytes(AtLevel(level7, c.version), "STARA.DB");
    EXPECT_EQ(data.info.fileVersion, c.version);
    EXPECT_EQ(data.info.codePage, c.codePage);
    EXPECT_EQ(data.info.tableName, "STARA.DB");
    EXPECT_EQ(data.info.autoIncValue, 9);
    EXPECT_TRUE(data.schema.SameLayout(rows.schema));
    ExpectSameRecords(data, rows);
  }
  // pxlib takes these hand-made older files for what they claim to be.
  for (const auto& [version, pxlibVersion] : {std::pair{4, 35}, std::pair{11, 50}}) {
    const fs::path path = OutputDir() / ("level" + std::to_string(version) + ".db");
    std::ofstream(path, std::ios::binary) << AtLevel(level7, uint8_t(version));
    int status = 0;
    const auto lines = Split(RunPxlibDump(path, status), '\n');
    EXPECT_EQ(status, 0);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find("version=" + std::to_string(pxlibVersion)), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "fields 11 records 8");
  }
}

TEST(ParadoxWrite, ManySmallRowsSpanManyBlocks) {
  TableSchema s;
  s.fields = {Long("Nr"), Short("Typ"), Alpha("Kod", 8)};
  Rows rows(s);
  for (int i = 0; i < 100000; ++i)
    rows.Add({int64_t(i - 50000), int64_t(i % 1000), std::string("K") + std::to_string(i % 9999)});
  const std::string bytes = EncodeParadox(rows.schema, rows.Span(), {});
  const ParadoxData data = ReadParadoxBytes(bytes, "DUZA.DB");
  ExpectSameRecords(data, rows);
  EXPECT_GT(bytes.size() / data.info.blockSize, 100u);
}

TEST(ParadoxWrite, LargeRowsChooseABlockWithLittleWaste) {
  // A row of about 4.4 KB, like a route row.
  TableSchema s;
  s.fields.push_back(Long("Nr"));
  for (int i = 0; i < 17; ++i) s.fields.push_back(Alpha("Opis" + std::to_string(i), 255));
  for (int i = 0; i < 8; ++i) s.fields.push_back(Number("Wartosc" + std::to_string(i)));
  s.keyFieldCount = 1;
  ASSERT_NEAR(s.RecordSize(), 4400, 100);
  Rows rows(s);
  for (int i = 0; i < 2000; ++i) {
    std::vector<Value> values{int64_t(i)};
    for (int a = 0; a < 17; ++a) values.push_back(std::string(200 + a, char('a' + a)) + "ł");
    for (int n = 0; n < 8; ++n) values.push_back(i * 0.5 + n);
    rows.Add(values);
  }
  const fs::path path = OutputDir() / "large_rows.db";
  WriteParadoxFile(path, rows.schema, rows.Span(), Options("TRASA"));
  const ParadoxData data = ReadParadoxFile(path);
  ExpectSameRecords(data, rows);
  EXPECT_EQ(data.info.tableName, "TRASA");
  unsigned char head[4] = {};
  std::ifstream(path, std::ios::binary).read(reinterpret_cast<char*>(head), 4);
  const double dataBytes = double(fs::file_size(path)) - (head[2] | (head[3] << 8));
  EXPECT_LT(dataBytes / (2000.0 * s.RecordSize()), 1.10) << "block size " << data.info.blockSize;
}

TEST(ParadoxWrite, RefusesTablesThatCannotFit) {
  TableSchema wide;
  for (int i = 0; i < 130; ++i) wide.fields.push_back(Alpha("P" + std::to_string(i), 255));
  Rows none(wide);
  const auto tooWide = Refusal([&] { EncodeParadox(wide, none.Span(), Options("SZEROKA")); });
  EXPECT_EQ(tooWide.Kind(), DbErrorKind::UnsupportedTable);
  EXPECT_NE(std::string(tooWide.what()).find("SZEROKA"), std::string::npos);

  // One 17 KB record per 32 KB block: 65536 of them need more blocks than a table can number.
  TableSchema big;
  for (int i = 0; i < 68; ++i) big.fields.push_back(Alpha("P" + std::to_string(i), 255));
  std::vector<uint8_t> record(big.RecordSize(), 'x');
  std::vector<const uint8_t*> many(65536, record.data());
  const auto tooMany = Refusal([&] { EncodeParadox(big, many, Options("DLUGA")); });
  EXPECT_EQ(tooMany.Kind(), DbErrorKind::UnsupportedTable);
  EXPECT_NE(std::string(tooMany.what()).find("DLUGA"), std::string::npos);
}

TEST(ParadoxWrite, UnwritableFolderIsAFileAccessError) {
  Rows rows = AllTypeRows(0);
  const auto e = Refusal([&] {
    WriteParadoxFile(OutputDir() / "no-such-folder" / "t.db", rows.schema, rows.Span(), {});
  });
  EXPECT_EQ(e.Kind(), DbErrorKind::FileAccess);
}

// The size a file will have is known before it is encoded: small and large rows (other block
// sizes), keyed or not, no row, one row and many blocks, table names of any length.
TEST(ParadoxWrite, FileSizeIsKnownBeforeWriting) {
  TableSchema large;
  large.fields.push_back(Long("Nr"));
  for (int i = 0; i < 17; ++i) large.fields.push_back(Alpha("Opis" + std::to_string(i), 255));
  struct Case {
    TableSchema schema;
    int keyFields;
    size_t rows;
  };
  const TableSchema small = AllWrittenTypes(0);
  const Case cases[] = {
      {small, 0, 0}, {small, 1, 1}, {small, 0, 26}, {small, 1, 3000},
      {large, 0, 0}, {large, 1, 1}, {large, 1, 8},  {large, 0, 501},
  };
  for (const Case& c : cases) {
    TableSchema schema = c.schema;
    schema.keyFieldCount = c.keyFields;
    std::vector<uint8_t> record(schema.RecordSize(), 0);
    std::vector<const uint8_t*> rows(c.rows, record.data());
    for (const char* name : {"", "BAZA31", "Zażółć gęślą jaźń i bardzo długa nazwa tabeli"}) {
      const std::string bytes = EncodeParadox(schema, rows, Options(name));
      EXPECT_EQ(ParadoxFileSize(schema, c.rows, Options(name)), bytes.size())
          << c.rows << " rows of " << schema.RecordSize() << " B, name '" << name << "'";
    }
  }
  TableSchema wide;
  for (int i = 0; i < 130; ++i) wide.fields.push_back(Alpha("P" + std::to_string(i), 255));
  EXPECT_THROW(ParadoxFileSize(wide, 1, Options("SZEROKA")), DatabaseError);
}

// ---------------------------------------------------------------------------------------------
// pxlib reads what we write.

// The dump that pxlib_dump prints, made from our own reading of the same records.
std::string ExpectedDump(const Rows& rows, int32_t autoInc, const std::string& tableName) {
  std::ostringstream out;
  out << "header type=" << (rows.schema.keyFieldCount ? 0 : 2) << " version=70";
  out << " blocksize=" << "*" << " keys=" << rows.schema.keyFieldCount << " autoinc=" << autoInc
      << " codepage=1250 table=" << tableName << "\n";
  out << "fields " << rows.schema.fields.size() << " records " << rows.bytes.size() << "\n";
  for (size_t i = 0; i < rows.schema.fields.size(); ++i) {
    const auto& f = rows.schema.fields[i];
    out << (i ? " " : "") << text::Utf8ToCp1250(f.name) << ":" << int(f.type) << ":" << f.size;
  }
  out << "\n";
  const auto offsets = rows.schema.Offsets();
  for (const auto& rec : rows.bytes) {
    for (size_t i = 0; i < rows.schema.fields.size(); ++i) {
      const auto& f = rows.schema.fields[i];
      const uint8_t* p = rec.data() + offsets[i];
      if (i) out << "|";
      if (f.type == FieldType::Bytes) {  // pxlib shows bytes as they are, empty or not
        char hex[3];
        for (int b = 0; b < f.size; ++b) {
          std::snprintf(hex, sizeof hex, "%02x", p[b]);
          out << hex;
        }
        continue;
      }
      const Value v = DecodeField(f, p);
      if (std::holds_alternative<std::monostate>(v)) {
        out << "NULL";
      } else if (auto s = std::get_if<std::string>(&v)) {
        out << *s;
      } else if (auto n = std::get_if<int64_t>(&v)) {
        out << *n;
      } else if (auto d = std::get_if<double>(&v)) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", *d);
        out << buf;
      } else if (auto b = std::get_if<bool>(&v)) {
        out << (*b ? "1" : "0");
      }
    }
    out << "\n";
  }
  return out.str();
}

std::string MaskBlockSize(std::string dump) {
  return std::regex_replace(dump, std::regex(" blocksize=\\d+ "), " blocksize=* ");
}

TEST(ParadoxWrite, PxlibReadsTheSameValues) {
  struct Case {
    const char* file;
    int keys;
    int extraRows;  // enough rows to span several blocks; -1: no rows at all
  };
  for (const Case c : {Case{"pxlib_unkeyed.db", 0, 0}, Case{"pxlib_keyed.db", 1, 0},
                       Case{"pxlib_blocks.db", 1, 400}, Case{"pxlib_empty.db", 0, -1}}) {
    SCOPED_TRACE(c.file);
    Rows rows = AllTypeRows(c.keys);
    if (c.extraRows < 0) rows.bytes.clear();
    for (int i = 0; i < c.extraRows; ++i)
      rows.Add({int64_t(100 + i), std::string("wiersz ") + std::to_string(i) + " łąka", int64_t(i),
                int64_t(100 + i), i * 0.25, i % 2 == 0, int64_t(730000 + i)});
    const fs::path path = OutputDir() / c.file;
    WriteParadoxFile(path, rows.schema, rows.Span(), Options("", 42));
    int status = 0;
    const std::string dump = RunPxlibDump(path, status);
    EXPECT_EQ(status, 0) << dump;
    EXPECT_EQ(MaskBlockSize(dump), ExpectedDump(rows, 42, c.file));
  }
}

// ---------------------------------------------------------------------------------------------
// Damaged files.

// A good unkeyed table of several blocks, with the offsets the cases below change.
struct GoodFile {
  std::string bytes;
  uint16_t headerSize, recordSize;
  uint32_t blockSize, blocks, perBlock;

  explicit GoodFile(int records = 40) {
    TableSchema s;
    s.fields = {Long("Nr"), Alpha("Tekst", 200)};
    Rows rows(s);
    for (int i = 0; i < records; ++i) rows.Add({int64_t(i + 1), std::string(150, char('A' + i % 26))});
    bytes = EncodeParadox(s, rows.Span(), Options("DOBRA.DB"));
    headerSize = Get16(0x02);
    recordSize = Get16(0x00);
    blockSize = bytes[0x05] * 1024u;
    blocks = Get16(0x0C);
    perBlock = (blockSize - 6) / recordSize;
  }
  uint16_t Get16(size_t at) const {
    return uint16_t(uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8));
  }
  void Put16(size_t at, uint16_t v) {
    bytes[at] = char(v & 0xFF);
    bytes[at + 1] = char(v >> 8);
  }
  void Put32(size_t at, uint32_t v) {
    Put16(at, v & 0xFFFF);
    Put16(at + 2, v >> 16);
  }
  size_t Block(int n) const { return headerSize + size_t(n - 1) * blockSize; }
};

// The bytes as a table file in the test output folder.
fs::path AsFile(const std::string& bytes, const std::string& name) {
  const fs::path path = OutputDir() / name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
  return path;
}

// A table read from its file gives exactly what its bytes give.
void ExpectSameTable(const ParadoxData& a, const ParadoxData& b) {
  ASSERT_TRUE(a.schema.SameLayout(b.schema));
  ASSERT_EQ(a.records.size(), b.records.size());
  const size_t size = a.schema.RecordSize();
  for (size_t r = 0; r < a.records.size(); ++r)
    ASSERT_EQ(std::memcmp(a.records[r].get(), b.records[r].get(), size), 0) << "record " << r;
}

TEST(ParadoxDamage, GoodFileReads) {
  GoodFile g;
  ASSERT_GE(g.blocks, 3u);
  EXPECT_EQ(ReadParadoxBytes(g.bytes, "DOBRA.DB").records.size(), 40u);
}

TEST(ParadoxRead, ReadsRecordsInBlockChainOrder) {
  GoodFile g;
  const auto original = ReadParadoxBytes(g.bytes, "x");
  // Swap blocks 1 and 2 on disk and chain them 2 -> 1 -> 3: the order of records stays.
  const size_t b1 = g.Block(1), b2 = g.Block(2);
  std::string first = g.bytes.substr(b1, g.blockSize), second = g.bytes.substr(b2, g.blockSize);
  g.bytes.replace(b1, g.blockSize, second);
  g.bytes.replace(b2, g.blockSize, first);
  g.Put16(0x0E, 2);
  g.Put16(b2, 1);
  g.Put16(b2 + 2, 0);
  g.Put16(b1, 3);
  g.Put16(b1 + 2, 2);
  g.Put16(g.Block(3) + 2, 1);
  const auto data = ReadParadoxBytes(g.bytes, "x");
  ASSERT_EQ(data.records.size(), original.records.size());
  for (size_t r = 0; r < data.records.size(); ++r)
    EXPECT_EQ(std::memcmp(data.records[r].get(), original.records[r].get(), g.recordSize), 0) << r;
}

TEST(ParadoxDamage, EachDamageIsReportedByKind) {
  struct Case {
    const char* what;
    std::function<void(GoodFile&)> damage;
    DbErrorKind kind = DbErrorKind::DamagedTable;
  };
  const Case cases[] = {
      {"empty file", [](GoodFile& g) { g.bytes.clear(); }},
      {"truncated fixed header", [](GoodFile& g) { g.bytes.resize(40); }},
      {"truncated extended header", [](GoodFile& g) { g.bytes.resize(0x60); }},
      {"file cut inside the header", [](GoodFile& g) { g.bytes.resize(0x180); }},
      {"truncated first block header", [](GoodFile& g) { g.bytes.resize(g.headerSize + 3); }},
      {"truncated records",
       [](GoodFile& g) { g.bytes.resize(g.Block(g.blocks) + 6 + g.recordSize / 2); }},
      {"header size beyond the file", [](GoodFile& g) { g.Put16(0x02, 0xF000); }},
      {"header size inside the fixed part", [](GoodFile& g) { g.Put16(0x02, 0x40); }},
      {"header size below the names", [](GoodFile& g) { g.Put16(0x02, 0x80); }},
      {"unknown version", [](GoodFile& g) { g.bytes[0x39] = 13; }},
      {"version too old", [](GoodFile& g) { g.bytes[0x39] = 2; }},
      {"index file type", [](GoodFile& g) { g.bytes[0x04] = 1; }},
      {"zero block size", [](GoodFile& g) { g.bytes[0x05] = 0; }},
      {"block size beyond 32 KB", [](GoodFile& g) { g.bytes[0x05] = 33; }},
      {"zero fields", [](GoodFile& g) { g.Put16(0x21, 0); }},
      {"negative field count", [](GoodFile& g) { g.Put16(0x21, 0xFFFF); }},
      {"huge field count", [](GoodFile& g) { g.Put16(0x21, 0x7FFF); }},
      {"more fields than described", [](GoodFile& g) { g.Put16(0x21, 200); }},
      {"record size not the sum of the fields", [](GoodFile& g) { g.Put16(0x00, g.recordSize + 1); }},
      {"record larger than a block",
       [](GoodFile& g) {
         TableSchema wide;
         for (int i = 0; i < 5; ++i) wide.fields.push_back(Alpha("P" + std::to_string(i), 255));
         g.bytes = EncodeParadox(wide, {}, Options("SZEROKA"));
         g.bytes[0x05] = 1;  // 1 KB blocks for 1275-byte records
       }},
      {"unknown field type", [](GoodFile& g) { g.bytes[0x78] = 0x07; }},
      {"long field of two bytes", [](GoodFile& g) { g.bytes[0x79] = 2; }},
      {"alpha field of no bytes", [](GoodFile& g) { g.bytes[0x7B] = 0; }},
      {"field names running off the header",
       [](GoodFile& g) {
         const size_t names = 0x78 + 2 * 2 + 4 + 2 * 4 + 261;
         std::fill(g.bytes.begin() + names, g.bytes.begin() + g.headerSize, 'N');
       }},
      {"keyed with more key fields than fields",
       [](GoodFile& g) {
         g.bytes[0x04] = 0;
         g.Put16(0x23, 3);
       }},
      {"keyed without key fields", [](GoodFile& g) { g.bytes[0x04] = 0; }},
      {"huge record count", [](GoodFile& g) { g.Put32(0x06, 0xFFFFFFFF); }},
      {"record count above the blocks", [](GoodFile& g) { g.Put32(0x06, 41); }},
      {"record count below the blocks", [](GoodFile& g) { g.Put32(0x06, 39); }},
      {"records but no first block", [](GoodFile& g) { g.Put16(0x0E, 0); }},
      {"first block beyond the file", [](GoodFile& g) { g.Put16(0x0E, 999); }},
      {"next block beyond the file", [](GoodFile& g) { g.Put16(g.Block(1), 0xFFFF); }},
      {"loop back to the first block", [](GoodFile& g) { g.Put16(g.Block(2), 1); }},
      {"block pointing at itself", [](GoodFile& g) { g.Put16(g.Block(2), 2); }},
      {"previous block inconsistent", [](GoodFile& g) { g.Put16(g.Block(2) + 2, 3); }},
      {"data size not a multiple of the record size",
       [](GoodFile& g) { g.Put16(g.Block(1) + 4, g.recordSize * 2 + 1); }},
      {"data size beyond the block",
       [](GoodFile& g) { g.Put16(g.Block(1) + 4, g.recordSize * (g.perBlock + 3)); }},
      {"negative data size", [](GoodFile& g) { g.Put16(g.Block(1) + 4, 0x8000); }},
      {"encrypted (level 4 and later)", [](GoodFile& g) { g.Put32(0x5C, 0x12345678); },
       DbErrorKind::UnsupportedTable},
      {"encrypted (older marker)", [](GoodFile& g) { g.Put32(0x25, 0x00001234); },
       DbErrorKind::UnsupportedTable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GoodFile g;
    c.damage(g);
    const auto e = Refusal([&] { ReadParadoxBytes(g.bytes, "USZKODZONA.DB"); });
    EXPECT_EQ(e.Kind(), c.kind) << e.what();
    EXPECT_NE(std::string(e.what()).find("USZKODZONA.DB"), std::string::npos) << e.what();
    // Read from a file, the same damage gives the same message, naming the file's path.
    const fs::path file = AsFile(g.bytes, "USZKODZONA.DB");
    std::string fromFile = Refusal([&] { ReadParadoxFile(file); }).what();
    const size_t at = fromFile.find(file.string());
    ASSERT_NE(at, std::string::npos) << fromFile;
    fromFile.replace(at, file.string().size(), "USZKODZONA.DB");
    EXPECT_EQ(fromFile, e.what());
  }
}

// A table much bigger than what the reader holds of its file at a time, with its blocks chained
// from the last one back to the first: the file reads as its bytes do, and cut anywhere it is
// refused as truncated.
TEST(ParadoxRead, LargeFileChainedBackwardsReadsAsItsBytes) {
  GoodFile g(45000);
  ASSERT_GT(g.bytes.size(), size_t{8} << 20);
  for (uint32_t b = 1; b <= g.blocks; ++b) {
    g.Put16(g.Block(int(b)), uint16_t(b - 1));
    g.Put16(g.Block(int(b)) + 2, uint16_t(b < g.blocks ? b + 1 : 0));
  }
  g.Put16(0x0E, uint16_t(g.blocks));
  const ParadoxData bytes = ReadParadoxBytes(g.bytes, "x");
  ASSERT_EQ(bytes.records.size(), 45000u);
  EXPECT_EQ(DecodeLong(bytes.records[0].get()), int32_t((g.blocks - 1) * g.perBlock + 1));  // the last block's first
  ExpectSameTable(ReadParadoxFile(AsFile(g.bytes, "WSTECZ.DB")), bytes);

  // Cut inside the block read last, and in the middle (the chain then starts beyond the file).
  for (size_t cut : {g.Block(1) + 100, g.bytes.size() / 2}) {
    SCOPED_TRACE(cut);
    const fs::path file = AsFile(g.bytes.substr(0, cut), "WSTECZ-OBCIETA.DB");
    const auto e = Refusal([&] { ReadParadoxFile(file); });
    EXPECT_EQ(e.Kind(), DbErrorKind::DamagedTable) << e.what();
    const std::string fromBytes = Refusal([&] { ReadParadoxBytes(g.bytes.substr(0, cut), file.string()); }).what();
    EXPECT_EQ(e.what(), fromBytes);
  }
}

TEST(ParadoxRead, LargeFileInFileOrderReadsAsItsBytes) {
  const GoodFile g(45000);
  ExpectSameTable(ReadParadoxFile(AsFile(g.bytes, "DUZA.DB")), ReadParadoxBytes(g.bytes, "x"));
}

// A large table's rows read in place are the table's own whatever becomes of its file: a row
// written to changes neither the file nor a later read of it, and nothing other programs do to the
// file afterwards reaches the rows or stops the program at a row: junk written into it, an older
// copy put over it as cp does, the file cut short or emptied, a new one renamed over it. The rows
// never hold the file.
TEST(ParadoxRead, LargeFileRowsReadInPlaceStayTheirOwnWhateverTheFileBecomes) {
  const GoodFile g(45000);
  GoodFile older(45000);  // the same rows with another text in the first row of every block
  for (uint32_t b = 1; b <= older.blocks; ++b) older.bytes[older.Block(int(b)) + 6 + 4] = 'z';
  const ParadoxData expected = ReadParadoxBytes(g.bytes, "x");
  const size_t size = expected.schema.RecordSize();
  const std::string written(size, '\x55');
  const struct {
    const char* what;
    std::function<bool(const fs::path&)> change;
  } changes[] = {
      {"junk written in place", [&](const fs::path& f) { return outside::WriteJunk(f, g.bytes.size() / 2); }},
      {"junk written over the header", [&](const fs::path& f) { return outside::WriteJunk(f, 0); }},
      {"an older copy put over it with cp", [&](const fs::path& f) { return outside::CopyOver(f, older.bytes); }},
      {"cut short", [&](const fs::path& f) { return outside::CutShort(f, g.bytes.size() / 3); }},
      {"emptied", [&](const fs::path& f) { return outside::CutShort(f, 0); }},
      {"a new file renamed over it",
       [&](const fs::path& f) {
         const fs::path beside = OutputDir() / "WLASNE-NOWA.DB";
         std::ofstream(beside, std::ios::binary) << std::string(g.bytes.size(), '\x7f');
         fs::rename(beside, f);
         return true;
       }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    const fs::path file = AsFile(g.bytes, "WLASNE.DB");
    ParadoxData read = ReadParadoxFileInPlace(file);
    ASSERT_EQ(read.records.size(), 45000u);
    EXPECT_FALSE(MapsFile(file));
    std::memset(read.records[7].get(), 0x55, size);
    {
      std::ifstream in(file, std::ios::binary);
      EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == g.bytes);
    }
    ExpectSameTable(ReadParadoxFileInPlace(file), expected);

    ASSERT_TRUE(c.change(file));
    std::string why;
    EXPECT_TRUE(outside::InChild(
        [&] {
          for (size_t r = 0; r < read.records.size(); ++r) {
            const void* was = r == 7 ? static_cast<const void*>(written.data()) : expected.records[r].get();
            if (std::memcmp(read.records[r].get(), was, size) != 0) return false;
          }
          return true;
        },
        &why))
        << why;
    read.records.resize(10);  // most rows gone, the rest still the table's
    EXPECT_EQ(std::memcmp(read.records[9].get(), expected.records[9].get(), size), 0);
  }
}

// A table file whose size changed between being measured and being read (another program cut it
// short, emptied it, wrote on past its end, or a file being written grew) reads as the bytes it
// holds when read, up to the size measured: refused, or read as the table they hold. A large file
// (read whole into a block) is refused with the words those bytes get; a small one is read through
// a window, which finds the file short where it reads past its end.
TEST(ParadoxRead, AFileWhoseSizeChangedSinceItWasMeasuredReadsAsItsBytesThen) {
  const GoodFile large(45000), small(2000);
  ASSERT_GE(large.bytes.size(), size_t{4} << 20);
  ASSERT_LT(small.bytes.size(), size_t{4} << 20);
  const struct {
    const char* what;
    std::string measured, read;
  } cases[] = {
      {"cut short", large.bytes, large.bytes.substr(0, large.bytes.size() / 2)},
      {"cut inside the last block", large.bytes, large.bytes.substr(0, large.bytes.size() - 100)},
      {"emptied", large.bytes, ""},
      {"written on past its end", large.bytes, large.bytes + std::string(size_t{1} << 20, '\x5a')},
      {"grown while being written", large.bytes.substr(0, large.bytes.size() / 2), large.bytes},
      {"a small file cut short", small.bytes, small.bytes.substr(0, small.bytes.size() / 2)},
      {"a small file grown into a large one", small.bytes, large.bytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = AsFile(c.measured, "ZMIENIONA.DB");
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    ASSERT_TRUE(outside::CopyOver(file, c.read));
    const std::string seen = c.read.substr(0, std::min(c.read.size(), size_t(st.st_size)));
    std::optional<ParadoxData> want;
    std::string refusal;
    try {
      want = ReadParadoxBytes(seen, file.string());
    } catch (const DatabaseError& e) {
      refusal = e.what();
    }
    if (want) {
      ExpectSameTable(ReadParadoxFileInPlace(fd, size_t(st.st_size), file.string()), *want);
    } else {
      const auto e = Refusal([&] { ReadParadoxFileInPlace(fd, size_t(st.st_size), file.string()); });
      EXPECT_EQ(e.Kind(), DbErrorKind::DamagedTable);
      if (c.measured.size() >= large.bytes.size() / 2) EXPECT_EQ(e.what(), refusal);
    }
    ::close(fd);
  }
}

// A damaged large file read in place is refused with the words its bytes get.
TEST(ParadoxRead, DamagedLargeFileReadInPlaceIsRefusedAsItsBytesAre) {
  const GoodFile good(45000);
  GoodFile miscounted(45000);
  miscounted.Put32(0x06, 45001);  // the header counts a row more than the blocks hold
  GoodFile wrongRecord(45000);
  wrongRecord.Put16(0x00, uint16_t(wrongRecord.recordSize + 1));  // refused before any row is read
  GoodFile looped(45000);
  looped.Put16(looped.Block(int(looped.blocks)), 1);  // the last block leads back to the first
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut inside the last block", good.bytes.substr(0, good.bytes.size() - 100)},
      {"cut in the middle", good.bytes.substr(0, good.bytes.size() / 2)},
      {"record size", wrongRecord.bytes},
      {"row count", miscounted.bytes},
      {"chain loop", looped.bytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_GE(c.bytes.size(), size_t{4} << 20);
    const fs::path file = AsFile(c.bytes, "USZKODZONA-DUZA.DB");
    const auto e = Refusal([&] { ReadParadoxFileInPlace(file); });
    EXPECT_EQ(e.Kind(), DbErrorKind::DamagedTable) << e.what();
    EXPECT_EQ(std::string(e.what()), Refusal([&] { ReadParadoxBytes(c.bytes, file.string()); }).what());
    EXPECT_FALSE(MapsFile(file));
  }
}

TEST(ParadoxDamage, EmptiedBlockInTheChainIsAccepted) {
  GoodFile g;
  // Block 2 emptied: the engine marks it with a data size of minus one record.
  g.Put16(g.Block(2) + 4, uint16_t(-int(g.recordSize)));
  g.Put32(0x06, 40 - g.perBlock);
  EXPECT_EQ(ReadParadoxBytes(g.bytes, "x").records.size(), 40 - g.perBlock);
}

TEST(ParadoxDamage, AnyTruncationOrCorruptedHeaderByteFailsCleanly) {
  const GoodFile good;
  const auto original = ReadParadoxBytes(good.bytes, "x");
  auto check = [&](const std::string& bytes, const std::string& what) {
    try {
      const auto data = ReadParadoxBytes(bytes, "x");
      // What still reads must be the table's own records.
      ASSERT_LE(data.records.size(), original.records.size()) << what;
    } catch (const DatabaseError& e) {
      EXPECT_TRUE(e.Kind() == DbErrorKind::DamagedTable || e.Kind() == DbErrorKind::UnsupportedTable)
          << what;
    }
  };
  for (size_t len = 0; len < good.bytes.size(); len += 97)
    check(good.bytes.substr(0, len), "length " + std::to_string(len));
  for (size_t at = 0; at < 0x200; ++at)
    for (uint8_t v : {uint8_t(0x00), uint8_t(0xFF), uint8_t(0x7F)}) {
      std::string bytes = good.bytes;
      bytes[at] = char(v);
      check(bytes, "byte " + std::to_string(at));
    }
  for (int b = 1; b <= int(good.blocks); ++b)
    for (size_t at = 0; at < 6; ++at) {
      std::string bytes = good.bytes;
      bytes[good.Block(b) + at] = char(0xFF);
      check(bytes, "block " + std::to_string(b) + " byte " + std::to_string(at));
    }
}

// ---------------------------------------------------------------------------------------------
// Text in the code page that the header names.

// A two-row table in code page `cp` as another program writes it: names and text in that page's
// bytes, the second row's text being `text`.
std::string TableInCodePage(uint16_t cp, const std::string& fieldName, const std::string& text) {
  TableSchema s;
  s.fields = {Long("Nr"), Alpha(fieldName, 40)};
  Rows rows(s);
  rows.Add({int64_t(1), std::string("abc")});
  rows.Add({int64_t(2), std::string()});
  EncodeAlphaRaw(rows.bytes[1].data() + 4, 40, text::Utf8ToCodePage(cp, text));
  ParadoxWriteOptions o = Options("OBCA.DB");
  o.codePage = o.recordCodePage = cp;
  return EncodeParadox(s, rows.Span(), o);
}

std::string TextOf(const ParadoxData& data, size_t row, int field) {
  const auto offsets = data.schema.Offsets();
  const Value v = DecodeField(data.schema.fields[field], data.records[row].get() + offsets[field],
                              uint16_t(text::TextCodePage(data.info.codePage)));
  return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "(null)";
}

// Each page's own letters read as the other program meant them, and as pxlib (recoding with iconv)
// reads them. Recoded to 1250, as a table is before the program changes it, the letters 1250 lacks
// become '?', counted and described; the table written then is a 1250 table that pxlib reads alike.
TEST(ParadoxCodePage, EachHeaderCodePageIsDecodedAsPxlibDecodesIt) {
  struct Case {
    uint16_t codePage;
    const char* fieldName;
    const char* text;  // as the other program meant it
    const char* in1250;
    uint32_t lost;
    const char* firstLost = "";
  };
  const Case cases[] = {
      {0, "Miejscowość", "Zażółć gęślą jaźń ŁÓDŹ", "Zażółć gęślą jaźń ŁÓDŹ", 0},  // none stated: 1250
      {1250, "Miejscowość", "Zażółć gęślą jaźń ŁÓDŹ", "Zażółć gęślą jaźń ŁÓDŹ", 0},
      {852, "Miejscowość", "Zażółć gęślą jaźń ŁÓDŹ", "Zażółć gęślą jaźń ŁÓDŹ", 0},
      {852, "Opis", "a─b┼c", "a?b?c", 2, "─"},
      {437, "Größe", "Müller Straße, Ä Ö Ü é ç â", "Müller Straße, Ä Ö Ü é ç â", 0},
      {437, "Opis", "Señor ½ m² ╔═╗", "Se?or ? m? ???", 6, "ñ"},
      {850, "Größe", "Ürün Ödemesi, Á É Í Ó Ú Ý ë", "Ürün Ödemesi, Á É Í Ó Ú Ý ë", 0},
      {850, "Wyspa", "Ærø, Ørsted, à", "?r?, ?rsted, ?", 4, "Æ"},
      {1252, "Größe", "Größe 5 € – „Café” Žižkov", "Größe 5 € – „Café” Žižkov", 0},
      {1252, "Miasto", "Trois-Rivières", "Trois-Rivi?res", 1, "è"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.codePage) + " " + c.text);
    const std::string file = TableInCodePage(c.codePage, c.fieldName, c.text);
    ParadoxData data = ReadParadoxBytes(file, "OBCA.DB");
    EXPECT_EQ(data.info.codePage, c.codePage);
    ASSERT_EQ(data.records.size(), 2u);
    EXPECT_EQ(data.schema.fields[1].name, c.fieldName);
    EXPECT_EQ(TextOf(data, 0, 1), "abc");
    EXPECT_EQ(TextOf(data, 1, 1), c.text);
    EXPECT_EQ(data.info.lostCharacters, 0u);

    // pxlib prints a table that names no code page as stored.
    int status = 0;
    const auto lines = Split(RunPxlibDump(AsFile(file, "obca.db"), status), '\n');
    EXPECT_EQ(status, 0);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[3], "1|abc");
    EXPECT_EQ(lines[4], "2|" + (c.codePage == 0 ? text::Utf8ToCp1250(c.text) : std::string(c.text)));

    RecodeTo1250(data, "OBCA.DB");
    EXPECT_EQ(data.info.codePage, 1250);
    EXPECT_EQ(TextOf(data, 1, 1), c.in1250);
    EXPECT_EQ(data.info.lostCharacters, c.lost);
    if (c.lost == 0) {
      EXPECT_EQ(data.info.lossNote, "");
    } else {
      // The note names the table, its page, the first lost character and where it was.
      for (const std::string& part : {std::string("OBCA.DB"), std::to_string(c.codePage),
                                     std::string("„") + c.firstLost + "”", std::string(c.fieldName),
                                     std::string("rekord 2"), "razem " + std::to_string(c.lost)})
        EXPECT_NE(data.info.lossNote.find(part), std::string::npos) << data.info.lossNote << " / " << part;
    }
    std::vector<const uint8_t*> records;
    for (const auto& r : data.records) records.push_back(r.get());
    const std::string saved = EncodeParadox(data.schema, records, Options("OBCA.DB"));
    const ParadoxData again = ReadParadoxBytes(saved, "OBCA.DB");
    EXPECT_EQ(again.info.codePage, 1250);
    EXPECT_EQ(again.schema.fields[1].name, c.fieldName);
    ExpectSameTable(again, data);
    const auto savedLines = Split(RunPxlibDump(AsFile(saved, "obca-1250.db"), status), '\n');
    EXPECT_EQ(status, 0);
    ASSERT_GE(savedLines.size(), 5u);
    EXPECT_EQ(savedLines[4], std::string("2|") + c.in1250);
  }
}

// A code page the program does not know, however odd its number, reads as 1250, the bytes as they
// are; as do levels before 4.0, whose header names none.
TEST(ParadoxCodePage, UnknownCodePagesReadAs1250) {
  const std::string polish = "Zażółć gęślą jaźń";
  for (const uint16_t cp : {uint16_t(1), uint16_t(936), uint16_t(1251), uint16_t(65001), uint16_t(65535)}) {
    SCOPED_TRACE(cp);
    const std::string file = TableInCodePage(cp, "Miejscowość", polish);
    ParadoxData data = ReadParadoxBytes(file, "OBCA.DB");
    EXPECT_EQ(data.info.codePage, cp);
    EXPECT_EQ(data.schema.fields[1].name, "Miejscowość");
    EXPECT_EQ(TextOf(data, 1, 1), polish);
    RecodeTo1250(data, "OBCA.DB");
    EXPECT_EQ(TextOf(data, 1, 1), polish);
    EXPECT_EQ(data.info.lostCharacters, 0u);
  }
}

// The reader keeps the file's bytes: written back in the same page, the table is what it was, byte
// for byte. Recoding touches only the text: what follows its terminating zero, and fields of
// other types, keep their bytes.
TEST(ParadoxCodePage, OnlyTextIsRecodedAndThePageWritesBackAlike) {
  TableSchema s;
  s.fields = {Alpha("Nazwa", 12), {"Surowe", FieldType::Bytes, 4}, Long("Nr")};
  Rows rows(s);
  rows.Add({std::string("a"), std::vector<uint8_t>{0x88, 0xA5, 0xE8, 0}, int64_t(7)});
  rows.bytes[0][1] = 0x88;  // "ał" in 852
  rows.bytes[0][4] = 0x88;  // after the text's zero: not text
  ParadoxWriteOptions o = Options("STARA.DB");
  o.codePage = o.recordCodePage = 852;
  const std::string file = EncodeParadox(s, rows.Span(), o);
  ParadoxData data = ReadParadoxBytes(file, "STARA.DB");
  ExpectSameRecords(data, rows);
  EXPECT_EQ(TextOf(data, 0, 0), "ał");

  std::vector<const uint8_t*> records{data.records[0].get()};
  std::string again = EncodeParadox(data.schema, records, o);
  // The header's time stamp is the only other difference.
  again.replace(0x60, 4, file.substr(0x60, 4));
  EXPECT_EQ(again, file);

  RecodeTo1250(data, "STARA.DB");
  const uint8_t* r = data.records[0].get();
  EXPECT_EQ(std::get<std::string>(DecodeField(s.fields[0], r)), "ał");
  EXPECT_EQ(r[1], 0xB3);  // ł in 1250
  EXPECT_EQ(r[4], 0x88);
  EXPECT_EQ(std::vector<uint8_t>(r + 12, r + 16), (std::vector<uint8_t>{0x88, 0xA5, 0xE8, 0}));
}

// The engine finds keys by their bytes: a keyed table whose file holds its rows in another order
// (another program's sort order) comes in the order of its own key bytes; recoded to 1250, in the
// order of its 1250 key bytes (852 orders ć ł ś ż, 1250 ś ł ż ć). A file with the same key twice is
// refused; keys that differ only in characters 1250 lacks read, but cannot be recoded.
TEST(ParadoxCodePage, KeyedTablesComeInKeyByteOrder) {
  TableSchema s;
  s.fields = {Alpha("Nazwa", 10), Long("Nr")};
  s.keyFieldCount = 1;
  const std::vector<std::string> in852Order = {"ćma", "łąka", "śruba", "żuraw", "ńx"};
  const std::vector<std::string> in1250Order = {"śruba", "łąka", "żuraw", "ćma", "ńx"};
  auto names = [&](const ParadoxData& d) {
    std::vector<std::string> order;
    for (size_t i = 0; i < d.records.size(); ++i) order.push_back(TextOf(d, i, 0));
    return order;
  };
  Rows rows(s);
  for (size_t i = 0; i < in1250Order.size(); ++i) {
    rows.Add({std::string(), int64_t(i)});
    EncodeAlphaRaw(rows.bytes.back().data(), 10, text::Utf8ToCp852(in1250Order[i]));
  }
  ParadoxWriteOptions o = Options("KLUCZE.DB");
  o.codePage = o.recordCodePage = 852;
  ParadoxData data = ReadParadoxBytes(EncodeParadox(s, rows.Span(), o), "KLUCZE.DB");
  EXPECT_EQ(names(data), in852Order);
  RecodeTo1250(data, "KLUCZE.DB");
  EXPECT_EQ(names(data), in1250Order);

  struct Case {
    const char* what;
    uint16_t codePage;
    std::string first, second;  // two keys, in the file's page
    std::optional<DbErrorKind> readRefused, recodingRefused;
    const char* mentions = "";
  };
  const Case cases[] = {
      {"the same key twice", 1250, "abc", "abc", DbErrorKind::DamagedTable, std::nullopt, "ten sam klucz"},
      // 1252's è is lost, its é is in 1250: "Rivi?re" and "Riviére" stay apart.
      {"keys that stay apart", 1252, "Rivi\xE8re", "Rivi\xE9re", std::nullopt, std::nullopt},
      {"keys made one by the recoding", 1252, "\xC6" "bel\xF8", "\xD8" "bel\xE6", std::nullopt,
       DbErrorKind::UnsupportedTable, "strona kodowa 1252"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rows two(s);
    for (const std::string* key : {&c.first, &c.second}) {
      two.Add({std::string(), int64_t(two.bytes.size())});
      EncodeAlphaRaw(two.bytes.back().data(), 10, *key);
    }
    ParadoxWriteOptions w = Options("KLUCZE.DB");
    w.codePage = w.recordCodePage = c.codePage;
    const std::string file = EncodeParadox(s, two.Span(), w);
    if (c.readRefused) {
      const auto e = Refusal([&] { ReadParadoxBytes(file, "KLUCZE.DB"); });
      EXPECT_EQ(e.Kind(), *c.readRefused) << e.what();
      EXPECT_NE(std::string(e.what()).find("KLUCZE.DB"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
      continue;
    }
    ParadoxData read = ReadParadoxBytes(file, "KLUCZE.DB");
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_NE(TextOf(read, 0, 0), TextOf(read, 1, 0));
    if (!c.recodingRefused) {
      RecodeTo1250(read, "KLUCZE.DB");
      EXPECT_EQ(read.records.size(), 2u);
      EXPECT_EQ(read.info.lostCharacters, 1u);
      continue;
    }
    const auto e = Refusal([&] { RecodeTo1250(read, "KLUCZE.DB"); });
    EXPECT_EQ(e.Kind(), *c.recodingRefused) << e.what();
    EXPECT_NE(std::string(e.what()).find("KLUCZE.DB"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tables
