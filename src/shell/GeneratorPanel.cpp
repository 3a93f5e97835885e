// Unit GDR.
#include "shell/GeneratorPanel.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "data/ShownWindows.h"
#include "drawing/GenerateDrawing.h"
#include "edit/DrawingViews.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"
#include "profile/ProfileSheet.h"
#include "shell/MainForm.h"
#include "statements/StatementDriver.h"

namespace shell {

// The kind selects the drawing: SBRysujClick passes 0 for the plan and 2 for any other dock. The
// shown windows are read from the controls at the moment of the call.
void GenerateDrawingFile(data::Program& p, int kind) {
  drawing::GenerateDrawing(ui::Shell(), p, cad::Output(), profile::Sheet(), data::ReadShownWindows(p.Controls), kind);
  p.Controls.Repaint(ctl::FormMain.Window);
}

using cad::TOutputFormat;
namespace field = data::field;

namespace {

// Strips only spaces and tabs. The result points into the caller's text and must not outlive it.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Counts characters by skipping UTF-8 continuation bytes, those of the form 10xxxxxx: a two-byte
// Polish letter counts once. The 50-character limits of the name and number fields rely on it.
size_t CharCount(std::string_view s) {
  size_t n = 0;
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// List controls keep their items as one text with line breaks; this splits it so that an item
// index can be checked and looked up. Empty text means no items, not one empty item, while a
// trailing break does yield an empty last item.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> out;
  if (text.empty()) return out;
  size_t from = 0;
  for (;;) {
    const size_t at = text.find('\n', from);
    out.emplace_back(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) return out;
    from = at + 1;
  }
}

// The counterpart of Lines: breaks go between the items only, so reading the text back adds no
// empty item at the end.
std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

bool Writing(tables::Cursor& c) {
  return c.Active() && (c.State() == tables::DataSetState::Edit || c.State() == tables::DataSetState::Insert);
}

// The scale of the plan view's screen scale items, 1:1000 for any other item.
int ScreenScaleDenominator(int item) {
  static const int kScales[] = {100, 200, 250, 500, 1000, 2000, 5000, 10000};
  return item >= 0 && item < 8 ? kScales[item] : 1000;
}

}  // namespace

GeneratorControlStates GeneratorControlStatesFor(TOutputFormat format, GeneratorDock dock) {
  GeneratorControlStates s;
  const bool scr = cad::IsScr(format), scr1 = format == TOutputFormat::Scr1;
  // Docked at the plan, the three section settings are not computed and keep the defaults of the
  // struct.
  if (dock != GeneratorDock::Plan) {
    s.SectionMode = scr;
    s.HatchLayer = scr1;
    s.HatchDensity = scr1;
  }
  s.Variant = format != TOutputFormat::Cdl;
  s.ScriptOptions = scr;
  // Depends on the format alone, not on the dock, because DBFormatChange uses it to decide whether
  // a stored R4 of 2 may stay. Tied to the dock, merely opening the panel at the plan could
  // overwrite that setting.
  s.HatchedItem = scr1;
  return s;
}

// An item's position is the value stored in R4 (0, 1 or 2), so the optional item has to stay last.
std::vector<std::string> SectionModeItems(bool hatched) {
  std::vector<std::string> items{"puste", "wypełnione"};
  if (hatched) items.emplace_back("kreskowane");
  return items;
}

// Gives the scale in hundredths, accepting a comma or a point and dropping the sign: "1,5" gives
// 150 and "-2" gives 200. Empty text, or anything left over after the number as in "2x", gives
// nullopt.
std::optional<int> LinetypeScaleOf(std::string_view text) {
  std::string s(Trimmed(text));
  for (char& c : s)
    if (c == ',') c = '.';
  if (s.empty()) return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also reads "inf" and "nan" as numbers, so the finite test is needed besides the
  // error and leftover tests.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  const double scaled = std::round(std::fabs(v) * 100);
  // Tested before the cast, because converting a double that does not fit an int is undefined.
  if (scaled > INT32_MAX) return std::nullopt;
  return static_cast<int>(scaled);
}

// Drops one leading minus and wants digits only: "-35" gives 35, while "+35", "3 5" and empty text
// give nullopt. The number is read as long long, so a value just above the int range is still read
// and then refused by the comparison.
std::optional<int> OsModeOf(std::string_view text) {
  std::string_view s = Trimmed(text);
  if (!s.empty() && s.front() == '-') s.remove_prefix(1);
  // One sign only: from_chars would take a second.
  if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
  long long v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v > INT32_MAX) return std::nullopt;
  return static_cast<int>(v);
}

