#include "profile/ProfileSheet.h"

#include <algorithm>
#include <variant>
#include <stdexcept>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Database.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"

namespace profile {

namespace {
TProfileSheet* current = nullptr;
}

namespace {

// The profile a row of a table keyed by project, collector, branch and connection belongs to;
// false for a table keyed otherwise.
bool ProfileOfRow(const tables::Table& t, const uint8_t* row, TPlanChanges::Profile& out) {
  const auto& fields = t.Schema().fields;
  if (t.Schema().keyFieldCount < 4 || fields.size() < 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    const tables::Value v = tables::DecodeField(fields[i], row + t.Offsets()[i], t.CodePage());
    const int64_t* n = std::get_if<int64_t>(&v);
    if (!n) {
      if (!std::holds_alternative<std::monostate>(v)) return false;
      out[i] = 0;
      continue;
    }
    out[i] = static_cast<int32_t>(*n);
  }
  return true;
}

// The descriptions of the profile drawing, written again with every profile preview.
constexpr std::string_view kDescriptionsTable = "baza5.db";

// A project row whose only change is the profile it remembers as current (its Trasa), which every
// step to another profile writes: the plan draws nothing of it.
bool OnlyRememberedProfileChanged(const tables::Table& t, const uint8_t* before, const uint8_t* after) {
  if (!before || !after || !text::EqualsIgnoreCase(t.FileName(), "baza1.db")) return false;
  const auto& at = t.Offsets();
  constexpr size_t remembered = data::field::Trasa;
  if (at.size() < remembered + 2) return false;
  const uint32_t from = at[remembered], to = at[remembered + 1];
  return std::equal(before, before + from, after) && std::equal(before + to, before + t.RecordSize(), after + to);
}

}  // namespace

void TPlanChanges::Note(std::string_view table, const Profile* before, const Profile* after) {
  if (All) return;
  const bool profiles = text::EqualsIgnoreCase(table, "baza2.db");
  if (!profiles && !text::EqualsIgnoreCase(table, "baza3.db") && !text::EqualsIgnoreCase(table, "baza4.db")) {
    All = true;
    return;
  }
  // A profile that comes or goes moves the plan's entries of the profiles after it.
  if (profiles && (!before || !after || *before != *after)) {
    All = true;
    return;
  }
  for (const Profile* p : {before, after})
    if (p) Profiles.insert(*p);
}

void TPlanChanges::Drawn(int32_t project, const std::vector<int32_t>& allProjects) {
  if (project == 0) {
    All = false;
    Projects.clear();
    Profiles.clear();
    return;
  }
  if (All) {
    All = false;
    Projects.insert(allProjects.begin(), allProjects.end());
  }
  Projects.erase(project);
  std::erase_if(Profiles, [project](const Profile& p) { return p[0] == project; });
}

TProfileSheet::TProfileSheet(data::Program& program, view::TFormView& profileView, view::TFormView& planView)
    : P(program), View(profileView), PlanView(planView) {
  rowListening_ = P.Session.ListenToRows([this](const tables::Table& t, const uint8_t* before, const uint8_t* after) {
    if (PlanChanges.All) return;
    // The plan draws nothing of the descriptions.
    if (text::EqualsIgnoreCase(t.FileName(), kDescriptionsTable)) return;
    if (OnlyRememberedProfileChanged(t, before, after)) return;
    TPlanChanges::Profile b{}, a{};
    const bool keyed = (before || after) && (!before || ProfileOfRow(t, before, b)) && (!after || ProfileOfRow(t, after, a));
    if (!keyed) {
      PlanChanges.All = true;
      return;
    }
    PlanChanges.Note(t.FileName(), before ? &b : nullptr, after ? &a : nullptr);
  });
}

const data::TDrawingConfig& TProfileSheet::Config() const { return View.Out().Config(); }

data::TDP& TProfileSheet::DP() const { return *P.DP; }

void TProfileSheet::ReadOptions() {
  ui::Controls& ui = P.Controls;
  const auto& v = ctl::ProfileView;
  Options.Scope = std::max(0, ui.ItemIndex(v.RGTrasa));
  Options.Boundary = std::max(0, ui.ItemIndex(v.RGGranica));
  Options.ExactRange = ui.Checked(v.CBPZ);
  Options.FromPoint = ui.Text(v.CmBoxPZ1);
  Options.ToPoint = ui.Text(v.CmBoxPZ2);
  Options.ContinueRoute = ui.Checked(v.CBTrasa);
  Options.ContinueRouteEnabled = ui.Enabled(v.CBTrasa);
  Options.FromCurrent = ui.Checked(v.CBBiezacy);
  Options.FrameLengthInfo = ui.Checked(v.CBInfo);
  Options.Columns = std::max(0, static_cast<int>(ParseLeadingFloat(ui.Text(v.SNrKol))));
  Options.Rows = std::clamp(static_cast<int>(ParseLeadingFloat(ui.Text(v.SNrRow))), 1, 3);
  Options.ExplicitList = ui.Checked(ctl::FormGDR.CBLpProfil1);
  Options.ProjectDataLine = ui.Checked(ctl::FormGDR.CBNazwaProjektu);
  Options.GeoXY = ui.Checked(ctl::FormMain.CBGeoXY);
  // "Rysunek:" 0 "Schematowy" .. 3 "Rzeczywisty"; the window's default stands until one is chosen.
  const int detail = ui.ItemIndex(v.CmBoxRysunek);
  if (detail >= 0) View.DetailLevel = std::min(detail, 3);
}

TProfileSheet& Sheet() {
  if (!current) throw std::logic_error("no profile sheet installed");
  return *current;
}

bool HasSheet() { return current != nullptr; }

ScopedSheet::ScopedSheet(TProfileSheet& sheet) : previous_(current) { current = &sheet; }
ScopedSheet::~ScopedSheet() { current = previous_; }

}  // namespace profile
