/*
 * Keeps a second set of table cursors that can stand on another project or profile than the main
 * set in DM, and derives identifiers, inherited values and summary labels from them.
 * SetAuxTableFolder binds the cursors to their tables and installs the excavation row filters, and
 * OpenAuxTables then opens them. The set hangs together through masters: ProjektyPom leads
 * ProfilePom, which leads the route, object, layer and borehole cursors, so positioning goes
 * project first, then profile, then detail row, as SyncAuxCursor does. RowWithinRoute hides rows
 * that lie beyond the last node of their profile. The two summary methods write counts and
 * captions to the forms, and BusyFlag keeps the project summary from being entered again while it
 * runs.
 */
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "data/CursorTable.h"
#include "data/MainCursorSet.h"
#include "data/OptionWords.h"
#include "data/ProjectOptions.h"
#include "data/DrawingConfig.h"
#include "data/ModuleCursors.h"
#include "data/SettingsResources.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "data/TableLayouts.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace data {

using tables::Cursor;
using tables::Value;

namespace {

// The four fields that identify a profile: project, collector, branch and connection. Detail
// cursors and the scratch followers are linked to ProfilePom by them, in this order.
const std::vector<std::string> kProfileLink = {"N0", "N1", "N2", "N3"};

std::string FirstLetterUpper(const std::string& s) { return text::PolishUpper(text::Utf8Truncate(s, 1)); }

// Works on the raw row bytes, so a whole table can be searched without moving a cursor. The two
// identifiers accepted here are the same as in the route filter of RefreshProfileSummary; a new
// kind of node has to be added in both places.
bool IsRouteNode(const uint8_t* row, const tables::Table& t, int idField) {
  const auto& off = t.Offsets();
  std::string_view id = tables::DecodeAlphaRaw(row + off[idField], t.Schema().fields[idField].size);
  return id == "PZ" || id == "PW";
}

// A scratch cursor over a work table that follows one of the module's cursors, for counting rows
// without moving the cursors others have positioned.
struct Follower {
  Cursor c;
  Follower(tables::Database& db, const char* table, Cursor& master, const std::vector<std::string>& link,
           const char* filter)
      : c("follower") {
    // Filter, table and master are all set before Open, so the first row read already belongs to
    // the master's profile and passes the filter.
    if (filter) c.SetFilter(filter);
    c.SetTable(db, table);
    c.SetMaster(&master, link);
    if (filter) c.SetFiltered(true);
    c.Open();
  }
};

}  // namespace

namespace {

// The chainage of the last node of one profile's rows in a table; 0 for a profile without nodes.
double LastNodeChainage(const tables::Table& t, const std::vector<uint8_t>& prefix) {
  const auto& off = t.Offsets();
  // The prefix holds the encoded bytes of the four profile fields, which are the first fields of a
  // row, so one memcmp tells whether a row belongs to the profile.
  const size_t prefixLen = prefix.size();
  auto chainage = [&](const uint8_t* r) {
    // A null chainage counts as 0 instead of being decoded from its raw bytes.
    return tables::IsNullField(r + off[field::Mb], 8) ? 0.0 : tables::DecodeNumber(r + off[field::Mb]);
  };
  double last = 0;
  // The range search works only when the key is long enough to cover the whole prefix; otherwise
  // every row has to be looked at.
  if (t.Keyed() && t.KeySize() >= prefixLen) {
    // The profile's rows are one key range; its last node is the last node of the range.
    size_t i = t.UpperBound(prefix.data(), prefixLen);
    // Goes backwards from the end of the range, past rows that are not nodes, and stops at the
    // first row of another profile. Usually only a few rows are read. The index is unsigned, so it
    // is tested before it is decremented.
    while (i > 0) {
      const uint8_t* r = t.Row(--i);
      if (std::memcmp(r, prefix.data(), prefixLen) != 0) break;
      if (IsRouteNode(r, t, field::ID)) return chainage(r);
    }
  } else {
    // Without a usable key the rows of a profile need not be adjacent, so the scan runs to the end
    // and the last match wins. As in the keyed branch, this is the last node in row order, not the
    // one with the greatest chainage.
    for (size_t i = 0; i < t.RowCount(); ++i) {
      const uint8_t* r = t.Row(i);
      if (std::memcmp(r, prefix.data(), prefixLen) == 0 && IsRouteNode(r, t, field::ID)) last = chainage(r);
    }
  }
  return last;
}

}  // namespace

