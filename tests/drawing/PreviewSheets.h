#pragma once
// The two drawing sheets a started program owns, installed over a test's program so that an edit
// regenerates real previews: the profile and plan views shown, the drawing configuration loaded
// as the project's own, and what a test reads of the previews. The windows' repaints, which come
// after each regeneration, can be noted in order with other calls.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/Program.h"
#include "platform/ui/Controls.h"
#include "profile/ProfileSheet.h"
#include "view/FormView.h"

namespace drawingtest {

// The entities a preview holds.
inline int Entities(const view::TFormView& v) {
  int n = 0;
  for (const auto& g : v.DisplayList)
    for (const auto& e : g.Entries)
      for (const auto& l : e.Layers) n += l.TrCount + l.LineCount + l.PolylineCount + l.ArcCount + l.TextCount + l.InsertCount;
  return n;
}

// The collector numbers of the profiles a profile preview shows (entries holding entities).
inline std::vector<int32_t> ShownCollectors(const view::TFormView& v) {
  std::vector<int32_t> out;
  for (const auto& g : v.DisplayList)
    for (const auto& e : g.Entries) {
      int n = 0;
      for (const auto& l : e.Layers) n += l.LineCount + l.PolylineCount + l.TextCount;
      if (n > 0 && (e.Kolektor || e.Profil || e.Trasa)) out.push_back(e.Kolektor);
    }
  return out;
}

// The sheet length of the existing terrain line (layer 2) on the profile preview, from its first
// vertex to its last; NaN without one.
inline double TerrainLength(const view::TFormView& v) {
  for (const auto& g : v.DisplayList)
    for (const auto& e : g.Entries)
      if (e.Layers.size() > 2 && e.Layers[2].PolylineCount > 0) {
        const auto& l = e.Layers[2];
        return l.Polylines[size_t(l.PolylineCount - 1)].Vertices.back().X - l.Polylines[0].Vertices.front().X;
      }
  return std::nan("");
}
// Whether a preview holds a text entity of exactly that text.
inline bool ShowsText(const view::TFormView& v, std::string_view text) {
  for (const auto& g : v.DisplayList)
    for (const auto& e : g.Entries)
      for (const auto& l : e.Layers)
        for (int i = 0; i < l.TextCount; ++i)
          if (l.Texts[size_t(i)].Text == text) return true;
  return false;
}

// Each repaint of a preview window, which ends its regeneration, noted: "profile", "plan"; either
// with "(empty)" when the preview holds no entity. The listener stays as long as the controls.
inline void NoteRepaints(ui::Controls& controls, const view::TFormView& profile, const view::TFormView& plan,
                         std::function<void(std::string)> note) {
  controls.AddListener({ctl::ProfileView.Window, ctl::PlanView.Window}, [&profile, &plan, note = std::move(note)](std::string_view window, std::string_view control) {
    if (!control.empty()) return;
    if (window == ctl::ProfileView.Name) {
      note(std::string("profile") + (Entities(profile) ? "" : "(empty)"));
    } else if (window == ctl::PlanView.Name) {
      note(std::string("plan") + (Entities(plan) ? "" : "(empty)"));
    }
  });
}

class PreviewSheets {
 public:
  // The projects listed without a drawing configuration of their own get the one loaded now (a
  // regeneration loads the project's configuration again when it ends).
  PreviewSheets(data::Program& p, std::initializer_list<int32_t> projects) : p_(p) {
    for (int32_t project : projects)
      if (!p.DP->CfgDwgPom.FindKey({int64_t(project), int64_t(0)}))
        data::WriteDrawingConfigRows(p.DP->CfgDwgPom, project, *p.DrawingConfig);
    for (auto* v : {&profile, &plan}) {
      v->HorzScale = 1.0;
      v->VertScale = 0.1;
      v->BaseHorzScale = 1.0;
      v->DetailLevel = 2;
      // Bound as the started program binds its sheets.
      v->BindOutput(&cad::Output());
      v->SetGroupCount(0);
    }
    p.Controls.SetChecked(ctl::ProfileView.Showing, true);
    p.Controls.SetChecked(ctl::PlanView.Showing, true);
  }
  // One per program, destroyed after it (the fixtures reset the program in TearDown): the
  // listener of NoteRepaints stays with the controls.
  PreviewSheets(const PreviewSheets&) = delete;
  PreviewSheets& operator=(const PreviewSheets&) = delete;

  // Each repaint of a preview after its regeneration, in order: see NoteRepaints below.
  void NoteRepaints(std::function<void(std::string)> note) {
    drawingtest::NoteRepaints(p_.Controls, profile, plan, std::move(note));
  }

  // The configuration loaded now stored as the project's own, which each regeneration loads again.
  void StoreConfig(int32_t project) {
    tables::Cursor& rows = p_.DP->CfgDwgPom;
    for (int r = 0; r < data::kDrawingConfigRows; ++r)
      if (rows.FindKey({int64_t(project), int64_t(r)})) rows.Delete();
    data::WriteDrawingConfigRows(rows, project, *p_.DrawingConfig);
  }

  // Both previews emptied (their lists kept), so that what the next regeneration draws shows.
  void Clear() {
    for (auto* v : {&profile, &plan})
      for (int g = 0; g < int(v->DisplayList.size()); ++g) v->ResetEntityCounters(g, -1);
  }
  view::TFormView profile{view::kProfileViewMode};
  view::TFormView plan{view::kPlanViewMode};

 private:
  data::Program& p_;
  profile::TProfileSheet sheet_{p_, profile, plan};
  profile::ScopedSheet installed_{sheet_};
};

}  // namespace drawingtest
