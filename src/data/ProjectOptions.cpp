/*
 * Turns the numbers stored in the current project row into control positions and shows them, and
 * supplies the wording used when such settings are exchanged with stored defaults.
 * ShowProjectOptions reads the row, passes its values through ProjectOptionView, which touches no
 * control, and then sets the controls. The network kind box filled there is read back later by
 * ReportDefaultsTransfer to name the set in its message.
 */
#include "data/ProjectOptions.h"

#include <cmath>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"

namespace data {

namespace {

// A stored value as a whole number; junk and values beyond any index are none of them.
long Whole(double v) { return std::isfinite(v) && std::fabs(v) < 1e9 ? std::lround(v) : -1; }

// Anything outside 1 to 3 falls back to 0, the first item; 2.6 rounds to 3, while 3.5 rounds to 4
// and so gives 0.
int OneToThree(double v) {
  const long w = Whole(v);
  return w >= 1 && w <= 3 ? static_cast<int>(w) : 0;
}

// Rounding comes first, so 0.5 already gives 1; negative and junk values give 0.
int BelowOne(double v) {
  const long w = Whole(v);
  return w >= 1 ? 1 : 0;
}

// The position in this table is the item index set in the scale box, so the order must match that
// box.
constexpr long kScales[] = {100, 200, 250, 500, 1000, 2000, 5000, 10000};

}  // namespace

TProjectOptionView ProjectOptionView(const TProjectOptionValues& v) {
  TProjectOptionView o;
  o.NetworkKind = OneToThree(v.Mb);
  o.DetailLevel = OneToThree(v.Odl);
  o.Flow = BelowOne(v.ODC);
  o.LevelReference = BelowOne(v.Kt);
  o.Precision = BelowOne(v.Az);
  o.RouteModel = BelowOne(v.PZ);
  o.CrossSection = BelowOne(v.Obiekt);
  // Index 3 (500) stays when the stored scale is not in the table; 1000 gives 4.
  o.ScaleX = 3;
  for (int i = 0; i < 8; ++i)
    if (Whole(v.X) == kScales[i]) o.ScaleX = i;
  o.ScaleY = std::isfinite(v.Y) ? FormatFixed8(v.Y, 0) : std::string();
  return o;
}

void ShowProjectOptions(Program& p) {
  tables::Cursor& row = p.DM->Projekty;
  // Without a current row the controls keep what they showed.
  if (!row.Active() || row.IsEmpty()) return;
  BusyScope busy(p);
  auto f = [&](int n) { return row.Fields(n).AsFloat(); };
  const TProjectOptionView o =
      ProjectOptionView({f(field::Mb), f(field::Odl), f(field::ODC), f(field::Kt), f(field::Az), f(field::PZ),
                         f(field::Obiekt), f(field::X), f(field::Y)});
  ui::Controls& ui = p.Controls;
  const auto& m = ctl::FormMain;
  ui.SetItemIndex(m.CmBoxConfig, o.NetworkKind);
  ui.SetItemIndex(ctl::ProfileView.CmBoxRysunek, o.DetailLevel);
  ui.SetItemIndex(m.CmBoxSpadek, o.Flow);
  ui.SetItemIndex(m.CmBoxSiec, o.LevelReference);
  ui.SetItemIndex(m.CmBoxObliczenia, o.Precision);
  ui.SetItemIndex(m.RGModel, o.RouteModel);
  ui.SetItemIndex(m.RGPrzekr, o.CrossSection);
  ui.SetItemIndex(ctl::ProfileView.CmBoxSkalaX, o.ScaleX);
  ui.SetText(ctl::ProfileView.SkalaY, o.ScaleY);
}

// Bits 3, 5 and 6 choose the parts: 40 (32 + 8) adds the profile and ends with the dimension.
std::string CrossingDescriptionHint(int32_t word11) {
  const bool dimension = (word11 >> 3) & 1, name = (word11 >> 6) & 1, profile = (word11 >> 5) & 1;
  std::string text = "Opis skrzyżowań obejmuje nazwę projektu";
  if (profile) text += ", oznaczenie profilu";
  if (name) text += ", oznaczenie";
  text += dimension ? " i wymiar odcinka" : " i opis odcinka";
  return text;
}

std::string NetworkWord(int kind) {
  switch (kind) {
    case 0: return "sieci grawitacyjnej.";
    case 1: return "sieci ciśnieniowej.";
    case 2: return "sieci cieplnej.";
    case 3: return "sieci gazowej.";
    default: return {};
  }
}

// Asks only when the configuration row has P4 equal to 1; otherwise the transfer counts as
// confirmed.
bool ConfirmDefaultsTransfer(Program& p, bool restore, std::string_view what) {
  tables::Cursor* config = p.DMC ? &p.DMC->Config : nullptr;
  const bool warnings = config && config->Active() && !config->IsEmpty() && config->FieldByName("P4").AsInteger() == 1;
  if (!warnings) return true;
  const std::string line = restore ? "Czy zastąpić bieżące ustawienia: " + std::string(what) + " wartościami domyślnymi?"
                                   : "Czy zapisać bieżące ustawienia: " + std::string(what) + " jako domyślne?";
  return ui::Shell().AskYesNo("Zmiana konfiguracji!", line, "") == ui::TModalAnswer::Yes;
}

void ReportDefaultsTransfer(Program& p, bool loaded, std::string_view what) {
  const std::string word = NetworkWord(p.Controls.ItemIndex(ctl::FormMain.CmBoxConfig));
  // Only loading changes the project's data; storing defaults leaves the modified flag alone.
  if (loaded) p.SetDataModified(true);
  ui::Shell().ShowHintStrip(ui::kHintMessage, "Wartości konfiguracyjne: " + std::string(what) +
                                                  (loaded ? " pobrane zostały z zestawu dla " : " zapisane zostały w zestawie dla ") +
                                                  word);
}

}  // namespace data
