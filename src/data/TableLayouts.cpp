#include "data/TableLayouts.h"

#include <array>
#include <string>
#include <utility>

#include "data/RowFields.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/text/CodePage.h"

namespace data {

using tables::FieldDef;
using tables::FieldType;

namespace {

struct FieldSpec {
  const char* meaning;
  FieldType type;
  uint16_t width;  // alpha width; ignored for the fixed-size types
};

constexpr FieldType kL = FieldType::Long;
constexpr FieldType kN = FieldType::Number;
constexpr FieldType kA = FieldType::Alpha;

#define DATA_FIELD_SPEC(name, type, width) {#name, FieldType::type, width},
constexpr FieldSpec kBaseRow[] = {DATA_COMMON_ROW_FIELDS(DATA_FIELD_SPEC)};
constexpr FieldSpec kDerivedEnd[] = {DATA_DERIVED_FIELDS(DATA_FIELD_SPEC)};
#undef DATA_FIELD_SPEC
static_assert(std::size(kBaseRow) == field::kCommonRowCount && field::kCommonRowCount == 41);
static_assert(derived::Dx == 76 && derived::kCount == 18 && derived::OtherEnd(derived::Opis2) == 111);

FieldDef MakeField(std::string name, FieldType type, uint16_t width) {
  return {std::move(name), type, tables::FieldStorageSize(type, width)};
}

class Builder {
 public:
  Builder(std::string fileName, TableFolder folder, std::string rowLayout) {
    layout_.fileName = std::move(fileName);
    layout_.folder = folder;
    layout_.rowLayout = std::move(rowLayout);
  }

  void Add(std::string stored, std::string meaning, FieldType type, uint16_t width = 0) {
    layout_.schema.fields.push_back(MakeField(std::move(stored), type, width));
    layout_.meaningNames.push_back(std::move(meaning));
  }
  // A field whose stored name is already its meaning.
  void Named(std::string name, FieldType type, uint16_t width = 0) { Add(name, name, type, width); }
  // Field Nk.
  void N(int k, std::string meaning, FieldType type, uint16_t width = 0) {
    Add("N" + std::to_string(k), std::move(meaning), type, width);
  }

  // N0..N40; `nr` is the type of N10.
  void BaseRow(FieldType nr) {
    for (int k = 0; k < field::kCommonRowCount; ++k) {
      const FieldSpec& s = kBaseRow[k];
      N(k, s.meaning, k == field::Nr ? nr : s.type, s.width);
    }
  }
  // N41..N75: N6..N40 again for the other end, names prefixed "O". ONr is always int32.
  void OtherEndBlock() {
    for (int k = field::PZ; k < field::kCommonRowCount; ++k) {
      const FieldSpec& s = kBaseRow[k];
      N(field::OtherEnd(k), std::string("O") + s.meaning, s.type, s.width);
    }
  }
  // N76..N93, and with `bothEnds` N94..N111 as well.
  void DerivedBlock(bool bothEnds) {
    for (int i = 0; i < derived::kCount; ++i)
      N(derived::Dx + i, std::string("_") + kDerivedEnd[i].meaning, kDerivedEnd[i].type, kDerivedEnd[i].width);
    if (!bothEnds) return;
    for (int i = 0; i < derived::kCount; ++i)
      N(derived::OtherEnd(derived::Dx) + i, std::string("_O") + kDerivedEnd[i].meaning, kDerivedEnd[i].type,
        kDerivedEnd[i].width);
  }
  // N112..N138 of the route table.
  void RouteExtras() {
    int k = 112;
    for (int i = 0; i <= 4; ++i) N(k++, "_RW" + std::to_string(i), kN);
    for (int i = 0; i <= 4; ++i) N(k++, "_D" + std::to_string(i), kN);
    for (int i = 1; i <= 4; ++i) N(k++, "_Kt" + std::to_string(i), kN);
    for (int i = 1; i <= 4; ++i) N(k++, "OpisW" + std::to_string(i), kA, 100);
    for (int i = 1; i <= 4; ++i) N(k++, "_OpisW" + std::to_string(i), kA, 100);
    for (int i = 1; i <= 4; ++i) N(k++, "_OOpisW" + std::to_string(i), kA, 100);
    N(k, "Index", kA, 15);
  }
  // Fields 139..208 of the route table: the well construction and its companions.
  void RouteFamilies() {
    for (int i = 1; i <= 10; ++i) Named("SK" + std::to_string(i), kA, 10);
    for (int i = 11; i <= 40; ++i) Named("SK" + std::to_string(i), kN);
    for (int i = 1; i <= 10; ++i) Named("W" + std::to_string(i), kA, 15);
    for (int i = 1; i <= 10; ++i) Named("Sm" + std::to_string(i), kA, 10);
    for (int i = 1; i <= 10; ++i) Named("M" + std::to_string(i), kL);
  }

