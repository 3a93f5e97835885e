// Import of version-3.0 project files: files built with our codec in the BAZA32.DB layout are
// imported into fresh work tables and the rows, drawing configurations and messages checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "DataFixture.h"
#include "data/ControlNames.h"
#include "data/Version30Import.h"
#include "data/NumberText.h"
#include "data/TableLayouts.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"
#include "platform/text/CodePage.h"
#include "platform/ui/MessageLog.h"

namespace datatest {
namespace {

using tables::Value;

// One row of an old file: its Tabela and the columns it fills (by position 1..32).
struct Old {
  // Goes into field 0 of the record; the import picks a row's treatment by this text, so its
  // spelling and case matter.
  std::string table;
  // Position k is the schema's field k, field 0 being Tabela. When a position is listed twice, the
  // later pair is encoded over the earlier one; ObjectConversionsByKind uses this to move a row
  // from 10 to 11 m.
  std::vector<std::pair<int, Value>> cols;
};

Value S(const char* s) { return std::string(s); }
Value I(int64_t v) { return v; }
Value D(double v) { return v; }

// A work-table row read back: every field's value by position.
using Row = std::vector<Value>;

// Gives empty text for a null or a number as well, so a comparison with "" cannot tell an empty
// field from a missing value; Null does that. A position past the row's end throws from at().
std::string Str(const Row& r, int k) {
  if (auto s = std::get_if<std::string>(&r.at(k))) return *s;
  return {};
}
bool Null(const Row& r, int k) { return std::holds_alternative<std::monostate>(r.at(k)); }
// Takes both number alternatives, so a test need not know whether a column is stored as integer or
// double. Null also reads as 0: where 0 itself is the expected value, pair the check with Null, as
// the borehole checks do for field 19.
double Num(const Row& r, int k) {
  if (auto d = std::get_if<double>(&r.at(k))) return *d;
  if (auto i = std::get_if<int64_t>(&r.at(k))) return double(*i);
  return 0;
}
// Does not convert: a field that holds a double reads as 0 here, just as null does. Use Num for
// columns that may be floating point.
int64_t Int(const Row& r, int k) {
  if (auto i = std::get_if<int64_t>(&r.at(k))) return *i;
  return 0;
}

// The tests share one path: rows are encoded into a file under the fixture's folder, Import reads
// that file into the work tables, and Rows and its filters read them back as plain values.
// Messages are checked twice, as recorded message boxes through Boxes and as written text through
// MessageLog.
class Import30Test : public DataFixture {
 public:
  // Writes the rows as a version-3.0 file (first row "Temat") beside the data folder.
  fs::path WriteOldFile(const std::vector<Old>& rows, const std::string& name = "STARY.DB", bool temat = true,
                        uint16_t codePage = 1250) {
    const tables::TableSchema& schema = data::TableLayoutOf("BAZA32.DB").schema;
    return WriteWithSchema(schema, rows, name, temat, codePage);
  }

  // Text in `codePage`, as another program writes it.
  fs::path WriteWithSchema(const tables::TableSchema& schema, const std::vector<Old>& rows, const std::string& name,
                           bool temat, uint16_t codePage = 1250) {
    const auto off = schema.Offsets();
    std::vector<std::vector<uint8_t>> recs;
    // The record starts as zero bytes and just the listed columns are encoded. An untouched column
    // therefore stays blank, which a Paradox table reads as no value; the tests of "no value stays
    // no value" build on this.
    auto add = [&](const Old& o) {
      std::vector<uint8_t> rec(schema.RecordSize(), 0);
      // The table name is encoded without the file's code page; the names used here are plain
      // ASCII, which reads the same in 1250, 852 and 1252.
      tables::EncodeField(schema.fields[0], rec.data() + off[0], Value(o.table));
      // Columns the schema lacks are left out, so one list of columns can be written into a
      // narrower table without running past the end of the record.
      for (const auto& [k, v] : o.cols)
        if (k < static_cast<int>(schema.fields.size()))
          tables::EncodeField(schema.fields[k], rec.data() + off[k], v, codePage);
      recs.push_back(std::move(rec));
    };
    // The tag must be spelled exactly like this: IsVersion3Tag accepts neither "TEMAT" nor
    // "temat". It comes before the caller's rows so that it is the first record.
    if (temat) add({"Temat", {{1, S("stary temat")}}});
    for (const auto& o : rows) add(o);
    // These pointers borrow the buffers held in recs, so recs has to stay alive and unchanged
    // until WriteParadoxFile returns.
    std::vector<const uint8_t*> ptrs;
    for (const auto& r : recs) ptrs.push_back(r.data());
    // A second call with the same name writes to the same path.
    // ImportClosesTheFileAndSetsTheViewControls relies on that to change a file it has already
    // imported.
    const fs::path dir = folder / "stare";
    fs::create_directories(dir);
    const fs::path path = dir / name;
    tables::ParadoxWriteOptions o;
    // Both pages are set to the one used for encoding the columns above, so that what the file is
    // told about its text agrees with the bytes in its records.
    o.codePage = o.recordCodePage = codePage;
    tables::WriteParadoxFile(path, schema, ptrs, o);
    return path;
  }

  // The order matters: ImportVersion3File takes no path and works on the table that
  // OpenVersion3Table has opened. If the opening throws, the import is not started, so the work
  // tables keep what they had.
  void Import(const fs::path& file) {
    data::OpenVersion3Table(file);
    data::ImportVersion3File();
  }

  // Every row of a work table (or of a table in another folder), in key order.
  std::vector<Row> Rows(const char* table) { return RowsIn(P().WorkDb(), table); }
  // Copies each field into a Row, so the result outlives the local cursor. The database is a
  // parameter because the drawing defaults are read from ConfigDb, not from the work tables.
  std::vector<Row> RowsIn(tables::Database& db, const char* table) {
    tables::Cursor c("check");
    c.SetTable(db, table);
    c.Open();
    std::vector<Row> out;
    for (c.First(); !c.Eof(); c.Next()) {
      Row r;
      for (int k = 0; k < c.FieldCount(); ++k) r.push_back(c.Fields(k).AsValue());
      out.push_back(std::move(r));
    }
    return out;
  }
  std::vector<Row> RowsWhere(const char* table, const std::function<bool(const Row&)>& pred) {
    return Where(Rows(table), pred);
  }
  // Takes the rows by value and moves the matching ones out, so the caller's list stays whole.
  // Their order is kept, which is why tests can index the result and expect key order.
  static std::vector<Row> Where(std::vector<Row> all, const std::function<bool(const Row&)>& pred) {
    std::vector<Row> out;
    for (auto& r : all)
      if (pred(r)) out.push_back(std::move(r));
    return out;
  }
  // Field 9 of Baza3 tells the kinds of route row apart: "PZ" for the nodes that come from Trasa
  // and "punkt" for the points made from terrain levels.
  std::vector<Row> RouteRows(const char* kind) {
    return RowsWhere("Baza3.db", [&](const Row& r) { return Str(r, 9) == kind; });
  }
  // The old object tables share Baza4 and differ there by field 9, for example "odwiert" for
  // Odwierty, "uzbr" for UzTer and "arm" for UzSieci.
  std::vector<Row> Objects(const char* kind) {
    return RowsWhere("Baza4.db", [&](const Row& r) { return Str(r, 9) == kind; });
  }

  // Looks at every call the shell has recorded so far, so in a test that imports twice the boxes
  // of both imports are returned together.
  std::vector<ui::ShellCall> Boxes() const {
    std::vector<ui::ShellCall> out;
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox) out.push_back(c);
    return out;
  }

