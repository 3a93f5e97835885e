/*
 * Moves the project's drawing options between window controls, the DrawingConfig held in memory
 * and the project's Baza11 rows. Two tables built once drive it: one ties each control to a group
 * and its bits, the other ties a control to an option number. Storing runs from control to memory
 * to row. Showing runs the other way, but only ShowDrawingOptions and ShowDrawingOptionValues read
 * the rows; the other Show functions display what memory holds at that moment. While there is no
 * DrawingConfig, the Store and Show functions that take the Program do nothing.
 */
#include "data/OptionWords.h"

#include <cmath>
#include <string>
#include <vector>

#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/ShellServices.h"

namespace data {

namespace {

using B = TOptionBinding;

// Width, Items and Shown keep their defaults here, so the entry is one visible bit. Bindings that
// need more are written out in the table as full initialisers.
TOptionControl Box(int group, ui::ControlId c, int bit) { return {group, c, B::Box, bit}; }
TOptionControl Choice(int group, ui::ControlId c, int bit) { return {group, c, B::Choice, bit}; }

// Entries of one group may stand anywhere, because their bits are ORed together. A WholeIndex
// entry must be alone in its group, as 15 and 18 are: it assigns the whole word and would wipe the
// bits gathered before it. Two entries must not share a bit within a group. A gap, such as bit 0
// of group 16, is stored as 0.
std::vector<TOptionControl> MakeOptionControls() {
  const auto& m = ctl::FormMain;
  const auto& o = ctl::FormOpcje;
  const auto& g = ctl::FormGeologia;
  const auto& s = ctl::FormOdcinki;
  const auto& pv = ctl::PlanView;
  std::vector<TOptionControl> t = {
      // 11: work options of the main window and the profile view.
      Box(11, ctl::ProfileView.CB1101, 0),
      Choice(11, m.CmBoxZg, 1),
      Box(11, m.CB1103, 2),
      Choice(11, m.RG1104, 3),
      {11, ctl::ProfileView.CBKolizje, B::Box, 4, 1, 0, false},
      Box(11, m.CB1106, 5),
      Box(11, m.CB1107, 6),
      Choice(11, m.CmBoxTeren, 7),
      Choice(11, m.CmBoxSp, 8),
      Box(11, m.CB1120Sp, 11),
      // 12: the network's drawing.
      Box(12, o.CB1201, 0),
      Box(12, o.CB1202, 1),
      Choice(12, o.RG1203, 2),
      Box(12, o.CB1204, 3),
      Choice(12, o.RG1205, 4),
      Box(12, o.CB1206, 5),
      Choice(12, o.RG1207, 6),
      Box(12, o.CB1208, 7),
      Choice(12, o.RG1209, 8),
      Box(12, o.CB1210, 9),
      Choice(12, o.RG1211, 10),
      Box(12, o.CB1212, 11),
      Choice(12, o.RG1213, 12),
      Box(12, o.CB1214, 13),
      Box(12, o.CB1215, 14),
      Choice(12, o.RG1212, 15),
      // 13: objects and network extras; CB1301 and CB1302 are never shown but keep their bits.
      Box(13, o.CB1301, 0),
      Box(13, o.CB1302, 1),
      Box(13, o.CB1303, 2),
      Box(13, o.CB1304, 3),
      Box(13, o.CB1305, 4),
      Box(13, o.CB1306, 5),
      Box(13, o.CB1307, 6),
      Box(13, o.CB1308, 7),
      Box(13, o.CB1309, 8),
      Box(13, o.CB1216, 14),
      // 14: the direction of the slopes' computation.
      Choice(14, m.RG1401, 0),
      // 15: joining of sewer segments, a whole item index.
      {15, s.RG15, B::WholeIndex, 0, 1, 3},
      // 16: level or depth in the boreholes' leaders.
      Choice(16, g.RG2, 1),
      Choice(16, g.RG3, 2),
      // 17: leaders of extra terrain points (options window) and of boreholes.
      Box(17, o.CB1701, 0),
      Box(17, o.CB1702, 1),
      Box(17, g.CB1703, 2),
      Box(17, g.CB1704, 3),
      Box(17, g.CB1705, 4),
      Box(17, g.CB1706, 5),
      Box(17, g.CB1707, 6),
      // 18: the plan's reference angle, a whole item index.
      {18, pv.RGKatOdn, B::WholeIndex, 0, 1, 4},
      // 19: the leader at a well's base.
      Box(19, o.CB1905, 4),
      // 21: labels on the base line (segments sheet).
      Box(21, s.CB2101, 0),
      Box(21, s.CB2102, 1),
      Box(21, s.CB2103, 2),
      Box(21, s.CB2104, 3),
      // 22: default layout of leaders and texts.
      Choice(22, o.RG2201, 0),
      Choice(22, o.RG2202, 1),
      Choice(22, o.RG2203, 2),
      // 23: shifting of vertical descriptions; CB2301 ticked is bit 0 clear.
      {23, o.CB2301, B::InvertedBox, 0},
      Box(23, o.CB2302, 1),
      Box(23, o.CB2303, 2),
      // 24 bits 7..9: objects among the vertical descriptions.
      Box(24, o.CB2408, 7),
      Box(24, o.CB2409, 8),
      Box(24, o.CB2410, 9),
      // 25: node and segment labels of the plan.
      Box(25, pv.CBoxPZ1, 0),
      Box(25, pv.CBoxPZ2, 1),
      Box(25, pv.CBoxPZ3, 2),
      Box(25, pv.CBoxPZ4, 3),
      Box(25, pv.CBoxOpisRz, 4),
      Choice(25, pv.RGTeren, 6),
      Choice(25, pv.RGOdc, 7),
      Choice(25, pv.RGWymiar, 8),
      {25, pv.RGShortL, B::IndexBits, 9, 2, 3},
      Choice(25, pv.RGShortSp, 11),
      Choice(25, pv.RGShortDn, 12),
      Box(25, pv.CBL, 13),
      Box(25, pv.CBOpisUpperPZ, 14),
      Box(25, pv.CBZg, 15),
      // 26: objects of the plan.
      Box(26, pv.CBoxObiekt1, 0),
      Box(26, pv.CBoxObiekt2, 1),
      Box(26, pv.CBoxObiekt3, 2),
      Box(26, pv.CBoxStrzalka, 3),
      Box(26, pv.CBoxOdwierty, 4),
      Box(26, pv.CBoxWarstwy, 5),
      Box(26, pv.CBPrzylacze, 6),
      Box(26, pv.CBoxTeren, 7),
      Box(26, pv.CBoxOpisTeren, 8),
      Choice(26, pv.RGOznUzbr, 9),
      Choice(26, pv.RGOznArm, 10),
      Choice(26, pv.RGOznRury, 11),
      Box(26, pv.CBRzednaDna, 12),
      Choice(26, pv.RGKatOpisuRury, 13),
      Box(26, pv.CBOznProf, 14),
      Box(26, pv.CBKsztaltki, 15),
      Box(26, pv.CBWlacz, 16),
      Box(26, pv.CBSzerRur, 17),
  };
  // 1..10: the table under the profile (table-configuration window).
  const auto& tab = ctl::FormTab;
  // The ten boxes take bits 0 to 9 of group 1, and the six named boxes that follow take bits 10 to
  // 15. The order of both lists is therefore part of the stored format: moving a box changes what
  // saved words mean.
  for (int i = 0; i < 10; ++i) t.push_back(Box(1, tab.CB10[size_t(i)], i));
  const ui::ControlId group1[] = {tab.CBLiniaPP, tab.CBZmianaPP, tab.CBSpadkiPZ, tab.CBLiniaSP, tab.CBNrProfilu,
                                  tab.CBZRTi};
  for (int i = 0; i < 6; ++i) t.push_back(Box(1, group1[i], 10 + i));
  for (int i = 0; i < 2; ++i) t.push_back(Box(2, tab.CB20[size_t(i)], i));
  // Each of the eight groups 3 to 10 has six boxes on bits 0 to 5. The array starts at group 3, so
  // group 7 takes its boxes from CBValue[4].
  for (int g = 3; g <= 10; ++g)
    for (int k = 0; k < 6; ++k) t.push_back(Box(g, tab.CBValue[size_t(g - 3)][size_t(k)], k));
  // Seven boxes in a row: 20 (leaders with a level, never shown), 24 (utilities), 27 and 28
  // (capital letters).
  for (int i = 0; i < 7; ++i) {
    t.push_back(Box(20, o.CB200[size_t(i)], i));
    // These bits 0 to 6 complete group 24, whose bits 7 to 9 are in the list above.
    t.push_back(Box(24, o.CB240[size_t(i)], i));
    t.push_back(Box(27, o.CB270[size_t(i)], i));
    t.push_back(Box(28, o.CB280[size_t(i)], i));
  }
  return t;
}

// Shifts the wanted bits down and masks off the rest. With word 1024, bit 9 and width 2, the shift
// gives 2 and the mask 3 keeps 2. The mask also drops sign bits, so a negative word still gives a
// result from 0 up. Width must stay below 31 for the mask to fit an int.
int Bits(int32_t word, int bit, int width) { return (word >> bit) & ((1 << width) - 1); }

// The Baza11 row of the current project's group, found by its key; null when it does not exist.
tables::Cursor* ProjectDrawingRow(Program& p, int group) {
  tables::Cursor& rows = p.DM->CfgDwgAll;
  tables::Cursor& projects = p.DM->Projekty;
  // The key needs a current project, so closed tables or an empty project list end the search
  // before any field is read.
  if (!rows.Active() || !projects.Active() || projects.IsEmpty()) return nullptr;
  const int64_t project = projects.Fields(field::Projekt).AsInteger();
  // The result is the shared CfgDwgAll cursor and not a copy of the row, so the caller must use it
  // before anything else moves that cursor.
  return rows.FindKey({project, int64_t(group)}) ? &rows : nullptr;
}

// Without a row for the group nothing is written, no row is added and the project is not marked as
// modified; the new setting then lives in memory only. Edit must come before the value is set, and
// Post after it.
void WriteProjectDrawingRow(Program& p, int group, int field, const tables::Value& value) {
  tables::Cursor* row = ProjectDrawingRow(p, group);
  if (!row) return;
  row->Edit();
  row->Fields(field).SetValue(value);
  row->Post();
  // A setting of the project is its data: closing must ask about it.
  p.SetDataModified(true);
}

// Guards the index into OptionWords. Group 0 is refused although the array has that element,
// because groups count from 1.
bool ValidGroup(int group) { return group >= 1 && group < kDrawingConfigRows; }

// Lengths are centimetres on the sheet: a kilometre is already far beyond any sheet.
constexpr double kLongestOptionLength = 100000;

}  // namespace

// The table is built at the first call and lives until the program ends, so the returned span
// stays valid for any caller.
std::span<const TOptionControl> OptionControls() {
  static const std::vector<TOptionControl> table = MakeOptionControls();
  return table;
}

int32_t ComposeOptionWord(ui::Controls& ui, int group, int32_t stored) {
  int32_t word = 0;
  for (const TOptionControl& c : OptionControls()) {
    if (c.Group != group) continue;
    // Only the bits whose controls sit in the options window are taken from the stored word. The
    // borehole controls of group 17 are still read, so storing from the boreholes sheet does not
    // clear bits 0 and 1 while the options window is closed.
    if (group == 17 && c.Control.Window == ctl::FormOpcje.Name && !ui.Checked(ctl::FormOpcje.exists)) {
      word |= stored & (1 << c.Bit);
      continue;
    }
    const int item = ui.ItemIndex(c.Control);
    switch (c.Binding) {
      case B::Box: word |= int32_t(ui.Checked(c.Control)) << c.Bit; break;
      case B::InvertedBox: word |= int32_t(!ui.Checked(c.Control)) << c.Bit; break;
      // Only item 1 sets the bit. Item 0 and an empty choice (-1) both give 0.
      case B::Choice: word |= int32_t(item == 1) << c.Bit; break;
      // An empty choice is stored as item 0, since -1 would fill the word with ones.
      case B::WholeIndex: word = item < 0 ? 0 : item; break;
      // The index is cut to Width bits before it is shifted, so it cannot spill into neighbouring
      // options. Item 2 of RGShortL becomes 2 << 9 = 1024, clear of bit 11, which belongs to
      // RGShortSp.
      case B::IndexBits: word |= (item < 0 ? 0 : Bits(item, 0, c.Width)) << c.Bit; break;
    }
  }
  return word;
}

void ShowOptionWord(ui::Controls& ui, int group, int32_t word, std::string_view window) {
  for (const TOptionControl& c : OptionControls()) {
    // Groups 11 and 17 are spread over two windows, so the window's name decides which of their
    // controls are touched. A caller that wants the whole group shown must call once for each
    // window.
    if (c.Group != group || c.Control.Window != window || !c.Shown) continue;
    switch (c.Binding) {
      case B::Box: ui.SetChecked(c.Control, Bits(word, c.Bit, 1) != 0); break;
      case B::InvertedBox: ui.SetChecked(c.Control, Bits(word, c.Bit, 1) == 0); break;
      case B::Choice: ui.SetItemIndex(c.Control, Bits(word, c.Bit, 1)); break;
      case B::WholeIndex:
        // A word beyond the items (a damaged configuration) leaves the choice as it was.
        if (word >= 0 && word < c.Items) ui.SetItemIndex(c.Control, word);
        break;
      case B::IndexBits: {
        // Two bits hold four values but the group offers three items: the fourth is not shown.
        const int item = Bits(word, c.Bit, c.Width);
        if (item < c.Items) ui.SetItemIndex(c.Control, item);
        break;
      }
    }
  }
}

// Numbers missing from this table have no control: ReadOptionNumber gives nothing for them and
// StoreOptionFloat ignores them. The number is also the index in OptionFloats and the row number
// in Baza11, so it must stay within both.
std::span<const TOptionNumber> OptionNumbers() {
  using K = TOptionNumberControl;
  const auto& o = ctl::FormOpcje;
  static const std::vector<TOptionNumber> table = {
      {1, o.ComboBox1, K::Corner},
      {2, ctl::FormGeologia.ComboBox2, K::Corner},
      {3, ctl::FormGeologia.ComboBox3, K::Corner},
      {5, o.ComboBox5, K::Corner},
      {6, o.ComboBox6, K::Corner},
      {11, ctl::FormTab.CBox1, K::Rounding},
      {12, o.Edit12, K::Length},
      {13, o.Edit13, K::Length},
      {15, ctl::FormTab.CBox2, K::Rounding},
      {18, o.Edit18, K::Length},
      {21, ctl::FormOdcinki.Edit21, K::Length},
      {22, ctl::FormOdcinki.Edit22, K::Length},
      {23, o.Edit23, K::Typed},
      {25, ctl::PlanView.RGDec, K::Precision},
  };
  return table;
}

namespace {
// The pointer leads into the static table and stays valid. Null means the number has no control,
// and callers must check for it before using the number as an index.
const TOptionNumber* NumberControl(int number) {
  for (const TOptionNumber& n : OptionNumbers())
    if (n.Number == number) return &n;
  return nullptr;
}
}  // namespace

std::optional<double> ReadOptionNumber(ui::Controls& ui, int number) {
  const TOptionNumber* n = NumberControl(number);
  if (!n) return std::nullopt;
  switch (n->Kind) {
    case TOptionNumberControl::Corner:
    case TOptionNumberControl::Rounding:
    // An empty choice (-1) counts as the first item, so the index kinds always give a value.
    case TOptionNumberControl::Precision: return double(std::max(0, ui.ItemIndex(n->Control)));
    case TOptionNumberControl::Length:
    case TOptionNumberControl::Typed: {
      const double v = ParseLeadingFloat(ui.Text(n->Control));
      // Exactly 100000 is still accepted, and negative lengths are allowed down to -100000. The
      // finite test is needed because a NaN would pass the comparison with the limit.
      if (!std::isfinite(v) || std::fabs(v) > kLongestOptionLength) return std::nullopt;
      return v;
    }
  }
  return std::nullopt;
}

std::string OptionNumberText(int number, double value) {
  // Only an exact 0 is left blank. A small value such as 0.04 is still written, rounded to one
  // decimal.
  if (value == 0 && number != 23) return {};
  return FormatFixed8(value, 1);
}

// Halves round away from zero: with 4 items 2.5 gives item 3, while with 3 items the same value
// falls outside and gives item 0. Infinity and NaN are caught first because lround has no defined
// result for them.
int OptionNumberItem(double value, int items) {
  if (!std::isfinite(value)) return 0;
  const long r = std::lround(value);
  return r >= 0 && r < items ? static_cast<int>(r) : 0;
}

void StoreOptionGroup(Program& p, int group) {
  if (!p.DrawingConfig || !ValidGroup(group)) return;
  // A reference, so the assignment below updates the configuration itself. The old word is passed
  // in because group 17 may have to keep some of its bits.
  int32_t& word = p.DrawingConfig->OptionWords[size_t(group)];
  word = ComposeOptionWord(p.Controls, group, word);
  WriteProjectDrawingRow(p, group, drawingrow::OptionWord, tables::Value(int64_t(word)));
}

void StoreOptionFloat(Program& p, int number) {
  const TOptionNumber* control = NumberControl(number);
  if (!p.DrawingConfig || !control) return;
  float& stored = p.DrawingConfig->OptionFloats[size_t(number)];
  const std::optional<double> v = ReadOptionNumber(p.Controls, number);
  // Only the edit kinds can get here, as the item kinds always return a value; that is why the
  // control can be handled as a text.
  if (!v) {
    // The typed text is copied before the edit is overwritten, because the message quotes it.
    const std::string typed = p.Controls.Text(control->Control);
    {
      // Busy keeps the change of text from being stored as if the user had typed it. The inner
      // block ends that state before the message box opens.
      BusyScope busy(p);
      p.Controls.SetText(control->Control, OptionNumberText(number, stored));
    }
    ui::Shell().ShowMessageBox("Uwaga !", "Niepoprawna wartość: " + typed,
                               "Dopuszczalna długość: do " + FormatFixed8(kLongestOptionLength, 0) + " cm.", false);
    return;
  }
  // Memory keeps the value as a float, while the row receives the full double.
  stored = static_cast<float>(*v);
  WriteProjectDrawingRow(p, number, drawingrow::OptionFloat, tables::Value(*v));
}

namespace {

// Rows 1..28 of the current project, in order; `take` sees each with its row number.
template <class Take>
void WalkProjectRows(Program& p, Take take) {
  tables::Cursor& rows = p.DM->CfgDwgAll;
  if (!rows.Active()) return;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    const int64_t n = rows.Fields(drawingrow::RowNo).AsInteger();
    if (n >= 1 && n < kDrawingConfigRows) take(static_cast<int>(n), rows);
  }
}

constexpr int kOptionsWindowGroups[] = {12, 13, 17, 19, 20, 22, 23, 24, 27, 28};

}  // namespace