// An output scale of 0 stands for 1:1000, 1 for 1:1, and any other adds nothing to the screen
// scale. Item 3 (1:500) with output 0 reads "Skala 1 :  500  =>  1 :  1000"; item 4 is already
// 1:1000, so there the whole label is replaced.
std::string PlanScaleLabel(int screenScale, int outputScale) {
  const int scale = ScreenScaleDenominator(screenScale);
  std::string label = "Skala 1 :  " + std::to_string(scale);
  if (outputScale == 0) {
    if (scale == 1000) return "(zgodnie z DXF)";
    label += "  =>  1 :  1000";
  } else if (outputScale == 1) {
    label += "  =>  1 : 1";
  }
  return label;
}

// True in exactly the cases where PlanScaleLabel adds a "=>" part, that is, where the output scale
// differs from the screen's or is 1:1. The two conditions must be changed together.
bool PlanScaleNoteVisible(int screenScale, int outputScale) {
  return outputScale == 1 || (outputScale == 0 && ScreenScaleDenominator(screenScale) != 1000);
}

// Builds the longer list first and judges that. A list ending in "-" is an open range, which the
// number closes: "37-" and "42" give "37-42"; otherwise a comma goes between. A refused number
// returns the list unchanged, and length is tested before duplicates.
ExplicitListPick AddToExplicitList(std::string_view list, std::string_view number) {
  std::string next(list);
  if (list.empty()) next = number;
  else if (list.back() == '-') next += number;
  else next += "," + std::string(number);
  if (CharCount(next) > kExplicitListLimit) return {ExplicitListPick::Outcome::TooLong, std::string(list)};
  // The first entry has no comma before it, so it is compared by itself. The others are sought
  // between commas in the new list, where the old last entry has gained its closing comma: "3,5"
  // with "5" becomes "3,5,5", which contains ",5,". Ends of ranges are not compared.
  const std::string_view first = list.substr(0, list.find(','));
  if (first == number || next.find("," + std::string(number) + ",") != std::string::npos)
    return {ExplicitListPick::Outcome::Duplicate, std::string(list)};
  return {ExplicitListPick::Outcome::Stored, next};
}

// Takes everything up to the first space, the whole item when there is none; it undoes the padding
// of ProfileListItem.
std::string PickedNumber(std::string_view item) { return std::string(item.substr(0, item.find(' '))); }

// Padding to eight characters lines up the identifiers and leaves a space after a number of up to
// seven digits, where PickedNumber cuts: 12 and "A" give "12", six spaces, "A".
std::string ProfileListItem(int wersja, std::string_view id) {
  std::string s = std::to_string(wersja);
  if (s.size() < 8) s.append(8 - s.size(), ' ');
  return s + std::string(id);
}

// ---------------------------------------------------------------- the panel

TFormGDR::TFormGDR(data::Program& p) : p_(p) {}

// The fallback covers a missing settings module, a closed or empty table and a null field; a
// stored 0 is returned as 0. Callers must therefore pass the same fallback for the same field, as
// with 4 for R1.
int TFormGDR::ConfigInt(const char* name, int fallback) const {
  tables::Cursor* c = p_.DMC ? &p_.DMC->Config : nullptr;
  if (!c || !c->Active() || c->IsEmpty()) return fallback;
  tables::Field& f = c->FieldByName(name);
  return f.IsNull() ? fallback : static_cast<int>(f.AsInteger());
}

std::string TFormGDR::ConfigText(const char* name) const {
  tables::Cursor* c = p_.DMC ? &p_.DMC->Config : nullptr;
  if (!c || !c->Active() || c->IsEmpty()) return {};
  return c->FieldByName(name).AsString();
}

// Without the settings module nothing is stored and nothing is reported; the handlers still update
// their controls.
void TFormGDR::StoreConfig(const char* name, int value) {
  if (!p_.DMC) return;
  tables::Session::ActionScope action(p_.Session);
  p_.DMC->StoreInteger(name, value);
}

