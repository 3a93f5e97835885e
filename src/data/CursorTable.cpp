/*
 * Builds the list of cursor definitions on first use and answers lookups from it. BuildAll appends
 * each definition through Maker and then adjusts it in place with filters, field subsets,
 * calculated fields and notes. Most subsets are written as ranges of N-names and turned into
 * positions through the table's layout, so a wrong name fails while the list is being built.
 * Lookups scan the finished list by module and name, ignoring case, and hand out references into
 * it; the list is not changed after it is built, so they stay valid while the program runs.
 */
#include "data/CursorTable.h"

#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "data/TableLayouts.h"
#include "platform/tables/Errors.h"
#include "platform/text/CodePage.h"

namespace data {

namespace {

using Span = std::pair<int, int>;  // Nk .. Nm, both included

const char* const kBaza1 = "Baza1.db";
const char* const kBaza2 = "Baza2.db";
const char* const kBaza3 = "Baza3.db";
const char* const kBaza4 = "Baza4.db";
const char* const kBaza5 = "BAZA5.DB";
const char* const kBaza11 = "Baza11.db";
const char* const kBaza12 = "Baza12.db";

// Shared by the route cursors of DM, DP and DTK, so that they agree on which rows count as route
// nodes.
const char* const kRouteNodes = "(N9 = 'PZ') or (N9 = 'PW')";

// Expands the spans in the order given: {{0, 2}, {5, 5}} yields N0, N1, N2, N5. Nothing is sorted
// or checked for duplicates, so spans meant for Subset must be written ascending and without
// overlap to keep CursorDef::fields ascending.
std::vector<std::string> Names(std::initializer_list<Span> spans) {
  std::vector<std::string> out;
  for (auto [a, b] : spans)
    for (int k = a; k <= b; ++k) out.push_back("N" + std::to_string(k));
  return out;
}

// Field positions of a subset given by stored names; a name the table lacks is a bug here.
std::vector<int> Positions(const std::string& table, const std::vector<std::string>& names) {
  const TableLayout& l = TableLayoutOf(table);
  std::vector<int> out;
  for (const auto& n : names) {
    const int i = l.FieldOfName(n);
    // This surfaces from the first AllCursors call, whichever cursor was asked for, because the
    // whole list is built at once.
    if (i < 0) throw std::logic_error("cursor table: " + table + " has no field " + n);
    out.push_back(i);
  }
  return out;
}

// Ten fields: six labels, two numbers, two more labels. The flag swaps only the seventh and
// eighth, so code that reads these fields by position must know which cursor it has: __Zgo comes
// first for Trasa, __Mbo for Wykopy.
std::vector<tables::FieldDef> RouteCalculated(bool chainageFirst) {
  std::vector<tables::FieldDef> f;
  for (int i = 1; i <= 6; ++i) f.push_back(tables::Alpha("__LB" + std::to_string(i), 20));
  if (chainageFirst) {
    f.push_back(tables::Number("__Mbo"));
    f.push_back(tables::Number("__Zgo"));
  } else {
    f.push_back(tables::Number("__Zgo"));
    f.push_back(tables::Number("__Mbo"));
  }
  f.push_back(tables::Alpha("__LS1", 20));
  f.push_back(tables::Alpha("__LS2", 20));
  return f;
}

struct Maker {
  std::vector<CursorDef> all;