  // The entries of the message log: (title, line 1, line 2), oldest first.
  struct LogEntry {
    std::string title, line1, line2;
    // Comparing whole entries lets a test check the complete log, including its order, with a
    // single EXPECT_EQ.
    bool operator==(const LogEntry&) const = default;
  };
  // Reads the file in binary so that the "\r\n" ends are seen as written on any platform. A log
  // that does not exist gives empty text and thus an empty list, not a failure.
  std::vector<LogEntry> MessageLog() const {
    std::ifstream in(folder / std::string(ui::kMessageLogName), std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find("\r\n", at);
      // Text after the last line end is dropped, so an unfinished line does not count as a line of
      // an entry.
      if (end == std::string::npos) break;
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    // Each entry: the stamp, the title, the two lines and an empty line.
    std::vector<LogEntry> out;
    // Entries start every fifth line: ten lines give entries at 0 and 5. The bound asks for four
    // lines, so a last entry counts even when its closing empty line is missing.
    for (size_t i = 0; i + 3 < lines.size(); i += 5) out.push_back({lines[i + 1], lines[i + 2], lines[i + 3]});
    return out;
  }

  // A project "A" with profile 1 and its nodes S1 at 0 and S2 at 50.
  static std::vector<Old> BaseRows() {
    // The rows stand in the old table order. Tests insert at begin() + 4, which is after the
    // second node and before the layer, so inserted terrain rows find their nodes already
    // imported. Adding or removing a row before the layer shifts that place.
    return {
        {"Projekty", {{1, S("A")}, {13, I(1)}}},
        {"Profile", {{1, S("A")}, {2, I(1)}, {30, S("Kolektor")}}},
        {"Trasa", {{1, S("A")}, {2, I(1)}, {3, D(0)}, {5, S("S1")}}},
        {"Trasa", {{1, S("A")}, {2, I(1)}, {3, D(50)}, {4, S("S1")}, {5, S("S2")}, {6, D(50)}}},
        {"Warstwy", {{1, S("A")}, {2, I(1)}, {3, D(20)}, {23, S("0,3")}}},
    };
  }
};

// ---- one row of each old table -----------------------------------------------------------------

struct TableCase {
  // Also becomes the name of the parameterised test, so it must be unique and consist of
  // characters that GoogleTest allows in a name.
  const char* table;
  std::vector<std::pair<int, Value>> cols;
  // What the row became, checked against the imported tables.
  std::function<void(Import30Test&)> check;
};

// The parameter is an index into TableCases(), not the case itself, because a case holds a
// std::function that cannot be compared or printed usefully.
class Import30TableTest : public Import30Test, public ::testing::WithParamInterface<size_t> {};

std::vector<TableCase> TableCases() {
  using T = Import30Test;
  // The counts are those of BaseRows alone: one project, one profile, two nodes, one layer and no
  // dictionary text. A case that uses this check shows that its row is passed over; the test body
  // then checks that this happens without a message.
  auto noNewRows = [](T& t) {
    EXPECT_EQ(t.Rows("Baza1.db").size(), 1u);
    EXPECT_EQ(t.Rows("Baza2.db").size(), 1u);
    EXPECT_EQ(t.Rows("Baza3.db").size(), 2u);
    EXPECT_EQ(t.Rows("Baza4.db").size(), 1u);
    EXPECT_EQ(t.Rows("Baza12.db").size(), 0u);
  };
  // Builds the check shared by the object tables whose kind is absent from BaseRows, so exactly
  // one row is expected. The kind is captured by value because the returned lambda is called long
  // after this one has returned.
  auto object = [](const char* kind) {
    return [kind](T& t) {
      const auto rows = t.Objects(kind);
      ASSERT_EQ(rows.size(), 1u) << kind;
      EXPECT_EQ(Int(rows[0], 0), 1);
      EXPECT_EQ(Num(rows[0], 8), 30.0);
      EXPECT_EQ(Int(rows[0], 6), 2500);  // segment start: (30 - 5) x 100
      EXPECT_EQ(Str(rows[0], 11), "K1");
    };
  };
  // Builds the check for the four text tables, which all land in Baza12 and differ by the category
  // in field 1. Bucket 17 is the R of "Rura" counted from A as 0; text without a bucket gets -1,
  // as the last test of this file shows.
  auto text = [](int category) {
    return [category](T& t) {
      const auto rows = t.Rows("Baza12.db");
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(Int(rows[0], 0), 1);
      EXPECT_EQ(Int(rows[0], 1), category);
      EXPECT_EQ(Int(rows[0], 2), 17);  // letter bucket of "Rura"
      EXPECT_EQ(Str(rows[0], 9), "Rura");
      EXPECT_EQ(Str(rows[0], 39), "rura stalowa");
    };
  };
  // C6 is 5 and not 30 on purpose: the segment start becomes 2500, which can be mistaken neither
  // for 0 nor for the row's own 3000.
  const std::vector<std::pair<int, Value>> objectCols = {{1, S("A")}, {2, I(1)},  {3, D(30)},
                                                         {5, S("K1")}, {6, D(5)}, {27, S("Typ")}};
  const std::vector<std::pair<int, Value>> textCols = {{1, S("A")}, {27, S("Rura")}, {31, S("rura stalowa")}};
  return {
      {"Projekty", {{1, S("B")}, {31, S("drugi")}},
       [](T& t) {
         // The new project comes second and takes number 2. It also gets a full set of 29 drawing
         // configuration rows of its own, found by that number in field 0 of Baza11.
         const auto rows = t.Rows("Baza1.db");
         ASSERT_EQ(rows.size(), 2u);
         EXPECT_EQ(Int(rows[1], 0), 2);
         EXPECT_EQ(Str(rows[1], 9), "B");
         EXPECT_EQ(Str(rows[1], 39), "drugi");
         EXPECT_EQ(t.RowsWhere("Baza11.db", [](const Row& r) { return Int(r, 0) == 2; }).size(), 29u);
       }},
      {"Profile", {{1, S("A")}, {2, I(2)}, {30, S("Boczny")}, {5, S("S2")}},
       [](T& t) {
         const auto rows = t.Rows("Baza2.db");
         ASSERT_EQ(rows.size(), 2u);
         EXPECT_EQ(Int(rows[1], 2), 2);
         EXPECT_EQ(Str(rows[1], 9), "Boczny");
         EXPECT_EQ(Str(rows[1], 11), "S2");
       }},
      {"Trasa", {{1, S("A")}, {2, I(1)}, {3, D(80)}, {4, S("S2")}, {5, S("S3")}, {6, D(30)}},
       [](T& t) {
         // Chainage and segment start are kept in centimetres: 80 x 100 = 8000 and (80 - 30) x 100
         // = 5000. The segment name joins C4 and C5.
         const auto rows = t.RouteRows("PZ");
         ASSERT_EQ(rows.size(), 3u);
         EXPECT_EQ(Int(rows[2], 6), 8000);
         EXPECT_EQ(Int(rows[2], 7), 5000);
         EXPECT_EQ(Str(rows[2], 44), "S2 - S3");
       }},
      {"Profile2", {{1, S("A")}, {2, I(1)}, {3, D(10)}}, noNewRows},
      {"Trasa2", {{1, S("A")}, {2, I(1)}, {3, D(10)}}, noNewRows},
      {"TerIs", {{1, S("A")}, {2, I(1)}, {3, D(25)}, {6, D(25)}, {17, D(101.5)}},
       [](T& t) {
         // 25 m is far from both nodes, at 0 and 50, so the level makes a point of its own. The
         // existing level is stored twice, in fields 17 and 52.
         const auto rows = t.RouteRows("punkt");
         ASSERT_EQ(rows.size(), 1u);
         EXPECT_EQ(Num(rows[0], 8), 25.0);
         EXPECT_EQ(Num(rows[0], 17), 101.5);
         EXPECT_EQ(Num(rows[0], 52), 101.5);
       }},
      {"TerPr", {{1, S("A")}, {2, I(1)}, {3, D(50)}, {18, D(99.25)}},
       [](T& t) {
         // 50 m is exactly where S2 stands, so the design level goes onto that node, into fields
         // 18 and 53, and no terrain point is made.
         const auto rows = t.RouteRows("PZ");
         ASSERT_EQ(rows.size(), 2u);
         EXPECT_EQ(Num(rows[1], 18), 99.25);
         EXPECT_EQ(Num(rows[1], 53), 99.25);
         EXPECT_TRUE(t.RouteRows("punkt").empty());
       }},
      {"Warstwy", objectCols,
       [](T& t) {
         const auto rows = t.Objects("warstwa");
         ASSERT_EQ(rows.size(), 2u);
         EXPECT_EQ(Num(rows[1], 8), 30.0);
       }},
      {"GeoPr", {{1, S("A")}, {2, I(1)}, {3, D(1.5)}, {7, D(20)}, {23, S("Piasek")}, {30, S("drobny")}},
       [](T& t) {
         // C7 = 20 names the layer at 20 m, so the row fills that layer and adds none. A layer has
         // seven slots, each closed by a bar: one item gives its text, its own bar and six more.
         const auto rows = t.Objects("warstwa");
         ASSERT_EQ(rows.size(), 1u);
         EXPECT_EQ(Str(rows[0], 38), ::FormatFixed8(1.5, 2) + "|||||||");
         EXPECT_EQ(Str(rows[0], 39), "Piasek|||||||");
         EXPECT_EQ(Str(rows[0], 40), "drobny|||||||");
       }},
      {"Odwierty", objectCols, object("odwiert")},
      {"UzTer", objectCols, object("uzbr")},
      {"UzSieci", objectCols, object("arm")},
      {"Elem", objectCols, object("elem")},
      {"Bloki", objectCols, object("bloki")},
      {"Wykopy", {{1, S("A")}, {2, I(1)}, {3, D(10)}}, noNewRows},
      {"WykopyPr", {{1, S("A")}, {2, I(1)}, {3, D(10)}}, noNewRows},
      {"Slownik", textCols, text(0)},
      {"Skroty", textCols, text(0)},
      {"Uzbrojen", textCols, text(1)},
      {"Armatura", textCols, text(2)},
  };
}

TEST_P(Import30TableTest, RowOfEachOldTableBecomesItsRow) {
  // The case is copied because TableCases() returns a temporary; a reference to its element would
  // dangle after this line.
  const TableCase c = TableCases()[GetParam()];
  // The row goes where its table stands in the old table order.
  const char* order[] = {"Projekty", "Profile", "Trasa",   "Profile2", "Trasa2",  "TerIs",    "TerPr",
                         "Warstwy",  "GeoPr",   "Odwierty", "UzTer",   "UzSieci", "Elem",     "Bloki",
                         "Wykopy",   "WykopyPr", "Slownik", "Skroty",  "Uzbrojen", "Armatura"};
  // A name that is not in the list ranks after all the others, at position 20.
  auto rank = [&](const std::string& t) {
    return std::find_if(std::begin(order), std::end(order), [&](const char* o) { return t == o; }) - std::begin(order);
  };
  std::vector<Old> rows = BaseRows();
  rows.push_back({c.table, c.cols});
  // The sort has to be stable: the added row was pushed last and must stay behind the base rows of
  // its own table. The Trasa row at 80 m thus follows the one at 50 m, and the checks can expect
  // the new row at the last index.
  std::stable_sort(rows.begin(), rows.end(), [&](const Old& a, const Old& b) { return rank(a.table) < rank(b.table); });
  Import(WriteOldFile(rows));
  SCOPED_TRACE(c.table);
  c.check(*this);
  // The streamed part is evaluated only when the check fails, that is when there is at least one
  // box, so front() is not called on an empty list.
  EXPECT_TRUE(Boxes().empty()) << Boxes().front().line1;
}

// The upper bound has to equal the number of entries in TableCases(): a smaller one leaves cases
// out, a larger one makes the test index past the end.
INSTANTIATE_TEST_SUITE_P(OldTables, Import30TableTest, ::testing::Range<size_t>(0, 20),
                         [](const auto& info) { return std::string(TableCases()[info.param].table); });

// ---- projects ----------------------------------------------------------------------------------

TEST_F(Import30Test, ProjectsAreNumberedInFileOrderAndLostRowsAreReported) {
  // Project X is not in the file, so its route row has nowhere to go and counts as lost. C is the
  // third project row, hence the number 3 on its node.
  Import(WriteOldFile({
      {"Projekty", {{1, S("A")}}},
      {"Projekty", {{1, S("B")}}},
      {"Projekty", {{1, S("C")}}},
      {"Profile", {{1, S("C")}, {2, I(1)}}},
      {"Trasa", {{1, S("C")}, {2, I(1)}, {3, D(0)}, {5, S("S1")}}},
      {"Trasa", {{1, S("X")}, {2, I(4)}, {3, D(10)}, {5, S("S2")}}},
  }));
  const auto projects = Rows("Baza1.db");
  ASSERT_EQ(projects.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Int(projects[i], 0), i + 1);
    EXPECT_EQ(Str(projects[i], 9), std::string(1, char('A' + i)));
  }
  const auto route = RouteRows("PZ");
  ASSERT_EQ(route.size(), 1u);
  EXPECT_EQ(Int(route[0], 0), 3);
  const auto boxes = Boxes();
  // A single skipped row is shown with its own text. From two rows on the box holds a summary with
  // counts instead, as the later tests check.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Uwaga !");
  EXPECT_EQ(boxes[0].line1, "Wykryto i pominięto zagubiony rekord w tabeli: Trasa");
  EXPECT_EQ(boxes[0].line2, "Projekt: X   Profil: 4");
  EXPECT_TRUE(boxes[0].logged);
}

TEST_F(Import30Test, ProjectRowValues) {
  Import(WriteOldFile({
      {"Projekty",
       {{1, S("SIEC-CIEPLA")}, {7, D(1.5)}, {8, D(100)}, {9, D(0)}, {10, D(500)}, {13, I(3)}, {14, S("3")},
        {16, S("0,25 m")}, {17, D(1.25)}, {18, D(2)}, {22, D(1)}, {27, S("rodzaj")}, {29, S("12,6x")},
        {30, S("Lokal")}, {31, S("opis")}}},
      {"Projekty", {{1, S("KAN")}, {30, S("Umowny")}}},
      {"Projekty", {{1, S("INNY")}, {13, I(9)}, {30, S("cokolwiek")}}},
  }));
  const auto p = Rows("Baza1.db");
  ASSERT_EQ(p.size(), 3u);
  // Heating network (old kind 3): kind 2, pressure flow and axis levels.
  EXPECT_EQ(Num(p[0], 8), 2.0);
  EXPECT_EQ(Int(p[0], 7), 1);
  EXPECT_EQ(Num(p[0], 13), 1.0);
  EXPECT_EQ(Int(p[0], 4), 37);
  EXPECT_EQ(Int(p[0], 6), 1);
  // C29 is the text "12,6x": the comma is taken as the decimal mark, the trailing letter is
  // ignored, and 12.6 is rounded to 13. In the same way "0,25 m" in C16 gives 0.25 in field 18.
  EXPECT_EQ(Int(p[0], 10), 13);
  EXPECT_EQ(Num(p[0], 12), 2.0);
  EXPECT_EQ(Num(p[0], 15), 500.0);
  EXPECT_EQ(Num(p[0], 16), 100.0);
  EXPECT_EQ(Num(p[0], 18), 0.25);
  EXPECT_EQ(Num(p[0], 21), 10.0);
  EXPECT_EQ(Num(p[0], 25), 90.0);
  // C7 becomes text here, with the program's decimal separator and not a fixed one, so the
  // expectation is put together at run time.
  EXPECT_EQ(Str(p[0], 27), std::string("1") + text::DecimalSeparator + "5");
  EXPECT_EQ(Str(p[0], 28), "Auto");
  EXPECT_EQ(Str(p[0], 29), ::FormatFixed8(1.25, 1));
  EXPECT_EQ(Str(p[0], 30), ::FormatFixed8(2, 1));
  EXPECT_EQ(Str(p[0], 33), "rodzaj");
  EXPECT_EQ(Str(p[0], 39), "opis");
  EXPECT_TRUE(Null(p[0], 14));
  // Sewer (no kind): gravity flow, invert levels.
  EXPECT_EQ(Num(p[1], 8), 0.0);
  EXPECT_EQ(Int(p[1], 7), 0);
  EXPECT_EQ(Num(p[1], 13), 0.0);
  EXPECT_EQ(Int(p[1], 6), 0);
  EXPECT_EQ(Int(p[1], 4), 0);
  // This project has no C7, and the field then reads "Auto" instead of a number.
  EXPECT_EQ(Str(p[1], 27), "Auto");
  // A kind number the program has no set for is taken as sewer.
  EXPECT_EQ(Num(p[2], 8), 0.0);
  // Field 6 is a code for the text in C30: "Umowny" gives 0, "Lokal" gives 1, and the unknown word
  // of this project gives 2.
  EXPECT_EQ(Int(p[2], 6), 2);
}

// A file that a DOS program wrote in 852, or another in 1252: its text is imported as meant, in
// 1250 ('?' where 1250 lacks a letter), and the file, only read, stays as it was.
TEST_F(Import30Test, TextOfAFileInAnotherCodePageIsImportedAsMeant) {
  // The 852 texts use letters that 1250 has too, so they come through whole. In the 1252 case 1250
  // has ö and ß but no è, so just the description gets a '?'.
  const struct {
    uint16_t codePage;
    const char* kind;
    const char* description;
    const char* imported;
  } cases[] = {
      {852, "rodzaj ŻÓŁW", "Zażółć gęślą jaźń", "Zażółć gęślą jaźń"},
      {1252, "Größe", "Trois-Rivières", "Trois-Rivi?res"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    // The cases share one fixture. Without the reset the second import would find the first one's
    // project in the work tables, and the check for a single project would not hold.
    P().DM->ResetWorkDatabase();
    const fs::path file = WriteOldFile({{"Projekty", {{1, S("A")}, {27, S(c.kind)}, {31, S(c.description)}}}},
                                       "OBCY" + std::to_string(c.codePage) + ".DB", true, c.codePage);
    const std::string before = files::ReadFile(file);
    Import(file);
    const auto p = Rows("Baza1.db");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(Str(p[0], 33), c.kind);
    EXPECT_EQ(Str(p[0], 39), c.imported);
    P().Session.Checkpoint();
    EXPECT_EQ(files::ReadFile(file), before);
  }
}

TEST_F(Import30Test, NeighbouringProjectsWithOneIdentifierKeepTheFirst) {
  // The repeated profile shares project and number with its neighbour but differs in C30, so the
  // identifying columns alone decide what is a repeat.
  Import(WriteOldFile({
      {"Projekty", {{1, S("A")}, {31, S("pierwszy")}}},
      {"Projekty", {{1, S("A")}, {31, S("drugi")}}},
      {"Profile", {{1, S("A")}, {2, I(1)}}},
      {"Profile", {{1, S("A")}, {2, I(1)}, {30, S("powtórka")}}},
  }));
  const auto p = Rows("Baza1.db");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(Str(p[0], 39), "pierwszy");
  EXPECT_EQ(Rows("Baza2.db").size(), 1u);
  EXPECT_EQ(Rows("Baza11.db").size(), 29u);
  // Both rows in the log, one box for them.
  const auto log = MessageLog();
  // Two skipped rows plus the summary entry that closes the list. The summary is also the text of
  // the single box.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], (LogEntry{"Uwaga !", "Wykryto i pominięto powtórzony rekord w tabeli: Projekty", "Projekt: A"}));
  EXPECT_EQ(log[1].line1, "Wykryto i pominięto powtórzony rekord w tabeli: Profile");
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].line1, "Wykryto i pominięto 2 rekordy (powtórzone: 2, zagubione: 0).");
}