void TFormGDR::StoreConfigText(const char* name, std::string_view value) {
  if (!p_.DMC) return;
  tables::Session::ActionScope action(p_.Session);
  p_.DMC->StoreText(name, value);
}

// A stored number outside 0 to 5 is clamped before the cast, so callers do not have to check the
// format again.
TOutputFormat TFormGDR::Format() const {
  return static_cast<TOutputFormat>(std::clamp(ConfigInt("R1", 4), 0, 5));
}

// Loads the settings that FormShow does not read again, and hides the panel. What depends on the
// format or the dock is left to FormShow. The values go straight to the controls, not through the
// click handlers, which would store them again and redraw previews.
void TFormGDR::FillAtStartup() {
  ui::Controls& ui = p_.Controls;
  const auto& c = ctl::FormGDR;
  ui.SetItemIndex(c.RGWersja, ConfigInt("R2", 0));
  ui.SetChecked(c.CBErase, ConfigInt("G5", 1) > 0);
  ui.SetChecked(c.CBUCSWorld, ConfigInt("G6", 1) > 0);
  // A stored 0 counts as not set and is shown as the default, like a missing value.
  const int g7 = ConfigInt("G7", 200);
  ui.SetText(c.EditLTscale, FormatLinetypeScale(g7 == 0 ? 200 : g7));
  ui.SetText(c.EditOSMOde, std::to_string(ConfigInt("G8", 16383)));
  ui.SetChecked(c.CBWersjaPL, ConfigInt("G9", 0) > 0);
  ui.SetChecked(c.CBNazwaProjektu, ConfigInt("G10", 0) > 0);
  ui.SetText(c.Edit1, "Rysunek");
  ui.SetText(c.LblPath, "---");
  ui.SetVisible(c.PanelGenerator, false);
  ui.SetVisible(c.PanelPlan, false);
  ui.SetVisible(c.LBoxProfil, false);
  ui.SetVisible(c.LabelOpis, false);
  ui.SetChecked(c.SBLBox1, false);
  ui.SetChecked(c.CBLpProfil1, false);
  ui.SetEnabled(c.SBLBox1, false);
  ui.SetEnabled(c.DBEdit1, false);
  ui.SetText(c.LabelLista, statements::kProfileListFilled);
}

bool TFormGDR::Shown() const { return shown_; }

// The order matters: FormClose must run while dock_ still names the old place, or the old view's
// generator button would stay pressed. The new dock must be set before FormShow, whose
// DBFormatChange enables controls by it.
void TFormGDR::Dock(GeneratorDock where) {
  if (shown_) FormClose();
  dock_ = where;
  ui::Controls& ui = p_.Controls;
  if (where == GeneratorDock::Plan) ui.SetChecked(ctl::PlanView.SBGenerator, true);
  if (where == GeneratorDock::Profile) ui.SetChecked(ctl::ProfileView.SBGenerator, true);
  ui.SetVisible(ctl::FormGDR.PanelPlan, where == GeneratorDock::Plan);
  FormShow();
}

void TFormGDR::FormShow() {
  ui::Controls& ui = p_.Controls;
  const auto& c = ctl::FormGDR;
  shown_ = true;
  ui.SetVisible(c.PanelGenerator, true);
  // The data-bound controls show the record as it is now.
  ui.SetItemIndex(c.DBFormat, static_cast<int>(Format()));
  ui.SetItemIndex(c.DBWarstwyKresk, std::clamp(ConfigInt("R5", 0), 0, 1));
  ui.SetItemIndex(c.DBSkalaKresk, std::clamp(ConfigInt("R6", 0), 0, 2));
  ui.SetChecked(c.DBCBKolor, ConfigInt("C8", 0) > 0);
  ui.SetChecked(c.DBCBFonty, ConfigInt("C9", 0) > 0);
  if (p_.DM && p_.DM->Projekty.Active() && !p_.DM->Projekty.IsEmpty())
    ui.SetText(c.DBEdit1, p_.DM->Projekty.Fields(field::Ozn2).AsString());
  // With no stored name the edit keeps the text it has, "Rysunek" from start-up.
  const std::string name = ConfigText("Txt4");
  if (!name.empty()) ui.SetText(c.Edit1, name);
  tables::Session::ActionScope action(p_.Session);
  // Runs although the format is the same: it enables the controls for the current dock, fills the
  // section list and shows the output folder. It also stores a clamped R1, for example 5 in place
  // of 9.
  DBFormatChange(static_cast<int>(Format()));
  RGSkalaClick();
}