bool RowWithinRoute(Cursor& c) {
  const tables::Table* t = c.GetTable();
  // A cursor without a table has no route to compare with, so its row is let through.
  if (!t) return true;
  static constexpr int kProfileFields = field::Wersja;  // Projekt, Kolektor, Profil, Trasa
  // A grid asks this of every row it shows, and of each row an edit moves: the rows of one profile
  // come in turn, between changes of the table, and share its last node. They are told apart by
  // their profile numbers (a null one apart from 0).
  struct Last {
    // Serial tells the tables apart and the version tells their states apart. Both must match
    // before the remembered chainage is used, since an edit of a node can move the end of the
    // route.
    uint64_t table = 0, version = 0;
    std::array<int64_t, kProfileFields> profile{};
    double chainage = 0;
  };
  // One entry per thread, so no locking is needed. It pays off while rows of one profile are asked
  // for in succession; alternating between two profiles searches the table each time.
  thread_local Last known;
  std::array<int64_t, kProfileFields> profile;
  for (int k = 0; k < kProfileFields; ++k) {
    const tables::Field& f = c.Fields(k);
    // The smallest 64-bit value stands for null, so a null number and a stored 0 do not share a
    // cached result.
    profile[static_cast<size_t>(k)] = f.IsNull() ? std::numeric_limits<int64_t>::min() : f.AsInteger();
  }
  if (known.table != t->Serial() || known.version != t->DataVersion() || known.profile != profile) {
    // The candidate row's profile numbers, as they stand in its key.
    const auto& off = t->Offsets();
    // The offset of the field after the four profile fields equals their total length, so the
    // buffer holds exactly those fields, laid out as in a row.
    std::vector<uint8_t> prefix(off[kProfileFields]);
    for (int k = 0; k < kProfileFields; ++k)
      tables::EncodeField(t->Schema().fields[static_cast<size_t>(k)], prefix.data() + off[k], c.Fields(k).AsValue());
    known.chainage = LastNodeChainage(*t, prefix);
    known.table = t->Serial();
    known.version = t->DataVersion();
    known.profile = profile;
  }
  // The limit is inclusive: with the last node at 120.5, a row at 120.5 stays and one at 121 is
  // hidden. For a profile without nodes the limit is 0.
  return c.Fields(field::Mb).AsFloat() <= known.chainage;
}

TDP::TDP(Program& program) : p_(program) {}

TDP::~TDP() = default;

// Links the cursor definitions, which know only names, to the members. Case is ignored, and an
// unknown name gives nullptr, which SetAuxTableFolder skips.
Cursor* TDP::CursorNamed(std::string_view name) {
  for (Cursor* c : {&ProjektyPom, &ProfilePom, &ProfileSpr, &TrasaPom, &TrasaSpr, &TrasaAll, &TrasaPlan2,
                    &TerenSpr, &TerenOdl, &TerenPom, &WykopyPom, &WykopyAll, &ObiektyPom, &ObiektyOdl,
                    &WarstwyPom, &OdwiertyPom, &OpisyPom, &CfgDwgPom, &CfgTxtPom, &CfgDwgAdm})
    if (text::EqualsIgnoreCase(c->Name(), name)) return c;
  return nullptr;
}

// ---------------------------------------------------------------- the set

void TDP::SetAuxTableFolder() {
  // All cursors of the set use the work folder's tables except CfgDwgAdm, which reads the
  // configuration database.
  tables::Database& work =
      p_.Session.Open(p_.DataFolder / std::string(kWorkFolderName), tables::FolderFiles::ThisProgramOnly);
  tables::Database& config = p_.ConfigDb();
  for (const auto& def : AllCursors()) {
    if (def.module != "DP") continue;
    Cursor* c = CursorNamed(def.name);
    if (!c) continue;
    tables::Database& db = c == &CfgDwgAdm ? config : work;
    // On a later call only the tables are exchanged; the set-up made by the first call is kept.
    // This is how the set is moved to another data folder.
    if (cursorsSetUp_) c->SetTable(db, def.table);
    else SetupCursor(*c, def, db, def.master.empty() ? nullptr : CursorNamed(def.master));
  }
  // Handlers and filter state belong to the cursors, not to their tables, so they are installed
  // once.
  if (cursorsSetUp_) return;
  // The route filter reads the cursor's own table alone, so counts and numbers may keep its answers.
  WykopyPom.OnFilterRecord = [this](Cursor& c) { return WykopyPomFilterRecord(c); };
  WykopyPom.FilterRecordReadsTableOnly = true;
  WykopyPom.SetFiltered(true);
  WykopyAll.OnFilterRecord = [this](Cursor& c) { return WykopyAllFilterRecord(c); };
  WykopyAll.FilterRecordReadsTableOnly = true;
  WykopyAll.SetFiltered(true);
  cursorsSetUp_ = true;
}