TEST_F(Import30Test, DrawingConfigurationComesFromTheKindsDefaultsAndTheOldOptions) {
  // Options: position 0 (word 3 bit 1), 2 (words 3..10 bit 2), 13 (word 12 bit 8 cleared),
  // 28 (word 15 := 2), 32 '0' (word 16 bit 2).
  std::string options(41, '-');
  // Positions are counted from 0, and '-' leaves the words as the defaults set them.
  options[0] = options[2] = options[13] = options[28] = '1';
  options[32] = '0';
  Import(WriteOldFile({
      {"Projekty", {{1, S("W")}, {13, I(2)}, {3, D(1)}, {10, D(1000)}, {32, Value(options)}}},
      {"Projekty", {{1, S("K")}}},
  }));
  const auto dwg = Rows("Baza11.db");
  // Two projects with 29 rows each. Those of project 2 start at index 29, which is why its words
  // are read below as 29 + r.
  ASSERT_EQ(dwg.size(), 58u);
  // Defaults of the water network (CONFIG1 rows with N0 = 2).
  const auto defaults = Where(RowsIn(P().ConfigDb(), "CONFIG1.DB"), [](const Row& r) { return Int(r, 0) == 2; });
  ASSERT_EQ(defaults.size(), 29u);
  for (int r = 0; r < 29; ++r) {
    const Row& row = dwg[r];
    EXPECT_EQ(Int(row, 0), 1);
    EXPECT_EQ(Int(row, 1), r);
    // Field 2 splits the set into three: 0 for row 0, -1 for rows 1 to 14 and -2 for rows 15 to
    // 28.
    EXPECT_EQ(Int(row, 2), r == 0 ? 0 : r < 15 ? -1 : -2);
    if (r > 0) {
      EXPECT_EQ(Str(row, 9), Str(defaults[r], 9)) << r;
    }
  }
  auto word = [&](int r) { return Int(dwg[r], 7); };
  auto def = [&](int r) { return Int(defaults[r], 7); };
  // Two positions meet in this word: 0 adds bit 1 and 2 adds bit 2, both on top of the default
  // bits.
  EXPECT_EQ(word(3), def(3) | 1 | 2);
  for (int g = 4; g <= 10; ++g) EXPECT_EQ(word(g) & 2, 2) << g;
  EXPECT_EQ(word(11), def(11) | 1 | 8);
  EXPECT_EQ(word(1) & 2, 2);
  // Axis levels (water) set word 12 bit 1; position 13 clears bit 8.
  EXPECT_EQ(word(12), (def(12) | 1) & ~8);
  // This word is replaced, not combined: the result is 2 whatever the default held, unlike the
  // words above and below, which keep their other bits.
  EXPECT_EQ(word(15), 2);
  EXPECT_EQ(word(16), def(16) | 2);
  // The second project (sewer) starts from its own defaults, not from the first one's options.
  const auto sewer = Where(RowsIn(P().ConfigDb(), "CONFIG1.DB"), [](const Row& r) { return Int(r, 0) == 1; });
  EXPECT_EQ(Int(dwg[29 + 3], 7), Int(sewer[3], 7));
  // Bit 8 of word 11 is set for this project as well, although it has no option text, so it does
  // not come from an option position.
  EXPECT_EQ(Int(dwg[29 + 11], 7), Int(sewer[11], 7) | 8);
}