void TFormGDR::FormClose() {
  ui::Controls& ui = p_.Controls;
  const auto& c = ctl::FormGDR;
  if (dock_ == GeneratorDock::Plan) ui.SetChecked(ctl::PlanView.SBGenerator, false);
  if (dock_ == GeneratorDock::Profile) ui.SetChecked(ctl::ProfileView.SBGenerator, false);
  ui.SetVisible(c.PanelGenerator, false);
  ui.SetVisible(c.LBoxProfil, false);
  ui.SetChecked(c.SBLBox1, false);
  // Goes through the handler so that the number field and the list button are disabled and the
  // previews drawn without the explicit list. Skipped when the box is already clear, which saves a
  // needless redraw.
  if (ui.Checked(c.CBLpProfil1)) CBLpProfil1Click(false);
  shown_ = false;
}

void TFormGDR::DBFormatChange(int item) {
  ui::Controls& ui = p_.Controls;
  const auto& c = ctl::FormGDR;
  tables::Session::ActionScope action(p_.Session);
  const int format = std::clamp(item, 0, 5);
  // Compared with the unclamped setting, so an out-of-range value is corrected, while a missing
  // one is not written when the format is the default 4.
  if (ConfigInt("R1", 4) != format) StoreConfig("R1", format);
  ui.SetItemIndex(c.DBFormat, format);
  const auto f = static_cast<TOutputFormat>(format);
  // Any value of R2 other than 1 counts as variant 0, so the cast gets only 0 or 1.
  const int variant = ConfigInt("R2", 0) == 1 ? 1 : 0;
  ui.SetText(c.LabelCAD, cad::CadProgramLabel(f, static_cast<cad::TOutputVariant>(variant)));
  const GeneratorControlStates s = GeneratorControlStatesFor(f, dock_);
  ui.SetEnabled(c.DBRodzKresk, s.SectionMode);
  ui.SetEnabled(c.DBSkalaKresk, s.HatchDensity);
  ui.SetEnabled(c.DBWarstwyKresk, s.HatchLayer);
  ui.SetEnabled(c.RGWersja, s.Variant);
  for (const ui::ControlId& id : {c.CBErase, c.CBUCSWorld, c.EditLTscale, c.EditOSMOde, c.Label2, c.Label3, c.Label4,
                                  c.Label5, c.Label6, c.Label7})
    ui.SetEnabled(id, s.ScriptOptions);
  // The items are replaced before the index is set below, as the index refers to the new list.
  ui.SetText(c.DBRodzKresk, Joined(SectionModeItems(s.HatchedItem)));
  // "kreskowane" is SCR-1's alone: another format draws such sections filled.
  int sections = std::clamp(ConfigInt("R4", 1), 0, 2);
  if (!s.HatchedItem && sections == 2) {
    sections = 1;
    StoreConfig("R4", 1);
  }
  ui.SetItemIndex(c.DBRodzKresk, sections);
  // Comes after R1 is stored, because the folder shown is chosen from the stored format.
  LblPathClick();
}

// The list on screen sets the upper limit: item 2 is accepted only while "kreskowane" is listed.
// Items 0 and 1 are accepted even if the list is empty.
void TFormGDR::DBRodzKreskChange(int item) {
  const int count = static_cast<int>(Lines(p_.Controls.Text(ctl::FormGDR.DBRodzKresk)).size());
  if (item < 0 || item >= std::max(count, 2)) return;
  StoreConfig("R4", item);
  p_.Controls.SetItemIndex(ctl::FormGDR.DBRodzKresk, item);
}

void TFormGDR::DBWarstwyKreskChange(int item) {
  if (item < 0 || item > 1) return;
  StoreConfig("R5", item);
  p_.Controls.SetItemIndex(ctl::FormGDR.DBWarstwyKresk, item);
}

void TFormGDR::DBSkalaKreskChange(int item) {
  if (item < 0 || item > 2) return;
  StoreConfig("R6", item);
  p_.Controls.SetItemIndex(ctl::FormGDR.DBSkalaKresk, item);
}

