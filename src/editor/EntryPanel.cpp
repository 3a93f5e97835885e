// The editor's entry panel: captions, the value in effect and the text to edit.
#include "editor/EntryPanel.h"

#include <cmath>
#include <exception>

#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"

namespace editor {

namespace {

namespace f = data::field;
namespace d = data::derived;
using E = TEditOperation;

// A number field with 2 decimals; empty when it holds nothing or no number.
std::string Number2(tables::Cursor& c, int field) {
  tables::Field& v = c.Fields(field);
  if (v.IsNull()) return {};
  const double x = v.AsFloat();
  return std::isfinite(x) ? ::FormatFixed8(x, 2) : std::string();
}
std::string Text(tables::Cursor& c, int field) { return c.Fields(field).AsString(); }

// Active is tested first, so a closed cursor is never asked whether it is empty.
bool HasRows(tables::Cursor& c) { return c.Active() && !c.IsEmpty(); }

void RouteTexts(data::Program& p, const TEditorState& e, const TPicks& picks, const TRouteGrid& grid,
                TEntryPanel& out) {
  tables::Cursor& t = p.DM->Trasa;
  const bool rows = HasRows(t);
  if (e.Adding) {
    out.Caption = "Odl = ";
    // The row being added is not in the table yet, so the value comes from the placement grid:
    // column 0 on the plan, column 1 on the profile.
    out.Value = grid.Values[e.Plan ? 0 : 1];
    return;
  }
  if (e.Down(E::Location)) {
    out.Caption = "Odl. =";
    if (rows) out.Value = Number2(t, f::Odl);
  } else if (e.Down(E::Level)) {
    // The same pick decides in ChangeNodeLevel which field is written, so the two choices must
    // stay in step or the panel shows one level while Enter changes another.
    switch (picks.LevelSource) {
      case TLevelSource::UpperLevel: out.Caption = "Rz.g. ="; if (rows) out.Value = Number2(t, d::RC1); break;
      case TLevelSource::PipeAtPointer: out.Caption = "Rz.p. ="; if (rows) out.Value = Number2(t, f::RN2); break;
      default: out.Caption = "Rz.d. ="; if (rows) out.Value = Number2(t, d::RC2); break;
    }
  } else if (e.Down(E::Adjust)) {
    if (e.Plan) {
      out.Caption = "R =";
      // This is the leader length that AdjustNode stores on the plan.
      if (rows) out.Value = Number2(t, f::OtherEnd(f::Az));
    } else {
      out.Caption = "Sp. =";
      if (rows && !t.Fields(f::RN3).IsNull()) {
        // The slope is held as a ratio and shown in percent: 0.015 reads as 1.50%. The sign is
        // added only to a finite number.
        const double s = t.Fields(f::RN3).AsFloat() * 100;
        if (std::isfinite(s)) out.Value = ::FormatFixed8(s, 2) + "%";
      }
    }
  } else if (e.Down(E::Data)) {
    static const char* const kCaptions[6] = {"Ozn :", "Tab :", "Dn :", "Dk :", "Opis1 :", "Opis2 :"};
    // An index outside 0 to 5 falls back to field 0, which keeps the array lookups in bounds;
    // WriteNodeData refuses such an index instead.
    const int k = e.DataField >= 0 && e.DataField < 6 ? e.DataField : 0;
    out.Caption = kCaptions[k];
    if (!rows) return;
    switch (k) {
      case 0: out.Value = Text(t, f::Pkt); break;
      case 1: out.Value = Text(t, f::Dw); break;
      case 2: out.Value = Number2(t, d::Dn); break;
      case 3: out.Value = Number2(t, d::OtherEnd(d::Dn)); break;
      case 4: out.Value = Text(t, d::Text1); break;
      default: out.Value = Text(t, d::Text2); break;
    }
    // Same order as the captions and as kFields in WriteNodeData; if they differ, the user edits
    // the text of one field and overwrites another.
    static const int kEdited[6] = {f::Pkt, f::Dw, f::Dn, f::OtherEnd(f::Dn), f::Ozn1, f::Ozn2};
    out.EditText = Text(t, kEdited[k]);
  }
}

void TerrainTexts(data::Program& p, const TEditorState& e, const TRouteGrid& grid, TEntryPanel& out) {
  tables::Cursor& t = p.DM->Trasa;
  // The route cursor also holds nodes, so its having rows does not prove that there is a terrain
  // point; the terrain cursor is asked as well.
  const bool rows = HasRows(p.DP->TerenSpr) && HasRows(t);
  if (e.Adding) {
    out.Caption = "Odl =";
    out.Value = grid.Values[e.Plan ? 0 : 1];
    return;
  }
  if (e.Down(E::Location)) {
    out.Caption = "Odl =";
    if (rows) out.Value = Number2(t, f::Odl);
  } else if (e.Down(E::Level)) {
    out.Caption = e.TerrainLevel == 1 ? "Rtp =" : "Rti =";
    if (rows) out.Value = Number2(t, e.TerrainLevel == 1 ? f::RTp : f::RTi);
  } else if (e.Down(E::Adjust)) {
    // A terrain point is adjusted only on the plan, so on the profile the caption and value stay
    // empty.
    if (!e.Plan) return;
    out.Caption = "R =";
    if (rows) out.Value = Number2(t, f::OtherEnd(f::Az));
  } else if (e.Down(E::Data)) {
    out.Caption = "Tab :";
    if (rows) {
      out.Value = Text(t, f::Dw);
      out.EditText = out.Value;
    } else {
      // Without rows the edit text is set but empty, whereas the route and object panels leave it
      // unset.
      out.EditText = std::string();
    }
  }
}

void ObjectTexts(data::Program& p, const TEditorState& e, const TItemGrid& grid, TEntryPanel& out) {
  tables::Cursor& o = p.DM->Obiekty;
  const bool rows = HasRows(o);
  if (e.Adding) {
    out.Caption = "Odl =";
    // The item grid gives its distance from column 2 in both views, unlike the route grid.
    out.Value = grid.Values[2];
    return;
  }
  if (e.Down(E::Location)) {
    out.Caption = "Odl =";
    if (rows) out.Value = Number2(o, f::Odl);
  } else if (e.Down(E::Level)) {
    // ConfirmObject uses the same "KAN." test to pick RC2 or RC1 for writing. The type is read
    // only when there is a row.
    const bool sewer = rows && Text(o, d::Typ) == "KAN.";
    out.Caption = sewer ? "Rz.d. =" : "Rz.o. =";
    if (rows) out.Value = Number2(o, sewer ? d::RC2 : d::RC1);
  } else if (e.Down(E::Adjust)) {
    if (!rows) return;
    out.Value = e.Plan ? Number2(o, f::OtherEnd(f::RN3)) : Text(o, f::RC3);
    // The caption appears only with a value, so an object with no stored offset leaves the panel
    // blank.
    if (!out.Value.empty()) out.Caption = "R =";
  } else if (e.Down(E::Data)) {
    const bool elements = e.Table == TEditTable::Elements;
    static const char* const kCaptions[6] = {"Stat :", "Ozn :", "Dn :", "Tab :", "Opis1 :", "Opis2 :"};
    const int k = e.DataField >= 0 && e.DataField < 6 ? e.DataField : 0;
    out.Caption = k == 3 && elements ? "Rz.d. :" : kCaptions[k];
    if (!rows) return;
    switch (k) {
      case 0: out.Value = Text(o, f::Stat); break;
      case 1: out.Value = Text(o, f::Mat); break;
      case 2: out.Value = Number2(o, d::Dn); break;
      case 3: out.Value = elements ? Number2(o, d::RC4) : Text(o, f::Dw); break;
      case 4: out.Value = Text(o, d::Text1); break;
      default: out.Value = Text(o, d::Text2); break;
    }
    // Elements edit the RC2 level at index 3 and other objects Dw. WriteObjectData makes the same
    // swap, so both lists must change together.
    const int edited[6] = {f::Stat, f::Mat, f::Dn, elements ? f::RC2 : f::Dw, f::Ozn1, f::Ozn2};
    out.EditText = Text(o, edited[k]);
  }
}

}  // namespace

TEntryPanel RefreshEntryPanel(data::Program& p, const TEditorState& e, const TPicks& picks, const TRouteGrid& route,
                              const TItemGrid& item) {
  TEntryPanel out;
  // Indexes 4 and 5 are the descriptions. Terrain is left out because its data operation edits Dw
  // whatever DataField says.
  out.Wide = e.DataMode() && e.Table != TEditTable::Terrain && e.DataField > 3;
  if (!p.DM || !p.DP) return out;
  // A table that cannot be read shows no value: the panel is no command to stop.
  try {
    switch (e.Table) {
      case TEditTable::Route: RouteTexts(p, e, picks, route, out); break;
      case TEditTable::Terrain: TerrainTexts(p, e, route, out); break;
      case TEditTable::None: break;
      // The remaining tables share the one object cursor.
      default: ObjectTexts(p, e, item, out); break;
    }
  } catch (const std::exception&) {
    // A caption set before the failed read stays. EditText needs no clearing, since it is assigned
    // only after its own read succeeds.
    out.Value.clear();
  }
  return out;
}

}  // namespace editor
