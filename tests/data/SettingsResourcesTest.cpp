// Resource files of the shipped settings turned into template table rows: the two file kinds, their
// quoting, escapes and nulls, Polish text, several part files of one table, and every mistake that
// has to stop the build with the file and the line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "data/SettingsResources.h"
#include "data/TableLayouts.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/ParadoxFile.h"
#include "../support/CommandOutput.h"

namespace {

namespace fs = std::filesystem;
using tables::Value;

// A resources folder and a template folder holding the empty settings tables, per test.
class SettingsBuild : public ::testing::Test {
 protected:
  // Gives the test its own folder, named after it, and clears what an earlier run left there. Some
  // tests call this again halfway through, which throws away both the resource files and the
  // filled templates, so the next build starts from empty tables.
  void SetUp() override {
    base = fs::path(TEST_OUTPUT_DIR) / "files" / "settings-resources" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(base);
    resources = base / "settings";
    templates = base / "FORMAT";
    fs::create_directories(resources);
    fs::create_directories(templates);
    // Writes just the configuration tables, each with an empty record list. Rows() therefore finds
    // a readable table with no rows in it until a build fills it.
    for (const auto& l : data::AllTableLayouts()) {
      if (l.folder != data::TableFolder::Config) continue;
      tables::ParadoxWriteOptions o;
      o.tableName = l.TableName();
      tables::WriteParadoxFile(templates / l.fileName, l.schema, {}, o);
    }
  }

  // Binary mode keeps the bytes as given, so that a test decides itself about CRLF, a byte order
  // mark or a missing final line end. Writing the same name again replaces the file.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(resources / name, std::ios::binary) << text;
  }

  void Build() { data::BuildSettingsTables(resources, templates); }

  // The mistake that stops the build; a test failure when there is none.
  data::ResourceError BuildError() {
    try {
      // Just ResourceError is caught, so another exception type escapes and gtest reports it as a
      // failure of the test.
      Build();
    } catch (const data::ResourceError& e) {
      return e;
    }
    ADD_FAILURE() << "no error";
    // ADD_FAILURE does not leave the function, so an empty error is returned and the caller's own
    // checks still run and fail in turn.
    return data::ResourceError("", 0, "");
  }

  // Every row of a template table, decoded field by field.
  std::vector<std::vector<Value>> Rows(const std::string& table) {
    // The file is read anew on each call, so the result shows what is on disk at that moment.
    // Offsets() runs parallel to the schema's fields: field i of a record starts at offsets[i] of
    // its byte buffer.
    const auto d = tables::ReadParadoxFile(templates / data::TableLayoutOf(table).fileName);
    const auto offsets = d.schema.Offsets();
    std::vector<std::vector<Value>> rows;
    for (const auto& r : d.records) {
      rows.emplace_back();
      for (size_t i = 0; i < d.schema.fields.size(); ++i)
        rows.back().push_back(tables::DecodeField(d.schema.fields[i], r.get() + offsets[i]));
    }
    return rows;
  }
  Value Field(const std::vector<Value>& row, const std::string& table, const std::string& field) {
    const int f = data::TableLayoutOf(table).FieldOfName(field);
    // An ASSERT macro cannot be used in a function that returns a value. The failure is recorded
    // here and the next line keeps a negative index away from the row; the test stays failed even
    // if the caller happens to expect the value returned.
    EXPECT_GE(f, 0) << field;
    return f < 0 ? Value() : row[f];
  }

  fs::path base, resources, templates;
};

const Value kNull = std::monostate{};
// Equality of two values compares the kind held before the content, so Int(0) equals neither null
// nor Value(0.0). The number tests therefore expect Value(0.0) for a float field and the integer
// tests expect Int(0).
Value Int(int64_t v) { return v; }
Value Text(const char* s) { return std::string(s); }

// ---- Mistakes ---------------------------------------------------------------------------------

struct Mistake {
  const char* what;
  // Used both as the name to write and as the name the error has to report; the folder part is cut
  // off before the comparison.
  const char* file;
  const char* text;
  int line;            // 0: the file as a whole
  // Sought as a substring of Reason(). Entries such as "(first at " stop before the path, which
  // differs from one build folder to another.
  const char* reason;  // part of the message
};