void TFormGDR::DBCBKolorClick(bool checked) {
  StoreConfig("C8", checked ? 1 : 0);
  p_.Controls.SetChecked(ctl::FormGDR.DBCBKolor, checked);
}

void TFormGDR::DBCBFontyClick(bool checked) {
  StoreConfig("C9", checked ? 1 : 0);
  p_.Controls.SetChecked(ctl::FormGDR.DBCBFonty, checked);
}

// LabelCAD depends on both format and variant, so this handler and DBFormatChange each set it. The
// new item is used directly instead of reading R2 back.
void TFormGDR::RGWersjaClick(int item) {
  if (item < 0 || item > 1) return;
  StoreConfig("R2", item);
  p_.Controls.SetItemIndex(ctl::FormGDR.RGWersja, item);
  p_.Controls.SetText(ctl::FormGDR.LabelCAD, cad::CadProgramLabel(Format(), static_cast<cad::TOutputVariant>(item)));
}

// Each format family has its own folder field: MST Path4, CDL Path10, the SCR formats Path5. The
// label shows the stored field, so it needs another call after the format or that field changes.
void TFormGDR::LblPathClick() {
  const TOutputFormat f = Format();
  const char* name = f == TOutputFormat::Mst ? "Path4" : f == TOutputFormat::Cdl ? "Path10" : "Path5";
  const std::string folder = ConfigText(name);
  p_.Controls.SetText(ctl::FormGDR.LblPath, folder.empty() ? "---" : folder);
}

void TFormGDR::SBPathClick() {
  if (OpenFolderLocations) OpenFolderLocations();
}

// Returns false only for a refused name; the edit then goes back to the stored name, or to
// "Rysunek" when there is none. While the program is busy the change counts as accepted but is not
// stored.
bool TFormGDR::Edit1Change(std::string_view text) {
  if (p_.BusyFlag) return true;
  // The name is joined to the output folder: only a bare file name that fits its field is taken
  // (empty stands for "Rysunek").
  if (!text.empty() && (!cad::IsBareDrawingFileName(text) || CharCount(text) > 50)) {
    ui::Shell().Show(cad::BadDrawingFileNameBox(text));
    const std::string previous = ConfigText("Txt4");
    p_.Controls.SetText(ctl::FormGDR.Edit1, previous.empty() ? std::string("Rysunek") : previous);
    return false;
  }
  data::BusyScope busy(p_);
  StoreConfigText("Txt4", text);
  p_.Controls.SetText(ctl::FormGDR.Edit1, text);
  return true;
}

bool TFormGDR::Edit1KeyDown(int key) { return key == kDeleteKey; }

// The edit shows the text as typed, but G7 changes only when the text reads as a number. After
// "1,5" stores 150, typing on to "1,5x" leaves 150 in place.
void TFormGDR::EditLTscaleChange(std::string_view text) {
  p_.Controls.SetText(ctl::FormGDR.EditLTscale, text);
  if (const auto g7 = LinetypeScaleOf(text)) StoreConfig("G7", *g7);
}

// As with the linetype scale, unreadable text stays in the edit while G8 keeps its last readable
// value.
void TFormGDR::EditOSMOdeChange(std::string_view text) {
  p_.Controls.SetText(ctl::FormGDR.EditOSMOde, text);
  if (const auto g8 = OsModeOf(text)) StoreConfig("G8", *g8);
}

void TFormGDR::CBEraseClick(bool checked) {
  p_.Controls.SetChecked(ctl::FormGDR.CBErase, checked);
  StoreConfig("G5", checked ? 1 : 0);
  if (!checked)
    ui::Shell().ShowHintStrip(ui::kHintWarning,
                              "Wyłączenie tej opcji powoduje zachowanie bieżącego rysunku np. mapy (ale również "
                              "poprzedniej wersji planu lub profilu).");
}

void TFormGDR::CBUCSWorldClick(bool checked) {
  p_.Controls.SetChecked(ctl::FormGDR.CBUCSWorld, checked);
  StoreConfig("G6", checked ? 1 : 0);
}

void TFormGDR::CBWersjaPLClick(bool checked) {
  p_.Controls.SetChecked(ctl::FormGDR.CBWersjaPL, checked);
  StoreConfig("G9", checked ? 1 : 0);
}