// ---- route rows ----------------------------------------------------------------------------------

TEST_F(Import30Test, RepeatedNeighbouringRouteRowsAreReportedOnce) {
  // The rows differ in chainage and name. S1bis at 10 follows S1 at 10 and is a repeat despite its
  // other name; the S1 after S2 is kept, because only the row just before it is compared. The last
  // S1 is a repeat again, since the Cfg row between does not separate the two.
  auto row = [](double mb, const char* name) {
    return Old{"Trasa", {{1, S("A")}, {2, I(1)}, {3, D(mb)}, {5, S(name)}, {6, D(10)}}};
  };
  Import(WriteOldFile({
      {"Projekty", {{1, S("A")}}},
      {"Profile", {{1, S("A")}, {2, I(1)}}},
      row(10, "S1"),
      row(10, "S1bis"),
      row(20, "S2"),
      row(10, "S1"),
      {"Cfg", {{1, S("A")}}},
      row(10, "S1"),  // rows named "Cfg" do not count as neighbours
  }));
  const auto nodes = RouteRows("PZ");
  ASSERT_EQ(nodes.size(), 3u);  // S1 and S2, and S1 again after another row
  EXPECT_EQ(std::count_if(nodes.begin(), nodes.end(), [](const Row& r) { return Str(r, 11) == "S1"; }), 2);
  // The message names the profile and the chainage with two decimals, not the node, so the entries
  // for S1bis and for the last S1 are identical.
  const LogEntry repeated{"Uwaga !", "Wykryto i pominięto powtórzony rekord w tabeli: Trasa",
                          std::string("Profil 1, mb= 10") + text::DecimalSeparator + "00"};
  const auto log = MessageLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], repeated);
  EXPECT_EQ(log[1], repeated);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].line1, "Wykryto i pominięto 2 rekordy (powtórzone: 2, zagubione: 0).");
}