void TDP::OpenAuxTables() {
  // The cascades are ensured before any cursor opens. ProjektyPom and ProfilePom then open ahead
  // of the route and object cursors that depend on them.
  p_.EnsureProfileCascades();
  for (Cursor* c : {&ProjektyPom, &ProfilePom, &ProfileSpr, &TrasaPom, &TrasaSpr, &TrasaAll, &TrasaPlan2,
                    &TerenSpr, &TerenPom, &TerenOdl, &ObiektyPom, &ObiektyOdl, &WarstwyPom, &OdwiertyPom,
                    &WykopyPom, &WykopyAll, &OpisyPom, &CfgDwgAdm, &CfgDwgPom, &CfgTxtPom})
    c->Open();
}

void TDP::CloseAuxTables() {
  // TrasaPom, ObiektyPom, WarstwyPom and OdwiertyPom close before ProfilePom, and ProfilePom
  // before ProjektyPom, so these details do not outlive their master.
  for (Cursor* c : {&OpisyPom, &OdwiertyPom, &WarstwyPom, &ObiektyPom, &ObiektyOdl, &TrasaPlan2, &TrasaAll,
                    &TrasaSpr, &TrasaPom, &TerenOdl, &TerenPom, &TerenSpr, &WykopyPom, &WykopyAll, &ProfileSpr,
                    &ProfilePom, &ProjektyPom, &CfgDwgAdm, &CfgTxtPom, &CfgDwgPom})
    c->Close();
}

void TDP::RefreshAuxTables() {
  for (Cursor* c : {&ProjektyPom, &ProfilePom, &ProfileSpr, &TrasaPom, &TrasaSpr, &TrasaAll, &TrasaPlan2,
                    &TerenPom, &TerenSpr, &WykopyPom, &WykopyAll, &ObiektyPom, &ObiektyOdl, &OpisyPom,
                    &WarstwyPom, &OdwiertyPom, &CfgTxtPom, &CfgDwgPom})
    if (c->Active()) c->Refresh();
}

namespace {
// Each name must be one that CursorNamed finds, because detaching and reattaching use the result
// without a check.
constexpr const char* kDetached[] = {"OpisyPom",  "WarstwyPom", "OdwiertyPom", "ObiektyPom", "TrasaPom",
                                     "TrasaAll",  "ProfilePom", "CfgTxtPom",   "CfgDwgPom"};
}

void TDP::DetachAuxiliaryCursors() {
  for (const char* name : kDetached) {
    Cursor* c = CursorNamed(name);
    // Controls are switched off before the link is cut, so they do not follow the cursor when its
    // range widens to the whole table. Each call needs a matching ReattachAuxiliaryCursors, which
    // switches them on again.
    c->DisableControls();
    c->SetMaster(nullptr, {});
  }
}

void TDP::ReattachAuxiliaryCursors() {
  // Masters before their details, so that each detail takes its range from a linked master.
  for (Cursor* c : {&CfgTxtPom, &CfgDwgPom, &ProfilePom}) c->SetMaster(&ProjektyPom, {"N0"});
  for (Cursor* c : {&TrasaPom, &TrasaAll, &ObiektyPom, &WarstwyPom, &OdwiertyPom})
    c->SetMaster(&ProfilePom, kProfileLink);
  // Controls return only after the links are set, so they show the final rows and none of the
  // steps between.
  for (const char* name : kDetached) CursorNamed(name)->EnableControls();
}

// ---------------------------------------------------------------- positioning

void TDP::SelectProject(int32_t project) {
  Cursor& c = p_.DM->Projekty;
  // With one project or none there is nothing to search for: the cursor goes to the first row
  // whatever number was asked for, and no error is shown.
  if (c.RecordCount() < 2) {
    c.First();
    return;
  }
  // A number that is not positive, or the project already current, leaves the cursor untouched,
  // which also spares its details a needless move.
  if (project <= 0 || project == c.Fields(field::Projekt).AsInteger()) return;
  if (!c.FindKey({int64_t(project)}))
    ui::Shell().ShowMessageBox("Błąd wewnętrzny !", "Nieudana próba ustawienia projektu.",
                                  "Projekt nr: " + std::to_string(project) + "(1)", true);
}

