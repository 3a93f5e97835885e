/*
 * Reads single settings from CONFIG, looks for a block's drawing file, keeps the state a row had
 * before an edit and fills the calculated fields. Both CONFIG readers go through one lookup, so a
 * closed or empty table and a field that is not found give 0 or empty text instead of an error.
 * The step before an edit writes its result into the caller's TRouteEdit and moves the shared
 * auxiliary cursors of p.DP on the way.
 */
#include "edit/TableEventSupport.h"

#include <filesystem>

#include "drawing/GenerateDrawing.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/RouteEditState.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/files/FileServices.h"
#include "platform/ui/ShellServices.h"

namespace edit {

using namespace data;

namespace {

tables::Field* ConfigField(Program& p, std::string_view name) {
  if (!p.DMC) return nullptr;
  tables::Cursor& c = p.DMC->Config;
  if (!c.Active() || c.IsEmpty()) return nullptr;
  return c.FindField(name);
}

}  // namespace

int32_t ConfigInt(Program& p, std::string_view name) {
  tables::Field* f = ConfigField(p, name);
  return f ? f->AsInteger() : 0;
}

std::string ConfigText(Program& p, std::string_view name) {
  tables::Field* f = ConfigField(p, name);
  return f ? f->AsString() : std::string();
}

void CheckBlockFile(Program& p, ui::ShellServices& shell, std::string_view name) {
  const std::string folder = ConfigText(p, "Path6");
  const std::string extension = drawing::SelectedBlockFileExtension(p);
  // Only a plain file name is looked up in the folder. A name with a separator, such as "sub/a",
  // or "." and ".." goes straight to the message.
  const bool bare = !name.empty() && name.find_first_of("/\\") == std::string_view::npos && name != "." && name != "..";
  if (bare && !folder.empty() && files::FindCaseInsensitive(std::filesystem::path(folder), std::string(name) + extension))
    shell.HideHintStrip();
  else
    shell.ShowHintStrip(ui::kHintMessage, "Nie odnaleziono pliku:  " + folder + "/" + std::string(name) + extension);
}

bool IsNode(tables::Cursor& route) {
  const std::string id = route.Fields(field::ID).AsString();
  return id == "PZ" || id == "PW";
}

void KeepRoutePointBeforeEdit(Program& p, TRouteEdit& routeEdit, TDM& dm, tables::Cursor& row, bool node, int editedField) {
  TDP& dp = *p.DP;
  if (node) {
    dp.SyncAuxCursor(dp.TrasaPom, row);
    dm.SnapshotRoutePoint(1);
    dm.SaveRouteEditOrigin(routeEdit.Origin, editedField);
  } else {
    // A terrain point's profile: the last key below is the edited profile's.
    dp.LocateProject(0);
    dp.LocateProfile(0, 0, 0);
  }
  // This has to follow the branch above, which settles the profile. It also takes TrasaPom off the
  // edited row, so a caller must place it again before reading that point.
  dp.TrasaPom.Last();
  routeEdit.RouteLastKey = dp.TrasaPom.Fields(field::PZ).AsInteger();
}

void FillRouteRowCalcFields(tables::Cursor& c) {
  namespace field = data::field;
  // Mb 25.50 with Odl 10.00 gives 15.50 as the chainage before, and RTp 101.20 with RN4 99.70
  // gives a depth of 1.50.
  c.FieldByName("__Mbo").SetFloat(c.Fields(field::Mb).AsFloat() - c.Fields(field::Odl).AsFloat());
  c.FieldByName("__Zgo").SetFloat(c.Fields(field::RTp).AsFloat() - c.Fields(field::RN4).AsFloat());
  c.FieldByName("__LB1").SetString("RTp =");
  c.FieldByName("__LB2").SetString(", Gł.=");
  c.FieldByName("__LB3").SetString("Dł. =");
  c.FieldByName("__LB4").SetString(", obl. =");
  c.FieldByName("__LB5").SetString(", mat. =");
}

bool FormActive(Program& p, std::string_view form) { return p.Controls.Text(ctl::Screen.ActiveForm) == form; }

}  // namespace edit
