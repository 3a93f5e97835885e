/*
 * Fills the paint settings' overlay fields from the program's controls and the current profile
 * row. Both functions only write into the settings passed in; the painting happens elsewhere.
 */
#include "shell/sheetwindow/SheetMarks.h"

#include <exception>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "view/DisplayPainter.h"
#include "view/FormView.h"
#include "view/SheetGrid.h"

namespace shell {

void FillOriginMarker(data::Program& p, bool shown, std::string_view editWX, std::string_view editWY,
                      view::TPaintSettings& s) {
  // The labels are written only for a shown marker; otherwise they keep their former text.
  s.OriginMarker = shown;
  if (shown)
    view::OriginMarkerLabels(p.Controls.Checked(ctl::FormMain.CBGeoXY), editWX, editWY, s.OriginUpLabel,
                             s.OriginRightLabel);
}

void FillProfileFrame(data::Program& p, const view::TFormView& profile, view::TPaintSettings& s) {
  const ctl::SheetViewControls& v = ctl::ProfileView;
  view::TProfileFrameInput in;
  in.Scope = p.Controls.ItemIndex(v.RGTrasa);
  in.Exact = p.Controls.Checked(v.CBPZ);
  in.SingleProfile = p.Controls.Checked(ctl::FormGDR.CBLpProfil1);
  in.Variants = p.Controls.Checked(v.CBTrasa);
  // Set before the early returns, so settings used again never keep an old frame: a scope other
  // than 2, an inactive or empty table, or an exception while reading the row all end with -1.
  s.FramedEntry = -1;
  if (in.Scope != 2 || !p.DM) return;
  try {
    namespace f = data::field;
    tables::Cursor& c = p.DM->Profile;
    if (!c.Active() || c.IsEmpty()) return;
    in.Kolektor = int32_t(c.Fields(f::Kolektor).AsInteger());
    in.Profil = int32_t(c.Fields(f::Profil).AsInteger());
    in.Trasa = int32_t(c.Fields(f::Trasa).AsInteger());
  } catch (const std::exception&) {
    return;
  }
  s.FramedEntry = view::FramedProfileEntry(profile.DisplayList, in);
}

}  // namespace shell
