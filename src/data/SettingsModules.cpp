/*
 * Places the settings and default-value cursors on their tables in the configuration folder and
 * handles what follows from editing them. TDMC builds that folder from the templates when it is
 * missing and writes single fields of the settings record. TDMT ties the rows in Dane to the set
 * in Zestaw and installs handlers that confirm deletes, fill derived fields and keep a single "+"
 * set. On a new data folder SetConfigTableFolder has to run first, because
 * SetDefaultSetTableFolder creates nothing. While a handler changes rows itself, BusyFlag makes
 * the field-change handlers and the row delete question return at once.
 */
#include "data/ControlNames.h"
#include "data/SettingsModules.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "data/CursorTable.h"
#include "data/NumberText.h"
#include "data/ModuleCursors.h"
#include "data/Program.h"
#include "data/TableLayouts.h"
#include "data/SettingsResources.h"
#include "data/TemplateCopies.h"
#include "platform/files/FileIo.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace data {

namespace fs = std::filesystem;

namespace {

// The text-configuration window edits the default-value sets; its state comes from the control
// registry.
constexpr int kFromSetToProject = 0;
// Both values are item indices of RGStrona; DSZestawDataChange chooses the label to fill by them.
constexpr int kFromProjectToSet = 1;

// Item indices of TabControl1, also used as positions in kTabCategory and the two arrays of delete
// questions, so their orders must agree. A tab number is not a category: tab 3 stores category 4
// and tab 4 stores category 3.
enum Tab { kDictionary = 0, kUtilities = 1, kFittings = 2, kElements = 3, kSegments = 4, kWells = 5 };

// Category (TTextCategory) of the rows each tab edits.
constexpr std::array<int, 6> kTabCategory = {0, 1, 2, 4, 3, 5};

constexpr std::array<std::string_view, 6> kDeleteRowLines = {
    "Potwierdzenie usunięcia z zestawu słownika",   "Potwierdzenie usunięcia z zestawu uzbrojenia",
    "Potwierdzenie usunięcia z zestawu armatury",   "Potwierdzenie usunięcia z zestawu elementów",
    "Potwierdzenie usunięcia z zestawu odcinków",   "Potwierdzenie usunięcia z zestawu studni"};
constexpr std::string_view kDeleteRowOther = "Potwierdzenie usunięcia";

constexpr std::array<std::string_view, 6> kDeleteSetLines = {
    "Usunąć zestaw słownika o nazwie:", "Usunąć zestaw uzbrojenia o nazwie:",
    "Usunąć zestaw armatury o nazwie:", "Usunąć zestaw elementów o nazwie:",
    "Usunąć zestaw odcinków o nazwie:", "Usunąć zestaw studni o nazwie:"};
constexpr std::string_view kDeleteSetOther = "Usunąć zestaw o nazwie:";

// Longest set name, in characters, that the renaming in ZestawNrZestChange may produce, number
// suffix included.
constexpr size_t kSetNameWidth = 15;

fs::path SettingsFolder(const Program& p) { return p.DataFolder / std::string(kConfigFolderName); }

bool TextWindowExists(Program& p) { return p.Controls.Checked(ctl::FormTxt.exists); }
int CurrentTab(Program& p) { return p.Controls.ItemIndex(ctl::FormTxt.TabControl1); }

// Falls back to the general line when the index fits no tab, for instance a negative one.
std::string_view LineForTab(const std::array<std::string_view, 6>& lines, std::string_view other, int tab) {
  return tab >= 0 && tab < static_cast<int>(lines.size()) ? lines[tab] : other;
}

// Points a module cursor at its table in `db`; an open cursor is reopened there. The cursor's
// link, filter and aliases are set up on the first call only.
void PlaceCursor(tables::Cursor& c, std::string_view module, tables::Database& db, tables::Cursor* master,
                 bool setUp) {
  // The cursor is closed before its table changes and opened again only if it was open, so callers
  // find it in the state they left it.
  const bool wasOpen = c.Active();
  if (wasOpen) c.Close();
  const CursorDef& def = CursorOf(module, c.Name());
  if (setUp) c.SetTable(db, def.table);
  else SetupCursor(c, def, db, master);
  if (wasOpen) c.Open();
}

// The pipe size at the start of a segment's name ("DN 200" -> 200); 0 when there is none.
int32_t LeadingSize(std::string_view id) {
  double v = 0;
  try {
    v = ParseLeadingFloat(SkipToNumber(id));
  } catch (const ConversionError&) {
    return 0;  // an entry like "1.2.3" names no size
  }
  // Halves go to the even neighbour in the default rounding mode: "2.5" gives 2.
  const double r = std::nearbyint(v);
  // Written as a negated comparison so that NaN, which fails every comparison, also gives 0. The
  // cast below is defined only for values within int32_t.
  if (!(std::fabs(r) <= static_cast<double>(std::numeric_limits<int32_t>::max()))) return 0;
  return static_cast<int32_t>(r);
}

// Drops every "+", not just the leading one: "+A+B" becomes "AB", and "+" alone becomes empty,
// which the caller has to handle.
std::string WithoutPlus(std::string_view name) {
  std::string out;
  for (char ch : name)
    if (ch != '+') out += ch;
  return out;
}

// Counts characters of UTF-8 text by skipping continuation bytes (10xxxxxx): "Łódź" is 7 bytes but
// 4 characters.
size_t CharCount(std::string_view s) {
  size_t n = 0;
  for (char ch : s)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace

// ---------------------------------------------------------------- TDMC

TDMC::TDMC(Program& program) : p_(program) {}

TDMC::~TDMC() = default;

namespace {
// The settings record ready for a field's value; false while it is not there.
bool EditSettings(tables::Cursor& c) {
  if (!c.Active() || c.IsEmpty()) return false;
  // A record already being edited or inserted is left in that state, so the caller's Post also
  // stores whatever was pending in it.
  if (c.State() != tables::DataSetState::Edit && c.State() != tables::DataSetState::Insert) c.Edit();
  return true;
}
}  // namespace

// Without an open, non-empty settings table the value is dropped silently; callers get no sign of
// it.
void TDMC::StoreInteger(const char* field, int64_t value) {
  if (!EditSettings(Config)) return;
  Config.FieldByName(field).SetInteger(value);
  Config.Post();
}

void TDMC::StoreText(const char* field, std::string_view value) {
  if (!EditSettings(Config)) return;
  Config.FieldByName(field).SetString(std::string(value));
  Config.Post();
}

void TDMC::SetConfigTableFolder() {
  p_.ConfigFolder = SettingsFolder(p_);
  if (!fs::exists(p_.ConfigFolder)) {
    // The templates are copied beside the folder and renamed into place, so that a copy that
    // fails halfway leaves no folder that the next start would take as complete.
    const fs::path staging = p_.DataFolder / (std::string(kConfigFolderName) + ".new");
    // Clears what an interrupted earlier run may have left, so that old files do not mix with the
    // new copy.
    fs::remove_all(staging);
    fs::create_directories(staging);
    const bool copied = CopyConfigTemplates(p_, p_.TemplateFolder, staging);
    if (!copied) {
      // The error code overload keeps a failed clean-up from throwing in place of the SilentAbort
      // below.
      std::error_code ec;
      fs::remove_all(staging, ec);
      throw tables::SilentAbort();  // the copy has told the user and armed the fatal close
    }
    if (files::Rename(staging, p_.ConfigFolder) != 0)
      throw fs::filesystem_error("cannot rename", staging, p_.ConfigFolder, std::error_code(errno, std::generic_category()));
  }
  PlaceCursor(Config, "DMC", p_.ConfigDb(), nullptr, cursorsSetUp_);
  // Set only after PlaceCursor has returned, so a first call that throws is followed by a full
  // set-up on the next one.
  cursorsSetUp_ = true;
}

// ---------------------------------------------------------------- TDMT

TDMT::TDMT(Program& program) : p_(program) {
  // The handlers capture this, so they are bound to this very object and must not outlive it.
  Dane.BeforeInsert = [this](tables::Cursor& c) { DaneBeforeInsert(c); };
  Dane.BeforeEdit = [this](tables::Cursor& c) { DaneBeforeEdit(c); };
  Dane.BeforeDelete = [this](tables::Cursor& c) { DaneBeforeDelete(c); };
  // Field objects exist once the cursor is open (and are made anew for another layout).
  Dane.AfterOpen = [this](tables::Cursor& c) {
    for (const char* name : {"N9", "N27", "N28", "N29", "N30", "N32", "N33", "N34", "N35", "N39", "N40"})
      if (tables::Field* f = c.FindField(name)) f->OnChange = [this](tables::Field& fld) { DaneIDChange(fld); };
  };
  Zestaw.BeforeDelete = [this](tables::Cursor& c) { ZestawBeforeDelete(c); };
  Zestaw.AfterOpen = [this](tables::Cursor& c) {
    if (tables::Field* f = c.FindField("NrZest"))
      f->OnChange = [this](tables::Field& fld) { ZestawNrZestChange(fld); };
  };
  // What a data source's change event hears: moves, changed values, re-reads.
  Zestaw.AddListener([this](tables::Cursor&, tables::CursorEvent e) {
    // A mere change of state leaves the current set and its name as they were, so the label needs
    // no update.
    if (e != tables::CursorEvent::StateChanged) DSZestawDataChange();
  });
}

TDMT::~TDMT() = default;

void TDMT::SetDefaultSetTableFolder() {
  tables::Database& db = p_.Session.Open(SettingsFolder(p_));
  // Zestaw is placed before Dane because it is passed to Dane as its master.
  PlaceCursor(Zestaw, "DMT", db, nullptr, cursorsSetUp_);
  PlaceCursor(Dane, "DMT", db, &Zestaw, cursorsSetUp_);
  PlaceCursor(Wymiary, "DMT", db, nullptr, cursorsSetUp_);
  cursorsSetUp_ = true;
  for (const auto& [sets, rows] : kDefaultSetTables) {
    // A pair with either table missing from the folder gets no cascade and stops nothing.
    if (!db.Exists(sets) || !db.Exists(rows)) continue;
    const tables::Table& master = db.OpenTable(sets);
    const std::string detail = db.OpenTable(rows).FileName();
    // This method can run again on the same database, so a rule already registered for the detail
    // table is looked up first and not added twice.
    bool known = false;
    if (const auto* rules = db.CascadesOf(master))
      for (const auto& r : *rules)
        if (text::EqualsIgnoreCase(r.detail, detail)) known = true;
    if (!known) db.AddCascade(sets, {"NrZest"}, rows, {"NrZest"});
  }
}

void TDMT::DaneBeforeInsert(tables::Cursor&) {
  if (p_.BusyFlag) return;
  // A new row belongs to the current set through NrZest, so an insert needs a current set with a
  // non-empty name.
  if (Zestaw.Active() && !Zestaw.IsEmpty() && !Zestaw.FieldByName("NrZest").AsString().empty()) return;
  ui::Shell().ShowMessageBox("Uwaga !", "Polecenie niedostępne:", "Tabela ZESTAW jest pusta.", false);
  throw tables::SilentAbort();
}

void TDMT::DaneBeforeEdit(tables::Cursor& c) {
  const int32_t category = c.FieldByName("N1").AsInteger();
  // Rows of categories 2 and 3 (tabs kFittings and kSegments) with "---" in N40 are locked: the
  // edit is cancelled without a message.
  if ((category == 2 || category == 3) && c.FieldByName("N40").AsString() == "---") throw tables::SilentAbort();
}

void TDMT::DaneBeforeDelete(tables::Cursor& c) {
  // ZestawBeforeDelete removes rows under BusyScope, so the user is not asked again for each of
  // them.
  if (p_.BusyFlag || !TextWindowExists(p_)) return;
  const std::string line2 = "rekordu o nazwie: " + c.FieldByName("N9").AsString();
  if (ui::Shell().AskYesNo("Uwaga !", LineForTab(kDeleteRowLines, kDeleteRowOther, CurrentTab(p_)), line2) !=
      ui::TModalAnswer::Yes)
    throw tables::SilentAbort();
}

void TDMT::DaneIDChange(tables::Field& f) {
  if (p_.BusyFlag || !TextWindowExists(p_)) return;
  // The assignments and the Post below can raise change events of their own; the busy flag stops
  // them from entering this handler again.
  BusyScope busy(p_);
  tables::Cursor& c = f.Owner();
  const int tab = CurrentTab(p_);
  if (tab >= 0 && tab < static_cast<int>(kTabCategory.size())) c.FieldByName("N1").SetInteger(kTabCategory[tab]);
  const std::string id = c.FieldByName("N9").AsString();
  // N2 is derived from the name: on the segments tab "DN 200" gives 200, on the other tabs it is
  // the LetterIndex of the name.
  c.FieldByName("N2").SetInteger(tab == kSegments ? LeadingSize(id) : LetterIndex(id));
  c.Post();
}

void TDMT::ZestawBeforeDelete(tables::Cursor& c) {
  if (TextWindowExists(p_)) {
    const std::string line2 = c.FieldByName("NrZest").AsString() + " ?";
    if (ui::Shell().AskYesNo("Uwaga !", LineForTab(kDeleteSetLines, kDeleteSetOther, CurrentTab(p_)), line2) !=
        ui::TModalAnswer::Yes)
      throw tables::SilentAbort();
  }
  BusyScope busy(p_);
  // Every row of the set goes, whatever category the window shows at the moment.
  const bool wasOpen = Dane.Active();
  if (!wasOpen) Dane.Open();
  const bool wasFiltered = Dane.Filtered();
  Dane.DisableControls();
  // Runs on both the normal and the failing path, so Dane gets back its filter, its controls and
  // its open or closed state.
  auto restore = [&] {
    if (wasFiltered) Dane.SetFiltered(true);
    Dane.EnableControls();
    if (!wasOpen) Dane.Close();
  };
  try {
    if (wasFiltered) Dane.SetFiltered(false);
    // Each delete shrinks the row set, so the loop needs no Next and ends when nothing is left.
    Dane.First();
    while (!Dane.IsEmpty()) Dane.Delete();
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void TDMT::ZestawNrZestChange(tables::Field& f) {
  if (p_.BusyFlag) return;
  BusyScope busy(p_);
  // Copied now, because the cursor moves to other sets below while this name is still needed.
  const std::string name = f.AsString();
  if (!name.empty()) {
    // The renamed set is posted before Dane is re-read, so that its rows are looked up under the
    // new name.
    Zestaw.Post();
    if (Dane.Active()) Dane.Refresh();
  }
  if (name.empty() || name.front() != '+' || Zestaw.RecordCount() <= 1) return;

  // Only one set is the default for new projects: every other "+" set loses its "+".
  Zestaw.DisableControls();
  try {
    // The names are collected before anything is renamed, since changing NrZest during the walk
    // could move records past the cursor or back in front of it.
    std::vector<std::string> others;
    for (Zestaw.First(); !Zestaw.Eof(); Zestaw.Next()) {
      const std::string other = Zestaw.FieldByName("NrZest").AsString();
      if (other != name && !other.empty() && other.front() == '+') others.push_back(other);
    }
    for (const std::string& other : others) {
      // A name already taken gets a number, so that neither set is lost.
      const std::string base = WithoutPlus(other).empty() ? std::string("Zestaw") : WithoutPlus(other);
      std::string renamed = text::Utf8Truncate(base, kSetNameWidth);
      // With "Standard" and "Standard 2" present, "+Standard" becomes "Standard 3". A base of 15
      // characters is cut to 13 to make room for " 2".
      for (int n = 2; Zestaw.FindKey({renamed}); ++n) {
        const std::string suffix = " " + std::to_string(n);
        renamed = text::Utf8Truncate(base, kSetNameWidth - CharCount(suffix)) + suffix;
      }
      // The search for a free name has moved the cursor, so the set to rename is found again by
      // its old name.
      if (!Zestaw.FindKey({other})) continue;
      Zestaw.Edit();
      Zestaw.FieldByName("NrZest").SetString(renamed);
      Zestaw.Post();
    }
    // Returns to the set the user has just made the default.
    Zestaw.FindKey({name});
  } catch (...) {
    Zestaw.EnableControls();
    throw;
  }
  Zestaw.EnableControls();
  if (Dane.Active()) Dane.Refresh();
}

void TDMT::DSZestawDataChange() {
  if (!TextWindowExists(p_) || !p_.Controls.Checked(ctl::FormTxt.CBZestaw)) return;
  const std::string name = Zestaw.Active() ? Zestaw.FieldByName("NrZest").AsString() : std::string();
  // With the set as the target its name goes to the recipient label; with the set as the source it
  // goes to the info label.
  switch (p_.Controls.ItemIndex(ctl::FormTxt.RGStrona)) {
    case kFromProjectToSet:
      p_.Controls.SetText(ctl::FormTxt.LabelOdb, "Zestaw: ");
      p_.Controls.SetText(ctl::FormTxt.LabelOdbiorca, name);
      break;
    case kFromSetToProject:
      p_.Controls.SetText(ctl::FormTxt.LabelInfo, "Zestaw: " + name);
      break;
    default:
      break;
  }
}

}  // namespace data