TEST_F(SettingsBuild, EveryKindOfMistakeNamesTheFileAndTheLine) {
  const Mistake cases[] = {
      {"unknown field in a record", "CONFIG.record", "# settings\nA1 = 1\n\nZZ9 = 3\n", 4,
       "unknown field \"ZZ9\""},
      {"unknown column", "CONFIG1-1-x.rows", "# d\ncolumns: N0 | N1 | N99\n1 | 0 | 5\n", 2,
       "unknown field \"N99\""},
      {"text longer than its field", "Config2.rows", "columns: NrZest\nKanalizacja\nKanalizacja sanit\n", 3,
       "17 characters is longer than the field's 15"},
      {"letters outside code page 1250", "Config2.rows", "columns: NrZest\nЖурнал\n", 2, "code page 1250"},
      {"integer that does not parse", "CONFIG.record", "W1 = 1o\n", 1, "W1: \"1o\" is not a whole number"},
      {"fraction in an integer field", "CONFIG.record", "\n\nW1 = 1.5\n", 3, "not a whole number"},
      {"integer beyond int32", "CONFIG.record", "W1 = 2147483648\n", 1, "out of the field's range"},
      {"lowest int32, which would read back as null", "CONFIG.record", "W1 = -2147483648\n", 1,
       "out of the field's range"},
      {"comma as decimal mark", "CONFIG1-1.rows", "columns: N0 | N1 | N8\n1 | 0 | 1,5\n", 2,
       "N8: \"1,5\" is not a number (the decimal mark is \".\")"},
      {"number that does not parse", "CONFIG1-1.rows", "columns: N0 | N1 | N8\n1 | 0 | 1.5m\n", 2,
       "is not a number"},
      {"infinity", "CONFIG1-1.rows", "columns: N0 | N1 | N8\n1 | 0 | inf\n", 2, "is not a number"},
      {"quoted empty text in a number field", "CONFIG1-1.rows", "columns: N0 | N1 | N8\n1 | 0 | \"\"\n", 2,
       "is not a number"},
      {"duplicate key in one file", "Config2.rows", "columns: NrZest\n+Kanalizacja\nWodociąg\n+Kanalizacja\n",
       4, "duplicate key NrZest=\"+Kanalizacja\" (first at "},
      {"field given twice in a record", "CONFIG4.record", "TF11 = 1\nTF12 = 2\ntf11 = 3\n", 3,
       "TF11 is given twice (first at line 1)"},
      {"line without =", "CONFIG.record", "A1 = 1\nA2 1\n", 2, "expected \"Field = value\""},
      {"blank in a field name", "CONFIG.record", "Path 1 = x\n", 1, "expected \"Field = value\""},
      {"unterminated quote", "CONFIG.record", "Txt4 = \"Rysunek\n", 1,
       "Txt4: the opening quote has no closing"},
      {"row before the columns line", "Config2.rows", "# sets\nZestaw\ncolumns: NrZest\n", 2,
       "a row before the \"columns:\" line"},
      {"second columns line", "Config3.rows", "columns: NrZest\ncolumns: N1\n", 2,
       "a second \"columns:\" line"},
      {"column named twice", "Config3.rows", "columns: NrZest | N1 | nrzest\n", 1, "named twice"},
      {"empty column name", "Config3.rows", "columns: NrZest | | N1\n", 1, "an empty column name"},
      {"too few values", "Config3.rows", "columns: NrZest | N1 | N2 | N9\nA | 1 | 2\n", 2,
       "3 values for 4 columns"},
      {"trailing separator", "Config3.rows", "columns: NrZest | N1\nA | 1 |\n", 2, "3 values for 2 columns"},
      {"file that is no resource file", "CONFIG1-1.row", "columns: N0\n", 0, "must end in .record or .rows"},
      {"work table", "Baza3.rows", "columns: N0\n", 0, "Baza3.db is not a settings table"},
      {"unknown table", "CONFIG9.rows", "columns: N0\n", 0, "no table named \"CONFIG9\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The build reads the whole folder, so the file of the previous case has to go, or its mistake
    // could be reported instead of this one.
    fs::remove_all(resources);
    fs::create_directories(resources);
    Write(c.file, c.text);
    const auto e = BuildError();
    EXPECT_EQ(fs::path(e.File()).filename().string(), c.file);
    EXPECT_EQ(e.Line(), c.line);
    EXPECT_NE(e.Reason().find(c.reason), std::string::npos) << e.Reason();
    // For a mistake of the whole file the text sought is empty, and find() of an empty string
    // succeeds at position 0. For those cases it is File(), Line() and Reason() above that do the
    // checking.
    const std::string where = c.line > 0 ? std::string(c.file) + ":" + std::to_string(c.line) + ": " : "";
    EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
  }
}

// Config2.DB has a single field, NrZest, of 15 characters. The limit applies after the conversion
// to one byte per letter, so a check on the UTF-8 length would wrongly refuse the first text.
TEST_F(SettingsBuild, TextLengthCountsCharactersNotBytes) {
  // 15 Polish letters are 30 bytes of UTF-8 but fit a 15-character field; 16 do not.
  Write("Config2.rows", "columns: NrZest\nąęółśżźćńĄĘÓŁŚŻ\n");
  Build();
  ASSERT_EQ(Rows("Config2.DB").size(), 1u);
  EXPECT_EQ(Rows("Config2.DB")[0][0], Text("ąęółśżźćńĄĘÓŁŚŻ"));

  // Starts over with an empty Config2.DB, since the build above has put a row into it. The second
  // text is the first one with one more letter.
  SetUp();
  Write("Config2.rows", "columns: NrZest\nąęółśżźćńĄĘÓŁŚŻŹ\n");
  EXPECT_NE(BuildError().Reason().find("16 characters"), std::string::npos);
}

// Three tables get good files and a fourth a bad one. The good ones must stay empty too, which
// holds only if the whole folder is parsed and checked before the first table is written.
TEST_F(SettingsBuild, AMistakeAnywhereLeavesEveryTemplateUnwritten) {
  Write("CONFIG.record", "W1 = 10\n");
  Write("CONFIG4.record", "TF11 = 5\n");
  Write("Config2.rows", "columns: NrZest\nA\nB\n");
  Write("Config3.rows", "columns: NrZest | N1\nA | x\n");  // sorts after the good files
  const auto e = BuildError();
  EXPECT_EQ(e.Line(), 2);
  for (const char* t : {"CONFIG.DB", "CONFIG4.DB", "Config2.DB", "Config3.DB"})
    EXPECT_TRUE(Rows(t).empty()) << t;
}

// ---- Values -----------------------------------------------------------------------------------

TEST_F(SettingsBuild, RecordValuesQuotesNullsAndComments) {
  // The file starts with a UTF-8 byte order mark and has CRLF line ends. Were the mark kept, the
  // first line would not begin with "#"; were the carriage returns kept, they would end up in the
  // values.
  Write("CONFIG.record",
        "\xEF\xBB\xBF# CONFIG.DB\r\n"
        "   # an indented comment line\r\n"
        "A1 = 1\r\n"
        "W2 =\r\n"
        "w3=0\r\n"
        "B9 = +7\r\n"
        "B10 = -7\r\n"
        "Txt1 = Aktualny # not a comment\r\n"
        "Txt2 = \"  dwa  spacje \"\r\n"
        "Txt3 = a = b\r\n"
        "Txt4 = \"\"\r\n"
        "Txt5 = a\\|b\r\n"
        "Txt6 = 12\"\r\n"
        "Path1 = \"PROJEKTY\\ARCHIWUM\"\r\n"
        "Path2 = Ścieżka żółć");  // no line end at the end of the file
  Build();
  const auto rows = Rows("CONFIG.DB");
  ASSERT_EQ(rows.size(), 1u);
  const auto& r = rows[0];
  const auto F = [&](const char* f) { return Field(r, "CONFIG.DB", f); };
  EXPECT_EQ(F("A1"), Int(1));
  EXPECT_EQ(F("W2"), kNull);   // empty is null
  EXPECT_EQ(F("W3"), Int(0));  // null is not zero; field names ignore case
  EXPECT_EQ(F("B9"), Int(7));
  EXPECT_EQ(F("B10"), Int(-7));
  EXPECT_EQ(F("A2"), kNull);  // not listed
  // A "#" opens a comment only as the first non-blank character of a line; inside a value it is
  // text.
  EXPECT_EQ(F("Txt1"), Text("Aktualny # not a comment"));
  EXPECT_EQ(F("Txt2"), Text("  dwa  spacje "));
  // The first "=" divides field from value, and later ones belong to the value.
  EXPECT_EQ(F("Txt3"), Text("a = b"));
  EXPECT_EQ(F("Txt4"), kNull);  // an empty text is null in a table
  // The file holds a\|b. A record has no column separator, yet the escape is resolved there just
  // as in a rows file.
  EXPECT_EQ(F("Txt5"), Text("a|b"));
  // A quote that does not open the value is an ordinary character, so this is not the unterminated
  // quote of the mistakes above.
  EXPECT_EQ(F("Txt6"), Text("12\""));
  EXPECT_EQ(F("Path1"), Text("PROJEKTY\\ARCHIWUM"));  // other backslashes stay
  EXPECT_EQ(F("Path2"), Text("Ścieżka żółć"));
}

TEST_F(SettingsBuild, RowsValuesQuotesEscapesAndNulls) {
  // Both rows have to give 8 values for 8 columns. In the second the final "|" stands before an
  // empty eighth value, N40; in the mistakes above the same trailing separator made one value too
  // many.
  Write("Config3-1-slownik.rows",
        "# dictionary\n"
        "columns: NrZest | N1 | N2 | N9 | N27 | N32 | N39 | N40\n"
        "+Kanalizacja | 0 | 25 | Zasuwa | | \"  Typ  \" | a\\|b | \"x \\| y\"\n"
        "  +Kanalizacja|0|-1|1abc|\"\"|Ż|   Łuk 90°   |\n");
  Build();
  const auto rows = Rows("Config3.DB");
  ASSERT_EQ(rows.size(), 2u);
  // Keyed on NrZest, N1, N2, N9: the row with N2 = -1 comes first.
  const auto F = [&](size_t i, const char* f) { return Field(rows[i], "Config3.DB", f); };
  EXPECT_EQ(F(0, "N2"), Int(-1));
  EXPECT_EQ(F(0, "N9"), Text("1abc"));
  // Here the null comes from a quoted empty text; in the other row N27 is null because nothing
  // stands between its separators.
  EXPECT_EQ(F(0, "N27"), kNull);
  EXPECT_EQ(F(0, "N32"), Text("Ż"));
  // Blanks around an unquoted value are dropped while the one inside stays. N32 of the other row
  // keeps its outer blanks because it is quoted.
  EXPECT_EQ(F(0, "N39"), Text("Łuk 90°"));
  EXPECT_EQ(F(0, "N40"), kNull);
  EXPECT_EQ(F(1, "NrZest"), Text("+Kanalizacja"));
  EXPECT_EQ(F(1, "N1"), Int(0));
  EXPECT_EQ(F(1, "N2"), Int(25));
  EXPECT_EQ(F(1, "N27"), kNull);
  EXPECT_EQ(F(1, "N32"), Text("  Typ  "));
  EXPECT_EQ(F(1, "N39"), Text("a|b"));
  // The escaped separator is recognised inside quotes as well, so it neither ends the value nor
  // keeps its backslash.
  EXPECT_EQ(F(1, "N40"), Text("x | y"));
  EXPECT_EQ(F(1, "N33"), kNull);  // not a column
}

TEST_F(SettingsBuild, NumbersTakeThePointAndAnExponent) {
  Write("CONFIG1-1.rows",
        "columns: N0 | N1 | N8 | N12 | N13\n"
        "1 | 0 | 0.5 | -2.25 | 1e3\n"
        "1 | 1 | .5 | +3 | 0\n");
  Build();
  const auto rows = Rows("CONFIG1.DB");
  ASSERT_EQ(rows.size(), 2u);
  // The fractions used here, 0.5 and -2.25, have exact binary forms, so comparing with plain
  // equality is sound.
  EXPECT_EQ(Field(rows[0], "CONFIG1.DB", "N8"), Value(0.5));
  EXPECT_EQ(Field(rows[0], "CONFIG1.DB", "N12"), Value(-2.25));
  EXPECT_EQ(Field(rows[0], "CONFIG1.DB", "N13"), Value(1000.0));
  EXPECT_EQ(Field(rows[1], "CONFIG1.DB", "N8"), Value(0.5));
  EXPECT_EQ(Field(rows[1], "CONFIG1.DB", "N12"), Value(3.0));
  EXPECT_EQ(Field(rows[1], "CONFIG1.DB", "N13"), Value(0.0));  // zero, not null
}

TEST_F(SettingsBuild, PolishTextIsStoredInCodePage1250) {
  Write("CONFIG.record", "Txt7 = Biuro Projektów Sieci Wodociągowych\nTxt10 = Łódź\n");
  Build();
  const auto d = tables::ReadParadoxFile(templates / "CONFIG.DB");
  const int f = d.schema.FieldIndex("Txt10");
  // Reads the stored bytes of the field before any conversion back to UTF-8. Going through Rows()
  // would hide a wrong code page as long as writing and reading made the same error.
  const auto raw =
      tables::DecodeAlphaRaw(d.records.at(0).get() + d.schema.Offsets()[f], d.schema.fields[f].size);
  // Four letters take four bytes here, against seven in UTF-8. The "d" is written as \x64 because
  // a plain d after \xF3 would be read as a further hex digit of that escape.
  EXPECT_EQ(raw, "\xA3\xF3\x64\x9F");  // Ł ó d ź
  EXPECT_EQ(Field(Rows("CONFIG.DB")[0], "CONFIG.DB", "Txt7"), Text("Biuro Projektów Sieci Wodociągowych"));
}

// ---- Part files --------------------------------------------------------------------------------

TEST_F(SettingsBuild, PartFilesOfOneTableAllAddTheirRows) {
  // The rows stand in reverse key order and this file is written before part 1, so the order
  // checked below can come only from the table's key.
  Write("CONFIG1-2-wodociag.rows", "columns: N0 | N1 | N9\n2 | 1 | W1\n2 | 0 | W0\n");
  // Columns may be listed in another order than in the table: "0 | 1 | K0" means N1 = 0 and N0 =
  // 1.
  Write("CONFIG1-1-kanalizacja.rows", "columns: N1 | N0 | N9\n0 | 1 | K0\n1 | 1 | K1\n");
  Write("CONFIG1-3-cieplna.rows", "# nothing yet\ncolumns: N0 | N1\n");
  Build();
  const auto rows = Rows("CONFIG1.DB");
  ASSERT_EQ(rows.size(), 4u);
  const char* ids[] = {"K0", "K1", "W0", "W1"};  // key order: kind, row
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Field(rows[i], "CONFIG1.DB", "N9"), Text(ids[i])) << i;
}