  // The reference points into the vector and the next Add may reallocate it, so finish with one
  // definition before adding another. Without further changes the cursor sees all fields and has
  // no filter.
  CursorDef& Add(const char* module, const char* name, const char* table,
                 std::vector<std::string> orderBy, const char* master = "",
                 std::vector<std::string> masterFields = {}) {
    CursorDef c;
    c.module = module;
    c.name = name;
    c.table = table;
    c.orderBy = std::move(orderBy);
    c.master = master;
    c.masterFields = std::move(masterFields);
    all.push_back(std::move(c));
    return all.back();
  }
};

// Needs c.table to be set already, since the names are looked up in that table's layout. Leaving
// allFields true would make the list meaningless, so both are set together.
void Subset(CursorDef& c, const std::vector<std::string>& names) {
  c.allFields = false;
  c.fields = Positions(c.table, names);
}
void Subset(CursorDef& c, std::initializer_list<Span> spans) { Subset(c, Names(spans)); }

std::vector<CursorDef> BuildAll() {
  Maker m;
  const auto byN0 = Names({{0, 0}});
  // The four fields N0 to N3 serve both as an order and as a link. In each linked definition below
  // the link fields are the leading fields of the order; keep it so when adding one.
  const auto byProfile = Names({{0, 3}});

  // ---- DM: follows the user's selection ----
  m.Add("DM", "Projekty", kBaza1, byN0);
  m.Add("DM", "Profile", kBaza2, byProfile, "Projekty", byN0);
  {
    // The link on all four fields narrows the cursor to the selected profile, and the filter then
    // to its route nodes. Wykopy sits on the same table with the same link but another filter.
    auto& c = m.Add("DM", "Trasa", kBaza3, byProfile, "Profile", byProfile);
    c.filter.expression = kRouteNodes;
    c.calculated = RouteCalculated(false);
  }
  {
    auto& c = m.Add("DM", "Wykopy", kBaza3, byProfile, "Profile", byProfile);
    c.filter.routine =
        "WykopyFilterRecord: rows whose N8 is not above the Mb of the profile's last route node";
    Subset(c, {{0, 111}});
    c.calculated = RouteCalculated(true);
    c.note = "the segments sheet adds filter texts of its own";
  }
  {
    auto& c = m.Add("DM", "Obiekty", kBaza4, byProfile, "Profile", byProfile);
    c.filter.routine =
        "ObiektyFilterRecord: while the objects sheet synchronises with the route, the rows at the "
        "selected route node or segment; otherwise every row";
    c.note = "the objects sheet adds filter texts of its own (row kinds)";
  }
  {
    auto& c = m.Add("DM", "Warstwy", kBaza4, byProfile, "Profile", byProfile);
    c.filter.expression = "N9 = 'warstwa'";
    Subset(c, {{0, 40}});
  }
  {
    auto& c = m.Add("DM", "Odwierty", kBaza4, byProfile, "Profile", byProfile);
    c.filter.expression = "N9 = 'odwiert'";
    Subset(c, {{0, 40}});
  }
  {
    // Unlike the profile's other cursors this one has no master, and it is ordered by eleven
    // fields, N0 to N10. The choices are alternatives, not parts to be joined.
    auto& c = m.Add("DM", "Opisy", kBaza5, Names({{0, 10}}));
    c.filter.choices = {"(N9 = 'uzbr') or (N9 = 'droga') or (N9 = 'teren')", "N9 = 'arm'",
                        "(N9 = 'w0') or (N9 = 'w1') or (N9 = 'w2')", "(N9 = 'sk') or (N9 = 'ski')"};
    Subset(c, {{0, 40}, {76, 93}});
    c.note = "the vertical-descriptions sheet chooses the filter";
  }
  {
    auto& c = m.Add("DM", "CfgTxt", kBaza12, byN0, "Projekty", byN0);
    c.note = "the text-configuration window filters it by category (N1)";
  }
  {
    // No master is given for CfgDwg1 and CfgDwg2: the filter routine itself has to match the
    // project.
    auto& c = m.Add("DM", "CfgDwg1", kBaza11, Names({{0, 1}}));
    c.filter.routine =
        "CfgDwg1FilterRecord: rows of the current project (Projekty N0); while the "
        "drawing-configuration window shows its page tabs those with N2 = -1, otherwise those with "
        "N1 > 0 and N6 = 1";
  }
  {
    auto& c = m.Add("DM", "CfgDwg2", kBaza11, Names({{0, 1}}));
    c.filter.routine = "CfgDwg2FilterRecord: rows of the current project (Projekty N0) with N2 = -2";
  }
  // Confined to the current project by its link instead of a routine, so it covers all the
  // project's rows whatever their N2. LoadProjectDrawingConfig reads through it.
  m.Add("DM", "CfgDwgAll", kBaza11, byN0, "Projekty", byN0);
  m.Add("DM", "TableDest", "Baza31.DB", {}).note =
      "bound by path to the project file being read; otherwise the work copy";
  m.Add("DM", "Table32", "BAZA32.DB", {}).note = "bound by path to the version-3.0 file being imported";
  {
    auto& c = m.Add("DM", "TableVer", "BAZA32.DB", {});
    // Named directly, because Names can only produce field names made of N and a number.
    Subset(c, std::vector<std::string>{"Tabela"});
    c.note = "bound by path to the file whose version is probed; declares only Tabela";
  }

  // ---- DP: positioned freely by computations, drawing and printing ----
  m.Add("DP", "ProjektyPom", kBaza1, byN0);
  // N0 is only the link at set-up; linkNote tells how a profile-list scope lengthens it.
  m.Add("DP", "ProfilePom", kBaza2, byN0, "ProjektyPom", byN0).linkNote =
      "on N0;N1 or N0;N1;N2 while a profile-list scope is set";
  {
    auto& c = m.Add("DP", "ProfileSpr", kBaza2, byN0, "ProjektyPom", byN0);
    c.linkNote = "on N0, N0;N1 or N0;N1;N2 as the profile-list scope says";
    Subset(c, {{0, 7}, {9, 11}});
  }
  m.Add("DP", "TrasaPom", kBaza3, byProfile, "ProfilePom", byProfile).filter.expression = kRouteNodes;
  {
    auto& c = m.Add("DP", "TrasaSpr", kBaza3, byProfile, "ProfilePom", byProfile);
    c.filter.expression = kRouteNodes;
    // These spans add up to 40 fields. The gaps are deliberate parts of the list: N5, N13 and N19,
    // for example, are not in it.
    Subset(c, {{0, 4}, {6, 12}, {14, 18}, {20, 23}, {31, 31}, {34, 35}, {44, 44}, {46, 46},
               {49, 53}, {61, 61}, {66, 66}, {69, 69}, {78, 79}, {83, 83}, {85, 85}, {99, 99},
               {103, 103}});
  }
  Subset(m.Add("DP", "TrasaAll", kBaza3, byProfile, "ProfilePom", byProfile), {{0, 138}});
  {
    // Linked on N0 alone although its master is ProfilePom, so moving between profiles of one
    // project leaves the same rows in view.
    auto& c = m.Add("DP", "TrasaPlan2", kBaza3, byN0, "ProfilePom", byN0);
    c.filter.expression = kRouteNodes;
    Subset(c, {{0, 138}});
    c.note = "every route node of the project";
  }
  Subset(m.Add("DP", "TerenSpr", kBaza3, byProfile, "ProfilePom", byProfile),
         {{0, 24}, {35, 35}, {41, 42}, {45, 45}, {52, 53}, {99, 99}, {103, 103}});
  {
    auto& c = m.Add("DP", "TerenOdl", kBaza3, byProfile, "ProfilePom", byProfile);
    c.filter.expression = "N9 = 'punkt'";
    Subset(c, {{0, 23}});
  }
  {
    auto& c = m.Add("DP", "TerenPom", kBaza3, byProfile, "ProfilePom", byProfile);
    c.filter.expression = "N9 = 'punkt'";
    // Same rows as TerenOdl, with N52 and N53 in addition.
    Subset(c, {{0, 23}, {52, 53}});
  }
  {
    auto& c = m.Add("DP", "WykopyPom", kBaza3, byProfile, "ProfilePom", byProfile);
    c.filter.routine =
        "WykopyPomFilterRecord: rows whose N8 is not above the Mb of the profile's last route node";
    Subset(c, {{0, 111}});
  }
  {
    auto& c = m.Add("DP", "WykopyAll", kBaza3, byProfile, "ProfilePom", byProfile);
    // Expression and routine apply together here. If the last route node has Mb 100, a row with N8
    // = 0 passes for WykopyPom but not for this cursor, while N8 = 100 passes for both.
    c.filter.expression = "N8 > 0";
    c.filter.routine =
        "WykopyAllFilterRecord: rows whose N8 is not above the Mb of the profile's last route node";
    Subset(c, {{0, 111}});
  }
  m.Add("DP", "ObiektyPom", kBaza4, byProfile, "ProfilePom", byProfile);
  m.Add("DP", "ObiektyOdl", kBaza4, byProfile, "ProfilePom", byProfile);
  {
    auto& c = m.Add("DP", "WarstwyPom", kBaza4, byProfile, "ProfilePom", byProfile);
    c.filter.expression = "N9 = 'warstwa'";
    Subset(c, {{0, 40}});
  }
  {
    auto& c = m.Add("DP", "OdwiertyPom", kBaza4, byProfile, "ProfilePom", byProfile);
    c.filter.expression = "N9 = 'odwiert'";
    Subset(c, {{0, 40}});
  }
  m.Add("DP", "OpisyPom", kBaza5, Names({{0, 10}}));
  m.Add("DP", "CfgDwgPom", kBaza11, byN0, "ProjektyPom", byN0);
  m.Add("DP", "CfgTxtPom", kBaza12, byN0, "ProjektyPom", byN0).filter.choices = {
      "N1 = 0", "N1 = 1", "N1 = 2", "N1 = 3"};
  {
    auto& c = m.Add("DP", "CfgDwgAdm", "CONFIG1.DB", byN0);
    // For kind 2 the text becomes "N0 = 3". LoadDefaultDrawingConfig spells the same text out
    // itself, so a change here must be made there too.
    c.filter.builtPrefix = "N0 = ";
    c.note = "filtered to one network kind: \"N0 = \" followed by the kind + 1; in the configuration folder";
  }

  // ---- DMC, DMT: settings ----
  m.Add("DMC", "Config", "CONFIG.DB", {});
  m.Add("DMT", "Zestaw", "Config2.DB", {"NrZest"}).note =
      "the text-configuration window points it at another set table per tab";
  {
    // The set number links the rows to their set: moving Zestaw changes which rows Dane shows.
    auto& c = m.Add("DMT", "Dane", "Config3.DB", {"NrZest"}, "Zestaw", {"NrZest"});
    c.filter.routine = "set by the default-sets window: the rows of one category";
    c.note = "the text-configuration window points it at another set-rows table per tab";
  }
  m.Add("DMT", "Wymiary", "CONFIG4.DB", {});

  // ---- DZ: the statement tables, in the statements folder (unkeyed: rows in computed order) ----
  m.Add("DZ", "Raport", "Zestaw1.DB", {});
  m.Add("DZ", "RaportPom", "Zestaw1.DB", {});
  m.Add("DZ", "Elementy", "ZESTAW5.DB", {});
  m.Add("DZ", "ElementyPom", "ZESTAW5.DB", {});
  m.Add("DZ", "Roboty", "ZESTAW3.DB", {});
  m.Add("DZ", "RobotyPom", "ZESTAW3.DB", {});
  m.Add("DZ", "Wykaz", "ZESTAW6.DB", {});

  // ---- DTK: crossing detection ----
  Subset(m.Add("DTK", "ProjektyPlan", kBaza1, byN0),
         {{0, 0}, {5, 5}, {8, 9}, {13, 13}, {31, 31}, {34, 34}, {40, 40}});
  // TDTK compares the master names as literal text, so renaming ProjektyPlan or ProfilePlan here
  // has to be matched there.
  Subset(m.Add("DTK", "ProfilePlan", kBaza2, byN0, "ProjektyPlan", byN0),
         {{0, 4}, {9, 9}, {11, 11}, {13, 16}, {34, 34}});
  {
    auto& c = m.Add("DTK", "TrasaPlan", kBaza3, byProfile, "ProfilePlan", byProfile);
    c.filter.expression = kRouteNodes;
    Subset(c, {{0, 3}, {7, 9}, {11, 12}, {14, 16}, {20, 22}, {44, 44}, {46, 46}, {50, 51},
               {69, 69}, {85, 85}, {89, 89}, {91, 91}, {93, 93}, {96, 96}, {98, 99}, {103, 103}});
  }
  // A member of a local is not moved implicitly on return; without the move the whole list would
  // be copied.
  return std::move(m.all);
}

}  // namespace

const std::vector<CursorDef>& AllCursors() {
  // Initialised once, even with several threads calling. If BuildAll throws, nothing is kept and
  // the next call builds again.
  static const std::vector<CursorDef> all = BuildAll();
  return all;
}

// The first match wins, so a second definition with the same module and name, even in other case,
// would never be found. An unknown cursor gives null.
const CursorDef* FindCursor(std::string_view module, std::string_view name) {
  for (const auto& c : AllCursors())
    if (text::EqualsIgnoreCase(c.module, module) && text::EqualsIgnoreCase(c.name, name)) return &c;
  return nullptr;
}

// For callers that cannot go on without the cursor; those that can should use FindCursor and test
// for null.
const CursorDef& CursorOf(std::string_view module, std::string_view name) {
  if (const CursorDef* c = FindCursor(module, name)) return *c;
  throw tables::DatabaseError(tables::DbErrorKind::NotFound,
                              "Nieznany kursor: " + std::string(module) + "." + std::string(name));
}

}  // namespace data