void TDP::LocateProject(int32_t project) {
  Cursor& c = ProjektyPom;
  if (c.RecordCount() < 2) {
    c.First();
    return;
  }
  // 0 stands for the main set's current project; a negative number leaves the cursor where it is.
  if (project == 0) project = p_.DM->Projekty.Fields(field::Projekt).AsInteger();
  if (project <= 0) return;
  // The end of the table is tested first, because there the fields do not describe a row the
  // cursor stands on.
  if (!c.Eof() && c.Fields(field::Projekt).AsInteger() == project) return;
  if (!c.FindKey({int64_t(project)}))
    ui::Shell().ShowMessageBox("Błąd wewnętrzny !", "Nieudana próba ustawienia projektu.",
                                  "Projekt nr: " + std::to_string(project) + "(2)", true);
}

void TDP::LocateProfile(int32_t collector, int32_t branch, int32_t connection) {
  Cursor& c = ProfilePom;
  if (c.RecordCount() < 2) {
    c.First();
    return;
  }
  // Three zeros stand for the main set's current profile.
  if (collector == 0 && branch == 0 && connection == 0) {
    Cursor& main = p_.DM->Profile;
    collector = main.Fields(field::Kolektor).AsInteger();
    branch = main.Fields(field::Profil).AsInteger();
    connection = main.Fields(field::Trasa).AsInteger();
  }
  // One positive number is enough to go on: 3, 0, 0 is collector 3 itself.
  if (collector < 1 && branch < 1 && connection < 1) return;
  // Only the three profile numbers are compared, and the search key below takes its project from
  // ProjektyPom. The project therefore has to be located before the profile.
  if (!c.Eof() && c.Fields(field::Kolektor).AsInteger() == collector && c.Fields(field::Profil).AsInteger() == branch &&
      c.Fields(field::Trasa).AsInteger() == connection)
    return;
  // A missing profile is no error here: callers check the position when they need to.
  c.FindKey({int64_t(ProjektyPom.Fields(field::Projekt).AsInteger()), int64_t(collector), int64_t(branch),
             int64_t(connection)});
}

void TDP::SetProfileListScope(int32_t collector, int32_t branch, bool apply) {
  if (apply && collector > 0) {
    // The project row's Kolektor and Profil carry the scope's master values.
    ProjektyPom.Edit();
    // The scope's numbers are posted into the project row before the link is changed, since
    // ProfileSpr takes its range from them. Collector 3 with branch 0 lists every profile of
    // collector 3; with branch 2 it lists 3.2 and its connections. Without a scope the list covers
    // the whole project.
    ProjektyPom.Fields(field::Kolektor).SetInteger(collector);
    ProjektyPom.Fields(field::Profil).SetInteger(branch);
    ProjektyPom.Post();
    if (branch <= 0) ProfileSpr.SetMaster(&ProjektyPom, {"N0", "N1"});
    else ProfileSpr.SetMaster(&ProjektyPom, {"N0", "N1", "N2"});
  } else {
    ProfileSpr.SetMaster(&ProjektyPom, {"N0"});
  }
}

void TDP::SyncAuxCursor(Cursor& aux, Cursor& main) {
  const int32_t project = p_.DM->Projekty.Fields(field::Projekt).AsInteger();
  // The route cursor tells where the set stands; the project cursor is asked too, for a profile
  // without route rows.
  if (TrasaPom.Fields(field::Projekt).AsInteger() != project || ProjektyPom.Fields(field::Projekt).AsInteger() != project)
    LocateProject(project);
  // The profile comes after the project, whose number its search key needs, and before the detail
  // row, whose range it sets.
  LocateProfile(0, 0, 0);
  // The row is taken over only when the main cursor really stands on one; otherwise the auxiliary
  // cursor stays where the profile change left it.
  if (main.Active() && main.RowIndex() != tables::Table::npos && !main.IsEmpty()) aux.GotoCurrent(main);
}

// ---------------------------------------------------------------- numbers and inherited values