TEST_F(SettingsBuild, DuplicateKeyAcrossPartFilesNamesBoth) {
  Write("CONFIG1-1-kanalizacja.rows", "columns: N0 | N1\n1 | 0\n1 | 1\n");
  Write("CONFIG1-2-wodociag.rows", "columns: N0 | N1\n2 | 0\n\n1 | 1\n");
  const auto e = BuildError();
  EXPECT_EQ(fs::path(e.File()).filename(), "CONFIG1-2-wodociag.rows");
  EXPECT_EQ(e.Line(), 4);
  EXPECT_NE(e.Reason().find("duplicate key N0=1, N1=1"), std::string::npos) << e.Reason();
  EXPECT_NE(e.Reason().find("CONFIG1-1-kanalizacja.rows:3"), std::string::npos) << e.Reason();
}

TEST_F(SettingsBuild, RecordPartsMakeOneRowAndMayNotShareAField) {
  Write("CONFIG-druk.record", "A1 = 1\nA2 =\n");
  Write("CONFIG-okna.record", "T1 = 1\n");
  Build();
  const auto rows = Rows("CONFIG.DB");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(Field(rows[0], "CONFIG.DB", "A1"), Int(1));
  EXPECT_EQ(Field(rows[0], "CONFIG.DB", "T1"), Int(1));

  SetUp();
  Write("CONFIG-druk.record", "A1 = 1\nA2 =\n");
  Write("CONFIG-okna.record", "T1 = 1\na2 = 0\n");  // an explicit null counts as given
  const auto e = BuildError();
  EXPECT_EQ(fs::path(e.File()).filename(), "CONFIG-okna.record");
  EXPECT_EQ(e.Line(), 2);
  EXPECT_NE(e.Reason().find("A2 is given twice (first at "), std::string::npos) << e.Reason();
  EXPECT_NE(e.Reason().find("CONFIG-druk.record:2"), std::string::npos) << e.Reason();
}

