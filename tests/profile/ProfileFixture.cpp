/*
 * Builds the surroundings of a profile drawing on top of the network tables, and swaps in a
 * recorder so that tests can read the calls drawn. SetUp connects configuration, output, both
 * views and the sheet; PlaceProfile then sets the sheet's position, and Record redirects one
 * output mode. The order is SetUp, placing, Record, then drawing.
 */
#include "ProfileFixture.h"

#include "data/ControlNames.h"

namespace profiletest {

void ProfileFixture::SetUp() {
  NetworkFixture::SetUp();
  data::LoadDefaultDrawingConfig(1);  // the shipped sewer configuration
  output.SetConfig(P().DrawingConfig.get());
  output.AuxProjectNumber = [] { return 1; };
  scopedOutput = std::make_unique<cad::ScopedOutput>(output);
  profileView.BindOutput(&output);
  planView.BindOutput(&output);
  for (auto* v : {&profileView, &planView}) {
    v->HorzScale = 1.0;
    v->VertScale = 0.1;
    v->BaseHorzScale = 1.0;
    v->DetailLevel = 2;
  }
  sheet = std::make_unique<profile::TProfileSheet>(P(), profileView, planView);
  scopedSheet = std::make_unique<profile::ScopedSheet>(*sheet);
}

void ProfileFixture::TearDown() {
  // The overrides point at this fixture's recorder, so both modes are released first; the sheet
  // goes after its scope guard and before the base fixture's tables.
  output.OverrideTarget(0, nullptr);
  output.OverrideTarget(1, nullptr);
  scopedSheet.reset();
  sheet.reset();
  scopedOutput.reset();
  NetworkFixture::TearDown();
}

void ProfileFixture::ShowBothPreviewsOverTheRouteSheet() {
  auto& ui = P().Controls;
  ui.SetItemIndex(ctl::ProfileView.RGTrasa, 0);
  ui.SetChecked(ctl::ProfileView.Showing, true);
  ui.SetChecked(ctl::PlanView.Showing, true);
  ui.SetText(ctl::Screen.ActiveForm, "FormTrasa");
  ui.SetChecked(ctl::FormTrasa.Showing, true);
  ui.SetItemIndex(ctl::FormTrasa.PageControl1, 0);
}

void ProfileFixture::Record(uint8_t mode) {
  recorder = cad::RecordingTarget(mode);
  output.OverrideTarget(mode, &recorder);
}

void ProfileFixture::PlaceProfile(double startMb, double endMb, double x0, int32_t datum, int direction) {
  auto& s = sheet->State;
  s.StartMb = startMb;
  s.EndMb = endMb;
  s.StartPZ = startMb * 100;
  s.EndPZ = endMb * 100;
  s.ProfileLength = endMb;
  s.SheetStartX = x0;
  s.ProfileDatum = s.CurrentDatum = datum;
  s.Direction = direction;
  profileView.RefLineY = 100;
  // The cursor ends at the profile's right edge: 100 m from x 50 at scale 1.0 gives 150.
  profileView.SheetCursorX = x0 + (endMb - startMb) / profileView.HorzScale;
}

}  // namespace profiletest
