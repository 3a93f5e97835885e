/*
 * Carries a drawing configuration between table rows and the TDrawingConfig the program holds. The
 * loaders pass a cursor to LoadRows, each with its own LoadRules for rounding, missing rows and
 * row 0. Rows are taken in sequence, so the cursor's order and starting position decide which
 * index each one fills. In the other direction DrawingConfigRowValues turns one index into a
 * record, and WriteDrawingConfigRows appends the full set or tries to take back what it added.
 * ReplaceDrawingConfigRows combines both to give a project the defaults of a network kind,
 * restoring the old rows on failure.
 */
#include "data/DrawingConfig.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "data/MainCursorSet.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/Program.h"
#include "platform/tables/Database.h"

namespace data {

namespace {

using namespace drawingrow;

constexpr int kPlanStyleOffset = TDrawingConfig::kPlanStyleOffset;
constexpr float kDefaultTableRowHeight = 10;  // sheet millimetres
constexpr double kDefaultWidthFactor = 0.8;

// What the three loaders do differently with the same rows.
struct LoadRules {
  double planHeightDivisor = 1;  // plan text heights are divided by it (1 = not divided)
  bool roundHeights = false;     // text heights to 0.01
  bool roundWidths = true;       // width factors to 0.01, 0.8 when not above 0
  bool clearMissing = false;     // indices without a row are cleared instead of kept
  int rowZeroSwitch = TableRowOn;  // the field of row 0 that switches the comparison-level row
};

// One object is created on first use and reused by later loads, so whatever a load does not
// overwrite survives from the one before.
TDrawingConfig& ProgramConfig() {
  Program& p = App();
  if (!p.DrawingConfig) p.DrawingConfig = std::make_unique<TDrawingConfig>();
  return *p.DrawingConfig;
}

double WidthFactor(double stored, const LoadRules& rules) {
  if (!rules.roundWidths) return stored;
  // The default also covers factors that round to nothing: a text of width 0 cannot be drawn.
  const double w = RoundTo001(stored);
  return w > 0 ? w : kDefaultWidthFactor;
}

double TextHeight(double stored, const LoadRules& rules) {
  return rules.roundHeights ? RoundTo001(stored) : stored;
}

void FillIndex(tables::Cursor& c, TDrawingConfig& cfg, int i, const LoadRules& rules) {
  auto text = [&](int f) { return c.Fields(f).AsString(); };
  auto num = [&](int f) { return c.Fields(f).AsFloat(); };
  auto integer = [&](int f) { return c.Fields(f).AsInteger(); };

  TLayerEntry& layer = cfg.LayerTable[i];
  layer.On = 1;
  layer.Name = text(LayerName);
  layer.LineType = text(LineType);
  layer.Colour = integer(Colour);
  layer.Weight = static_cast<float>(num(Weight));

  TTextStyleEntry& profile = cfg.TextStyles[i];
  profile.Name = text(ProfileStyleName);
  profile.Font = text(ProfileFont);
  profile.Height = TextHeight(num(ProfileHeight), rules);
  profile.WidthFactor = WidthFactor(num(ProfileWidth), rules);

  // Profile and plan styles share one array: with the offset of 28, index 1 has its plan style at
  // entry 29. Calling this with index 0 would overwrite the profile style of row 28.
  TTextStyleEntry& plan = cfg.TextStyles[kPlanStyleOffset + i];
  plan.Name = text(PlanStyleName);
  plan.Font = text(PlanFont);
  // Any rounding comes before the division. A height of 2.5 with divisor 0.5 gives 5.
  plan.Height = TextHeight(num(PlanHeight), rules) / rules.planHeightDivisor;
  plan.WidthFactor = WidthFactor(num(PlanWidth), rules);

  THatchEntry& hatch = cfg.HatchTable[i];
  hatch.Name = text(HatchName);
  hatch.Pattern = text(Pattern);
  hatch.Angle = static_cast<float>(num(HatchAngle));
  hatch.Scale = static_cast<float>(num(HatchScale));

  TTableRowEntry& row = cfg.TableRows[i];
  row.On = integer(TableRowOn);
  const double height = num(TableRowHeight);
  // The table holds centimetres: 1.2 becomes 12 mm, while 0, a negative value or NaN gives 10 mm.
  row.Height = height > 0 ? static_cast<float>(height * 10) : kDefaultTableRowHeight;
  row.Caption1 = text(Caption1);
  row.Caption2 = text(Caption2);

  cfg.OptionWords[i] = integer(OptionWord);
  cfg.FrameValues[i] = static_cast<float>(num(FrameValue) * 10);
  cfg.OptionFloats[i] = static_cast<float>(num(OptionFloat));
}

// An index the project has no row for. The plan style of the index keeps its contents, as the
// settings windows expect of this loader.
void ClearIndex(TDrawingConfig& cfg, int i) {
  cfg.LayerTable[i] = TLayerEntry{};
  cfg.TextStyles[i] = TTextStyleEntry{};
  cfg.HatchTable[i] = THatchEntry{};
  TTableRowEntry& row = cfg.TableRows[i];
  row.On = 0;
  // The same height FillIndex falls back to, so a missing row and a row without a height look
  // alike.
  row.Height = kDefaultTableRowHeight;
  row.Caption1.clear();
  row.Caption2.clear();
  cfg.OptionWords[i] = 0;
  cfg.FrameValues[i] = 0;
  cfg.OptionFloats[i] = 0;
}

// Fills the configuration from the cursor's current row on: that row is row 0, each further row
// the next index, whatever its row number says.
void LoadRows(tables::Cursor& c, TDrawingConfig& cfg, const LoadRules& rules) {
  // Layer 0 is fixed and set even when the cursor is empty; the layer fields of the first row are
  // not read.
  TLayerEntry& layer0 = cfg.LayerTable[0];
  layer0.On = 1;
  layer0.Name = "0";
  layer0.LineType = "CONTINUOUS";
  layer0.Colour = 0;
  layer0.Weight = 0;

  bool haveRow = !c.IsEmpty();
  TTableRowEntry& header = cfg.TableRows[0];
  if (haveRow) {
    // Row 0 supplies only this switch and the two captions. The text style, hatch and option
    // entries at index 0 keep what they held, under every set of rules.
    header.On = c.Fields(rules.rowZeroSwitch).AsInteger();
    header.Height = 0;
    header.Caption1 = c.Fields(Caption1).AsString();
    header.Caption2 = c.Fields(Caption2).AsString();
    c.Next();
    haveRow = !c.Eof();
  } else if (rules.clearMissing) {
    header.On = 0;
    header.Height = 0;
    header.Caption1.clear();
    header.Caption2.clear();
  }
  // With 10 rows, indices 1 to 9 are filled and those from 10 on are cleared or kept as the rules
  // say. Rows beyond kDrawingConfigRows are ignored.
  for (int i = 1; i < kDrawingConfigRows; ++i) {
    if (haveRow) {
      FillIndex(c, cfg, i, rules);
      c.Next();
      haveRow = !c.Eof();
    } else if (rules.clearMissing) {
      ClearIndex(cfg, i);
    }
  }
}

}  // namespace

// Goes through the shortest decimal text that identifies the float, so 0.1f is stored as 0.1 and
// not as 0.10000000149. The shift divides by a power of ten in the exponent, without a rounding
// step: 12.5 with shift 1 is written as 1.25e+01, becomes 1.25e0 and yields 1.25.
double StoredDrawingNumber(float v, int shift) {
  // Infinity and NaN have no exponent in their text, so the parsing below could not handle them.
  if (!std::isfinite(v)) return v;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  if (r.ec != std::errc()) return v / std::pow(10.0, shift);
  std::string s(buf, r.ptr);
  const size_t e = s.find('e');
  const int exponent = std::atoi(s.c_str() + e + 1) - shift;
  s = s.substr(0, e) + "e" + std::to_string(exponent);
  double out = 0;
  std::from_chars(s.data(), s.data() + s.size(), out);
  return out;
}

// Rows 1 to 14 get -1 and rows from 15 on get -2, the values that the filter texts of CfgDwg1 and
// CfgDwg2 look for in N2.
int32_t DrawingConfigPageMarker(int row) { return row == 0 ? 0 : (row < 15 ? -1 : -2); }

std::vector<tables::Value> DrawingConfigRowValues(int32_t project, int r, int32_t groupMarker, const TDrawingConfig& cfg) {
  using namespace drawingrow;
  // Checked before the conversion to size_t, where a negative row would turn into a huge index.
  if (r < 0 || r >= kDrawingConfigRows) throw std::out_of_range("drawing-configuration row " + std::to_string(r));
  std::vector<tables::Value> v(field::kCommonRowCount);
  const auto i = static_cast<size_t>(r);
  const TLayerEntry& layer = cfg.LayerTable[i];
  const TTextStyleEntry& profile = cfg.TextStyles[i];
  const THatchEntry& hatch = cfg.HatchTable[i];
  const TTableRowEntry& row = cfg.TableRows[i];
  v[Project] = int64_t(project);
  v[RowNo] = int64_t(r);
  v[Page] = int64_t(groupMarker);
  v[TableRowOn] = int64_t(row.On);
  v[OptionWord] = int64_t(cfg.OptionWords[i]);
  v[TableRowHeight] = StoredDrawingNumber(row.Height, 1);  // sheet millimetres back to centimetres
  v[LayerName] = layer.Name;
  v[Colour] = int64_t(layer.Colour);
  v[ProfileStyleName] = profile.Name;
  v[FrameValue] = StoredDrawingNumber(cfg.FrameValues[i], 1);
  v[OptionFloat] = StoredDrawingNumber(cfg.OptionFloats[i]);
  v[Weight] = StoredDrawingNumber(layer.Weight);
  v[ProfileHeight] = profile.Height;
  v[ProfileWidth] = profile.WidthFactor;
  v[HatchAngle] = StoredDrawingNumber(hatch.Angle);
  v[HatchScale] = StoredDrawingNumber(hatch.Scale);
  v[HatchName] = hatch.Name;  // kept for the settings windows, as the rows of a whole configuration keep it
  v[LineType] = layer.LineType;
  v[ProfileFont] = profile.Font;
  v[Pattern] = hatch.Pattern;
  v[Caption1] = row.Caption1;
  v[Caption2] = row.Caption2;
  // Row 0 has no plan style: entry 28 is the profile style of row 28.
  if (r > 0) {
    const TTextStyleEntry& plan = cfg.TextStyles[i + TDrawingConfig::kPlanStyleOffset];
    // Written as held: a configuration loaded with a plan divisor would put its divided heights
    // into the table.
    v[PlanHeight] = plan.Height;
    v[PlanWidth] = plan.WidthFactor;
    v[PlanStyleName] = plan.Name;
    v[PlanFont] = plan.Font;
  }
  return v;
}


double RoundTo001(double v) {
  if (!std::isfinite(v)) return v;
  // The product in extended precision is exact, so a stored 0.855 (just below the half) rounds
  // down as its value says.
  const long double scaled = std::nearbyintl(static_cast<long double>(v) * 100.0L);
  return static_cast<double>(scaled) / 100.0;
}

// The result is finite and above 0 for any input, so it can be divided by directly. Only choices 0
// and 1 use the plan scale.
double PlanHeightDivisor(double planScale) {
  const int scale = App().Controls.ItemIndex(ctl::FormGDR.RGSkala);
  if (scale != 0 && scale != 1) return 1;  // 2: "wg ustawień"
  return std::isfinite(planScale) && planScale > 0 ? planScale : 1;
}

void LoadDrawingConfigFrom(tables::Cursor& rows, TDrawingConfig& config, double planScaleDivisor) {
  LoadRules rules;
  if (std::isfinite(planScaleDivisor) && planScaleDivisor > 0) rules.planHeightDivisor = planScaleDivisor;
  LoadRows(rows, config, rules);
}

namespace {
void LoadDrawingConfigDividing(double planHeightDivisor) {
  tables::Cursor& c = App().DP->CfgDwgPom;
  c.Refresh();
  // LoadRows starts at the current row, so without this a cursor left further down would shift
  // every index.
  c.First();
  LoadDrawingConfigFrom(c, ProgramConfig(), planHeightDivisor);
}
}  // namespace

void LoadDrawingConfig() { LoadDrawingConfigDividing(1); }

void LoadDrawingConfigForDrawing(double planScale) { LoadDrawingConfigDividing(PlanHeightDivisor(planScale)); }

void LoadProjectDrawingConfigFrom(tables::Cursor& rows, TDrawingConfig& config) {
  LoadRules rules;
  rules.roundHeights = true;
  // Keeps a project with few rows from showing entries of the configuration loaded before it.
  rules.clearMissing = true;
  LoadRows(rows, config, rules);
}

void LoadProjectDrawingConfig() {
  tables::Cursor& c = App().DM->CfgDwgAll;
  c.Refresh();
  c.First();
  LoadProjectDrawingConfigFrom(c, ProgramConfig());
}

void LoadDefaultDrawingConfigFrom(tables::Cursor& rows, TDrawingConfig& config) {
  LoadRules rules;
  // Default widths are taken over exactly as stored, including 0, and indices without a row keep
  // their previous contents.
  rules.roundWidths = false;
  rules.rowZeroSwitch = OptionWord;
  LoadRows(rows, config, rules);
}

void LoadDefaultDrawingConfig(int kindPlusOne) {
  tables::Cursor& c = App().DP->CfgDwgAdm;
  c.Refresh();
  // Set before First, so that the first row is one of the wanted kind. The filter stays on
  // afterwards.
  c.SetFilter("N0 = " + std::to_string(kindPlusOne));
  c.SetFiltered(true);
  c.First();
  LoadDefaultDrawingConfigFrom(c, ProgramConfig());
}

void WriteDrawingConfigRows(tables::Cursor& rows, int32_t project, const TDrawingConfig& config) {
  std::unique_ptr<tables::Session::ActionScope> action;
  // Without a running program there is no session to open a scope on, and the rows are written
  // without one.
  if (HasApp()) action = std::make_unique<tables::Session::ActionScope>(App().Session);
  int appended = 0;
  try {
    for (int r = 0; r < kDrawingConfigRows; ++r) {
      rows.AppendRecord(DrawingConfigRowValues(project, r, DrawingConfigPageMarker(r), config));
      // Counted only after a successful append: if row 5 fails, appended is 5 and rows 4 down to 0
      // are deleted.
      ++appended;
    }
  } catch (...) {
    try {
      for (int r = appended - 1; r >= 0; --r)
        if (rows.FindKey({int64_t(project), int64_t(r)})) rows.Delete();
    } catch (...) {
      // The first error is the one to report.
    }
    // The inner handler has ended by now, so this rethrows the append error and not one from the
    // clean-up.
    throw;
  }
}

// The cursor must show this project's rows only, because every row it shows is deleted. Afterwards
// the program's configuration holds the defaults that were written.
void ReplaceDrawingConfigRows(tables::Cursor& rows, int32_t project, int kindPlusOne) {
  rows.Refresh();
  std::vector<std::vector<tables::Value>> kept;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    std::vector<tables::Value> v;
    for (int f = 0; f < rows.FieldCount(); ++f) v.push_back(rows.Fields(f).AsValue());
    kept.push_back(std::move(v));
  }
  // The loop has no Next: it counts on Delete leaving the cursor on the following row.
  rows.First();
  while (!rows.IsEmpty() && !rows.Eof()) rows.Delete();
  try {
    // Inside the try, so a failure to load the defaults also brings the old rows back. Indices
    // without a default row are written with what the configuration already held.
    LoadDefaultDrawingConfig(kindPlusOne);
    WriteDrawingConfigRows(rows, project, ProgramConfig());
  } catch (...) {
    // The appended rows are gone again (WriteDrawingConfigRows); the old ones come back.
    if (rows.State() != tables::DataSetState::Browse) rows.Cancel();
    for (const auto& v : kept) rows.AppendRecord(v);
    // The defaults may already have overwritten the configuration in memory, so it is read again
    // from the restored rows.
    LoadProjectDrawingConfig();
    throw;
  }
}

}  // namespace data