// CONFIG has no key that could tell rows apart, so it holds one row made of record files. Both a
// rows file and a second build over a filled template would add another row, and both are refused.
TEST_F(SettingsBuild, OneRowTablesTakeNoRowsFilesAndNoSecondBuild) {
  Write("CONFIG.record", "A1 = 1\n");
  Write("CONFIG-extra.rows", "columns: A1\n2\n");
  EXPECT_NE(BuildError().Reason().find("takes no .rows files"), std::string::npos);

  SetUp();
  Write("CONFIG.record", "A1 = 1\n");
  Build();
  EXPECT_NE(BuildError().Reason().find("already holds a row"), std::string::npos);
  // The refused second build must leave the row of the first one in place.
  EXPECT_EQ(Rows("CONFIG.DB").size(), 1u);
}

// The leftover files hold text that would be an error if it were parsed as a resource file. Being
// ignored is not the rule for every odd name: CONFIG1-1.row is reported among the mistakes above.
TEST_F(SettingsBuild, EditorLeftoversAreIgnoredAndTablesWithoutFilesStayEmpty) {
  Write("CONFIG.record", "A1 = 1\n");
  Write("CONFIG.record~", "garbage\n");
  Write(".CONFIG.record.swp", "garbage\n");
  Write("NOTES.md", "garbage\n");
  Build();
  EXPECT_EQ(Rows("CONFIG.DB").size(), 1u);
  EXPECT_TRUE(Rows("CONFIG4.DB").empty());
  EXPECT_TRUE(Rows("Config21.db").empty());
}