void ShowDrawingOptions(Program& p) {
  if (!p.DrawingConfig) return;
  BusyScope busy(p);
  TDrawingConfig& c = *p.DrawingConfig;
  // Loads the words of all groups and not just those shown below, so the other windows' Show
  // functions find them in memory. A group without a row keeps the word it had.
  WalkProjectRows(p, [&](int n, tables::Cursor& row) {
    c.OptionWords[size_t(n)] = static_cast<int32_t>(row.Fields(drawingrow::OptionWord).AsInteger());
  });
  // For group 17 the window's name limits this to CB1701 and CB1702; ShowGeologyOptions sets the
  // others.
  for (int g : kOptionsWindowGroups) ShowOptionWord(p.Controls, g, c.OptionWords[size_t(g)], ctl::FormOpcje.Name);
}

void ShowDrawingOptionValues(Program& p) {
  if (!p.DrawingConfig) return;
  BusyScope busy(p);
  TDrawingConfig& c = *p.DrawingConfig;
  // Loads all the numbers, including those that other windows show from memory, such as 2, 3, 21
  // and 22.
  WalkProjectRows(p, [&](int n, tables::Cursor& row) {
    c.OptionFloats[size_t(n)] = static_cast<float>(row.Fields(drawingrow::OptionFloat).AsFloat());
  });
  ui::Controls& ui = p.Controls;
  const auto& o = ctl::FormOpcje;
  for (const auto& [box, n] : {std::pair{o.ComboBox1, 1}, std::pair{o.ComboBox5, 5}, std::pair{o.ComboBox6, 6}})
    ui.SetItemIndex(box, OptionNumberItem(c.OptionFloats[size_t(n)], 4));
  for (const auto& [edit, n] :
       {std::pair{o.Edit12, 12}, std::pair{o.Edit13, 13}, std::pair{o.Edit18, 18}, std::pair{o.Edit23, 23}})
    ui.SetText(edit, OptionNumberText(n, c.OptionFloats[size_t(n)]));
  ui.SetItemIndex(o.RGDec, OptionNumberItem(c.OptionFloats[25], 3));
  for (int r = 1; r <= 7; ++r) {
    // Frame values are kept at ten times the figure shown: a stored 25 appears as 2.5. They come
    // from memory, not from the rows read above. A value that is not finite leaves the edit empty.
    const float v = c.FrameValues[size_t(r)] / 10;
    ui.SetText(o.EditR[size_t(r - 1)], std::isfinite(v) ? FormatFixed8(v, 1) : std::string());
  }
  const float frame10 = c.FrameValues[10];
  // An odd rounded value ticks the box. The test is against 0 and not 1 because the remainder of a
  // negative odd number is -1.
  ui.SetChecked(o.CBRamka10, std::isfinite(frame10) && std::lround(frame10) % 2 != 0);
}