TEST_F(Import30Test, SkippedRowsGiveOneBoxWithTheirCountAndGoToTheLog) {
  // In file order the rows below give: project A repeated, 10 m repeated, project X lost, 30 m
  // repeated, and TerIs of profile 7 lost. That makes three repeated and two lost, with the nodes
  // at 10 and 30 m kept.
  auto route = [](const char* project, int profile, double mb) {
    return Old{"Trasa", {{1, S(project)}, {2, I(profile)}, {3, D(mb)}, {5, S("S")}}};
  };
  Import(WriteOldFile({
      {"Projekty", {{1, S("A")}}},
      {"Projekty", {{1, S("A")}}},
      {"Profile", {{1, S("A")}, {2, I(1)}}},
      route("A", 1, 10),
      route("A", 1, 10),
      route("X", 1, 20),
      route("A", 1, 30),
      route("A", 1, 30),
      {"TerIs", {{1, S("A")}, {2, I(7)}, {3, D(10)}, {17, D(100)}}},
  }));
  EXPECT_EQ(RouteRows("PZ").size(), 2u) << "the rows after the skipped ones are imported";
  const std::string mb = std::string(", mb= ") + "10" + text::DecimalSeparator + "00";
  // The second line depends on the reason and the table: a repeated project names just the
  // project, a repeated route row its profile and chainage, and a lost row its project and
  // profile.
  const std::vector<LogEntry> rows = {
      {"Uwaga !", "Wykryto i pominięto powtórzony rekord w tabeli: Projekty", "Projekt: A"},
      {"Uwaga !", "Wykryto i pominięto powtórzony rekord w tabeli: Trasa", "Profil 1" + mb},
      {"Uwaga !", "Wykryto i pominięto zagubiony rekord w tabeli: Trasa", "Projekt: X   Profil: 1"},
      {"Uwaga !", "Wykryto i pominięto powtórzony rekord w tabeli: Trasa",
       std::string("Profil 1, mb= 30") + text::DecimalSeparator + "00"},
      {"Uwaga !", "Wykryto i pominięto zagubiony rekord w tabeli: TerIs", "Projekt: A   Profil: 7"},
  };
  const LogEntry summary{"Uwaga !", "Wykryto i pominięto 5 rekordów (powtórzone: 3, zagubione: 2).",
                         "Wykaz pominiętych rekordów zapisano w pliku Komunikaty.err."};
  auto expectedLog = rows;
  // The summary is written after the rows it counts, so it is the last entry of the log, and the
  // same three texts make up the box.
  expectedLog.push_back(summary);
  EXPECT_EQ(MessageLog(), expectedLog);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, summary.title);
  EXPECT_EQ(boxes[0].line1, summary.line1);
  EXPECT_EQ(boxes[0].line2, summary.line2);
  EXPECT_TRUE(boxes[0].logged);
}

TEST_F(Import30Test, ManySkippedRowsAreCountedInFullAndLoggedUpToAThousand) {
  std::vector<Old> rows = {{"Projekty", {{1, S("A")}}}};
  // Each row has a different profile number, so none repeats its neighbour. All 1012 are lost
  // because project X does not exist, which makes the split 0 and 1012.
  for (int k = 1; k <= 1012; ++k) rows.push_back({"Trasa", {{1, S("X")}, {2, I(k)}, {3, D(10)}}});
  Import(WriteOldFile(rows));
  const auto log = MessageLog();
  // A thousand single rows, then one entry for the remaining 1012 - 1000 = 12, then the summary.
  // The limit applies to the log alone; the counts in the summary stay complete.
  ASSERT_EQ(log.size(), 1000u + 2);
  EXPECT_EQ(log[999].line2, "Projekt: X   Profil: 1000");
  EXPECT_EQ(log[1000].line1, "Pominięto jeszcze 12 rekordów");
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  // The noun follows the number as Polish grammar asks: 2 and 3 take "rekordy", while 5, 12 and
  // 1012 take "rekordów".
  EXPECT_EQ(boxes[0].line1, "Wykryto i pominięto 1012 rekordów (powtórzone: 0, zagubione: 1012).");
  EXPECT_EQ(log[1001].line1, boxes[0].line1);
}

TEST_F(Import30Test, SkippedRowsWithoutALogNameTheFirstInTheBox) {
  // With no data folder there is nowhere to write the log. It has to be cleared before the import,
  // which reports its skipped rows while it runs.
  shell.SetDataFolder({});
  Import(WriteOldFile({
      {"Projekty", {{1, S("A")}}},
      {"Trasa", {{1, S("X")}, {2, I(3)}, {3, D(10)}}},
      {"Trasa", {{1, S("Y")}, {2, I(4)}, {3, D(10)}}},
      {"Trasa", {{1, S("Z")}, {2, I(5)}, {3, D(10)}}},
  }));
  EXPECT_FALSE(fs::exists(folder / std::string(ui::kMessageLogName)));
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].line1, "Wykryto i pominięto 3 rekordy (powtórzone: 0, zagubione: 3).");
  // As the box cannot point to a log, its second line carries the first skipped row: the two lines
  // of that row's message joined by a comma.
  EXPECT_EQ(boxes[0].line2, "Pierwszy z nich: Wykryto i pominięto zagubiony rekord w tabeli: Trasa, Projekt: X   Profil: 3.");
}

TEST_F(Import30Test, RouteNodeValues) {
  Import(WriteOldFile({
      {"Projekty", {{1, S("A")}}},
      {"Profile", {{1, S("A")}, {2, I(1)}}},
      {"Profile", {{1, S("A")}, {2, I(2)}}},
      {"Trasa", {{1, S("A")}, {2, I(1)}, {3, D(0)}, {4, S("P12")}, {5, S("S1")}, {32, S("")}}},
      {"Trasa",
       {{1, S("A")}, {2, I(1)}, {3, D(12.125)}, {4, S("S1")}, {5, S("S2")}, {6, D(12.125)}, {7, D(1)}, {8, D(2)},
        {9, D(3)}, {10, D(4)}, {11, D(5)}, {12, D(6)}, {13, I(7)}, {14, S("200")}, {15, S("r1")}, {16, S("r2")},
        {17, D(101)}, {22, D(106)}, {23, S("o1")}, {26, S("o4")}, {27, S("Studnia")}, {28, S("rodz")},
        {29, S("1000")}, {31, S("AUTO")}, {32, S("auto")}}},
      {"Trasa", {{1, S("A")}, {2, I(2)}, {3, D(0)}, {4, S("P12")}, {5, S("B1")}, {31, S("opis")}}},
  }));
  const auto nodes = RouteRows("PZ");
  ASSERT_EQ(nodes.size(), 3u);
  const Row& first = nodes[0];
  EXPECT_EQ(Int(first, 6), 0);
  // -1 marks the first node of a profile, which has no segment before it. A plain 0 would look the
  // same as a segment that starts at 0 m, which is what S2 has below.
  EXPECT_EQ(Int(first, 7), -1);
  EXPECT_TRUE(Null(first, 44));  // profile 1
  // C32 is empty and C31 is missing in this row, and both give "-" in fields 37 and 38. The word
  // "auto", in either case, gives no value instead, as S2 shows.
  EXPECT_EQ(Str(first, 37), "-");
  EXPECT_EQ(Str(first, 38), "-");
  const Row& s2 = nodes[1];
  EXPECT_EQ(Int(s2, 4), 1);
  EXPECT_EQ(Int(s2, 5), 1);
  EXPECT_EQ(Int(s2, 6), 1212);  // 1212.5 to even
  // 12.125 is exact in binary, so 1212.5 is a true tie and tests the rounding rule; rounding half
  // up would give 1213.
  EXPECT_EQ(Int(s2, 7), 0);
  EXPECT_EQ(Num(s2, 8), 12.125);
  EXPECT_EQ(Num(s2, 12), 12.125);
  // C7 to C12 hold 1 to 6, so each value tells where it came from: C11 and C12 are in fields 13
  // and 14, C8 and C10 in 15 and 16, and C7 and C9 in 50 and 51.
  EXPECT_EQ(Num(s2, 13), 5.0);
  EXPECT_EQ(Num(s2, 14), 6.0);
  EXPECT_EQ(Num(s2, 15), 2.0);
  EXPECT_EQ(Num(s2, 16), 4.0);
  EXPECT_EQ(Num(s2, 17), 101.0);
  EXPECT_EQ(Num(s2, 22), 106.0);
  EXPECT_TRUE(Null(s2, 18));  // no value stays no value
  EXPECT_EQ(Str(s2, 27), "r1");
  EXPECT_EQ(Str(s2, 28), "r2");
  EXPECT_EQ(Str(s2, 32), "Studnia");
  EXPECT_EQ(Str(s2, 34), "1000");
  EXPECT_TRUE(Null(s2, 37));  // "auto"
  EXPECT_TRUE(Null(s2, 38));  // "AUTO"
  EXPECT_EQ(Int(s2, 41), 7);
  EXPECT_EQ(Str(s2, 44), "S1 - S2");
  EXPECT_EQ(Str(s2, 46), "S1");
  EXPECT_EQ(Num(s2, 50), 1.0);
  EXPECT_EQ(Num(s2, 51), 3.0);
  EXPECT_EQ(Str(s2, 62), "o1");
  EXPECT_EQ(Str(s2, 65), "o4");
  EXPECT_EQ(Str(s2, 69), "200");
  EXPECT_NE(Int(s2, 10), 0);  // record number from the auto-increment
  // The start of profile 2 names the profile it starts at (characters 2 to 4 of "P12").
  const Row& b1 = nodes[2];
  EXPECT_EQ(Int(b1, 7), -1);
  EXPECT_EQ(Str(b1, 44), "do nr: 12");
  EXPECT_EQ(Str(b1, 38), "opis");
}

