// Moving the main cursors onto the picked rows.
#include "editor/PickCursors.h"

#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "edit/SegmentEvents.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"

namespace editor {

namespace f = data::field;

// Carries the editor's picks over to the main cursors. Each move finds the picked row by its
// number in an auxiliary cursor, then sends the main cursor to that cursor's row, so the search
// must come first. A move that is not wanted, or a needed cursor that is not active, leaves the
// main cursors where they stand.
void MoveToRoutePick(data::Program& p, const TRoutePick& pick) {
  if (!pick.MoveMain) return;
  data::TDP& dp = *p.DP;
  tables::Cursor& route = p.DM->Trasa;
  if (!dp.TrasaPom.Active() || !route.Active()) return;
  dp.LocateTrasaPomByNr(pick.Picks.PickedRouteNr);
  route.GotoCurrent(dp.TrasaPom);
  if (p.DM->Wykopy.Active()) edit::SeekWykopyRow(p, dp.TrasaPom.Fields(f::ODC).AsInteger());
}

void MoveToTerrainPick(data::Program& p, const TPicks& picks) {
  // A negative number means that nothing is picked.
  if (picks.TerrainPointNr < 0) return;
  data::TDP& dp = *p.DP;
  tables::Cursor& route = p.DM->Trasa;
  if (!dp.TrasaAll.Active() || !route.Active()) return;
  // The auxiliary cursor is moved even when the check below then leaves the main one in place.
  dp.LocateTrasaAllByNr(picks.TerrainPointNr);
  // A main cursor that shows the nodes only has no row for a terrain point.
  if (route.Filtered() && dp.TerenSpr.RecordCount() != dp.TrasaPom.RecordCount()) return;
  route.GotoCurrent(dp.TrasaAll);
}

void MoveToObjectPick(data::Program& p, const TPicks& picks) {
  if (picks.ObjectPointNr < 0) return;
  data::TDP& dp = *p.DP;
  if (!dp.ObiektyPom.Active() || !p.DM->Obiekty.Active()) return;
  dp.LocateObiektyPomByNr(picks.ObjectPointNr);
  p.DM->Obiekty.GotoCurrent(dp.ObiektyPom);
}

bool MainObjectHorizontal(data::Program& p) {
  tables::Cursor& objects = p.DM->Obiekty;
  if (!objects.Active() || objects.IsEmpty()) return false;
  // Upper-casing first makes the comparison ignore letter case, so "Poziomy" matches too.
  return text::PolishUpper(objects.Fields(data::derived::Rodz).AsString()) == "POZIOMY";
}

}  // namespace editor