void ShowMainFormOptions(Program& p) {
  if (!p.DrawingConfig) return;
  BusyScope busy(p);
  const TDrawingConfig& c = *p.DrawingConfig;
  // Group 11 has controls in both the main window and the profile view, hence two calls with the
  // same word.
  ShowOptionWord(p.Controls, 11, c.OptionWords[11], ctl::FormMain.Name);
  ShowOptionWord(p.Controls, 11, c.OptionWords[11], ctl::ProfileView.Name);
  ShowOptionWord(p.Controls, 14, c.OptionWords[14], ctl::FormMain.Name);
}

void ShowPlanViewOptions(Program& p) {
  if (!p.DrawingConfig) return;
  BusyScope busy(p);
  const TDrawingConfig& c = *p.DrawingConfig;
  ui::Controls& ui = p.Controls;
  const auto& pv = ctl::PlanView;
  ui.SetItemIndex(pv.RGDec, OptionNumberItem(c.OptionFloats[25], 3));
  // The words must be shown before the enabling below, which reads the ticks back from the
  // controls and not from the words.
  for (int g : {18, 25, 26}) ShowOptionWord(ui, g, c.OptionWords[size_t(g)], pv.Name);
  // The panel's dependent controls follow their heads.
  const bool levels = ui.Checked(pv.CBoxPZ2), segments = ui.Checked(pv.CBoxPZ4);
  for (const ui::ControlId& id : {pv.CBoxOpisRz, pv.CBOpisUpperPZ, pv.CBZg, pv.RGTeren}) ui.SetEnabled(id, levels);
  // The precision choice depends on CBoxPZ3 alone, apart from the two sets governed by CBoxPZ2 and
  // CBoxPZ4.
  ui.SetEnabled(pv.RGDec, ui.Checked(pv.CBoxPZ3));
  for (const ui::ControlId& id :
       {pv.RGOdc, pv.LabelSpadekL, pv.LabelWymiar, pv.RGWymiar, pv.RGShortL, pv.RGShortSp, pv.RGShortDn, pv.CBL})
    ui.SetEnabled(id, segments);
  ui.SetEnabled(pv.CBoxOpisTeren, ui.Checked(pv.CBoxTeren));
  ui.SetEnabled(pv.RGOznUzbr, ui.Checked(pv.CBoxObiekt1));
  ui.SetEnabled(pv.RGOznArm, ui.Checked(pv.CBoxObiekt2));
  ui.SetEnabled(pv.RGOznRury, ui.Checked(pv.CBoxObiekt3));
}