// ---- terrain -------------------------------------------------------------------------------------

TEST_F(Import30Test, TerrainLevelsLandOnNearRowsOrBecomeTerrainPoints) {
  std::vector<Old> rows = BaseRows();
  // A level lands on the row at or before it when that row is at most 0.1 m back. The one at 0.1 m
  // just reaches S1; the ones at 20.11, 49.95 and 60 m find nothing that near and make points, and
  // the second level at 20.11 then finds the first one's point.
  rows.insert(rows.begin() + 4, {
      {"TerIs", {{1, S("A")}, {2, I(1)}, {3, D(0.1)}, {17, D(100.5)}}},
      {"TerIs", {{1, S("A")}, {2, I(1)}, {3, D(20.11)}, {6, D(20.11)}, {17, D(101.25)}}},
      {"TerPr", {{1, S("A")}, {2, I(1)}, {3, D(20.11)}, {18, D(99.5)}}},
      {"TerPr", {{1, S("A")}, {2, I(1)}, {3, D(49.95)}, {18, D(98.75)}}},
      {"TerPr", {{1, S("A")}, {2, I(1)}, {3, D(60)}, {18, D(97)}}},
  });
  Import(WriteOldFile(rows));
  const auto nodes = RouteRows("PZ");
  ASSERT_EQ(nodes.size(), 2u);
  // 0.1 m after S1: S1 takes the existing level.
  EXPECT_EQ(Num(nodes[0], 17), 100.5);
  EXPECT_EQ(Num(nodes[0], 18), 100.5);
  EXPECT_EQ(Num(nodes[0], 52), 100.5);
  // 0.05 m before S2 is not at or after it: the design level goes to a new point after 20.11.
  EXPECT_TRUE(Null(nodes[1], 18));
  const auto points = RouteRows("punkt");
  ASSERT_EQ(points.size(), 3u);
  // 20.11 m: a point keyed by S1's PZ; the design level at its chainage lands on it.
  EXPECT_EQ(Num(points[0], 8), 20.11);
  EXPECT_EQ(Int(points[0], 6), 0);
  EXPECT_EQ(Int(points[0], 7), 0);
  // A terrain point has no node name; a dot stands in field 11 in its place.
  EXPECT_EQ(Str(points[0], 11), ".");
  EXPECT_EQ(Num(points[0], 12), 20.11);
  EXPECT_EQ(Num(points[0], 17), 101.25);
  EXPECT_EQ(Num(points[0], 18), 99.5);
  EXPECT_EQ(Num(points[0], 52), 101.25);
  EXPECT_EQ(Num(points[0], 53), 99.5);
  // 49.95 m lies more than 0.1 m after the point at 20.11: a point of its own.
  EXPECT_EQ(Num(points[1], 8), 49.95);
  EXPECT_EQ(Num(points[1], 18), 98.75);
  EXPECT_TRUE(Null(points[1], 17));
  // Beyond the last node: keyed by S2.
  EXPECT_EQ(Num(points[2], 8), 60.0);
  // The key is the node's chainage in centimetres, 50 x 100, while field 8 keeps the point's own
  // 60 m.
  EXPECT_EQ(Int(points[2], 6), 5000);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Import30Test, SeekStopsOnTheLastRowAtOrBeforeInWholeCentimetres) {
  Import(WriteOldFile({
      {"Projekty", {{1, S("A")}}},
      {"Profile", {{1, S("A")}, {2, I(1)}}},
      {"Trasa", {{1, S("A")}, {2, I(1)}, {3, D(0)}, {5, S("S1")}}},
      {"Trasa", {{1, S("A")}, {2, I(1)}, {3, D(10.125)}, {5, S("S2")}, {6, D(10.125)}}},
      {"Trasa", {{1, S("A")}, {2, I(1)}, {3, D(20)}, {5, S("S3")}, {6, D(9.875)}}},
  }));
  tables::Cursor& nodes = P().DP->TrasaPom;
  // Both cursors are put on their first row before any seek; with one project and one profile in
  // the file, that is the pair the nodes belong to.
  P().DP->ProjektyPom.First();
  P().DP->ProfilePom.First();
  // Comparing in whole centimetres makes 10.12 find S2 although S2 stands at 10.125: both come to
  // 1012. At 19.99 the seek is one centimetre short of S3 and stays on S2. A value before the
  // first row stops on the first row, and one past the end on the last.
  const std::pair<double, const char*> cases[] = {
      {-5, "S1"},     {0, "S1"},      {10.0, "S1"},  {10.12, "S2"},  // 1012.5 rounds to 1012
      {10.125, "S2"}, {10.13, "S2"}, {19.99, "S2"}, {20, "S3"},     {50, "S3"},
  };
  for (const auto& [x, name] : cases) {
    data::SeekRowAtOrBefore(nodes, x);
    EXPECT_EQ(nodes.FieldByName("N11").AsString(), name) << x;
  }
}

TEST_F(Import30Test, TerrainRowOfAMissingProfileIsReportedAndDropped) {
  std::vector<Old> rows = BaseRows();
  // The file holds profile 1 only, so this row has no profile to join. It is reported like a route
  // row of a missing project, and the rows around it are imported as usual.
  rows.insert(rows.begin() + 4, Old{"TerIs", {{1, S("A")}, {2, I(7)}, {3, D(10)}, {17, D(100)}}});
  Import(WriteOldFile(rows));
  EXPECT_TRUE(RouteRows("punkt").empty());
  EXPECT_EQ(RouteRows("PZ").size(), 2u);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].line1, "Wykryto i pominięto zagubiony rekord w tabeli: TerIs");
}

// ---- objects -------------------------------------------------------------------------------------