// The box and G10 both hold the new value before the redraw. Only the profile view is drawn again,
// not the plan.
void TFormGDR::CBNazwaProjektuClick(bool checked) {
  tables::Session::ActionScope action(p_.Session);
  p_.Controls.SetChecked(ctl::FormGDR.CBNazwaProjektu, checked);
  StoreConfig("G10", checked ? 1 : 0);
  edit::RegenerateProfileView(p_, ui::Shell(), {.UpdateCrossings = true, .FitX = true, .FitY = true});
}

// The plan view needs the number of the current project, so it is skipped while the projects table
// is closed; the profile view is regenerated regardless.
void TFormGDR::RegeneratePreviews() {
  if (p_.DM && p_.DM->Projekty.Active())
    edit::RegeneratePlanView(p_, ui::Shell(), static_cast<int>(p_.DM->Projekty.Fields(field::Projekt).AsInteger()),
                             true);
  edit::RegenerateProfileView(p_, ui::Shell(), {.UpdateCrossings = true, .FitX = true, .FitY = true});
}

// Clearing the box also releases the list button and hides the list, so no list stays open beside
// a disabled field. The previews come last, when the controls have their new state.
void TFormGDR::CBLpProfil1Click(bool checked) {
  ui::Controls& ui = p_.Controls;
  const auto& c = ctl::FormGDR;
  tables::Session::ActionScope action(p_.Session);
  ui.SetChecked(c.CBLpProfil1, checked);
  ui.SetEnabled(c.DBEdit1, checked);
  ui.SetEnabled(c.SBLBox1, checked);
  if (!checked) {
    ui.SetChecked(c.SBLBox1, false);
    ui.SetVisible(c.LBoxProfil, false);
  }
  RegeneratePreviews();
}

void TFormGDR::DBEdit1Change(std::string_view text) {
  if (!p_.DM || !p_.DM->Projekty.Active() || p_.DM->Projekty.IsEmpty()) return;
  tables::Session::ActionScope action(p_.Session);
  tables::Cursor& projects = p_.DM->Projekty;
  // An edit already open on the record is continued, and the post below writes its other pending
  // changes too.
  if (!Writing(projects)) projects.Edit();
  projects.Fields(field::Ozn2).SetString(std::string(text));
  projects.Post();
  // The control gets the text read back from the field, so it shows what the record holds, not
  // what was typed.
  p_.Controls.SetText(ctl::FormGDR.DBEdit1, projects.Fields(field::Ozn2).AsString());
  if (p_.DP) p_.DP->LocateProject(0);
}

void TFormGDR::DBEdit1Enter() {
  tables::Session::ActionScope action(p_.Session);
  RegeneratePreviews();
}

void TFormGDR::SBLBox1Click(bool down) {
  ui::Controls& ui = p_.Controls;
  const auto& c = ctl::FormGDR;
  ui.SetChecked(c.SBLBox1, down);
  if (!down) {
    ui.SetVisible(c.LBoxProfil, false);
    return;
  }
  ui::Shell().ShowHintStrip(ui::kHintTip,
                            "Możliwe jest stosowanie znaku  \"-\"  do określenia zakresu profili  (np. 37-42,54-58,67-91).");
  // The list appears only while explicit numbers are switched on, though its items are filled
  // either way.
  ui.SetVisible(c.LBoxProfil, ui.Checked(c.CBLpProfil1));
  ui.SetText(c.LabelLista, statements::kProfileListFilling);
  std::vector<std::string> items;
  if (p_.DP && p_.DM && p_.DM->Profile.Active() && !p_.DM->Profile.IsEmpty()) {
    const auto& view = dock_ == GeneratorDock::Plan ? ctl::PlanView : ctl::ProfileView;
    // The scope comes from the view the panel is docked at; no selection (a negative index) counts
    // as 0, the current branch.
    const int scope = std::max(0, ui.ItemIndex(view.RGTrasa));
    tables::Cursor& current = p_.DM->Profile;
    // The current collector and branch are read before the walk. The walk uses the separate cursor
    // ProfileSpr, so the current profile is not moved by the loop.
    const int64_t k = current.Fields(field::Kolektor).AsInteger(), b = current.Fields(field::Profil).AsInteger();
    data::TDP& dp = *p_.DP;
    dp.LocateProject(0);
    dp.SetProfileListScope(0, 0, false);
    tables::Cursor& list = dp.ProfileSpr;
    // Scope 0 the current branch, 1 the current collector, 2 the whole project.
    for (list.First(); !list.Eof(); list.Next()) {
      // With collector 2 and branch 3 current, scope 0 keeps the rows of 2/3, scope 1 all rows of
      // collector 2, and scope 2 every row of the list.
      if (scope < 2 && list.Fields(field::Kolektor).AsInteger() != k) continue;
      if (scope == 0 && list.Fields(field::Profil).AsInteger() != b) continue;
      items.push_back(ProfileListItem(static_cast<int>(list.Fields(field::Wersja).AsInteger()),
                                      list.Fields(field::ID).AsString()));
    }
  }
  ui.SetText(c.LBoxProfil, Joined(items));
  ui.SetText(c.LabelLista, statements::kProfileListFilled);
}

