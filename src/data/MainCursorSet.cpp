/*
 * Ties the main cursors to the work tables and drives them as one group: set up, open, post,
 * rewind, refresh, close and reset. SetWorkFolder has to run before the tables open, because it
 * gives the cursors their tables, masters and filters. DMCreate switches the display formats on,
 * and OpenProjectTables puts them on again after each opening. A reset closes the tables, copies
 * the templates over them and opens them again. The last two methods carry a route node from the
 * auxiliary cursor into a slot, and from slot 1 into the origin of an edit.
 */
#include "data/MainCursorSet.h"

#include <filesystem>
#include <initializer_list>

#include "data/CursorTable.h"
#include "data/SettingsModules.h"
#include "data/AuxCursorSet.h"
#include "data/CrossingCursors.h"
#include "data/ControlNames.h"
#include "data/ModuleCursors.h"
#include "data/SettingsResources.h"
#include "data/StatementCursors.h"
#include "data/TemplateCopies.h"
#include "data/Program.h"
#include "data/DrawingConfig.h"
#include "data/RowFields.h"
#include "data/RouteEditState.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"
#include "platform/text/DecimalMark.h"

namespace data {

namespace fs = std::filesystem;
using tables::Cursor;
using tables::DataSetState;
using tables::Field;

namespace {

// Passes over a cursor that is closed or has no edit or insert pending, so a whole group can be
// posted without asking which sheets were being edited.
void Post(Cursor& c) {
  if (c.Active() && (c.State() == DataSetState::Edit || c.State() == DataSetState::Insert)) c.Post();
}

// A name without a field object is skipped silently, so a misspelt name here shows only as a
// missing format.
void SetDecimals(Cursor& c, std::initializer_list<const char*> names, int decimals) {
  for (const char* n : names)
    if (Field* f = c.FindField(n)) f->DisplayDecimals = decimals;
}

void SetAlignment(Cursor& c, std::initializer_list<const char*> names, Field::Align a) {
  for (const char* n : names)
    if (Field* f = c.FindField(n)) f->Alignment = a;
}

}  // namespace

TDM::TDM(Program& program) : p_(program) {}

TDM::~TDM() = default;

// Compares without regard to case. The pointer is to a member of this module, so it stays valid
// only as long as the module does and the caller does not own it.
Cursor* TDM::CursorNamed(std::string_view name) {
  for (Cursor* c : {&Projekty, &Profile, &Trasa, &Wykopy, &Obiekty, &Warstwy, &Odwierty, &Opisy, &CfgTxt,
                    &CfgDwg1, &CfgDwg2, &CfgDwgAll, &TableDest, &Table32, &TableVer})
    if (text::EqualsIgnoreCase(c->Name(), name)) return c;
  return nullptr;
}

void TDM::DMCreate() {
  // Raised before the call, since ApplyDisplayFormats returns at once while it is false. It stays
  // raised, so later openings apply the formats too.
  displayFormats_ = true;
  ApplyDisplayFormats();
  text::DecimalSeparator = text::LocaleDecimalSeparator();
}

void TDM::ApplyDisplayFormats() {
  if (!displayFormats_) return;
  using A = Field::Align;
  // Field objects exist once a cursor has been opened; the formats of a cursor never opened yet
  // are put on when it is (OpenProjectTables).
  SetAlignment(Projekty, {"Typ", "Dw", "Dn", "RN1", "RN2", "RN3", "RN4", "K1", "K2", "K3", "K4", "RC1", "RC2",
                          "RC3", "RC4"},
               A::Center);
  SetAlignment(Wykopy, {"Mat", "_ODn", "_Text2", "_Ozn2", "_Opis2", "_OText1", "_OOzn1", "_OOpis1", "_OText2",
                        "_OOzn2", "_OOpis2"},
               A::Center);
  SetAlignment(Wykopy, {"OOdl"}, A::Right);
  SetAlignment(Wykopy, {"ORC3"}, A::Left);
  SetAlignment(Trasa, {"Mat"}, A::Right);

  SetDecimals(Projekty, {"K1", "K2", "K3", "RN1", "RN2"}, 2);
  SetDecimals(Projekty, {"K4"}, 3);
  SetDecimals(Profile, {"Mb", "K1", "K2", "K3", "RN1", "RN2", "_RW2"}, 2);
  SetDecimals(Profile, {"K4", "_D2"}, 3);
  SetDecimals(Profile, {"Odl"}, 1);
  SetDecimals(Trasa, {"X", "Y", "ORTi", "ORTp", "OOdl", "OX", "OY", "_RW1", "_RW2", "__Mbo", "__Zgo"}, 2);
  // Uses the remembered precision instead of a fixed 2, so that a choice made through
  // SetRoutePrecision survives closing and reopening the tables.
  SetDecimals(Trasa, {"Mb", "Odl"}, routeDecimals_);
  SetDecimals(Trasa, {"_Dn", "_D1", "_D2"}, 3);
  SetDecimals(Trasa, {"Kt", "Az", "OK3", "OK4"}, 1);
  SetDecimals(Wykopy, {"OMb", "K1", "K2", "K3", "OK1", "OK2"}, 2);
  SetDecimals(Wykopy, {"K4", "_ODn"}, 3);
  SetDecimals(Obiekty, {"Mb", "Odl", "RTp", "RN1", "RN4", "K3", "OMb", "OOdl", "ORN3", "ORN4", "OK3", "OK4",
                        "_RC1", "_RC2", "_RC3", "_Dn", "_Dw"},
              2);
  SetDecimals(Obiekty, {"ORN1", "OK1"}, 1);
  for (Cursor* c : {&Warstwy, &Odwierty}) SetDecimals(*c, {"Mb", "Odl", "RTi"}, 2);
  SetDecimals(Opisy, {"Mb", "Odl", "RTp", "RN1", "RN4", "K3", "_RC1", "_RC2", "_RC3", "_Dn", "_Dw"}, 2);
  for (Cursor* c : {&CfgDwg1, &CfgDwg2}) {
    SetDecimals(*c, {"RTp"}, 2);
    SetDecimals(*c, {"RN1", "RN2", "RN3", "RN4", "K1", "K2", "K3", "K4"}, 1);
    SetDecimals(*c, {"RTi"}, 0);
  }
  SetDecimals(CfgDwg1, {"Mb"}, 1);
}

void TDM::SetRoutePrecision(int decimals) {
  routeDecimals_ = decimals;
  SetDecimals(Trasa, {"Mb", "Odl"}, decimals);
}

void TDM::SetWorkFolder() {
  p_.WorkFolder = p_.DataFolder / std::string(kWorkFolderName);
  std::error_code ec;
  // The check takes an error code and does not throw, but create_directory does throw when the
  // folder cannot be made.
  if (!fs::exists(p_.WorkFolder, ec)) fs::create_directory(p_.WorkFolder);
  tables::Database& work = p_.WorkDb();
  // On a later call only the database and table are assigned again. Filters, masters, calculated
  // fields and handlers remain from the first call and are not added twice.
  if (cursorsSetUp_) {
    for (const auto& def : AllCursors())
      if (def.module == "DM")
        if (Cursor* c = CursorNamed(def.name)) c->SetTable(work, def.table);
    return;
  }
  for (const auto& def : AllCursors()) {
    if (def.module != "DM") continue;
    Cursor* c = CursorNamed(def.name);
    if (!c) continue;
    // The master is looked up by name among this module's cursors. A name that CursorNamed does
    // not know gives nullptr, and SetupCursor then throws std::logic_error.
    SetupCursor(*c, def, work, def.master.empty() ? nullptr : CursorNamed(def.master));
  }
  // The routine filters. The segments and objects sheets add filter texts of their own.
  Wykopy.OnFilterRecord = [](Cursor& c) { return RowWithinRoute(c); };
  Wykopy.FilterRecordReadsTableOnly = true;  // the route filter reads this table alone
  Wykopy.SetFiltered(true);
  CfgDwg1.OnFilterRecord = [this](Cursor& c) { return CfgDwg1FilterRecord(c); };
  CfgDwg1.SetFiltered(true);
  CfgDwg2.OnFilterRecord = [this](Cursor& c) { return CfgDwg2FilterRecord(c); };
  CfgDwg2.SetFiltered(true);
  cursorsSetUp_ = true;
}

// The drawing-configuration window's first grid: its page rows while the window shows its page
// tabs, otherwise the switched-on rows of the table under the profile.
bool TDM::CfgDwg1FilterRecord(Cursor& c) {
  // The answer depends on the current row of Projekty and on the window's controls as well as on
  // this row, so this filter does not meet the table-only condition declared for Wykopy.
  if (c.Fields(drawingrow::Project).AsInteger() != Projekty.Fields(field::Projekt).AsInteger()) return false;
  ui::Controls& ui = p_.Controls;
  if (ui.Checked(ctl::FormDwg.exists) && ui.Visible(ctl::FormDwg.TabControl1))
    return c.Fields(drawingrow::Page).AsInteger() == -1;
  // Row 0 is left out even when its PZ is 1, because in a project that field of row 0 holds the
  // comparison-level switch and not a table row's.
  return c.Fields(drawingrow::RowNo).AsInteger() > 0 && c.Fields(drawingrow::TableRowOn).AsInteger() == 1;
}

// Lets through rows 15 to 28 of the current project, which carry page marker -2, whatever the
// window shows.
bool TDM::CfgDwg2FilterRecord(Cursor& c) {
  return c.Fields(drawingrow::Project).AsInteger() == Projekty.Fields(field::Projekt).AsInteger() &&
         c.Fields(drawingrow::Page).AsInteger() == -2;
}

void TDM::OpenProjectTables() {
  p_.EnsureProfileCascades();
  // Projekty opens first; the filters of CfgDwg1 and CfgDwg2 read its current row and need it
  // open.
  for (Cursor* c : {&Projekty, &Profile, &CfgTxt, &CfgDwg1, &CfgDwg2, &CfgDwgAll, &Trasa, &Obiekty, &Opisy,
                    &Warstwy, &Odwierty, &Wykopy})
    c->Open();
  ApplyDisplayFormats();
}

void TDM::CloseProjectTables() {
  // Projekty closes last, so the drawing-configuration filters can read it for as long as their
  // cursors are open.
  for (Cursor* c : {&Wykopy, &Odwierty, &Warstwy, &Trasa, &Obiekty, &Opisy, &CfgTxt, &CfgDwg1, &CfgDwg2,
                    &CfgDwgAll, &Profile, &Projekty})
    c->Close();
}

// Profile and Projekty are posted last, after the rows that belong to them. An exception from one
// post leaves the cursors after it in the list unposted.
void TDM::PostProjectTables() {
  // The segment, layer, borehole and description sheets post their own rows.
  for (Cursor* c : {&CfgTxt, &CfgDwg1, &CfgDwg2, &Obiekty, &Trasa, &Profile, &Projekty}) Post(*c);
}

void TDM::FirstAllProjectTables() {
  for (Cursor* c : {&Projekty, &Profile, &Trasa, &Wykopy, &Obiekty, &Opisy, &Warstwy, &Odwierty, &CfgTxt,
                    &CfgDwg1, &CfgDwg2})
    if (c->Active()) c->First();
}

// CfgDwgAll opens and closes with the group but is not refreshed here, nor moved by
// FirstAllProjectTables.
void TDM::RefreshProjectTables() {
  for (Cursor* c : {&Projekty, &Profile, &Trasa, &Wykopy, &Obiekty, &Opisy, &Warstwy, &Odwierty, &CfgTxt,
                    &CfgDwg1, &CfgDwg2})
    if (c->Active()) c->Refresh();
}

void TDM::ResetWorkDatabase() {
  // Listeners are told before the first table closes, and only when the DMC module exists and its
  // Config cursor is open.
  if (p_.DMC && p_.DMC->Config.Active()) p_.Tell(&TProgramListener::WorkTablesReplaced);

  CloseProjectTables();
  if (p_.DP) p_.DP->CloseAuxTables();
  p_.DTK->CloseCrossingTables();
  // The statement tables are replaced too; they open again when they were open.
  const bool statementsOpen = p_.DZ && p_.DZ->Roboty.Active();
  if (p_.DZ) p_.DZ->CloseStatementTables();

  // A failed copy has shown its box and armed the fatal close; the reset stops there.
  if (!CopyReportTemplates(p_, p_.TemplateFolder, p_.StatementsFolder)) return;
  if (!CopyProjectTableFiles(p_, p_.TemplateFolder, p_.WorkFolder)) return;
  if (p_.Closing) return;

  // The copies are empty templates already; emptying them again keeps the reset whole when a
  // template folder holds rows.
  tables::Database& work = p_.WorkDb();
  // These are cursor names of module DP. CursorOf finds the table each one is defined over, so the
  // table names need not be repeated here.
  for (const char* cursor : {"OpisyPom", "ObiektyPom", "TrasaAll", "ProfilePom", "CfgTxtPom", "CfgDwgPom",
                             "ProjektyPom"})
    work.EmptyTable(CursorOf("DP", cursor).table);

  if (p_.DP) p_.DP->OpenAuxTables();
  OpenProjectTables();
  p_.DTK->OpenCrossingTables();
  if (statementsOpen) p_.DZ->OpenStatementTables();
  RefreshProjectTables();
}

void TDM::SnapshotRoutePoint(int slot) {
  Cursor& c = p_.DP->TrasaPom;
  // A negative slot turns into a huge size_t, so at() rejects it just like one past the end.
  TRouteSlot& s = p_.CarryOver.RouteSlots.at(static_cast<size_t>(slot));
  auto f = [&](int k) -> Field& { return c.Fields(k); };
  using field::OtherEnd;
  s.PZ = f(field::PZ).AsInteger();
  s.ODC = f(field::ODC).AsInteger();
  s.Mb = f(field::Mb).AsFloat();
  s.Pkt = f(field::Pkt).AsString();
  s.OID = f(OtherEnd(field::ID)).AsString();
  s.Odl = f(field::Odl).AsFloat();
  s.Nr = f(field::Nr).AsInteger();
  s.RTi = f(field::RTi).AsFloat();
  s.Kt = f(field::Kt).AsFloat();
  s.Az = f(field::Az).AsFloat();
  s.X = f(field::X).AsFloat();
  s.Y = f(field::Y).AsFloat();
  s.OX = f(OtherEnd(field::X)).AsFloat();
  s.OY = f(OtherEnd(field::Y)).AsFloat();
  s.Typ = f(field::Typ).AsString();
  // OtherEnd is applied once, to RC1, and i is added to the result, so the four counterpart fields
  // must lie next to each other in the row.
  for (int i = 0; i < 4; ++i) s.ORC[static_cast<size_t>(i)] = f(OtherEnd(field::RC1) + i).AsString();
  // The first node of a route has no incoming segment.
  if (s.PZ != 0) {
    s.ODn = f(OtherEnd(field::Dn)).AsString();
    s.Ozn2 = f(field::Ozn2).AsString();
  } else {
    // Cleared because slots are reused: the texts of a node copied here earlier would otherwise
    // remain and look like this node's.
    s.ODn.clear();
    s.Ozn2.clear();
  }
}

// Kolektor, Profil and Trasa come from the current row of TrasaPom, the node's values from slot 1.
// SnapshotRoutePoint(1) must therefore have run for that same row, or the origin mixes two nodes.
void TDM::SaveRouteEditOrigin(TRouteEditOrigin& o, int32_t changedField) {
  Cursor& c = p_.DP->TrasaPom;
  const TRouteSlot& s = p_.CarryOver.RouteSlots[1];
  o.RouteModel = p_.CarryOver.RouteModelSpatial;
  o.ChangedField = changedField;
  o.Kolektor = c.Fields(field::Kolektor).AsInteger();
  o.Profil = c.Fields(field::Profil).AsInteger();
  o.Trasa = c.Fields(field::Trasa).AsInteger();
  o.Mb = static_cast<double>(s.Mb);
  o.Pkt = s.Pkt;
  o.Odl = static_cast<double>(s.Odl);
  o.Kt = static_cast<double>(s.Kt);
  o.Az = static_cast<double>(s.Az);
  o.X = s.X;
  o.Y = s.Y;
}

}  // namespace data