TEST_F(Import30Test, ObjectConversionsByKind) {
  // The extra columns are appended after the common ones, so a C3 among them replaces the 10.
  // Second rows of a kind are moved to 11 m that way, which keeps them from being neighbouring
  // repeats.
  auto row = [](const char* table, std::vector<std::pair<int, Value>> more) {
    std::vector<std::pair<int, Value>> cols = {{1, S("A")}, {2, I(1)}, {3, D(10)}, {6, D(10)}};
    cols.insert(cols.end(), more.begin(), more.end());
    return Old{table, cols};
  };
  Import(WriteOldFile({
      {"Projekty", {{1, S("A")}}},
      {"Profile", {{1, S("A")}, {2, I(1)}}},
      row("Warstwy", {{23, S("gl")}, {30, S("mat")}, {31, S("x")}}),
      row("Odwierty", {{19, D(2.5)}, {20, D(0)}, {30, S("mat")}, {31, S("a,b,c,d,e,f,g,h,i")}, {32, S("z")}}),
      row("UzTer", {{27, S("Inne")}, {28, S("kabel")}, {29, S("0,5")}, {30, S("stan")}, {31, S("opis")}}),
      row("UzTer", {{3, D(11)}, {27, S("Gaz")}, {29, S("dn")}, {31, S("")}, {32, S("Auto")}}),
      row("Elem", {{19, D(1.25)}, {30, S("|AB/CD")}}),
      row("Elem", {{3, D(11)}, {30, S("AB")}}),
      row("Bloki", {{19, D(1.2)}, {20, D(0.8)}, {21, D(3)}}),
  }));
  const std::string mark(1, text::DecimalSeparator);
  {
    const auto r = Objects("warstwa");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(Str(r[0], 28), "gl");  // RC2 := RC1
    EXPECT_TRUE(Null(r[0], 27));
    EXPECT_TRUE(Null(r[0], 36));
    EXPECT_TRUE(Null(r[0], 37));
    EXPECT_EQ(Int(r[0], 6), 0);
  }
  {
    const auto r = Objects("odwiert");
    ASSERT_EQ(r.size(), 1u);
    // The depth 2.5 moves into a text field and the number fields are set to a real 0, not to
    // null. The 0 in C20 leaves its text field without a value.
    EXPECT_EQ(Str(r[0], 29), "2" + mark + "5");
    EXPECT_TRUE(Null(r[0], 30));
    EXPECT_EQ(Num(r[0], 19), 0.0);
    EXPECT_EQ(Num(r[0], 20), 0.0);
    EXPECT_FALSE(Null(r[0], 19));
    EXPECT_EQ(Str(r[0], 36), "mat");
    // Nine items separated by commas are cut to the seven slots, so h and i are dropped. The
    // single "z" fills one slot and leaves six empty ones.
    EXPECT_EQ(Str(r[0], 39), "a|b|c|d|e|f|g|");
    EXPECT_EQ(Str(r[0], 40), "z|||||||");
    EXPECT_TRUE(Null(r[0], 37));
  }
  {
    const auto r = Objects("uzbr");
    ASSERT_EQ(r.size(), 2u);
    // "Inne" in C27 is replaced by the text of C28 with a '!' in front. Any other name, such as
    // "Gaz" in the second row, is taken as it stands.
    EXPECT_EQ(Str(r[0], 32), "!kabel");
    EXPECT_EQ(Str(r[0], 33), "opis");
    EXPECT_TRUE(Null(r[0], 37));
    // C29 goes by its content: "0,5" reads as a number and lands in field 36, while "dn" in the
    // second row does not and lands in field 34.
    EXPECT_EQ(Str(r[0], 36), "0,5");
    EXPECT_TRUE(Null(r[0], 34));
    EXPECT_EQ(Str(r[0], 31), "stan");
    EXPECT_EQ(Str(r[1], 32), "Gaz");
    EXPECT_EQ(Str(r[1], 34), "dn");
    EXPECT_EQ(Str(r[1], 37), "-");
    EXPECT_TRUE(Null(r[1], 38));  // "-" only for elements
    EXPECT_TRUE(Null(r[1], 36));
  }
  {
    const auto r = Objects("elem");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(Str(r[0], 28), "1" + mark + "25");
    // The text is split at the slash after the leading bar is dropped. Without a slash, as in the
    // second row, the whole text is the first part and the second part has no value.
    EXPECT_EQ(Str(r[0], 29), "AB");
    EXPECT_EQ(Str(r[0], 30), "CD");
    EXPECT_EQ(Num(r[0], 19), 1.25);
    EXPECT_EQ(Str(r[0], 38), "-");
    EXPECT_EQ(Str(r[1], 29), "AB");
    EXPECT_TRUE(Null(r[1], 30));
    EXPECT_TRUE(Null(r[1], 36));
  }
  {
    const auto r = Objects("bloki");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(Str(r[0], 28), "1" + mark + "20");
    // The same 1.2 is written in two ways: with two decimals in field 28 and without trailing
    // zeros in this pair. C19 and C20 are then set to 0 in their number fields, while C21 keeps
    // its 3.
    EXPECT_EQ(Str(r[0], 34), "1" + mark + "2/0" + mark + "8");
    EXPECT_EQ(Num(r[0], 19), 0.0);
    EXPECT_EQ(Num(r[0], 20), 0.0);
    EXPECT_EQ(Num(r[0], 21), 3.0);
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Import30Test, GeologyGroupWritesSevenItemsIntoItsLayer) {
  std::vector<Old> rows = {
      {"Projekty", {{1, S("A")}}},
      {"Profile", {{1, S("A")}, {2, I(1)}}},
      {"Warstwy", {{1, S("A")}, {2, I(1)}, {3, D(0)}, {23, S("kept")}}},
      {"Warstwy", {{1, S("A")}, {2, I(1)}, {3, D(20)}, {23, S("kept")}}},
  };
  // Nine rows for the layer at 20 m, two more than its seven slots. The last two are dropped
  // without being reported as skipped rows, so no box may appear at the end.
  for (int i = 1; i <= 9; ++i)
    rows.push_back({"GeoPr",
                    {{1, S("A")}, {2, I(1)}, {3, D(i)}, {7, D(20)}, {23, Value("g" + std::to_string(i))},
                     {30, Value("d" + std::to_string(i))}}});
  rows.push_back({"GeoPr", {{1, S("A")}, {2, I(1)}, {3, D(1)}, {7, D(0)}, {23, S("12")}}});
  // Boreholes follow with no C7 (0): they are not part of the last group.
  rows.push_back({"Odwierty", {{1, S("A")}, {2, I(1)}, {3, D(5)}}});
  rows.push_back({"Odwierty", {{1, S("A")}, {2, I(1)}, {3, D(6)}}});
  Import(WriteOldFile(rows));
  const auto layers = Objects("warstwa");
  ASSERT_EQ(layers.size(), 2u);
  const Row& l = layers[1];
  std::string depths;
  for (int i = 1; i <= 7; ++i) depths += ::FormatFixed8(i, 2) + "|";
  EXPECT_EQ(Str(l, 38), depths);
  EXPECT_EQ(Str(l, 39), "g1|g2|g3|g4|g5|g6|g7|");
  EXPECT_EQ(Str(l, 40), "d1|d2|d3|d4|d5|d6|d7|");
  EXPECT_EQ(Str(l, 28), "g1");  // the first name reads as 0, not above 10
  // The group at 0: "12" is above 10, so RC2 keeps its value.
  EXPECT_EQ(Str(layers[0], 39), "12|||||||");
  EXPECT_EQ(Str(layers[0], 28), "kept");
  EXPECT_EQ(Objects("odwiert").size(), 2u);
  EXPECT_TRUE(Boxes().empty());
}

// ---- what the reading needs -------------------------------------------------------------------

TEST_F(Import30Test, FileStateFollowsTheReadOnlyAttribute) {
  EXPECT_TRUE(data::IsVersion3Tag("Temat"));
  EXPECT_FALSE(data::IsVersion3Tag("TEMAT"));
  EXPECT_FALSE(data::IsVersion3Tag("temat"));
  const fs::path file = WriteOldFile(BaseRows());
  EXPECT_EQ(data::Version3FileState(file), "wersja 3.0");
  files::SetReadOnly(file, true);
  EXPECT_EQ(data::Version3FileState(file), "wersja 3.0 do odczytu");
  // A read-only file imports as well.
  Import(file);
  EXPECT_EQ(Rows("Baza1.db").size(), 1u);
  // Taken off again because Windows does not delete a file that has the read-only attribute.
  files::SetReadOnly(file, false);
}

TEST_F(Import30Test, ImportClosesTheFileAndSetsTheViewControls) {
  // The controls are first set to something other than what the import leaves, so the checks below
  // cannot pass on their starting state.
  P().Controls.SetChecked(ctl::ProfileView.CBKolizje, true);
  P().Controls.SetChecked(ctl::ProfileView.CBKolizjeWewn, true);
  P().Controls.SetText(ctl::PlanView.EditWX, "123");
  const fs::path file = WriteOldFile(BaseRows());
  Import(file);
  EXPECT_FALSE(P().DM->Table32.Active());
  EXPECT_FALSE(P().BusyFlag);
  EXPECT_FALSE(P().Controls.Checked(ctl::ProfileView.CBKolizje));
  EXPECT_FALSE(P().Controls.Checked(ctl::ProfileView.CBKolizjeWewn));
  EXPECT_EQ(P().Controls.Text(ctl::PlanView.EditWX), "0");
  EXPECT_EQ(P().Controls.Text(ctl::PlanView.EditWY), "0");

  // The file changed on disk is read afresh the next time.
  P().DM->ResetWorkDatabase();
  std::vector<Old> rows = BaseRows();
  rows.insert(rows.begin() + 1, Old{"Projekty", {{1, S("B")}}});
  WriteOldFile(rows);
  Import(file);
  EXPECT_EQ(Rows("Baza1.db").size(), 2u);
}

TEST_F(Import30Test, DamagedFileIsRefusedBeforeTheWorkTablesAreTouched) {
  // A good import comes first so that the work tables hold rows; the unchanged counts at the end
  // then show that the refusal left them alone.
  Import(WriteOldFile(BaseRows()));
  ASSERT_EQ(Rows("Baza1.db").size(), 1u);
  // A second file cut short in its data block.
  const fs::path good = WriteOldFile(BaseRows(), "CIETY.DB");
  std::string bytes = files::ReadFile(good);
  bytes.resize(2048 + 100);  // the header and the start of the first data block
  {
    // The inner scope closes the stream, so the shortened content is on disk before the file is
    // opened again.
    std::ofstream out(good, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // Fails both when nothing is thrown and when another kind of error comes: FAIL ends the test,
  // and the kind is checked in the handler.
  try {
    data::OpenVersion3Table(good);
    FAIL() << "a damaged file opened";
  } catch (const tables::DatabaseError& e) {
    EXPECT_EQ(e.Kind(), tables::DbErrorKind::DamagedTable);
  }
  EXPECT_FALSE(P().DM->Table32.Active());
  EXPECT_EQ(Rows("Baza1.db").size(), 1u);
  EXPECT_EQ(Rows("Baza3.db").size(), 2u);
}

TEST_F(Import30Test, CurrentFormatTableIsNoVersion3File) {
  // A project file of the current layout whose header row reads "Temat".
  const fs::path file =
      WriteWithSchema(data::TableLayoutOf("Baza31.DB").schema, {{"1", {{1, I(1)}}}}, "BIEZACY.DB", true);
  // The tag in the first row is right here, so the refusal has to come from the columns: the kind
  // of error is a layout mismatch and not a damaged table.
  try {
    data::OpenVersion3Table(file);
    FAIL() << "opened as a version-3.0 file";
  } catch (const tables::DatabaseError& e) {
    EXPECT_EQ(e.Kind(), tables::DbErrorKind::LayoutMismatch);
  }
  EXPECT_FALSE(P().DM->Table32.Active());
}

TEST_F(Import30Test, FileWithFewerOrOtherColumnsImportsWhatItHolds) {
  // An old file whose table has only the first columns, and text where numbers belong.
  tables::TableSchema schema;
  // All columns are text, so chainages and profile numbers must be read from their characters. The
  // names keep the positions of the full layout, which lets the rows be listed as for any other
  // old file.
  schema.fields = {tables::Alpha("Tabela", 8), tables::Alpha("C1", 15), tables::Alpha("C2", 10),
                   tables::Alpha("C3", 10), tables::Alpha("C4", 10), tables::Alpha("C5", 8), tables::Alpha("C6", 10)};
  const fs::path file = WriteWithSchema(schema,
                                        {
                                            {"Projekty", {{1, S("A")}}},
                                            {"Profile", {{1, S("A")}, {2, S("1")}}},
                                            {"Trasa", {{1, S("A")}, {2, S("1")}, {3, S("0")}, {5, S("S1")}}},
                                            {"Trasa", {{1, S("A")}, {2, S("1")}, {3, S("25.5")}, {5, S("S2")}, {6, S("25.5")}}},
                                            {"Trasa", {{1, S("A")}, {2, S("2")}, {3, S("x")}, {5, S("S3")}}},
                                            {"Nieznana", {{1, S("A")}}},
                                            {"Cfg", {{1, S("A")}}},
                                        },
                                        "KROTKI.DB", true);
  Import(file);
  EXPECT_EQ(Rows("Baza1.db").size(), 1u);
  const auto nodes = RouteRows("PZ");
  // Profile 2 has no Profile row, yet its route node is kept and nothing is reported, unlike a
  // terrain row of a missing profile. The unknown table and the Cfg row are passed over silently
  // too.
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(Str(nodes[1], 11), "S2");
  EXPECT_EQ(Num(nodes[1], 8), 25.5);
  EXPECT_EQ(Int(nodes[1], 6), 2550);
  EXPECT_EQ(Int(nodes[1], 7), 0);
  // A chainage that is no number counts as 0: the start of profile 2.
  EXPECT_EQ(Str(nodes[2], 11), "S3");
  EXPECT_EQ(Int(nodes[2], 2), 2);
  EXPECT_EQ(Int(nodes[2], 7), -1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(Import30Test, OutlandishValuesDoNotStopTheImport) {
  // NaN, infinity and 1e300 have no centimetre value that fits an integer, and converting such a
  // double directly is undefined in C++. The rows below send them through chainages, segment
  // starts, layer keys and sizes.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  Import(WriteOldFile({
      {"Projekty", {{1, S("A")}, {13, I(2147483647)}, {14, S("-99999999999")}, {29, S("9999999999")}, {32, S("1111111111111111111111111111111111111111111111111")}}},
      {"Profile", {{1, S("A")}, {2, I(-2147483647 - 1)}, {4, S("-1e999")}}},
      {"Profile", {{1, S("A")}, {2, I(1)}}},
      {"Trasa", {{1, S("A")}, {2, I(1)}, {3, D(1e300)}, {6, D(-1e300)}}},
      {"Trasa", {{1, S("A")}, {2, I(1)}, {3, D(nan)}, {6, D(inf)}}},
      {"TerIs", {{1, S("A")}, {2, I(1)}, {3, D(-inf)}, {17, D(nan)}}},
      {"Warstwy", {{1, S("A")}, {2, I(1)}, {3, D(nan)}}},
      {"GeoPr", {{1, S("A")}, {2, I(1)}, {7, D(nan)}, {3, D(1e300)}}},
      {"GeoPr", {{1, S("A")}, {2, I(1)}, {7, D(nan)}}},
      {"Bloki", {{1, S("A")}, {2, I(1)}, {19, D(1e300)}, {20, D(inf)}}},
      {"Slownik", {{1, S("A")}, {27, S("ąę")}}},
  }));
  EXPECT_EQ(Rows("Baza1.db").size(), 1u);
  EXPECT_EQ(Rows("Baza2.db").size(), 2u);
  const auto nodes = RouteRows("PZ");
  ASSERT_EQ(nodes.size(), 2u);
  // Num reads null as 0, so a chainage stored as no value passes as well; what must not reach the
  // table is NaN or infinity.
  for (const Row& n : nodes) EXPECT_TRUE(std::isfinite(Num(n, 8)));
  EXPECT_EQ(Objects("bloki").size(), 1u);
  EXPECT_EQ(Int(Rows("Baza12.db").at(0), 2), -1);  // no letter bucket
}

}  // namespace
}  // namespace datatest