  Builder& Key(int leadingFields) {
    layout_.schema.keyFieldCount = leadingFields;
    return *this;
  }
  TableLayout Done() { return std::move(layout_); }

 private:
  TableLayout layout_;
};

constexpr auto kWork = TableFolder::Work;
constexpr auto kConfig = TableFolder::Config;
constexpr auto kStatements = TableFolder::Statements;

// ---- Work tables ------------------------------------------------------------------------------

TableLayout Baza1() {
  Builder b("Baza1.db", kWork, "TBaseRow");
  b.BaseRow(kL);
  return b.Key(1).Done();
}

// N10 is the profile's record number, which must differ between profiles. It is an autoinc: new
// profiles are appended with it left empty (a new profile, a copied profile, an imported one) and
// the table numbers them; a number written into it (a project file being opened) is kept.
TableLayout Baza2() {
  Builder b("Baza2.db", kWork, "TProfileRow");
  b.BaseRow(FieldType::AutoInc);
  b.N(41, "_RW1", kN);
  b.N(42, "_RW2", kN);
  b.N(43, "_D1", kN);
  b.N(44, "_D2", kN);
  b.N(45, "_Kt1", kN);
  b.N(46, "_Kt2", kN);
  b.N(47, "_Rodz1", kA, 15);
  b.N(48, "_Rodz2", kA, 15);
  b.N(49, "_Opis", kA, 100);
  b.N(50, "_Opis1", kA, 100);
  b.N(51, "_Opis2", kA, 100);
  b.N(52, "_Mat", kA, 100);
  b.N(53, "_Mat1", kA, 100);
  b.N(54, "_Mat2", kA, 100);
  return b.Key(4).Done();  // project, collector, branch, connection: unique per profile
}

// Route rows are ordered Projekt, Kolektor, Profil, Trasa, Wersja, Obiekt, PZ, ODC and found by
// those eight values; but every terrain point of a segment carries the segment's PZ and ODC, so
// those eight do not tell two points of one segment apart. The key runs on through Mb, ID and the
// autoinc Nr: points of a segment come in chainage order and every row has a key of its own.
TableLayout Baza3() {
  Builder b("Baza3.db", kWork, "TRoutePointRow");
  b.BaseRow(FieldType::AutoInc);
  b.OtherEndBlock();
  b.DerivedBlock(true);
  b.RouteExtras();
  b.RouteFamilies();
  return b.Key(11).Done();
}

// Rows are reached through the profile (N0..N3) and found by scanning for Nr; the key runs through
// the autoinc N10 so that it is unique.
TableLayout Baza4() {
  Builder b("Baza4.db", kWork, "TObjectRow");
  b.BaseRow(FieldType::AutoInc);
  b.OtherEndBlock();
  b.DerivedBlock(true);
  return b.Key(11).Done();
}

// Of the other-end block only OMb and ONr, of the derived block only the row's own end.
TableLayout Baza5() {
  Builder b("BAZA5.DB", kWork, "TDescriptionRow");
  b.BaseRow(FieldType::AutoInc);
  b.N(43, "OMb", kN);
  b.N(45, "ONr", kL);
  b.DerivedBlock(false);
  return b.Key(11).Done();
}

// 29 rows per project: N1 numbers them 0..28.
TableLayout Baza11() {
  Builder b("Baza11.db", kWork, "TDrawingConfigRow");
  b.BaseRow(kL);
  return b.Key(2).Done();
}

// Rows are reached through the project and selected by category (N1); the key runs through the
// autoinc N10 so that it is unique, and sorts a category by letter bucket (N2) and ID (N9).
TableLayout Baza12() {
  Builder b("Baza12.db", kWork, "TBaseRow");
  b.BaseRow(FieldType::AutoInc);
  return b.Key(11).Done();
}

// The project file's layout; unkeyed, because the reader depends on the order of appending.
TableLayout Baza31() {
  Builder b("Baza31.DB", kWork, "TProjectFileRow");
  b.Named("Tabela", kA, 8);
  b.BaseRow(kL);
  return b.Done();
}

// A version-3.0 file: column 0 names the old table a row belongs to, columns 1..32 are read by
// position, each as text, integer or float depending on the old table (see the import). A column
// is declared as the type every reading of it can take:
//  - float where every old table reads a number (C3, C6..C12, C17..C22). Where an old table reads
//    such a column as text too (C3, C6, C7, C9, C21, C22: "its text when its number is above 0"),
//    the float's text form is what it gets, which converts back into the float or short text
//    field it lands in.
//  - long integer where every old table reads an integer (C2 profile number, C13 network kind /
//    connection chainage).
//  - alpha where at least one old table reads text that need not be a number (C14 is an integer
//    in "Projekty" and "Profile" but the other-end size text in "Trasa"), or where the value is
//    parsed leniently from text (C4, C16, C29). Widths follow the widest field the text lands in:
//    identifiers, sizes and names 15, point names 8, entered values 10, marks and descriptions 50
//    (C30 is cut to 15 only after a leading "|" is dropped; C32 holds the 40-character option
//    string of a project row).
TableLayout Baza32() {
  Builder b("BAZA32.DB", kWork, "version-3.0");
  b.Named("Tabela", kA, 8);
  struct Col {
    FieldType type;
    uint16_t width;
  };
  constexpr std::array<Col, 33> cols = {{
      {kA, 8},                                             // Tabela (added above)
      {kA, 15},                                            // C1 project identifier
      {kL, 0},                                             // C2 profile number
      {kN, 0},                                             // C3 chainage
      {kA, 15},                                            // C4 point / profile reference text
      {kA, 8},                                             // C5 point name
      {kN, 0},  {kN, 0},  {kN, 0},  {kN, 0},  {kN, 0},      // C6..C10
      {kN, 0},  {kN, 0},                                   // C11, C12
      {kL, 0},                                             // C13 network kind / other-end key
      {kA, 15},                                            // C14 integer or size text
      {kA, 15},                                            // C15
      {kA, 15},                                            // C16
      {kN, 0},  {kN, 0},  {kN, 0},  {kN, 0},  {kN, 0},  {kN, 0},  // C17..C22
      {kA, 10}, {kA, 10}, {kA, 10}, {kA, 10},              // C23..C26 entered values
      {kA, 15}, {kA, 15}, {kA, 15},                        // C27..C29 type, kind, size
      {kA, 50}, {kA, 50}, {kA, 50},                        // C30..C32 texts
  }};
  for (int k = 1; k <= 32; ++k) b.Named("C" + std::to_string(k), cols[k].type, cols[k].width);
  return b.Done();
}

// ---- Statement tables ------------------------------------------------------------------------
// Unkeyed: a statement's rows show in the order they were computed, profile by profile as the
// scope walks them.

TableLayout Zestaw1() {
  Builder b("Zestaw1.DB", kStatements, "statement");
  for (int k = 0; k <= 3; ++k) b.Named("N" + std::to_string(k), kL);
  for (int k = 31; k <= 34; ++k) b.Named("N" + std::to_string(k), kA, 15);
  b.Named("N37", kA, 50);
  // A description whole, as the route's derived descriptions hold it: two pipes whose texts part
  // late are two rows and must read differently.
  b.Named("N38", kA, 100);
  b.Named("Li", kL);
  b.Named("Dl", kN);
  return b.Done();
}

TableLayout Zestaw3() {
  Builder b("ZESTAW3.DB", kStatements, "statement");
  b.Named("Lp", kA, 15);
  b.Named("Mb", kN);
  b.Named("LR", kN);
  for (const char* n : {"OID", "Typ", "Rodz"}) b.Named(n, kA, 15);
  for (const char* n : {"DR", "NP", "Pods", "Obs", "S1", "S2", "Z1", "Z2", "Vr", "Vc", "Dzkan", "Vk", "Vck", "Hp",
                        "Vp", "Vcp"})
    b.Named(n, kN);
  b.Named("Opis1", kA, 100);
  b.Named("Opis2", kA, 100);
  return b.Done();
}

TableLayout Zestaw5() {
  Builder b("ZESTAW5.DB", kStatements, "statement");
  for (int k = 0; k <= 5; ++k) b.Named("N" + std::to_string(k), kL);
  b.Named("Identyfikator", kL);
  b.Named("Symbol", kA, 15);
  b.Named("Ozn", kA, 15);
  b.Named("Typ", kA, 30);
  b.Named("Rodz", kA, 30);
  for (const char* n : {"Dn", "Dv", "System"}) b.Named(n, kA, 10);
  b.Named("Li", kL);
  for (const char* n : {"Lz", "L", "Hz", "H"}) b.Named(n, kN);
  return b.Done();
}

// The stored part of a route row, numbered by the table as rows come.
TableLayout Zestaw6() {
  Builder b("ZESTAW6.DB", kStatements, "TRoutePointRow");
  b.BaseRow(FieldType::AutoInc);
  b.OtherEndBlock();
  b.DerivedBlock(true);
  b.RouteExtras();
  b.RouteFamilies();
  return b.Done();
}

// ---- Settings tables --------------------------------------------------------------------------

TableLayout Config() {
  Builder b("CONFIG.DB", kConfig, "settings");
  for (const char* family : {"A", "B", "C", "D", "E", "F", "G", "P", "W", "T", "K", "R", "X"})
    for (int i = 1; i <= 10; ++i) b.Named(family + std::to_string(i), kL);
  for (int i = 1; i <= 10; ++i) b.Named("Txt" + std::to_string(i), kA, 50);
  for (int i = 1; i <= 9; ++i) b.Named("Path" + std::to_string(i), kA, 255);
  b.Named("Path10", kA, 225);  // 225, not 255
  return b.Done();
}

// Default rows per network kind: N0 = kind 1..4, N1 = row 0..28. Row 0 carries the project
// parameter defaults and drawing row 0 at once.
TableLayout Config1() {
  Builder b("CONFIG1.DB", kConfig, "TDrawingConfigRow");
  b.BaseRow(kL);
  return b.Key(2).Done();
}

TableLayout SetNames(std::string fileName) {
  Builder b(std::move(fileName), kConfig, "settings");
  b.Named("NrZest", kA, 15);
  return b.Key(1).Done();
}

// The rows of the default-value sets. A set holds many rows, so the key runs on from the set's name
// through the category (N1), the bucket or pipe size (N2) and the entry's ID (N9): the windows keep
// an ID once per set (a copy into the set asks to replace an existing ID), N1 and N2 follow from
// the tab and the ID, and the rows of a set then come in bucket and ID order.
TableLayout SetRows(std::string fileName) {
  Builder b(std::move(fileName), kConfig, "settings");
  b.Named("NrZest", kA, 15);
  b.N(1, "Kolektor", kL);
  b.N(2, "Profil", kL);
  b.N(9, "ID", kA, 15);
  for (int k = 27; k <= 30; ++k) b.N(k, kBaseRow[k].meaning, kA, 10);
  for (int k = 32; k <= 35; ++k) b.N(k, kBaseRow[k].meaning, kA, 15);
  b.N(39, "Opis1", kA, 50);
  b.N(40, "Opis2", kA, 50);
  return b.Key(4).Done();
}

TableLayout Config4() {
  Builder b("CONFIG4.DB", kConfig, "settings");
  for (int i = 1; i <= 100; ++i) {
    std::string name = i < 10 ? "TF0" + std::to_string(i) : "TF" + std::to_string(i);
    b.Named(std::move(name), kL);
  }
  return b.Done();
}

std::vector<TableLayout> BuildAll() {
  std::vector<TableLayout> all;
  all.push_back(Baza1());
  all.push_back(Baza2());
  all.push_back(Baza3());
  all.push_back(Baza4());
  all.push_back(Baza5());
  all.push_back(Baza11());
  all.push_back(Baza12());
  all.push_back(Baza31());
  all.push_back(Baza32());
  all.push_back(Zestaw1());
  all.push_back(Zestaw3());
  all.push_back(Zestaw5());
  all.push_back(Zestaw6());
  all.push_back(Config());
  all.push_back(Config1());
  // The dictionary's sets, the window layout, then the catalogue sets of the text-configuration
  // window (utilities, fittings, segments, elements, wells), each pair laid out like the first.
  for (size_t i = 0; i < kDefaultSetTables.size(); ++i) {
    all.push_back(SetNames(std::string(kDefaultSetTables[i].first)));
    all.push_back(SetRows(std::string(kDefaultSetTables[i].second)));
    if (i == 0) all.push_back(Config4());
  }
  return all;
}

}  // namespace

int TableLayout::FieldOfMeaning(std::string_view meaning) const {
  for (size_t i = 0; i < meaningNames.size(); ++i)
    if (meaningNames[i] == meaning) return static_cast<int>(i);
  for (size_t i = 0; i < meaningNames.size(); ++i)
    if (text::EqualsIgnoreCase(meaningNames[i], meaning)) return static_cast<int>(i);
  return -1;
}

std::string TableLayout::TableName() const {
  const auto dot = fileName.rfind('.');
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

const std::vector<TableLayout>& AllTableLayouts() {
  static const std::vector<TableLayout> all = BuildAll();
  return all;
}

const TableLayout* FindTableLayout(std::string_view fileName) {
  for (const auto& l : AllTableLayouts())
    if (text::EqualsIgnoreCase(l.fileName, fileName)) return &l;
  return nullptr;
}

const TableLayout& TableLayoutOf(std::string_view fileName) {
  if (const TableLayout* l = FindTableLayout(fileName)) return *l;
  throw tables::DatabaseError(tables::DbErrorKind::NotFound,
                              "Nieznana tabela: " + std::string(fileName));
}

void AddProfileCascades(tables::Database& work) {
  const std::vector<std::string> profile = {"N0", "N1", "N2", "N3"};
  for (const char* detail : {"Baza3.db", "Baza4.db", "BAZA5.DB"}) work.AddCascade("Baza2.db", profile, detail, profile);
}

}  // namespace data
