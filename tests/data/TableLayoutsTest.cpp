// The template tables that the build generates, read back from disk, against a transcription of
// the table layouts written here independently of src/data; their rows (none in the work tables,
// those of the resource files in the settings tables); and the cursor table's consistency with the
// layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/CursorTable.h"
#include "data/TableLayouts.h"
#include "platform/tables/Errors.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"

namespace {

namespace fs = std::filesystem;
using tables::FieldType;

// ---- A compact notation for expected layouts --------------------------------------------------
// Names: "N0-N40 N43 Tabela TF01-TF09": a range expands to prefix+number, keeping zero padding.
// Types: "L" int32, "+" autoinc, "N" float64, "A15" alpha 15; "x*n" repeats x n times.

std::vector<std::string> ExpandNames(const std::string& spec) {
  // Takes the blank-separated tokens one by one and keeps their order, since position i of the
  // result is later compared with field i of a table. A token without a dash is a single name.
  std::vector<std::string> out;
  std::istringstream in(spec);
  std::string tok;
  while (in >> tok) {
    const auto dash = tok.find('-');
    if (dash == std::string::npos) {
      out.push_back(tok);
      continue;
    }
    const std::string a = tok.substr(0, dash), b = tok.substr(dash + 1);
    // Walks back over the digits at the end of the first name. For "TF01" d goes from 4 to 2,
    // which leaves prefix "TF" and number "01".
    size_t d = a.size();
    while (d > 0 && std::isdigit(static_cast<unsigned char>(a[d - 1]))) --d;
    const std::string prefix = a.substr(0, d), first = a.substr(d);
    // The prefix length of the first name is also cut from the second, so both ends of a range
    // must share the prefix. Both ends are included; an end without digits makes std::stoi throw.
    const int from = std::stoi(first), to = std::stoi(b.substr(prefix.size()));
    // Only a start with a leading zero and at least two digits asks for padding. "TF01-TF09" gives
    // TF01, TF02 and so on, while "N0-N40" and "TF10-TF100" count without padding.
    const bool padded = first.size() > 1 && first[0] == '0';
    for (int i = from; i <= to; ++i) {
      std::string n = std::to_string(i);
      if (padded && n.size() < first.size()) n = std::string(first.size() - n.size(), '0') + n;
      out.push_back(prefix + n);
    }
  }
  return out;
}

// What a type token stands for. The size is the field's width in the record in bytes: 4 for the
// integers, 8 for a float, the declared length for text.
struct TypeAndSize {
  FieldType type;
  int size;
  bool operator==(const TypeAndSize&) const = default;
};

// Turns a type notation into one entry per field, so the result can be matched by index with the
// one of ExpandNames. ExpectLayout refuses lists of different lengths before it compares them.
std::vector<TypeAndSize> ExpandTypes(const std::string& spec) {
  std::vector<TypeAndSize> out;
  std::istringstream in(spec);
  std::string tok;
  while (in >> tok) {
    int repeat = 1;
    // Splits "A10*5" into the type "A10" and the count 5. The count has to be read first, because
    // the token is then overwritten with its front part.
    if (const auto star = tok.find('*'); star != std::string::npos) {
      repeat = std::stoi(tok.substr(star + 1));
      tok = tok.substr(0, star);
    }
    TypeAndSize t{};
    if (tok == "L") t = {FieldType::Long, 4};
    else if (tok == "+") t = {FieldType::AutoInc, 4};
    else if (tok == "N") t = {FieldType::Number, 8};
    else if (tok[0] == 'A') t = {FieldType::Alpha, std::stoi(tok.substr(1))};
    else ADD_FAILURE() << "bad type token " << tok;
    // An unknown token has recorded a failure by now and still adds its zero entries, so the
    // fields after it stay at their positions.
    for (int i = 0; i < repeat; ++i) out.push_back(t);
  }
  return out;
}

// The common 41-field row, with the type of N10.
std::string BaseTypes(const char* nr) {
  // Covers N0 to N40: 8 integers, N8, N9, then N10 in the given type, N11, 15 floats for N12 to
  // N26, and 5 + 5 + 4 texts. That makes 41 fields and, with a 4-byte N10, 512 bytes.
  return std::string("L*8 N A15 ") + nr + " A8 N*15 A10*5 A15*5 A50*4";
}
// Repeats the layout of N6 to N40, 35 fields later, for the other end. The leading blank is needed
// because these pieces are joined directly to the text before them.
const std::string kOtherEnd = " L L N A15 L A8 N*15 A10*5 A15*5 A50*4";  // N41..N75, ONr int32
// 6 + 1 + 2 + 2 + 1 + 6 = 18 fields of 719 bytes. It is added twice for the tables that describe
// both ends, giving N76 to N93 and N94 to N111.
const std::string kDerivedEnd = " N*6 A10 A15 A15 N N A15 A100*6";      // 18 fields per end
const std::string kRouteExtras = " N*14 A100*12 A15";                     // N112..N138
// Of the forty SK fields the first ten are text and the other thirty are numbers; then follow ten
// each of W, Sm and M. Together they are 70 fields.
const std::string kFamilies = " A10*10 N*30 A15*10 A10*10 L*10";          // SK1..M10

struct ExpectedTable {
  const char* file;
  bool config;  // configuration folder, else the work folder or (statement) the statements folder
  std::string names;
  std::string types;
  // The key is made of the first so many fields of the table; 0 means a table without a key.
  int keyFields;
  // Repeats what the two notations should expand to, so that a slip in a range or a repeat count
  // is reported as a transcription error and not as a wrong table.
  int fieldCount;
  // Stands last and has a default, so the rows of the other tables can leave it out.
  bool statement = false;
};

// Built at the first call and shared by the tests after that. The layout test picks Config2.DB and
// Config3.DB by their positions, 11 and 12, so a new table inserted before them shifts those
// indexes.
const std::vector<ExpectedTable>& Expected() {
  static const std::vector<ExpectedTable> e = {
      {"Baza1.db", false, "N0-N40", BaseTypes("L"), 1, 41},
      {"Baza2.db", false, "N0-N54", BaseTypes("+") + " N*6 A15*2 A100*6", 4, 55},
      {"Baza3.db", false, "N0-N138 SK1-SK40 W1-W10 Sm1-Sm10 M1-M10",
       BaseTypes("+") + kOtherEnd + kDerivedEnd + kDerivedEnd + kRouteExtras + kFamilies, 11, 209},
      {"Baza4.db", false, "N0-N111", BaseTypes("+") + kOtherEnd + kDerivedEnd + kDerivedEnd, 11, 112},
      {"BAZA5.DB", false, "N0-N40 N43 N45 N76-N93", BaseTypes("+") + " N L" + kDerivedEnd, 11, 61},
      {"Baza11.db", false, "N0-N40", BaseTypes("L"), 2, 41},
      {"Baza12.db", false, "N0-N40", BaseTypes("+"), 11, 41},
      {"Baza31.DB", false, "Tabela N0-N40", "A8 " + BaseTypes("L"), 0, 42},
      {"BAZA32.DB", false, "Tabela C1-C32",
       "A8 A15 L N A15 A8 N*7 L A15 A15 A15 N*6 A10*4 A15*3 A50*3", 0, 33},
      {"CONFIG.DB", true,
       "A1-A10 B1-B10 C1-C10 D1-D10 E1-E10 F1-F10 G1-G10 P1-P10 W1-W10 T1-T10 K1-K10 R1-R10 "
       "X1-X10 Txt1-Txt10 Path1-Path10",
       "L*130 A50*10 A255*9 A225", 0, 150},
      {"CONFIG1.DB", true, "N0-N40", BaseTypes("L"), 2, 41},
      {"Config2.DB", true, "NrZest", "A15", 1, 1},
      {"Config3.DB", true, "NrZest N1 N2 N9 N27-N30 N32-N35 N39 N40",
       "A15 L L A15 A10*4 A15*4 A50*2", 4, 14},
      {"CONFIG4.DB", true, "TF01-TF09 TF10-TF100", "L*100", 0, 100},
      // The statement tables, unkeyed: rows in the order they are computed.
      {"Zestaw1.DB", false, "N0-N3 N31-N34 N37 N38 Li Dl", "L*4 A15*4 A50 A100 L N", 0, 12, true},
      {"ZESTAW3.DB", false,
       "Lp Mb LR OID Typ Rodz DR NP Pods Obs S1 S2 Z1 Z2 Vr Vc Dzkan Vk Vck Hp Vp Vcp Opis1 Opis2",
       "A15 N N A15*3 N*16 A100*2", 0, 24, true},
      {"ZESTAW5.DB", false, "N0-N5 Identyfikator Symbol Ozn Typ Rodz Dn Dv System Li Lz L Hz H",
       "L*7 A15*2 A30*2 A10*3 L N*4", 0, 19, true},
      {"ZESTAW6.DB", false, "N0-N138 SK1-SK40 W1-W10 Sm1-Sm10 M1-M10",
       BaseTypes("+") + kOtherEnd + kDerivedEnd + kDerivedEnd + kRouteExtras + kFamilies, 0, 209, true},
  };
  return e;
}

// Default-value set pairs of the catalogue tabs: laid out as Config2.DB / Config3.DB.
const std::vector<std::pair<std::string, std::string>> kCataloguePairs = {
    {"Config21.db", "Config31.db"}, {"Config22.db", "Config32.db"}, {"Config23.db", "Config33.db"},
    {"Config25.db", "Config35.db"}, {"Config26.db", "Config36.db"}};

// Reads from the folder filled by the build itself, not from a table made by the test. The file
// name has to match in case where the file system distinguishes it.
tables::ParadoxData ReadTemplate(const std::string& file) {
  return tables::ReadParadoxFile(fs::path(TEMPLATE_DIR) / file);
}

// The cast is required because std::toupper is undefined for a negative char, which a byte of a
// non-ASCII letter can be.
std::string Upper(std::string s) {
  for (auto& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

// Also drops a carriage return, so files with CRLF line ends read the same as others. A line with
// nothing but blanks gives an empty text; without the early return, substr would throw on npos.
std::string TrimBlanks(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Resource files of the settings tables: the upper-case table name (the file name up to the first
// "-" or ".") of each ".record" or ".rows" file.
std::vector<std::pair<std::string, fs::path>> ResourceFiles() {
  // A table with several part files appears once per file, in whatever order the directory lists
  // them, so callers must not rely on the order.
  std::vector<std::pair<std::string, fs::path>> files;
  for (const auto& e : fs::directory_iterator(SETTINGS_RESOURCES_DIR)) {
    const std::string name = e.path().filename().string();
    if (name.ends_with(".record") || name.ends_with(".rows"))
      files.emplace_back(Upper(name.substr(0, name.find_first_of("-."))), e.path());
  }
  return files;
}

// Rows each table should hold, counted from the resource files without the converter: the record
// files of a table make its one row, a rows file adds a row per line after its "columns:" line.
std::map<std::string, size_t> ResourceRowCounts() {
  // Counts lines independently of the code under test. A rows file with two comments, a columns
  // line and three further lines adds 3, and the part files of one table add up.
  std::map<std::string, size_t> counts;
  for (const auto& [table, path] : ResourceFiles()) {
    if (path.extension() == ".record") {
      // Assigned, not incremented, because several record files of a table still make one row.
      counts[table] = 1;
      continue;
    }
    std::ifstream in(path);
    // Starts again for each file, since each part file has its own columns line that must not be
    // counted as a row.
    bool columnsSeen = false;
    for (std::string line; std::getline(in, line);) {
      line = TrimBlanks(line);
      if (line.empty() || line[0] == '#') continue;
      if (!columnsSeen) {
        columnsSeen = true;  // the first line that is no comment names the columns
        continue;
      }
      ++counts[table];
    }
  }
  return counts;
}

// Compares in upper case, so that the resource file name and the table name may differ in
// spelling. A table without resource files has no entry and is expected to be empty.
size_t ExpectedRows(const std::string& file) {
  const auto counts = ResourceRowCounts();
  const auto it = counts.find(Upper(fs::path(file).stem().string()));
  return it == counts.end() ? 0 : it->second;
}

void ExpectLayout(const std::string& file, const tables::TableSchema& s, const ExpectedTable& e) {
  SCOPED_TRACE(file);
  const auto names = ExpandNames(e.names);
  const auto types = ExpandTypes(e.types);
  // Checks the transcription against itself before the table is looked at. These have to be
  // ASSERTs, as the loop below indexes three lists with one counter; they leave this function but
  // not the test that called it.
  ASSERT_EQ(names.size(), static_cast<size_t>(e.fieldCount)) << "transcription";
  ASSERT_EQ(types.size(), static_cast<size_t>(e.fieldCount)) << "transcription";
  ASSERT_EQ(s.fields.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(s.fields[i].name, names[i]) << "position " << i;
    EXPECT_EQ(s.fields[i].type, types[i].type) << names[i];
    EXPECT_EQ(s.fields[i].size, types[i].size) << names[i];
  }
  EXPECT_EQ(s.keyFieldCount, e.keyFields);
}

// ---- Template files ---------------------------------------------------------------------------

TEST(TemplateTables, EveryTemplateReadsBackWithTheTranscribedLayout) {
  // Goes through the tables of all three folders; only those marked as configuration get their row
  // count from the resource files, the others must hold none.
  for (const auto& e : Expected()) {
    const auto data = ReadTemplate(e.file);
    ExpectLayout(e.file, data.schema, e);
    // Work tables start empty; settings tables hold what their resource files give.
    EXPECT_EQ(data.records.size(), e.config ? ExpectedRows(e.file) : 0u) << e.file;
    // The name stored inside the file follows the spelling of the file name, without the
    // extension.
    EXPECT_EQ(data.info.tableName, fs::path(e.file).stem().string()) << e.file;
    // The file header tells keyed tables from unkeyed ones: 0 with a key, 2 without. It must agree
    // with the number of key fields.
    EXPECT_EQ(data.info.fileType, e.keyFields > 0 ? 0 : 2) << e.file;
  }
  // These two are taken by position: entry 11 is Config2.DB and entry 12 is Config3.DB. The
  // catalogue pairs are held to these same layouts, without a transcription of their own.
  const auto& set = Expected()[11];
  const auto& rows = Expected()[12];
  for (const auto& [names, rowsFile] : kCataloguePairs) {
    const auto namesData = ReadTemplate(names), rowsData = ReadTemplate(rowsFile);
    ExpectLayout(names, namesData.schema, set);
    ExpectLayout(rowsFile, rowsData.schema, rows);
    EXPECT_EQ(namesData.records.size(), ExpectedRows(names)) << names;
    EXPECT_EQ(rowsData.records.size(), ExpectedRows(rowsFile)) << rowsFile;
  }
}

// The one-row settings tables hold exactly the values of their record files, read here with a
// plain "Field = value" reader; a few values the program depends on are checked by name.
TEST(TemplateTables, OneRowSettingsTablesHoldTheirRecordFiles) {
  for (const char* file : {"CONFIG.DB", "CONFIG4.DB"}) {
    SCOPED_TRACE(file);
    const std::string table = Upper(fs::path(file).stem().string());
    std::map<std::string, std::string> given;  // upper-case field -> value as written
    for (const auto& [t, path] : ResourceFiles()) {
      // The folder holds the files of all settings tables, so those of other tables and the rows
      // files are passed over. Several record files of one table end up in the same map.
      if (t != table || path.extension() != ".record") continue;
      std::ifstream in(path);
      for (std::string line; std::getline(in, line);) {
        line = TrimBlanks(line);
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        ASSERT_NE(eq, std::string::npos) << line;
        // Split at the first "=", so a value may contain further ones. Names are stored in upper
        // case because the files may write them in either case.
        given[Upper(TrimBlanks(line.substr(0, eq)))] = TrimBlanks(line.substr(eq + 1));
      }
    }
    const auto data = ReadTemplate(file);
    ASSERT_EQ(data.records.size(), 1u);
    const auto offsets = data.schema.Offsets();
    for (size_t i = 0; i < data.schema.fields.size(); ++i) {
      const auto& f = data.schema.fields[i];
      const tables::Value v = tables::DecodeField(f, data.records[0].get() + offsets[i]);
      // Asks with count() first, so a field that no file mentions yields an empty text without
      // adding an entry to the map. Such a field is expected to be null, like one written with
      // nothing after the "=".
      std::string want = given.count(Upper(f.name)) ? given[Upper(f.name)] : "";
      // Removes one pair of quotes and resolves no escapes, so a value containing \| would be
      // compared with its backslash still in it.
      if (want.size() >= 2 && want.front() == '"' && want.back() == '"')
        want = want.substr(1, want.size() - 2);
      if (want.empty())
        EXPECT_TRUE(std::holds_alternative<std::monostate>(v)) << f.name;
      else if (f.type == FieldType::Alpha)
        EXPECT_EQ(v, tables::Value(want)) << f.name;
      else
        EXPECT_EQ(v, tables::Value(int64_t(std::stoll(want)))) << f.name;
    }
  }

  const auto config = ReadTemplate("CONFIG.DB");
  // Finds a field by name in the single row. With no row at(0) throws, but a misspelled name is
  // not caught here and would index the fields with a negative number.
  const auto field = [&](const char* name) {
    const int i = config.schema.FieldIndex(name);
    const uint8_t* row = config.records.at(0).get();
    return tables::DecodeField(config.schema.fields[i], row + config.schema.Offsets()[i]);
  };
  EXPECT_EQ(field("W1"), tables::Value(int64_t(10)));  // autosave every 10 minutes
  EXPECT_EQ(field("W4"), tables::Value(int64_t(1)));   // backups on
  EXPECT_EQ(field("W5"), tables::Value(int64_t(2)));   // the work tables stay between runs
  for (const char* hint : {"P1", "P2", "P3", "P4"}) EXPECT_EQ(field(hint), tables::Value(int64_t(1))) << hint;
  EXPECT_EQ(field("Txt4"), tables::Value(std::string("Rysunek")));
  // The folders are built from the data folder at the first start.
  for (int k = 1; k <= 10; ++k)
    EXPECT_TRUE(std::holds_alternative<std::monostate>(field(("Path" + std::to_string(k)).c_str()))) << k;
  // Route and terrain point files: the terrain file has no columns past X6, so both read back.
  for (const char* w : {"X7", "X8", "X9", "X10", "G1", "G2"})
    EXPECT_EQ(field(w), tables::Value(int64_t(0))) << w;
  EXPECT_EQ(field("X3"), tables::Value(int64_t(14)));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(field("E1")));  // unused: null, not 0
}

// Compares the program's layouts with the transcription in both directions. A table added to one
// side and not to the other makes the two sets differ, and names must match in their exact case.
TEST(TemplateTables, EveryLayoutHasItsTemplateAndIsTranscribed) {
  std::set<std::string> expected;
  for (const auto& e : Expected()) expected.insert(e.file);
  for (const auto& [a, b] : kCataloguePairs) expected.insert(a), expected.insert(b);
  std::set<std::string> actual;
  for (const auto& l : data::AllTableLayouts()) {
    actual.insert(l.fileName);
    EXPECT_TRUE(fs::exists(fs::path(TEMPLATE_DIR) / l.fileName)) << l.fileName;
    const auto read = ReadTemplate(l.fileName);
    // Compares what the file on disk says with the layout the program holds in memory, while the
    // test above compares the file with the transcription.
    EXPECT_TRUE(read.schema.SameLayout(l.schema)) << l.fileName;
    // The two lists run side by side, as a field is looked up by its meaning name through the
    // position in the list.
    EXPECT_EQ(l.meaningNames.size(), l.schema.fields.size()) << l.fileName;
  }
  EXPECT_EQ(actual, expected);
}

// Positions and names written out one by one, which guards against an error in the range notation
// that the full comparison would share with its expectation.
TEST(TemplateTables, SpotChecksOfTheRouteTableAndSettings) {
  struct Spot {
    const char* file;
    int pos;
    const char* name;
    FieldType type;
    int size;
  };
  // Positions count from 0. In Baza3.db they equal the N number up to 138, so SK1 is at 139.
  // Baza31.DB is shifted by one through its leading Tabela field, and in BAZA5.DB N43 is at 41
  // because N41 and N42 do not exist there.
  const Spot spots[] = {
      {"Baza3.db", 9, "N9", FieldType::Alpha, 15},
      {"Baza3.db", 10, "N10", FieldType::AutoInc, 4},
      {"Baza3.db", 11, "N11", FieldType::Alpha, 8},
      {"Baza3.db", 27, "N27", FieldType::Alpha, 10},
      {"Baza3.db", 37, "N37", FieldType::Alpha, 50},
      {"Baza3.db", 45, "N45", FieldType::Long, 4},  // ONr, never autoinc
      {"Baza3.db", 88, "N88", FieldType::Alpha, 100},
      {"Baza3.db", 138, "N138", FieldType::Alpha, 15},
      {"Baza3.db", 139, "SK1", FieldType::Alpha, 10},
      {"Baza3.db", 178, "SK40", FieldType::Number, 8},
      {"Baza3.db", 179, "W1", FieldType::Alpha, 15},
      {"Baza3.db", 189, "Sm1", FieldType::Alpha, 10},
      {"Baza3.db", 199, "M1", FieldType::Long, 4},
      {"Baza3.db", 208, "M10", FieldType::Long, 4},
      {"Baza2.db", 10, "N10", FieldType::AutoInc, 4},
      {"Baza4.db", 10, "N10", FieldType::AutoInc, 4},
      {"Baza4.db", 45, "N45", FieldType::Long, 4},
      {"BAZA5.DB", 10, "N10", FieldType::AutoInc, 4},
      {"BAZA5.DB", 41, "N43", FieldType::Number, 8},
      {"BAZA5.DB", 42, "N45", FieldType::Long, 4},
      {"Baza11.db", 10, "N10", FieldType::Long, 4},
      {"Baza12.db", 10, "N10", FieldType::AutoInc, 4},
      {"CONFIG1.DB", 10, "N10", FieldType::Long, 4},
      {"Baza31.DB", 0, "Tabela", FieldType::Alpha, 8},
      {"Baza31.DB", 11, "N10", FieldType::Long, 4},
      {"Baza31.DB", 41, "N40", FieldType::Alpha, 50},
      {"CONFIG.DB", 129, "X10", FieldType::Long, 4},
      {"CONFIG.DB", 148, "Path9", FieldType::Alpha, 255},
      {"CONFIG.DB", 149, "Path10", FieldType::Alpha, 225},
      {"CONFIG4.DB", 8, "TF09", FieldType::Long, 4},
      {"CONFIG4.DB", 9, "TF10", FieldType::Long, 4},
      {"CONFIG4.DB", 99, "TF100", FieldType::Long, 4},
  };
  for (const auto& s : spots) {
    SCOPED_TRACE(std::string(s.file) + " " + s.name);
    const auto data = ReadTemplate(s.file);
    // Guards the index on the next line. The cast avoids comparing a signed with an unsigned
    // number.
    ASSERT_LT(s.pos, static_cast<int>(data.schema.fields.size()));
    const auto& f = data.schema.fields[s.pos];
    EXPECT_EQ(f.name, s.name);
    EXPECT_EQ(f.type, s.type);
    EXPECT_EQ(f.size, s.size);
  }
  // A route row is about 4 KB. By hand: N0..N40 512, other end 488, derived 2 x 719,
  // extras 14 x 8 + 12 x 100 + 15, families 630.
  EXPECT_EQ(ReadTemplate("Baza3.db").schema.RecordSize(), 4395u);

  // Between N40 and N76 this table has just two of the 35 other-end fields. The loop checks that
  // those two are there and also that the remaining 33 are absent.
  const auto baza5 = ReadTemplate("BAZA5.DB").schema;
  for (int k = 41; k <= 75; ++k) {
    const bool present = k == 43 || k == 45;
    EXPECT_EQ(baza5.FieldIndex("N" + std::to_string(k)) >= 0, present) << "N" << k;
  }
}

// The version-3.0 import reads each column as text, integer or float depending on the old table.
// A column read as free text anywhere must be alpha; one read only as an integer, long; otherwise
// a float (whose text form serves the readings "its text when its number is above 0").
TEST(TemplateTables, Version3ColumnsTakeEveryReadingTheImportMakes) {
  // t = text that need not be a number, i = integer, f = float; per column 1..32.
  const char* reads[33] = {"",   "t",  "i", "f",  "t",  "t",  "f", "f", "f", "f", "f",
                           "f",  "f",  "i", "it", "t",  "t",  "f", "f", "f", "f", "f",
                           "f",  "t",  "t", "t",  "t",  "t",  "t", "t", "t", "t", "t"};
  // The first entry of the list above is an empty filler: field 0 is Tabela, so column k is both
  // entry k and field k.
  const auto schema = ReadTemplate("BAZA32.DB").schema;
  ASSERT_EQ(schema.fields.size(), 33u);
  EXPECT_EQ(schema.fields[0].name, "Tabela");
  for (int k = 1; k <= 32; ++k) {
    const std::string r = reads[k];
    // Text wins over the other readings: column 14 is read as "it" and must be alpha. Column 13,
    // read just as "i", must be long, and a column with "f" alone becomes a float.
    const FieldType want = r.find('t') != std::string::npos ? FieldType::Alpha
                           : r == "i"                        ? FieldType::Long
                                                             : FieldType::Number;
    EXPECT_EQ(schema.fields[k].type, want) << "C" << k;
  }
  // The project row's option string is read up to its 40th character.
  EXPECT_GE(schema.fields[32].size, 40);
}

// ---- Layout data ------------------------------------------------------------------------------

const char* const kBaseMeanings[41] = {
    "Projekt", "Kolektor", "Profil", "Trasa", "Wersja", "Obiekt", "PZ",   "ODC",  "Mb",
    "ID",      "Nr",       "Pkt",    "Odl",   "Kt",     "Az",     "X",    "Y",    "RTi",
    "RTp",     "RN1",      "RN2",    "RN3",   "RN4",    "K1",     "K2",   "K3",   "K4",
    "RC1",     "RC2",      "RC3",    "RC4",   "Stat",   "Typ",    "Rodz", "Dn",   "Dw",
    "Mat",     "Ozn1",     "Ozn2",   "Opis1", "Opis2"};

// Checks the names by position, first the 41 common ones, then those of the other end, then single
// picks from the remaining blocks.
TEST(TableLayouts, MeaningNamesByPosition) {
  for (const char* file : {"Baza1.db", "Baza2.db", "Baza3.db", "Baza4.db", "BAZA5.DB",
                           "Baza11.db", "Baza12.db", "CONFIG1.DB"}) {
    const auto& l = data::TableLayoutOf(file);
    for (int k = 0; k <= 40; ++k) EXPECT_EQ(l.meaningNames[k], kBaseMeanings[k]) << file << " N" << k;
  }
  for (const char* file : {"Baza3.db", "Baza4.db"}) {
    const auto& l = data::TableLayoutOf(file);
    // The other-end names are the common ones with an "O" in front, 35 positions further on: "PZ"
    // at 6 gives "OPZ" at 41, and "Opis2" at 40 gives "OOpis2" at 75.
    for (int k = 6; k <= 40; ++k)
      EXPECT_EQ(l.meaningNames[k + 35], std::string("O") + kBaseMeanings[k]) << file << " N" << k + 35;
  }
  struct M {
    const char* file;
    int pos;
    const char* meaning;
  };
  // Shows how positions move between tables. "Kolektor" is at 1 in Baza3.db but at 2 in Baza31.DB,
  // behind Tabela. "OMb" belongs to N43, which BAZA5.DB keeps at position 41.
  const M cases[] = {
      {"Baza3.db", 1, "Kolektor"},  {"Baza3.db", 12, "Odl"},      {"Baza3.db", 41, "OPZ"},
      {"Baza3.db", 48, "OKt"},      {"Baza3.db", 61, "OK4"},      {"Baza3.db", 69, "ODn"},
      {"Baza3.db", 76, "_Dx"},      {"Baza3.db", 85, "_Dn"},
      {"Baza3.db", 93, "_Opis2"},   {"Baza3.db", 94, "_ODx"},     {"Baza3.db", 111, "_OOpis2"},
      {"Baza3.db", 112, "_RW0"},    {"Baza3.db", 117, "_D0"},     {"Baza3.db", 125, "_Kt4"},
      {"Baza3.db", 126, "OpisW1"},  {"Baza3.db", 130, "_OpisW1"}, {"Baza3.db", 137, "_OOpisW4"},
      {"Baza3.db", 138, "Index"},   {"Baza3.db", 139, "SK1"},     {"Baza3.db", 208, "M10"},
      {"Baza2.db", 41, "_RW1"},     {"Baza2.db", 46, "_Kt2"},     {"Baza2.db", 48, "_Rodz2"},
      {"Baza2.db", 49, "_Opis"},    {"Baza2.db", 54, "_Mat2"},    {"BAZA5.DB", 41, "OMb"},
      {"BAZA5.DB", 42, "ONr"},      {"BAZA5.DB", 43, "_Dx"},      {"BAZA5.DB", 60, "_Opis2"},
      {"Baza31.DB", 0, "Tabela"},   {"Baza31.DB", 2, "Kolektor"}, {"Baza31.DB", 41, "Opis2"},
      {"Config3.DB", 0, "NrZest"},  {"Config3.DB", 1, "Kolektor"}, {"Config3.DB", 2, "Profil"},
      {"Config3.DB", 3, "ID"},      {"Config3.DB", 8, "Typ"},     {"Config3.DB", 13, "Opis2"},
      {"CONFIG.DB", 149, "Path10"}, {"CONFIG4.DB", 0, "TF01"},    {"BAZA32.DB", 32, "C32"},
  };
  // Each pair is tried both ways, from position to name and from name to position.
  for (const auto& c : cases) {
    const auto& l = data::TableLayoutOf(c.file);
    EXPECT_EQ(l.meaningNames.at(c.pos), c.meaning) << c.file << " " << c.pos;
    EXPECT_EQ(l.FieldOfMeaning(c.meaning), c.pos) << c.file << " " << c.meaning;
  }
}

// Since each name must lead back to its own position in any case, this also proves that no two
// names of one table are equal when case is ignored.
TEST(TableLayouts, EveryMeaningNameFindsItsOwnFieldWhateverTheCase) {
  for (const auto& l : data::AllTableLayouts()) {
    for (size_t i = 0; i < l.meaningNames.size(); ++i) {
      const std::string& m = l.meaningNames[i];
      // An empty name could not be looked up sensibly, so the test stops here with the table and
      // the position.
      ASSERT_FALSE(m.empty()) << l.fileName << " " << i;
      std::string upper = m, lower = m;
      for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_EQ(l.FieldOfMeaning(m), static_cast<int>(i)) << l.fileName << " " << m;
      EXPECT_EQ(l.FieldOfMeaning(upper), static_cast<int>(i)) << l.fileName << " " << m;
      EXPECT_EQ(l.FieldOfMeaning(lower), static_cast<int>(i)) << l.fileName << " " << m;
    }
    // An unknown meaning name gives -1 and no exception, in contrast to an unknown table name.
    EXPECT_EQ(l.FieldOfMeaning("NoSuchField"), -1);
  }
}

// Compares addresses, not contents: the spellings must lead to one and the same layout object, so
// callers can keep the reference.
TEST(TableLayouts, LookupIgnoresCaseAndRefusesUnknownNames) {
  const auto& a = data::TableLayoutOf("baza31.db");
  EXPECT_EQ(&a, &data::TableLayoutOf("BAZA31.DB"));
  EXPECT_EQ(&a, &data::TableLayoutOf("Baza31.DB"));
  EXPECT_EQ(a.fileName, "Baza31.DB");
  EXPECT_EQ(a.TableName(), "Baza31");
  // Two ways to ask for a table: FindTableLayout answers an unknown name with a null pointer,
  // while TableLayoutOf throws an error of kind NotFound.
  EXPECT_EQ(data::FindTableLayout("Baza99.db"), nullptr);
  try {
    data::TableLayoutOf("Baza99.db");
    FAIL() << "no error for an unknown table";
  } catch (const tables::DatabaseError& e) {
    EXPECT_EQ(e.Kind(), tables::DbErrorKind::NotFound);
  }
}

// The settings build and its test fixture pick their tables by this folder value, so a table in
// the wrong group would be treated as one without settings. In the transcription a table with
// neither flag belongs to the work folder.
TEST(TableLayouts, FolderGroups) {
  for (const auto& e : Expected())
    EXPECT_EQ(data::TableLayoutOf(e.file).folder, e.config      ? data::TableFolder::Config
                                                  : e.statement ? data::TableFolder::Statements
                                                                : data::TableFolder::Work)
        << e.file;
  for (const auto& [a, b] : kCataloguePairs) {
    EXPECT_EQ(data::TableLayoutOf(a).folder, data::TableFolder::Config);
    EXPECT_EQ(data::TableLayoutOf(b).folder, data::TableFolder::Config);
  }
}

// ---- Cursor table -----------------------------------------------------------------------------

std::vector<std::string> KeyNames(const tables::TableSchema& s) {
  // The key is always the first keyFieldCount fields in schema order, so it needs no list of its
  // own.
  std::vector<std::string> k;
  for (int i = 0; i < s.keyFieldCount; ++i) k.push_back(s.fields[i].name);
  return k;
}

// An empty list counts as a prefix of any key; callers that need at least one field check that
// themselves. The size test comes first because std::equal would otherwise read past the end of a
// shorter key.
bool IsLeadingPrefix(const std::vector<std::string>& fields, const std::vector<std::string>& key) {
  if (fields.size() > key.size()) return false;
  return std::equal(fields.begin(), fields.end(), key.begin());
}

// Checks each cursor definition against the layout of its table. Mismatches are gathered in one
// list and printed together at the end, so one run shows them all.
TEST(CursorTable, LinksOrdersAndSubsetsFitTheTables) {
  const std::set<std::string> modules = {"DM", "DP", "DMC", "DMT", "DTK", "DZ"};
  std::set<std::string> seen;
  std::vector<std::string> problems;
  for (const auto& c : data::AllCursors()) {
    const std::string id = c.module + "." + c.name;
    EXPECT_TRUE(modules.count(c.module)) << id;
    // A cursor is known by module and name together; insert() reports false when the pair has been
    // seen before.
    EXPECT_TRUE(seen.insert(id).second) << "twice: " << id;
    const auto* layout = data::FindTableLayout(c.table);
    if (!layout) {
      problems.push_back(id + ": no table " + c.table);
      // Everything below needs the layout, so a cursor of an unknown table is left after its
      // problem is noted.
      continue;
    }
    // The lookup ignores case, so the exact spelling is compared separately.
    EXPECT_EQ(layout->fileName, c.table) << id << ": table spelled differently";
    const auto key = KeyNames(layout->schema);
    if (!IsLeadingPrefix(c.orderBy, key)) problems.push_back(id + ": order is not a key prefix");
    // An empty order passes the prefix test above, so it needs its own check. It is right for a
    // table without a key, such as Zestaw1.DB, and a problem for a keyed one.
    if (c.orderBy.empty() && !key.empty()) problems.push_back(id + ": keyed table in stored order");

    // Collects the positions of the order and link fields. A cursor that reads a subset of the
    // fields has to include them all, which is checked at the end of the loop.
    std::vector<int> required;
    for (const auto& f : c.orderBy) required.push_back(layout->FieldOfName(f));
    if (c.master.empty()) {
      EXPECT_TRUE(c.masterFields.empty()) << id;
    } else {
      // The master is looked for in the cursor's own module, so a link cannot lead from one module
      // to another.
      const auto* master = data::FindCursor(c.module, c.master);
      if (!master) {
        problems.push_back(id + ": no master cursor " + c.master);
        continue;
      }
      const auto& masterLayout = data::TableLayoutOf(master->table);
      EXPECT_FALSE(c.masterFields.empty()) << id;
      for (const auto& f : c.masterFields) {
        // A link field goes by the same name in both tables. If this table lacks it, -1 is added
        // to the required positions and a cursor with a subset reports that as well.
        if (masterLayout.FieldOfName(f) < 0) problems.push_back(id + ": master table lacks " + f);
        if (layout->FieldOfName(f) < 0) problems.push_back(id + ": table lacks " + f);
        required.push_back(layout->FieldOfName(f));
      }
      // The link must cover the first key fields without a gap: N0 and N1 fit a key that begins
      // N0, N1, N2, while N1 alone does not.
      if (!IsLeadingPrefix(c.masterFields, key))
        problems.push_back(id + ": link fields are not a leading key prefix");
    }
    if (!c.allFields) {
      EXPECT_FALSE(c.fields.empty()) << id;
      // The order matters beyond neatness: the binary searches below, and those in the subset
      // test, give meaningful answers only on a sorted list.
      EXPECT_TRUE(std::is_sorted(c.fields.begin(), c.fields.end())) << id;
      EXPECT_EQ(std::adjacent_find(c.fields.begin(), c.fields.end()), c.fields.end()) << id;
      for (int p : c.fields)
        EXPECT_TRUE(p >= 0 && p < static_cast<int>(layout->schema.fields.size())) << id << " " << p;
      for (int r : required)
        if (!std::binary_search(c.fields.begin(), c.fields.end(), r))
          problems.push_back(id + ": subset lacks an order or link field");
    }
  }
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << all;
  // The same number as the entries in the filter test below. A new cursor therefore needs this
  // count raised and an entry added there.
  EXPECT_EQ(seen.size(), 49u);
}

// Lists each cursor with its table and its kind of filter. Lookup goes through CursorOf, which
// throws on an unknown name, so a renamed cursor stops the test there.
TEST(CursorTable, FiltersAsTheTableGivesThem) {
  const std::string nodes = "(N9 = 'PZ') or (N9 = 'PW')";
  // kind: e expression, r routine, b expression and routine, c choices, p built prefix, - none
  struct F {
    const char* module;
    const char* name;
    const char* table;
    char kind;
    std::string expression;
  };
  const F cases[] = {
      {"DM", "Projekty", "Baza1.db", '-', ""},
      {"DM", "Profile", "Baza2.db", '-', ""},
      {"DM", "Trasa", "Baza3.db", 'e', nodes},
      {"DM", "Wykopy", "Baza3.db", 'r', ""},
      {"DM", "Obiekty", "Baza4.db", 'r', ""},
      {"DM", "Warstwy", "Baza4.db", 'e', "N9 = 'warstwa'"},
      {"DM", "Odwierty", "Baza4.db", 'e', "N9 = 'odwiert'"},
      {"DM", "Opisy", "BAZA5.DB", 'c', ""},
      {"DM", "CfgTxt", "Baza12.db", '-', ""},
      {"DM", "CfgDwg1", "Baza11.db", 'r', ""},
      {"DM", "CfgDwg2", "Baza11.db", 'r', ""},
      {"DM", "CfgDwgAll", "Baza11.db", '-', ""},
      {"DM", "TableDest", "Baza31.DB", '-', ""},
      {"DM", "Table32", "BAZA32.DB", '-', ""},
      {"DM", "TableVer", "BAZA32.DB", '-', ""},
      {"DP", "ProjektyPom", "Baza1.db", '-', ""},
      {"DP", "ProfilePom", "Baza2.db", '-', ""},
      {"DP", "ProfileSpr", "Baza2.db", '-', ""},
      {"DP", "TrasaPom", "Baza3.db", 'e', nodes},
      {"DP", "TrasaSpr", "Baza3.db", 'e', nodes},
      {"DP", "TrasaAll", "Baza3.db", '-', ""},
      {"DP", "TrasaPlan2", "Baza3.db", 'e', nodes},
      {"DP", "TerenSpr", "Baza3.db", '-', ""},
      {"DP", "TerenOdl", "Baza3.db", 'e', "N9 = 'punkt'"},
      {"DP", "TerenPom", "Baza3.db", 'e', "N9 = 'punkt'"},
      {"DP", "WykopyPom", "Baza3.db", 'r', ""},
      {"DP", "WykopyAll", "Baza3.db", 'b', "N8 > 0"},
      {"DP", "ObiektyPom", "Baza4.db", '-', ""},
      {"DP", "ObiektyOdl", "Baza4.db", '-', ""},
      {"DP", "WarstwyPom", "Baza4.db", 'e', "N9 = 'warstwa'"},
      {"DP", "OdwiertyPom", "Baza4.db", 'e', "N9 = 'odwiert'"},
      {"DP", "OpisyPom", "BAZA5.DB", '-', ""},
      {"DP", "CfgDwgPom", "Baza11.db", '-', ""},
      {"DP", "CfgTxtPom", "Baza12.db", 'c', ""},
      {"DP", "CfgDwgAdm", "CONFIG1.DB", 'p', ""},
      {"DMC", "Config", "CONFIG.DB", '-', ""},
      {"DMT", "Zestaw", "Config2.DB", '-', ""},
      {"DMT", "Dane", "Config3.DB", 'r', ""},
      {"DMT", "Wymiary", "CONFIG4.DB", '-', ""},
      {"DTK", "ProjektyPlan", "Baza1.db", '-', ""},
      {"DTK", "ProfilePlan", "Baza2.db", '-', ""},
      {"DTK", "TrasaPlan", "Baza3.db", 'e', nodes},
      {"DZ", "Raport", "Zestaw1.DB", '-', ""},
      {"DZ", "RaportPom", "Zestaw1.DB", '-', ""},
      {"DZ", "Elementy", "ZESTAW5.DB", '-', ""},
      {"DZ", "ElementyPom", "ZESTAW5.DB", '-', ""},
      {"DZ", "Roboty", "ZESTAW3.DB", '-', ""},
      {"DZ", "RobotyPom", "ZESTAW3.DB", '-', ""},
      {"DZ", "Wykaz", "ZESTAW6.DB", '-', ""},
  };
  for (const auto& f : cases) {
    SCOPED_TRACE(std::string(f.module) + "." + f.name);
    const auto& c = data::CursorOf(f.module, f.name);
    EXPECT_EQ(c.table, f.table);
    EXPECT_EQ(c.filter.expression, f.expression);
    // Each line compares two truth values, so it demands the part where the kind calls for it and
    // forbids it elsewhere. Kind b, used by WykopyAll, has an expression and a routine at once.
    EXPECT_EQ(!c.filter.routine.empty(), f.kind == 'r' || f.kind == 'b');
    EXPECT_EQ(!c.filter.choices.empty(), f.kind == 'c');
    EXPECT_EQ(!c.filter.builtPrefix.empty(), f.kind == 'p');
    EXPECT_EQ(c.filter.None(), f.kind == '-');
  }
  // The choices are compared as an ordered list, so swapping two of them fails the test even if
  // the set stays the same. The extra parentheses keep the commas of the list from splitting the
  // macro's arguments.
  EXPECT_EQ(data::CursorOf("DM", "Opisy").filter.choices,
            (std::vector<std::string>{"(N9 = 'uzbr') or (N9 = 'droga') or (N9 = 'teren')",
                                      "N9 = 'arm'", "(N9 = 'w0') or (N9 = 'w1') or (N9 = 'w2')",
                                      "(N9 = 'sk') or (N9 = 'ski')"}));
  EXPECT_EQ(data::CursorOf("DP", "CfgTxtPom").filter.choices,
            (std::vector<std::string>{"N1 = 0", "N1 = 1", "N1 = 2", "N1 = 3"}));
  // The prefix ends after the equals sign, so by itself it is no complete condition; a value has
  // to follow it.
  EXPECT_EQ(data::CursorOf("DP", "CfgDwgAdm").filter.builtPrefix, "N0 = ");
}

// Subsets are lists of field positions, not of N numbers. The two agree for Baza3.db up to N138
// but not for BAZA5.DB.
TEST(CursorTable, FieldSubsets) {
  auto positions = [](const char* module, const char* name) {
    return data::CursorOf(module, name).fields;
  };
  // Both ends are included: range(0, 40) gives 41 positions.
  auto range = [](int a, int b) {
    std::vector<int> v;
    for (int i = a; i <= b; ++i) v.push_back(i);
    return v;
  };
  // Route-node look-ups: 40 fields, without Obiekt (N5) and Kt (N13).
  const auto spr = positions("DP", "TrasaSpr");
  EXPECT_EQ(spr.size(), 40u);
  EXPECT_FALSE(std::binary_search(spr.begin(), spr.end(), 5));
  EXPECT_FALSE(std::binary_search(spr.begin(), spr.end(), 13));
  // Position 103 lies in the second derived block, N94 to N111, so the look-up has to reach past
  // the common fields and the first derived end.
  EXPECT_TRUE(std::binary_search(spr.begin(), spr.end(), 103));
  // Descriptions: N0..N40 and N76..N93 (positions 43..60); OMb and ONr are left out.
  auto opisy = range(0, 40);
  // Adds 18 positions to the 41 before, 59 in all. Position 43 of BAZA5.DB is N76, since just N43
  // and N45 stand between N40 and it.
  for (int p : range(43, 60)) opisy.push_back(p);
  EXPECT_EQ(positions("DM", "Opisy"), opisy);
  // The first 112 fields of Baza3.db, which leaves out the extras from N112 on and the SK, W, Sm
  // and M families. The next cursor takes the extras too and leaves out the 70 family fields.
  EXPECT_EQ(positions("DM", "Wykopy"), range(0, 111));
  EXPECT_EQ(positions("DP", "TrasaAll"), range(0, 138));
  EXPECT_EQ(positions("DM", "TableVer"), std::vector<int>{0});
  EXPECT_EQ(positions("DTK", "ProjektyPlan"), (std::vector<int>{0, 5, 8, 9, 13, 31, 34, 40}));
  EXPECT_EQ(positions("DTK", "TrasaPlan").size(), 28u);
  for (const char* n : {"Projekty", "Profile", "Trasa", "Obiekty", "CfgTxt"})
    EXPECT_TRUE(data::CursorOf("DM", n).allFields) << n;
}

// Calculated fields do not come from the table. Two cursors have them, and the loop at the end
// makes sure that no other one does.
TEST(CursorTable, CalculatedFieldsOfTheRouteCursors) {
  // Writes each field as name, type and size with a blank after it, in definition order. The
  // expected texts therefore end in a blank too, and one comparison covers number, order, type and
  // size.
  auto names = [](const data::CursorDef& c) {
    std::string s;
    for (const auto& f : c.calculated) s += f.name + ":" + tables::FieldTypeName(f.type) + ":" +
                                            std::to_string(f.size) + " ";
    return s;
  };
  const std::string labels =
      "__LB1:alpha:20 __LB2:alpha:20 __LB3:alpha:20 __LB4:alpha:20 __LB5:alpha:20 __LB6:alpha:20 ";
  EXPECT_EQ(names(data::CursorOf("DM", "Trasa")),
            labels + "__Zgo:number:8 __Mbo:number:8 __LS1:alpha:20 __LS2:alpha:20 ");
  // The same ten fields as in Trasa, but with __Mbo before __Zgo. The order is part of what is
  // checked, so the two texts cannot be merged into one.
  EXPECT_EQ(names(data::CursorOf("DM", "Wykopy")),
            labels + "__Mbo:number:8 __Zgo:number:8 __LS1:alpha:20 __LS2:alpha:20 ");
  for (const auto& c : data::AllCursors()) {
    if (c.module == "DM" && (c.name == "Trasa" || c.name == "Wykopy")) continue;
    EXPECT_TRUE(c.calculated.empty()) << c.module << "." << c.name;
  }
}

TEST(CursorTable, LookupByModuleAndName) {
  EXPECT_EQ(data::CursorOf("DM", "Trasa").table, "Baza3.db");
  EXPECT_EQ(data::CursorOf("DP", "ProfilePom").master, "ProjektyPom");
  EXPECT_EQ(data::CursorOf("DMT", "Dane").masterFields, std::vector<std::string>{"NrZest"});
  // The module is part of the lookup, so a name known in one module is not found through another.
  // FindCursor then returns a null pointer.
  EXPECT_EQ(data::FindCursor("DP", "Trasa"), nullptr);  // Trasa belongs to DM
  try {
    // CursorOf throws on an unknown name where FindCursor returns null, the same split as between
    // TableLayoutOf and FindTableLayout, and with the same error kind.
    data::CursorOf("DM", "Nieznany");
    FAIL() << "no error for an unknown cursor";
  } catch (const tables::DatabaseError& e) {
    EXPECT_EQ(e.Kind(), tables::DbErrorKind::NotFound);
  }
}

}  // namespace