// Adds the clicked profile's number to the project's explicit list. The index is checked against
// the text that SBLBox1Click put in the list, and a refused number leaves the field as it was.
void TFormGDR::LBoxProfilClick(int item) {
  const std::vector<std::string> items = Lines(p_.Controls.Text(ctl::FormGDR.LBoxProfil));
  if (item < 0 || item >= static_cast<int>(items.size())) return;
  if (!p_.DM || !p_.DM->Projekty.Active() || p_.DM->Projekty.IsEmpty()) return;
  tables::Session::ActionScope action(p_.Session);
  tables::Cursor& projects = p_.DM->Projekty;
  // Finishes a pending edit first, so the number is added to a posted record and DBEdit1Change
  // starts an edit of its own.
  if (Writing(projects)) projects.Post();
  const std::string number = PickedNumber(items[static_cast<size_t>(item)]);
  if (number.empty()) return;
  const ExplicitListPick pick = AddToExplicitList(projects.Fields(field::Ozn2).AsString(), number);
  switch (pick.Result) {
    case ExplicitListPick::Outcome::TooLong:
      ui::Shell().ShowMessageBox("Uwaga!", "Pole numerów profili jest łańcuchem tekstu",
                                 "o długości 50 znaków - kolejne wartości są pomijane.", true);
      return;
    case ExplicitListPick::Outcome::Duplicate:
      ui::Shell().ShowMessageBox("Uwaga !", "Wybrany numer: " + number, "jest już unieszczony na liście profili.", false);
      return;
    case ExplicitListPick::Outcome::Stored:
      break;
  }
  // Storing comes before the redraw, so the previews are regenerated with the new number already
  // in the record.
  DBEdit1Change(pick.List);
  RegeneratePreviews();
}

// The F4 callbacks come first when they are set, so the button does the same as the key; without
// them the drawing is generated directly.
void TFormGDR::SBRysujClick() {
  if (dock_ == GeneratorDock::Plan) {
    if (RunCtrlF4) RunCtrlF4();
    else
      GenerateDrawingFile(p_, 0);
  } else {
    if (RunF4) RunF4();
    else
      GenerateDrawingFile(p_, 2);
  }
}

// Combines the plan view's own screen scale with the panel's output scale, so the labels are
// current only if this runs after a change of either one. FormShow calls it for changes made while
// the panel was closed.
void TFormGDR::RGSkalaClick() {
  ui::Controls& ui = p_.Controls;
  const int screen = ui.ItemIndex(ctl::PlanView.CmBoxSkalaX), output = ui.ItemIndex(ctl::FormGDR.RGSkala);
  ui.SetText(ctl::FormGDR.LabelSkala, PlanScaleLabel(screen, output));
  ui.SetVisible(ctl::FormGDR.LabelOpis, PlanScaleNoteVisible(screen, output));
}

// The output scale lives only in the control: unlike the format settings it is not written to
// CONFIG.
void TFormGDR::RGSkalaChange(int item) {
  if (item < 0 || item > 2) return;
  p_.Controls.SetItemIndex(ctl::FormGDR.RGSkala, item);
  RGSkalaClick();
}

// This box and the next one are likewise kept only in their controls, with no CONFIG field and no
// redraw.
void TFormGDR::CBUzbrojenieClick(bool checked) { p_.Controls.SetChecked(ctl::FormGDR.CBUzbrojenie, checked); }
void TFormGDR::CBox3DClick(bool checked) { p_.Controls.SetChecked(ctl::FormGDR.CBox3D, checked); }

}  // namespace shell