TEST_F(SettingsBuild, MissingFoldersAreReported) {
  try {
    // Calls the builder directly, because Build() always passes the fixture's own resources
    // folder, which exists.
    data::BuildSettingsTables(base / "nowhere", templates);
    ADD_FAILURE() << "no error for a missing resources folder";
  } catch (const data::ResourceError& e) {
    EXPECT_EQ(e.Reason(), "no such folder");
  }
  Write("CONFIG.record", "A1 = 1\n");
  // The resource file is fine this time; what is missing is the template it should fill.
  fs::remove(templates / "CONFIG.DB");
  EXPECT_NE(BuildError().Reason().find("no template table CONFIG.DB"), std::string::npos);
}

// ---- The build tool ----------------------------------------------------------------------------

std::pair<int, std::string> RunTool(const std::string& args) {
  // The error stream is joined to the output so that the message can be searched in the text
  // returned. The first member of the pair is the exit status.
  return testsupport::CommandOutput(std::string(HELPER_BIN_DIR) + "/make_templates " + args + " 2>&1");
}

TEST_F(SettingsBuild, TheTemplateToolFailsTheBuildWithACompilerStyleMessage) {
  Write("CONFIG.record", "A1 = 1\n");
  Write("Config2.rows", "columns: NrZest\n\nZestaw z bardzo długą nazwą\n");
  const fs::path out = base / "tool";
  // Single quotes keep each path one argument for the shell, also when it contains blanks.
  auto [status, text] = RunTool("'" + out.string() + "' '" + resources.string() + "'");
  EXPECT_EQ(status, 1);
  EXPECT_NE(text.find((resources / "Config2.rows").string() + ":3: error: NrZest: text of 27 characters"),
            std::string::npos)
      << text;

  fs::remove(resources / "Config2.rows");
  std::tie(status, text) = RunTool("'" + out.string() + "' '" + resources.string() + "'");
  EXPECT_EQ(status, 0) << text;
  // Unlike the fixture, the tool creates the templates itself, work tables included: Baza3.db
  // appears in its output folder although no resource file mentions it.
  EXPECT_EQ(tables::ReadParadoxFile(out / "CONFIG.DB").records.size(), 1u);
  EXPECT_TRUE(tables::ReadParadoxFile(out / "Baza3.db").records.empty());
}

}  // namespace
