/*
 * Creates and saves project defaults by copying fields between the shared cursors of the program's
 * data modules. A new project starts from the configuration row of the selected network kind, then
 * gets fixed overrides, is posted, and only then receives its drawing and text configuration rows.
 * The reverse path writes the current project's parameters back into the kind's row, creating it
 * when it is absent. One exchange table drives both directions. The configuration cursor must be
 * filtered to the kind first, because the copying reads whichever row it stands on.
 */
#include "data/NewProject.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "data/MainCursorSet.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/Program.h"
#include "data/TableLayouts.h"
#include "data/RowFields.h"
#include "data/SettingsResources.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Table.h"
#include "platform/ui/ShellServices.h"

namespace data {

using tables::Cursor;
using tables::DataSetState;
using tables::Value;

namespace {


// The position is the kind number, and the array size bounds the valid combo box indexes.
constexpr std::array<std::string_view, 4> kKindNames = {"Kanalizacja", "Wodociąg", "Sieć cieplna",
                                                         "Sieć gazowa"};

bool Editing(const Cursor& c) {
  return c.Active() && (c.State() == DataSetState::Edit || c.State() == DataSetState::Insert);
}

void PostIfEditing(Cursor& c) {
  if (Editing(c)) c.Post();
}

// A NaN, or a magnitude of 2.0e9 or more, gives 0, so the cast cannot overflow. Halves follow the
// current rounding mode, by default to even: 2.5 gives 2.
int32_t RoundedInt(double v) {
  const double r = std::nearbyint(v);
  if (!(std::fabs(r) < 2.0e9)) return 0;
  return static_cast<int32_t>(r);
}

// The exchange of project parameters between a project row and a set row. Values "as text" keep
// an empty field empty; integers and floats turn an empty field into 0.
enum class As { Integer, Float, Text };
// A run of field positions, both ends included, with the conversion for each direction. They can
// differ: an empty Kt loads as empty but is stored as 0.
struct Exchange {
  int first, last;
  As load, store;
  bool stored = true;  // false: loaded from the set, never written back to it
};
constexpr std::array<Exchange, 10> kExchange = {{
    {field::PZ, field::ODC, As::Integer, As::Integer},
    {field::Mb, field::Mb, As::Float, As::Float},
    {field::Nr, field::Nr, As::Text, As::Text, false},
    {field::Pkt, field::Pkt, As::Text, As::Text},
    {field::Odl, field::Odl, As::Float, As::Float},
    {field::Kt, field::Kt, As::Text, As::Float},
    {field::X, field::RTi, As::Text, As::Float},
    {field::RN1, field::RN2, As::Text, As::Float},
    {field::RN4, field::K4, As::Text, As::Float},
    {field::RC1, field::Mat, As::Text, As::Text},
}};

void Transfer(Cursor& from, Cursor& to, int field, As as) {
  switch (as) {
    case As::Integer: to.Fields(field).SetInteger(from.Fields(field).AsInteger()); break;
    case As::Float: to.Fields(field).SetFloat(from.Fields(field).AsFloat()); break;
    case As::Text: to.Fields(field).SetValue(from.Fields(field).AsValue()); break;
  }
}

// Created on first use and owned by the program object, so callers must not keep the reference
// past a replacement of DrawingConfig.
TDrawingConfig& ProgramDrawingConfig() {
  Program& p = App();
  if (!p.DrawingConfig) p.DrawingConfig = std::make_unique<TDrawingConfig>();
  return *p.DrawingConfig;
}

tables::Database& SettingsDb(Program& p) {
  return p.Session.Open(p.DataFolder / std::string(kConfigFolderName));
}

// Whether the work tables hold a text-configuration row of the project.
bool ProjectHasTextRows(Program& p, int32_t project) {
  Cursor c("projectTextRows");
  c.SetTable(p.WorkDb(), "Baza12.db");
  c.Open();
  c.FindNearest({int64_t(project)});
  // The nearest row may belong to another project: with no rows for 7 the search can stop at 9,
  // hence the comparison.
  return !c.Eof() && c.Fields(field::Projekt).AsInteger() == project;
}

// Appends the rows of a pair's default set (the first set whose name begins with "+") for the
// project; returns how many.
int AppendDefaultSet(Program& p, tables::Database& settings, std::string_view setTable, std::string_view rowTable,
                     int32_t project) {
  // A missing table counts as no default set, so nothing is appended and no error is raised.
  if (!settings.Exists(setTable) || !settings.Exists(rowTable)) return 0;
  Cursor sets("defaultSets"), rows("defaultSetRows");
  sets.SetTable(settings, setTable);
  sets.Open();
  for (sets.First(); !sets.Eof(); sets.Next())
    if (sets.FieldByName("NrZest").AsString().starts_with('+')) break;
  if (sets.Eof()) return 0;
  rows.SetTable(settings, rowTable);
  // The link limits the rows to the set on which the search above stopped, so that cursor must not
  // move during the copy.
  rows.SetMaster(&sets, {"NrZest"});
  rows.Open();
  Cursor& target = p.DP->CfgTxtPom;
  int appended = 0;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    std::vector<Value> v(field::kCommonRowCount);
    v[field::Projekt] = int64_t(project);
    // The set's rows keep these fields under their names in the common row ("N" + position).
    for (int k : {field::Kolektor, field::Profil, field::ID, field::RC1, field::RC2, field::RC3, field::RC4, field::Typ,
                  field::Rodz, field::Dn, field::Dw, field::Opis1, field::Opis2})
      v[static_cast<size_t>(k)] = rows.FieldByName("N" + std::to_string(k)).AsValue();
    target.AppendRecord(v);
    ++appended;
  }
  return appended;
}

}  // namespace