void ShowSegmentOptions(Program& p) {
  if (!p.DrawingConfig) return;
  BusyScope busy(p);
  const TDrawingConfig& c = *p.DrawingConfig;
  ui::Controls& ui = p.Controls;
  const auto& s = ctl::FormOdcinki;
  ShowOptionWord(ui, 21, c.OptionWords[21], s.Name);
  ShowOptionWord(ui, 15, c.OptionWords[15], s.Name);
  // The project's network kind is its row's N8, a number; a project table without it is a
  // sewer's, and a value beyond any kind is none of them.
  tables::Field* kind = p.DM->Projekty.Active() ? p.DM->Projekty.FindField("N8") : nullptr;
  // A missing field counts as 0 and so enables the joining choice. Comparing the rounded double
  // avoids converting a huge value to an integer: 0.3 rounds to 0 and enables RG15, 1 disables it,
  // and a NaN or infinity disables it too.
  const double k = kind ? kind->AsFloat() : 0;
  ui.SetEnabled(s.RG15, std::isfinite(k) && std::nearbyint(k) == 0);
  ui.SetText(s.Edit21, OptionNumberText(21, c.OptionFloats[21]));
  ui.SetText(s.Edit22, OptionNumberText(22, c.OptionFloats[22]));
}

void ShowGeologyOptions(Program& p) {
  if (!p.DrawingConfig) return;
  BusyScope busy(p);
  const TDrawingConfig& c = *p.DrawingConfig;
  ui::Controls& ui = p.Controls;
  const auto& g = ctl::FormGeologia;
  ShowOptionWord(ui, 16, c.OptionWords[16], g.Name);
  // Sets only this sheet's part of group 17, bits 2 to 6; bits 0 and 1 are shown by
  // ShowDrawingOptions.
  ShowOptionWord(ui, 17, c.OptionWords[17], g.Name);
  // A corner outside the four items (a damaged configuration) shows the first.
  ui.SetItemIndex(g.ComboBox2, OptionNumberItem(c.OptionFloats[2], 4));
  ui.SetItemIndex(g.ComboBox3, OptionNumberItem(c.OptionFloats[3], 4));
}

}  // namespace data