std::string TDP::ProfileIdOfRow(Cursor& c) {
  // Numbers that are not positive are left out: 3, 2, 5 gives "3.2.5" and 3, 0, 0 gives "3".
  // ListedProfileFullId keeps them and gives "3.0.0".
  const int32_t k = c.Fields(field::Kolektor).AsInteger(), b = c.Fields(field::Profil).AsInteger(), t = c.Fields(field::Trasa).AsInteger();
  std::string s = std::to_string(k);
  if (b > 0) s += "." + std::to_string(b);
  if (t > 0) s += "." + std::to_string(t);
  return s;
}

std::string TDP::CurrentProfileId() { return ProfileIdOfRow(p_.DM->Profile); }
std::string TDP::AuxProfileId() { return ProfileIdOfRow(ProfilePom); }
std::string TDP::ListedProfileId() { return ProfileIdOfRow(ProfileSpr); }

std::string TDP::ListedProfileFullId() {
  Cursor& c = ProfileSpr;
  return std::to_string(c.Fields(field::Kolektor).AsInteger()) + "." + std::to_string(c.Fields(field::Profil).AsInteger()) + "." +
         std::to_string(c.Fields(field::Trasa).AsInteger());
}

std::string TDP::AuxProfileOrProjectText(int profileField, int projectField) {
  // An empty text in the profile inherits the project's. Two field numbers are taken, as the text
  // may stand at different places in the two rows.
  std::string s = ProfilePom.Fields(profileField).AsString();
  if (!s.empty()) return s;
  return ProjektyPom.Fields(projectField).AsString();
}

double TDP::AuxProfileOrProjectValue(int field) {
  // The same field number is read from both rows, so only the numbers listed here may be passed;
  // any other gives 0 without reading a row.
  switch (field) {
    case 19: case 20: case 23: case 24: case 25: case 26: break;
    default: return 0;
  }
  // Null inherits; a stored 0 is a value of its own.
  tables::Field& own = ProfilePom.Fields(field);
  if (!own.IsNull()) return own.AsFloat();
  return ProjektyPom.Fields(field).AsFloat();
}

std::string TDP::AuxProfileCalcDirection() {
  // The profile's own entry decides by its first letter, in upper case so that the comparison with
  // "K" does not depend on how it was typed. Without an entry the drawing configuration's option
  // decides.
  const std::string typ = ProfilePom.Fields(field::Typ).AsString();
  if (!typ.empty()) return FirstLetterUpper(typ);
  return p_.DrawingConfig->Option(14, 0) ? "K" : "P";
}

std::string TDP::AuxProfileDrawDirection() {
  // Unlike the calculation direction, this one has no project-wide option to fall back on: an
  // empty entry means "P".
  const std::string rodz = ProfilePom.Fields(field::Rodz).AsString();
  return rodz.empty() ? "P" : FirstLetterUpper(rodz);
}

std::string TDP::NetworkLevelReferenceCode() {
  switch (p_.DrawingConfig->OptionWords[15]) {
    case 0: return "D";  // invert
    case 1: return "O";  // axis
    case 2: return "S";  // crown
    case 3: return "L";  // water surface
    default: return "";
  }
}

// ---------------------------------------------------------------- filters

bool TDP::WykopyFilterRecord(Cursor& c) { return RowWithinRoute(c); }
bool TDP::WykopyPomFilterRecord(Cursor& c) { return WykopyFilterRecord(c); }
bool TDP::WykopyAllFilterRecord(Cursor& c) { return WykopyFilterRecord(c); }

// ---------------------------------------------------------------- summaries

void ShowSegmentDirectionLabels(ui::Controls& ui) {
  // With direction "K" the profile is measured from its end, so the captions of the start and end
  // levels change places.
  if (ProfileCalcDirection() != "K") {
    ui.SetText(ctl::FormOdcinki.LabelPrzebieg, "od początku profilu");
    ui.SetText(ctl::FormOdcinki.LabelORC2, "Rz. pocz.");
    ui.SetText(ctl::FormOdcinki.LabelORC4, "Rz. końc.");
  } else {
    ui.SetText(ctl::FormOdcinki.LabelPrzebieg, "od końca profilu");
    ui.SetText(ctl::FormOdcinki.LabelORC2, "Rz. końc.");
    ui.SetText(ctl::FormOdcinki.LabelORC4, "Rz. pocz.");
  }
}