// Kinds count from 0 and the stored numbers from 1: kind 2 filters on "N0 = 3". The filter stays
// on the shared cursor after the return, and an empty result means the kind has no row.
Cursor& ConfigSetOfKind(int kind) {
  Cursor& adm = App().DP->CfgDwgAdm;
  adm.SetFilter("N0 = " + std::to_string(kind + 1));
  if (!adm.Filtered()) adm.SetFiltered(true);
  adm.First();
  return adm;
}

int SelectedNetworkKind() {
  const int index = App().Controls.ItemIndex(ctl::FormMain.CmBoxConfig);
  return index >= 0 && index < static_cast<int>(kKindNames.size()) ? index : 0;
}

void LoadProjectDefaultsFromConfigSet() {
  Program& p = App();
  Cursor& adm = p.DP->CfgDwgAdm;
  Cursor& project = p.DM->Projekty;
  if (!adm.IsEmpty() && adm.RowIndex() != tables::Table::npos) {
    for (const Exchange& e : kExchange)
      for (int k = e.first; k <= e.last; ++k) Transfer(adm, project, k, e.load);
  }
  // An empty field reads as 0 here, so it too gets the replacement value.
  if (project.Fields(field::X).AsFloat() == 0) project.Fields(field::X).SetFloat(500);
  if (project.Fields(field::Y).AsFloat() == 0) project.Fields(field::Y).SetFloat(100);
  // A value of 12 is cleared, while 10 or an empty field stays as it is.
  for (int k : {field::RN1, field::RN2})
    if (project.Fields(k).AsFloat() > 10) project.Fields(k).Clear();
}

