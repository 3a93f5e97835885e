// Unit GeoXY: the window's handlers over the control registry.
#include "sheets/NumericRouteFilesForm.h"

#include <algorithm>
#include <cctype>

#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"
#include "sheets/NumericRouteNames.h"

namespace sheets::numeric {

namespace {

// Turns pasted coordinate text into an editable sheet of points, and passes file reads, writes and
// batch runs on with settings taken from the controls. TextChanged parses the memo into sheet_,
// EditCell and SheetKeyDown alter it, CheckNames settles the names and Insert hands the rows over.
// namesChecked_ ties these steps together: parsing or changing a name clears it, CheckNames sets
// it when no row is marked, and PasteButtonsFor turns it into button states. The file commands
// bypass the sheet and work from Request.
const auto& ui_ = ctl::FormGeoXY;
namespace field = data::field;

// Compares plain ASCII, so letters with a negative char value are handled without a cast.
bool Digit(char c) { return c >= '0' && c <= '9'; }

// Where generated names start: the current profile's route nodes.
NameSeed SeedOf(data::Program& p) {
  // The profile is located before the nodes are refreshed and counted. With no nodes, FirstNode
  // and LastNode keep their initial values; otherwise the cursor is left on the last node.
  NameSeed seed;
  data::TDP& dp = *p.DP;
  dp.LocateProfile(0, 0, 0);
  tables::Cursor& nodes = dp.TrasaPom;
  nodes.Refresh();
  seed.RouteNodes = static_cast<int>(nodes.RecordCount());
  if (seed.RouteNodes > 0) {
    nodes.First();
    seed.FirstNode = nodes.Fields(field::Pkt).AsString();
    nodes.Last();
    seed.LastNode = nodes.Fields(field::Pkt).AsString();
  }
  seed.Connected = !p.DM->Profile.Fields(field::Pkt).AsString().empty();
  return seed;
}

}  // namespace

// Splits the name at its first run of digits into prefix, digits and up to two following
// characters, then steps the last of those characters if there is one, else the number. Stepping
// up, "A12b" gives "A12c", "A12-3" gives "A12-4" and "A12" gives "A13".
std::string StepFileName(std::string_view text, bool up) {
  text = text.substr(0, std::min<size_t>(text.size(), 9));
  size_t first = 0;
  while (first < text.size() && !Digit(text[first])) ++first;
  size_t run = first;
  while (run < text.size() && Digit(text[run])) ++run;
  const std::string prefix(text.substr(0, first));
  const std::string_view digits = text.substr(first, run - first);
  std::string after(text.substr(run, std::min<size_t>(2, text.size() - run)));
  const int step = up ? 1 : -1;
  if (after.size() == 2) {
    after[1] = static_cast<char>(after[1] + step);
  } else if (after.size() == 1 && std::string_view("/.,-").find(after[0]) == std::string_view::npos) {
    after[0] = static_cast<char>(after[0] + step);
  } else {
    // Nine characters at most: the number fits.
    int64_t n = 0;
    // Reached with nothing after the digits or with a lone separator, which stays in place while
    // the number moves: "A12/" becomes "A13/".
    for (char c : digits) n = n * 10 + (c - '0');
    // A name without digits has nothing to count down from, so it comes back as cut above;
    // stepping up starts from zero, and "abc" becomes "abc1".
    if (digits.empty() && !up) return std::string(text);
    // Counting down stops at zero: "A0" stays "A0".
    if (up) ++n;
    else if (n > 0) --n;
    return prefix + std::to_string(n) + after;
  }
  return prefix + std::string(digits) + after;
}

// Only item 0 needs the name check, and then from two points on; other items may insert at once.
// For item 0, three unchecked points enable Check alone, and once checked, Insert alone.
PasteButtons PasteButtonsFor(size_t points, int item, bool namesChecked) {
  PasteButtons b;
  b.Check = points >= 2 && item == 0 && !namesChecked;
  b.Insert = item != 0 || namesChecked;
  return b;
}

ImportForm::ImportForm(data::Program& p) : p_(p) {}

void ImportForm::Create() {
  ui::Controls& c = p_.Controls;
  c.SetItemIndex(ui_.PageControl1, 0);
  c.SetItemIndex(ui_.RGTrasaTeren, 0);
  c.SetItemIndex(ui_.RGPunkty, 0);
  c.SetVisible(ui_.PanelPZ, false);
  c.SetVisible(ui_.BBKatalog, false);
  c.SetEnabled(ui_.BBSprawdz, false);
  c.SetEnabled(ui_.BBWstaw, false);
  c.SetText(ui_.Label2, "Liczba 0 oznacza odczyt całego pliku.");
  c.SetText(ui_.BBWykonaj, "Odczyt danych z pliku");
}

// The export switch falls back to reading on each showing, while the chosen page is kept.
void ImportForm::Show() {
  ui::Controls& c = p_.Controls;
  c.SetText(ui_.LabelDirPlan, Links.RoutesFolder ? Links.RoutesFolder().string() : std::string());
  c.SetText(ui_.LabelInfo, "");
  ExportClicked(false);
  PageChanged(c.ItemIndex(ui_.PageControl1));
}

// Any index other than 1 falls back to page 0.
void ImportForm::PageChanged(int page) { p_.Controls.SetItemIndex(ui_.PageControl1, page == 1 ? 1 : 0); }

std::string ImportForm::Caption() const {
  return p_.Controls.ItemIndex(ui_.PageControl1) == 1 ? "Format danych pliku tekstowego trasy numerycznej"
                                                       : "Import trasy numerycznej z danych tekstowych";
}

// Rebuilds the sheet from the memo, so edits made in cells and an earlier name check are lost.
void ImportForm::TextChanged() {
  ui::Controls& c = p_.Controls;
  const PasteSettings settings{c.Checked(ui_.CBSeparator), c.Text(ui_.EditSep)};
  // Item 1 of the generator's scale is "1 : 1": the pasted coordinates were drawing millimetres.
  const bool millimetres = c.ItemIndex(ctl::FormGDR.RGSkala) == 1;
  sheet_ = ReadPastedText(c.Text(ui_.Memo1), settings, SeedOf(p_), millimetres);
  namesChecked_ = false;
  if (!sheet_.Problems.empty()) {
    // Only the first problem is spelled out; with three, the text ends in "(i 2 dalsze)".
    std::string text = "Pominięto: " + sheet_.Problems.front();
    if (sheet_.Problems.size() > 1) text += " (i " + std::to_string(sheet_.Problems.size() - 1) + " dalsze)";
    ui::Shell().ShowHintStrip(ui::kHintAdvice, text);
  }
  UpdatePasteButtons();
}

void ImportForm::EditCell(size_t row, int column, std::string text) {
  // The column indexes the four-element array below, so it must be within 0 to 3.
  if (row >= sheet_.Rows.size() || column < 0 || column > 3) return;
  WorkRow& r = sheet_.Rows[row];
  std::string* cells[] = {&r.Name, &r.X, &r.Y, &r.Z};
  *cells[column] = std::move(text);
  // A changed name is checked again.
  if (column == 0 && namesChecked_) {
    namesChecked_ = false;
    UpdatePasteButtons();
  }
}

void ImportForm::CheckNames() {
  data::TDP& dp = *p_.DP;
  dp.LocateProfile(0, 0, 0);
  dp.TrasaPom.Refresh();
  if (dp.TrasaPom.IsEmpty()) {
    ui::Shell().ShowHintStrip(ui::kHintAdvice, "Nieodpowiednie polecenie: Brak pierwszego punktu trasy.");
    return;
  }
  constexpr const char* kUnknown = "???";
  // The names as the route will keep them (cut to the field), against each other and the project;
  // the first row of a route of one point is that point, which may keep its own name.
  std::vector<std::string> names;
  names.reserve(sheet_.Rows.size());
  for (const WorkRow& r : sheet_.Rows) names.push_back(r.Name);
  const ImportNames check = CheckImportNames(p_, names, true);
  bool marked = false, boxShown = false, hintShown = false;
  for (size_t i = 0; i < sheet_.Rows.size(); ++i) {
    WorkRow& r = sheet_.Rows[i];
    // A row without a planned name keeps its text and does not hold up the check.
    if (!check.Planned[i]) continue;
    const NameVerdict& v = check.Verdicts[i];
    // Tested before the verdict, so a row marked in an earlier pass brings the hint and not
    // another refusal box.
    if (r.Name == kUnknown) {
      if (!hintShown)
        ui::Shell().ShowHintStrip(ui::kHintWarning, "Należy poprawić nieokreślone nazwy PZ oznaczone przez \"???\"");
      hintShown = marked = true;
    } else if (v.Fault != NameFault::None) {
      // One box explains the first; every refused name is marked.
      if (!boxShown) {
        // Rows are counted from zero here but shown from one.
        const NameBox box = NameRefusal(v, static_cast<int64_t>(i + 1), static_cast<int64_t>(v.Earlier + 1));
        ui::Shell().ShowMessageBox(box.Caption, box.Line1, box.Line2, false);
        boxShown = true;
      }
      r.Name = kUnknown;
      marked = true;
    } else {
      r.Name = *check.Planned[i];
    }
  }
  // A single marked row keeps the names unchecked.
  namesChecked_ = !marked;
  UpdatePasteButtons();
}

// The text is cleared only when the insertion reports success; otherwise the sheet stays for
// another try.
void ImportForm::Insert() {
  std::vector<SheetCells> rows;
  rows.reserve(sheet_.Rows.size());
  for (const WorkRow& r : sheet_.Rows) rows.push_back({r.Name, r.X, r.Y, r.Z});
  // A copy is taken so that SetInfo is redirected to this window's label without changing
  // Links.Files.
  FileLinks links = Links.Files;
  links.SetInfo = [this](std::string_view t) { p_.Controls.SetText(ui_.LabelInfo, t); };
  if (InsertPastedPoints(p_, rows, p_.Controls.ItemIndex(ui_.RGTrasaTeren), Request(), links)) ClearText();
}

// Acts only in the name column and above the last row, since numbering needs a row below to fill;
// this also covers an empty sheet. Used tells the caller whether the key was consumed.
ImportForm::SheetMove ImportForm::SheetKeyDown(size_t row, int column, SheetKey key, bool ctrl) {
  SheetMove move{row, column, false};
  if (column != 0 || row + 1 >= sheet_.Rows.size()) return move;
  ui::Controls& c = p_.Controls;
  if (c.Visible(ui_.PanelPZ)) {
    // Terrain points carry no names: the cursor goes on to X.
    move.Column = 1;
    move.Used = true;
    return move;
  }
  if (ctrl && (key == SheetKey::Down || key == SheetKey::PageDown)) {
    const size_t last = key == SheetKey::Down ? row + 1 : sheet_.Rows.size() - 1;
    // Each name is stepped from the one just written above it, so the order must be downwards.
    // From row 2 of six rows, Down fills row 3 and PageDown fills rows 3 to 5, counted from zero.
    for (size_t r = row + 1; r <= last; ++r) sheet_.Rows[r].Name = StepLabel(sheet_.Rows[r - 1].Name, 9, true);
    move.Row = last;
    move.Used = true;
    namesChecked_ = false;
  } else if (key == SheetKey::Character) {
    ui::Shell().ShowHintStrip(ui::kHintTip,
                              "Automatyczne przenumerowanie nazwy PZ umożliwia polecenie <Ctrl + Down> i <Ctrl + PgDn>.");
  } else {
    return move;
  }
  UpdatePasteButtons();
  return move;
}

// The panel's visibility matters beyond display: SheetKeyDown reads it to decide whether to skip
// the name column.
void ImportForm::PointsChosen(int item) {
  p_.Controls.SetItemIndex(ui_.RGTrasaTeren, item);
  p_.Controls.SetVisible(ui_.PanelPZ, item == 1 || item == 2);
  UpdatePasteButtons();
}

// Calls TextChanged itself, so that the rows and buttons follow the emptied memo.
void ImportForm::ClearText() {
  p_.Controls.SetText(ui_.Memo1, "");
  TextChanged();
}

void ImportForm::UpdatePasteButtons() {
  const PasteButtons b = PasteButtonsFor(sheet_.Rows.size(), p_.Controls.ItemIndex(ui_.RGTrasaTeren), namesChecked_);
  p_.Controls.SetEnabled(ui_.BBSprawdz, b.Check);
  p_.Controls.SetEnabled(ui_.BBWstaw, b.Insert);
}

void ImportForm::ExportClicked(bool on) {
  ui::Controls& c = p_.Controls;
  c.SetChecked(ui_.CBExport, on);
  c.SetText(ui_.BBWykonaj, on ? "Zapis danych do pliku" : "Odczyt danych z pliku");
  c.SetVisible(ui_.PanelWiersz, !on);
  c.SetEnabled(ui_.SBAllinone, !on);
}

// A starting section and a count exclude each other: with a section given, the count field is
// disabled and reading runs to the section's end.
void ImportForm::SectionChanged() {
  ui::Controls& c = p_.Controls;
  const bool section = !c.Text(ui_.EditStart).empty();
  c.SetEnabled(ui_.DBEdit2, !section);
  c.SetText(ui_.Label2, section ? "Odczyt do końca bieżącej sekcji." : "Liczba 0 oznacza odczyt całego pliku.");
}

// Reads the controls afresh on each call. Without a RoutesFolder callback the folder is an empty
// path.
FileRequest ImportForm::Request() const {
  ui::Controls& c = p_.Controls;
  FileRequest rq;
  rq.RoutesFolder = Links.RoutesFolder ? Links.RoutesFolder() : std::filesystem::path();
  rq.RouteName = c.Text(ui_.Edit1);
  rq.TerrainName = c.Text(ui_.Edit2);
  rq.Section = c.Text(ui_.EditStart);
  // Terrain is deleted for any choice but item 1, including the item 0 set by Create.
  rq.DeleteTerrain = c.ItemIndex(ui_.RGPunkty) != 1;
  return rq;
}

void ImportForm::Execute() {
  FileLinks links = Links.Files;
  links.SetInfo = [this](std::string_view t) { p_.Controls.SetText(ui_.LabelInfo, t); };
  RunFileCommand(p_, Request(), p_.Controls.Checked(ui_.CBExport), links);
}

void ImportForm::RunTemplate() {
  FileLinks links = Links.Files;
  links.SetInfo = [this](std::string_view t) { p_.Controls.SetText(ui_.LabelInfo, t); };
  RunBatchTemplate(p_, Request(), links);
}

// After a step in EditStart, SectionChanged is run so that the count field and its label match the
// new text.
void ImportForm::StepName(ui::ControlId edit, bool up) {
  p_.Controls.SetText(edit, StepFileName(p_.Controls.Text(edit), up));
  if (edit.Name == ui_.EditStart.Name) SectionChanged();
}

}  // namespace sheets::numeric