void TDP::RefreshProfileSummary() {
  ui::Controls& ui = p_.Controls;
  // The parent link is described from the main set's profile, while the counters further down
  // follow ProfilePom. Both sets must stand on the same profile when this is called, or the forms
  // mix two of them.
  Cursor& profile = p_.DM->Profile;
  const std::string pkt = profile.Fields(field::Pkt).AsString();
  const int32_t branch = profile.Fields(field::Profil).AsInteger();
  const int32_t connection = profile.Fields(field::Trasa).AsInteger();
  const int32_t odc = profile.Fields(field::ODC).AsInteger();

  // Segments sheet: how the profile meets its parent.
  auto links = [&](bool d3, bool d4, bool d5, bool d6) {
    ui.SetVisible(ctl::FormOdcinki.DBText3, d3);
    ui.SetVisible(ctl::FormOdcinki.DBText4, d4);
    ui.SetVisible(ctl::FormOdcinki.DBText5, d5);
    ui.SetVisible(ctl::FormOdcinki.DBText6, d6);
  };
  auto labels = [&](const char* text) {
    ui.SetText(ctl::FormOdcinki.LabelProfil1, text);
    ui.SetText(ctl::FormOdcinki.LabelProfil2, text);
  };
  // A parent exists only when the profile has both a connection point and a branch number. Without
  // one of them there is no level at a parent to edit, so the button is hidden.
  if (pkt.empty() || branch == 0) {
    ui.SetVisible(ctl::FormOdcinki.CBEdycja, false);
    ui.SetText(ctl::FormOdcinki.CBEdycja, "&Edycja rzędnej wylotu");
    labels(pkt.empty() ? "Kolektor nr: " : "Profil odłączony: ");
    links(false, false, false, false);
  } else {
    ui.SetVisible(ctl::FormOdcinki.CBEdycja, true);
    // The kind of parent follows from the numbers: 3.2 joins collector 3, while 3.2.5 joins a
    // branch when ODC is 0 and another connection otherwise.
    if (connection == 0) {
      ui.SetText(ctl::FormOdcinki.CBEdycja, "&Edycja rzędnej kolektora");
      labels("Włączenie do kolektora nr: ");
      links(false, false, false, false);
    } else if (odc == 0) {
      ui.SetText(ctl::FormOdcinki.CBEdycja, "&Edycja rzędnej odgałęzienia");
      labels("Włącz. do odgałęzienia nr: ");
      links(true, false, true, false);
    } else {
      ui.SetText(ctl::FormOdcinki.CBEdycja, "&Edycja rzędnej przyłącza");
      labels("Włączenie do przyłącza nr: ");
      links(true, true, true, true);
    }
  }

  ShowSegmentDirectionLabels(ui);

  // Main window counters.
  const std::string id = AuxProfileId();
  ui.SetText(ctl::FormMain.LpProfilu, id);
  ui.SetText(ctl::FormMain.LpNavProfil, id);
  ui.SetText(ctl::FormMain.LpStatusProfilu,
             branch <= 0 ? "Kolektor" : connection <= 0 ? "Odgałęzienie" : "Przyłącze");

  tables::Database& work = p_.WorkDb();
  std::string outlet;
  int nodes = 0, branchNodes = 0;
  // With no open profile the counters stay 0 and the outlet empty, and they are still written, so
  // nothing remains from the profile shown before.
  if (ProfilePom.Active()) {
    Follower route(work, "Baza3.db", ProfilePom, kProfileLink, "(N9 = 'PZ') or (N9 = 'PW')");
    for (route.c.First(); !route.c.Eof(); route.c.Next()) {
      // The first node in row order names the outlet. Nodes of kind "PW" enter both counts: five
      // nodes, two of them "PW", show as 5 and 2.
      if (nodes++ == 0) outlet = route.c.Fields(field::Pkt).AsString();
      if (route.c.Fields(field::ID).AsString() == "PW") ++branchNodes;
    }
  }
  ui.SetText(ctl::FormMain.LpWylot, outlet);
  ui.SetText(ctl::FormMain.LpPZ, std::to_string(nodes));
  ui.SetText(ctl::FormMain.LpWL, std::to_string(branchNodes));

  // Objects by kind; the second figure counts those with a type.
  struct Kind {
    const char* id;
    ui::ControlId label;
    ui::ControlId typed;
    int rows = 0, withType = 0;
  } kinds[] = {{"uzbr", ctl::FormMain.LpUzbr, ctl::FormMain.LpUzbr2},
               {"arm", ctl::FormMain.LpArm, ctl::FormMain.LpArm2},
               {"elem", ctl::FormMain.LpElem, ctl::FormMain.LpElem2}};
  if (ProfilePom.Active()) {
    Follower objects(work, "Baza4.db", ProfilePom, kProfileLink, nullptr);
    for (objects.c.First(); !objects.c.Eof(); objects.c.Next()) {
      std::string kind = objects.c.Fields(field::ID).AsString();
      if (kind.empty()) kind = "uzbr";  // an object without a kind is a crossing utility
      // An object of a kind outside the table is counted nowhere, so the three figures need not
      // add up to the number of objects.
      for (auto& k : kinds)
        if (kind == k.id) {
          ++k.rows;
          if (!objects.c.Fields(field::OtherEnd(field::Typ)).AsString().empty()) ++k.withType;
        }
    }
  }
  for (const auto& k : kinds) {
    ui.SetText(k.label, std::to_string(k.rows));
    // Four objects, three with a type, read as "4" and "/3"; with no objects the second label is
    // left blank.
    ui.SetText(k.typed, k.rows ? "/" + std::to_string(k.withType) : "");
  }
}