void AppendProjectFromConfigSet(int32_t projectNumber) {
  Program& p = App();
  BusyScope busy(p);
  tables::Session::ActionScope action(p.Session);
  const int kind = SelectedNetworkKind();
  // Must come before the defaults are loaded, since the load takes the row this call selects.
  Cursor& adm = ConfigSetOfKind(kind);

  Cursor& project = p.DM->Projekty;
  project.Append();
  try {
    project.Fields(field::Projekt).SetInteger(projectNumber);
    for (int k = field::Kolektor; k <= field::Obiekt; ++k) project.Fields(k).SetInteger(0);
    LoadProjectDefaultsFromConfigSet();
    // A kind without a set row still makes a project of that kind.
    if (adm.IsEmpty()) project.Fields(field::Mb).SetFloat(kind);
    // These assignments follow the load because the exchange also fills PZ, ODC and Kt; placed
    // earlier, they would be overwritten.
    project.Fields(field::PZ).SetInteger(1);  // spatial route model
    if (project.Fields(field::Mb).AsInteger() > 0) {
      project.Fields(field::ODC).SetInteger(1);  // pressure flow, axis levels
      project.Fields(field::Kt).SetFloat(1.0);
    } else {
      project.Fields(field::ODC).SetInteger(0);  // gravity flow, invert levels
      project.Fields(field::Kt).SetFloat(0.0);
    }
    PostIfEditing(project);
  } catch (...) {
    // Drops the half-filled row so the shared cursor is not left in insert state, then the error
    // goes on to the caller.
    if (Editing(project)) project.Cancel();
    throw;
  }
  p.DP->ProjektyPom.Refresh();

  // Mb counts from 0 and the configuration number from 1, so an Mb of 1 loads configuration 2.
  LoadDefaultDrawingConfig(RoundedInt(project.Fields(field::Mb).AsFloat()) + 1);
  WriteDrawingConfigRows(p.DP->CfgDwgPom, projectNumber, ProgramDrawingConfig());
  LoadDefaultTextSets(projectNumber);
}

void StoreProjectDefaultsInConfigSet() {
  Program& p = App();
  {
    // The inner block ends the busy state and the action scope before the hint is shown.
    BusyRun busy(p);
    tables::Session::ActionScope action(p.Session);
    const int kind = SelectedNetworkKind();
    Cursor& adm = ConfigSetOfKind(kind);
    Cursor& project = p.DM->Projekty;
    if (adm.IsEmpty()) {
      // The kind has no set yet: its first row is made here.
      adm.Append();
      // The same kind + 1 that ConfigSetOfKind filters on, so later calls find this row.
      adm.Fields(field::Projekt).SetInteger(kind + 1);
      adm.Fields(field::Kolektor).SetInteger(0);
      adm.Fields(field::Profil).SetInteger(0);
    } else {
      adm.Edit();
    }
    try {
      for (const Exchange& e : kExchange)
        if (e.stored)
          for (int k = e.first; k <= e.last; ++k) Transfer(project, adm, k, e.store);
      PostIfEditing(adm);
    } catch (...) {
      if (Editing(adm)) adm.Cancel();
      throw;
    }
  }
  std::string kindText = p.Controls.Text(ctl::FormMain.CmBoxConfig);
  // With no text in the combo box, the name comes from the kind actually stored, which is 0 when
  // nothing is selected.
  if (kindText.empty()) kindText = std::string(kKindNames[static_cast<size_t>(SelectedNetworkKind())]);
  ui::Shell().ShowHintStrip(ui::kHintMessage,
                               "Parametry bieżącego projektu zostały zapisane w zestawie konfiguracyjnym:  " + kindText);
}

void AppendDrawingConfigRow(int32_t project, int row, int32_t groupMarker) {
  App().DP->CfgDwgPom.AppendRecord(DrawingConfigRowValues(project, row, groupMarker, ProgramDrawingConfig()));
}

void LoadDefaultTextSets(int32_t projectNumber) {
  Program& p = App();
  tables::Session::ActionScope action(p.Session);
  tables::Database& settings = SettingsDb(p);
  bool first = true;
  for (const auto& [sets, rows] : kDefaultSetTables) {
    AppendDefaultSet(p, settings, sets, rows, projectNumber);
    // Only the first pair goes on to the version update; the others just append their rows.
    if (!first) continue;
    first = false;
    // The project's own rows decide, wherever the auxiliary set stands.
    if (!ProjectHasTextRows(p, projectNumber)) continue;
    Cursor& project = p.DM->Projekty;
    if (project.IsEmpty()) continue;
    // The cursor moves only when it stands on another project, and a project that cannot be found
    // is skipped.
    if (project.Fields(field::Projekt).AsInteger() != projectNumber && !project.FindKey({int64_t(projectNumber)})) continue;
    // An edit already in progress is continued, and the post below saves its pending changes too.
    if (!Editing(project)) project.Edit();
    project.Fields(field::Wersja).SetInteger(1);
    project.Post();
  }
}

}  // namespace data
