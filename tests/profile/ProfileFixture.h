#pragma once
// A profile drawing's surroundings for tests: the networks of NetworkFixture (profiles over real
// tables, with the auxiliary cursors on it), the shipped sewer drawing configuration, an output
// object of its own, the two sheet windows and the sheet state installed, and a recorder that can
// take the place of the file writer or the display list.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../compute/NetworkFixture.h"
#include "cad/DrawingOutput.h"
#include "cad/RecordingTarget.h"
#include "data/DrawingConfig.h"
#include "profile/ProfileSheet.h"
#include "view/FormView.h"

namespace profiletest {

class ProfileFixture : public computetest::NetworkFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  data::TDrawingConfig& Config() { return *P().DrawingConfig; }
  profile::TProfileSheetState& State() { return sheet->State; }

  // A field of the program settings (CONFIG.DB), posted.
  void SetConfig(const char* field, const tables::Value& v) {
    tables::Cursor& c = P().DMC->Config;
    c.First();
    c.Edit();
    c.FieldByName(field).SetValue(v);
    c.Post();
  }

  // The profile and plan previews shown over the route sheet, the active form, as a user editing
  // the route sees them.
  void ShowBothPreviewsOverTheRouteSheet();

  // Calls of `mode` (1 file, 0 preview) go to `recorder` from now on.
  void Record(uint8_t mode = 1);
  // The recorded calls of one kind (rec::Line, rec::Text, ...).
  template <class T>
  std::vector<T> Recorded() const {
    std::vector<T> out;
    for (const auto& c : recorder.Calls())
      if (const T* a = std::get_if<T>(&c.Args)) out.push_back(*a);
    return out;
  }

  // The sheet placed as the driver places a profile drawn from chainage startMb to endMb: the
  // profile's start at x0, the comparison level `datum` at y = 100, scales 1:1000 / 1:100.
  void PlaceProfile(double startMb, double endMb, double x0 = 50, int32_t datum = 100, int direction = 1);

  cad::TDrawingOutput output;
  std::unique_ptr<cad::ScopedOutput> scopedOutput;
  view::TFormView profileView{view::kProfileViewMode};
  view::TFormView planView{view::kPlanViewMode};
  std::unique_ptr<profile::TProfileSheet> sheet;
  std::unique_ptr<profile::ScopedSheet> scopedSheet;
  cad::RecordingTarget recorder{1};
};

}  // namespace profiletest