void TDP::RefreshProjectSummary() {
  // Showing the options can lead back here through the windows' own handlers; a nested call
  // returns at once.
  if (p_.BusyFlag) return;
  // Set for the whole summary (the option windows may clear it) and clear at its end, also when
  // something on the way fails.
  struct Busy {
    Program& p;
    explicit Busy(Program& program) : p(program) { p.BusyFlag = true; }
    ~Busy() { p.BusyFlag = false; }
  } busy(p_);
  ui::Controls& ui = p_.Controls;
  ui::WindowHooks& h = p_.Hooks;
  const ui::ControlId counts[] = {ctl::FormMain.LpCfgSl, ctl::FormMain.LpCfgUT, ctl::FormMain.LpCfgUS,
                                  ctl::FormMain.LpCfgOdc};
  if (!ProjektyPom.Active() || ProjektyPom.IsEmpty()) {
    ui.SetText(ctl::FormMain.Caption, p_.ProgramTitle);
    ui.SetText(ctl::FormMain.LiczbaProjekty, "0");
    ui.SetText(ctl::FormMain.LiczbaProfili, "0");
    // LpCfgOdc too: a count left from the last project would be wrong.
    for (ui::ControlId label : counts) ui.SetText(label, "");
    for (ui::ControlId combo : {ctl::FormMain.CmBoxConfig, ctl::FormMain.CmBoxSpadek, ctl::FormMain.CmBoxSiec,
                                ctl::FormMain.CmBoxObliczenia})
      ui.SetItemIndex(combo, -1);
    return;
  }
  ui.SetText(ctl::FormMain.LiczbaProjekty, std::to_string(ProjektyPom.RecordCount()));
  ui.SetText(ctl::FormMain.LiczbaProfili, std::to_string(ProfilePom.Active() ? ProfilePom.RecordCount() : 0));
  // The hook is optional; without it the window shows the plain program title.
  ui.SetText(ctl::FormMain.Caption, h.FormatGroupCaption ? h.FormatGroupCaption("PULPIT") : p_.ProgramTitle);
  // Loaded before the option displays below, so that they show this project's settings and not
  // those of the previous one.
  LoadProjectDrawingConfig();
  ShowProjectOptions(p_);
  ShowMainFormOptions(p_);
  ShowGeologyOptions(p_);
  ShowSegmentOptions(p_);
  p_.Tell(&TProgramListener::ProjectOptionsShown);
  // Set again because the displays and listeners above may have cleared it, and the filter changes
  // and calls below still have to run under it.
  p_.BusyFlag = true;

  int category = 0;
  for (ui::ControlId label : counts) {
    // A label's place in the list is its category number, 0 to 3, so reordering the labels would
    // put the counts under the wrong captions.
    CfgTxtPom.SetFilter("N1 = " + std::to_string(category++));
    CfgTxtPom.SetFiltered(true);
    ui.SetText(label, std::to_string(CfgTxtPom.RecordCount()));
  }
  // CfgTxtPom is shared, so the filter is taken off again; otherwise later readers would see only
  // the rows of category 3.
  CfgTxtPom.SetFiltered(false);
  CfgTxtPom.SetFilter("");

  p_.Tell(&TProgramListener::ProjectSummaryShown);
  // Still runs with BusyFlag set, as the guard clears it only when the method returns.
  ApplyRouteModel();
}

}  // namespace data
