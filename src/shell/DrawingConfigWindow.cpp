// Unit of TFormDwg, the drawing-configuration window.
#include "shell/DrawingConfigWindow.h"

#include <cmath>
#include <cstdint>

#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/ProjectOptions.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "edit/DrawingViews.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"
#include "sheets/SheetCommands.h"
#include "shell/ConfigWindows.h"

namespace shell {

namespace {

namespace row = data::drawingrow;
const auto& D = ctl::FormDwg;

// The captions of one configuration row on the three tabs. The same row number means different
// things on each: row 4 is "Odwierty" as a layer, "Spadek" as a text and "Zbiorniki" as a hatch.
struct RowTexts {
  const char* layer;
  const char* profile;
  const char* plan;
  bool planGrey;
  const char* hatch;
  bool hatchGrey;
};
// Row n is entry n - 1, so the order of the lines matters: row 10 is kRows[9], with the hatch
// caption "Płyty". Inserting a line would shift the captions of all rows after it.
constexpr RowTexts kRows[28] = {
    {"Teren proj.", "Nagłówek", "Węzły", false, "Drogi", false},
    {"Teren istniejący", "Wartości", "Rzędne PZ", false, "Chodniki", false},
    {"Warstwy geol.", "Wartości pom.", "Wsp. X, Y", false, "Tory", false},
    {"Odwierty", "Spadek", "Spadek", false, "Zbiorniki", true},
    {"Węzły", "Materiał *", "Wymiar", false, "Budynki", true},
    {"Armatura", "Długości", "Materiał", false, "Rury", true},
    {"Budynki", "Hektometry", "Długości", false, "Podsypki", false},
    {"Odcinki", "Skala", "Rzędne terenu", false, "Stropy", true},
    {"Uzbr. podziemne", "Ozn. profilu", "Ozn. profilu", false, "Fundamenty", false},
    {"Uzbr. nadziemne", "Poziom porówn.", "Poziom porówn.", true, "Płyty", false},
    {"Rury ochronne", "Warstwy", "Warstwy", false, "Ściany", false},
    {"Podsypki, obsypki", "Odwierty", "Odwierty", false, "Kręgi", false},
    {"Drenaż, przykrycie", "Węzły", "Węzły", true, "Włazy", true},
    {"Linie osiowe", "Symbole", "min. gr. strz. * 2", false, "Kinety", false},
    {"Linie tabeli", "Węzły", "1/3 R odn. PZ", false, "Beton", true},
    {"Wartości tabeli", "Armatura", "Armatura", false, "Żelbet", true},
    {"Ozn. warstwy", "Włączenia", "Włączenia", true, "Żeliwo", true},
    {"Ozn. odwiertu", "Skrzyżowania", "Skrzyżowania", true, "Stal", true},
    {"Opis węzła", "Uzbrojenie", "Uzbrojenie", false, "PCV", true},
    {"Opis armatury", "Uwagi", "Uwagi", true, "PE", true},
    {"Opis włączeń", "Tytuły", "Tytuły", true, "PP", true},
    {"Opis skrzyżowań", "Rzędne", "Rzędne", true, "Uszczelka", false},
    {"Opis uzbr. podz.", "Zagłębienia", "Zagłębienia", true, "Zaprawa", false},
    {"Opis uzbr. nadz.", "Odcinki, wykopy", "Odcinki, wykopy", true, "Piasek", true},
    {"Linie opisowe", "Odnośniki *", "Rury ochronne", false, "Żwir", true},
    {"Odnośniki, Teksty", "Teksty *", "Teksty *", true, "Tłuczeń", true},
    {"Wymiary", "Wymiary *", "Wymiary *", true, "---", true},
    {"Linie odnoszące", "Wektory *", "Wektory *", true, "---", true},
};

// Both style sets travel together, whichever is shown.
std::initializer_list<int> TabFields(TDrawingTab tab) {
  // An initializer_list does not own its elements. Being static, these lists keep their arrays
  // alive after the return, so callers can hold the result and capture it in lambdas.
  static constexpr std::initializer_list<int> layers = {row::LayerName, row::LineType, row::Colour, row::Weight};
  static constexpr std::initializer_list<int> texts = {row::ProfileStyleName, row::ProfileFont, row::ProfileHeight,
                                                       row::ProfileWidth,     row::PlanStyleName, row::PlanFont,
                                                       row::PlanHeight,       row::PlanWidth};
  static constexpr std::initializer_list<int> hatches = {row::HatchName, row::Pattern, row::HatchAngle,
                                                         row::HatchScale};
  switch (tab) {
    case TDrawingTab::Layers: return layers;
    case TDrawingTab::Texts: return texts;
    case TDrawingTab::Hatches: return hatches;
  }
  return layers;
}

// Indexed by the enumerator's value, so kDrawingTabNames must keep the order of TDrawingTab. The
// name goes into the question and the report of a transfer.
const char* TabWhat(TDrawingTab tab) { return kDrawingTabNames[static_cast<int>(tab)]; }

void RefreshGrids(data::Program& p) {
  for (tables::Cursor* c : {&p.DM->CfgDwg1, &p.DM->CfgDwg2})
    if (c->Active()) c->Refresh();
}

}  // namespace

// Fields and titles pair up by position, so a column moved in one list must move in the other.
// `planStyles` matters on the Texts tab alone, where the titles stay the same and the fields
// switch to the plan's style set.
TDrawingTabView DrawingTabView(TDrawingTab tab, bool planStyles) {
  switch (tab) {
    case TDrawingTab::Layers:
      return {{row::LayerName, row::LineType, row::Colour, row::Weight},
              {"Nazwa", "Rodzaj linii", "kolor", "grubość"},
              "Obiekty rysunkowe",
              "Tabela, opis obiektów",
              true};
    case TDrawingTab::Texts:
      if (planStyles)
        return {{row::PlanStyleName, row::PlanFont, row::PlanHeight, row::PlanWidth},
                {"Nazwa", "Plik SHX", "Wys.", "Wsp. szer."},
                "Tabela, Oznaczenia",
                "Opisy, Komentarze"};
      return {{row::ProfileStyleName, row::ProfileFont, row::ProfileHeight, row::ProfileWidth},
              {"Nazwa", "Plik SHX", "Wys.", "Wsp. szer."},
              "Tabela, Oznaczenia",
              "Opisy, Komentarze"};
    case TDrawingTab::Hatches:
      return {{row::HatchName, row::Pattern, row::HatchAngle, row::HatchScale},
              {"Nazwa", "Wzór", "Kąt", "Skala"},
              "Obiekty, Elementy",
              "Materiały, Wypełnienia"};
  }
  return {};
}

// Takes row numbers 1 to 28; any other number, row 0 included, gives an empty caption. Grey flags
// come from the table for plan texts and hatches only.
TDrawingRowCaption DrawingRowCaption(TDrawingTab tab, bool planStyles, int n) {
  if (n < 1 || n > 28) return {};
  const RowTexts& r = kRows[n - 1];
  switch (tab) {
    case TDrawingTab::Layers: return {r.layer, false};
    case TDrawingTab::Texts: return planStyles ? TDrawingRowCaption{r.plan, r.planGrey} : TDrawingRowCaption{r.profile};
    case TDrawingTab::Hatches: return {r.hatch, r.hatchGrey};
  }
  return {};
}

int RouteColourOf(std::string_view text) {
  const double v = std::fabs(ParseLeadingFloat(text));
  if (!std::isfinite(v) || v > 1e6) return 0;
  const long n = std::lround(v);
  return n >= 1 && n <= 255 ? static_cast<int>(n) : 0;
}

std::string RouteColourText(int colour) { return colour >= 1 && colour <= 255 ? std::to_string(colour) : ""; }

// The range test rests on the numeric order of the field constants: whatever is numbered from
// Weight to PlanWidth counts as copied. Renumbering the fields changes what CopyCell spreads.
bool CopiedDrawingField(int field) {
  return field == row::Colour || (field >= row::Weight && field <= row::PlanWidth) || field == row::LineType ||
         field == row::ProfileFont || field == row::Pattern || field == row::PlanFont;
}

void TFormDwg::FormShow() {
  data::TDM& dm = *p_.DM;
  {
    data::BusyScope busy(p_);
    for (tables::Cursor* c : {&dm.CfgDwg1, &dm.CfgDwg2})
      if (c->Active()) {
        // The filter goes on before the refresh and the move, so that First lands on the first row
        // that passes it.
        c->SetFiltered(true);
        c->Refresh();
        c->First();
      }
    data::LoadProjectDrawingConfig();
  }
  Refresh();
}

// Shows the project's route colour, kept in its Nr field. The busy scope matters here: should
// setting the text raise EditNrChange, that handler returns at once instead of writing the value
// back.
void TFormDwg::Refresh() {
  data::BusyScope busy(p_);
  tables::Cursor& projects = p_.DM->Projekty;
  int colour = 0;
  if (projects.Active() && !projects.IsEmpty()) {
    const double v = projects.Fields(data::field::Nr).AsFloat();
    // The range is tested before rounding, so 254.6 shows 255 but 255.4 shows 0. NaN and
    // infinities are kept away from lround.
    if (std::isfinite(v) && v >= 1 && v <= 255) colour = static_cast<int>(std::lround(v));
  }
  p_.Controls.SetText(D.EditNr, std::to_string(colour));
  p_.Changed({.LayerColours = true});
}

void TFormDwg::EditNrChange() {
  // Text set by the program itself while busy is not a user's entry and must not reach the table.
  if (p_.BusyFlag) return;
  const int colour = RouteColourOf(p_.Controls.Text(D.EditNr));
  tables::Cursor& projects = p_.DM->Projekty;
  {
    data::BusyScope busy(p_);
    if (projects.Active() && !projects.IsEmpty()) {
      // The row may already be in edit state from elsewhere; Edit is called only when it is merely
      // being browsed.
      if (projects.State() == tables::DataSetState::Browse) projects.Edit();
      projects.Fields(data::field::Nr).SetInteger(colour);
      projects.Post();
      p_.SetDataModified(true);
      // ProjektyPom is a cursor of its own and has to read the new colour again.
      if (p_.DP && p_.DP->ProjektyPom.Active()) p_.DP->ProjektyPom.Refresh();
    }
    // Puts the normalised colour back: an entry outside 1 to 255 is stored as 0 and empties the
    // edit.
    p_.Controls.SetText(D.EditNr, RouteColourText(colour));
  }
  const int project = projects.Active() && !projects.IsEmpty() ? projects.Fields(data::field::Projekt).AsInteger() : 0;
  edit::RegeneratePlanView(p_, ui::Shell(), project, true);
}

// Spreads the current row's value to one neighbour or to the whole run and returns the number of
// rows written. From row 3 of 28, Down writes row 4 and returns 1, AllDown writes rows 4 to 28 and
// returns 25. The cursor stays on the last row reached.
int TFormDwg::CopyCell(tables::Cursor& grid, int field, TCopyDirection direction) {
  if (!grid.Active() || grid.IsEmpty()) return 0;
  // A pending edit is posted first, so the value copied is the stored one. This happens even if
  // the question below is then declined.
  if (grid.State() != tables::DataSetState::Browse) grid.Post();
  if (direction == TCopyDirection::AllDown && !sheets::ConfirmCopyDown()) return 0;
  if (direction == TCopyDirection::AllUp && !sheets::ConfirmCopyUp()) return 0;
  const bool copied = CopiedDrawingField(field);
  // Taken before the cursor moves, since the grid's fields then belong to another row.
  const tables::Value value = grid.Fields(field).AsValue();
  const bool down = direction == TCopyDirection::Down || direction == TCopyDirection::AllDown;
  const bool all = direction == TCopyDirection::AllDown || direction == TCopyDirection::AllUp;
  int written = 0;
  {
    data::BusyScope busy(p_);
    while (true) {
      if (down) {
        grid.Next();
        if (grid.Eof()) break;
      } else {
        grid.Prior();
        if (grid.Bof()) break;
      }
      grid.Edit();
      // For a column that is not copied, the cursor still moves on and the row still counts, but
      // its value stays as it was.
      if (copied) grid.Fields(field).SetValue(value);
      grid.Post();
      ++written;
      if (!all) break;
    }
    if (written && copied) {
      p_.SetDataModified(true);
      // Reloaded before the redraw below, which has to see the new values.
      data::LoadProjectDrawingConfig();
      if (field == row::Colour) p_.Changed({.LayerColours = true});
    }
  }
  if (!written || !copied) return written;
  // One redraw for the whole run, as one typed value would give.
  if (field == row::Colour) {
    // The shown views repainted, as after a typed colour.
    ui::Controls& ui = p_.Controls;
    if (ui.Checked(ctl::ProfileView.Showing) && ui.Visible(ctl::ProfileView.PanelAll))
      ui.Repaint(ctl::ProfileView.Window);
    if (ui.Checked(ctl::PlanView.Showing)) ui.Repaint(ctl::PlanView.Window);
  } else {
    edit::RegeneratePlanView(p_, ui::Shell(), 0, false);
    edit::RegenerateProfileView(p_, ui::Shell());
  }
  return written;
}

bool TFormDwg::RestoreDefaults(TDrawingTab tab) {
  const char* what = TabWhat(tab);
  if (!data::ConfirmDefaultsTransfer(p_, true, what)) return false;
  // Route colour first, for the Layers tab alone. The callback runs only if row 0 exists on both
  // sides, and it writes to Projekty instead of the target row it is handed.
  if (tab == TDrawingTab::Layers)
    TransferDrawingRows(p_, true, 0, 0, [this](int, tables::Cursor& from, tables::Cursor&) {
      // Row 0 of the defaults holds the route colour; the project keeps it in its own row.
      tables::Cursor& projects = p_.DM->Projekty;
      if (projects.State() == tables::DataSetState::Browse) projects.Edit();
      projects.Fields(data::field::Nr).SetValue(from.Fields(row::Colour).AsValue());
      projects.Post();
      if (p_.DP && p_.DP->ProjektyPom.Active()) p_.DP->ProjektyPom.Refresh();
    });
  const std::initializer_list<int> fields = TabFields(tab);
  TransferDrawingRows(p_, true, 1, 28, [fields](int, tables::Cursor& from, tables::Cursor& to) {
    for (int f : fields) to.Fields(f).SetValue(from.Fields(f).AsValue());
  });
  {
    data::BusyScope busy(p_);
    // The transfer wrote through CfgDwgAll, so the two grid cursors must read their rows again.
    RefreshGrids(p_);
    data::LoadProjectDrawingConfig();
  }
  // Shows the restored route colour in the edit, after the project row has been posted.
  Refresh();
  edit::RegenerateProfileView(p_, ui::Shell());
  data::ReportDefaultsTransfer(p_, true, what);
  return true;
}

// Mirrors RestoreDefaults with the project as the source. The project's own values do not change,
// so nothing is reloaded or redrawn. False means the user declined; true does not promise that
// every row was found on both sides.
bool TFormDwg::SaveDefaults(TDrawingTab tab) {
  const char* what = TabWhat(tab);
  if (!data::ConfirmDefaultsTransfer(p_, false, what)) return false;
  if (tab == TDrawingTab::Layers)
    TransferDrawingRows(p_, false, 0, 0, [this](int, tables::Cursor&, tables::Cursor& to) {
      // The colour comes from the project row, where EditNrChange keeps it, and not from the
      // project's own row 0.
      to.Fields(row::Colour).SetValue(p_.DM->Projekty.Fields(data::field::Nr).AsValue());
    });
  const std::initializer_list<int> fields = TabFields(tab);
  TransferDrawingRows(p_, false, 1, 28, [fields](int, tables::Cursor& from, tables::Cursor& to) {
    for (int f : fields) to.Fields(f).SetValue(from.Fields(f).AsValue());
  });
  data::ReportDefaultsTransfer(p_, false, what);
  return true;
}

void TFormDwg::FormClose() {
  data::BusyScope busy(p_);
  // Loads the configuration once more, so the program goes on with the rows as the tables hold
  // them when the window closes.
  data::LoadProjectDrawingConfig();
  if (p_.DM->CfgDwg1.Active()) p_.DM->CfgDwg1.Refresh();
}

}  // namespace shell
