/*
 * Walks the route rows of the auxiliary profile from last to first, so that a row can take values
 * from the node after it. ReadSegmentValuesInput collects the rows into plain structs,
 * ComputeSegmentValues carries a SegmentPassState through them, and WriteSegmentValues repeats the
 * walk to store the results. Reader and writer are matched by position alone: both need the same
 * starting node and node count, and the rows of TrasaAll must not be added, removed or reordered
 * in between. UpdateSegmentDerivedValuesFrom runs the three steps in that order.
 */
#include "compute/SegmentValues.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "compute/NamedFields.h"
#include "compute/PipeSizes.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Table.h"

namespace compute {

namespace field = data::field;

using tables::Cursor;

namespace {

std::optional<double> Read(Cursor& c, const char* field) {
  tables::Field& f = c.FieldByName(field);
  if (f.IsNull()) return std::nullopt;
  return f.AsFloat();
}

// Whole centimetres, kept as a number without a fraction so that two levels subtract exactly:
// 101.237 gives 10124.
double Centimetres(double level) { return std::nearbyint(level * 100); }

struct TrenchAllowance {
  double upToMm, sloped, vertical, office;
};
// Closes the table: no diameter exceeds infinity, so the search in DefaultTrenchWidth stops at the
// last row without a bounds check. The rows must stay in ascending order of upToMm.
constexpr double kAbove = std::numeric_limits<double>::infinity();
constexpr TrenchAllowance kAllowances[] = {
    {150, 0.40, 0.65, 0.80},  {300, 0.40, 0.70, 0.80},  {400, 0.50, 0.75, 0.85},    {500, 0.50, 0.80, 0.90},
    {600, 0.50, 0.85, 0.95},  {700, 0.60, 0.90, 1.00},  {800, 0.60, 0.95, 1.05},    {900, 0.60, 1.00, 1.10},
    {1000, 0.60, 1.05, 1.15}, {1200, 0.80, 1.10, 1.25}, {kAbove, 0.80, 1.20, 1.20},
};

// The office whose own allowances apply to vertical walls.
constexpr char kAllowanceOffice[] = "MIRVAL Sp. z o.o.";

}  // namespace

// The class is chosen by the diameter in whole millimetres, and upToMm itself still belongs to its
// row. A 0.2 m pipe gives 200, which passes the 150 row and stops at 300: 0.2 + 0.70 = 0.90 m with
// vertical walls, 0.60 m with sloped ones, and 0.10 m more for a "U" kind. A size that is not
// finite counts as 0, which leaves the allowance of the first row.
double DefaultTrenchWidth(std::string_view kind, double size, double wallSlope, std::string_view office) {
  if (!std::isfinite(size)) size = 0;
  double d = std::nearbyint(size * 1000);
  if (d < 150) d = 150;
  const TrenchAllowance* row = &kAllowances[0];
  while (d > row->upToMm) ++row;
  double allowance = row->vertical;
  if (wallSlope != 0)
    allowance = row->sloped;
  else if (office == kAllowanceOffice)
    allowance = row->office;
  double width = size + allowance;
  if (!kind.empty() && (kind[0] == 'U' || kind[0] == 'u')) width += 0.10;
  return width;
}

double SegmentLabelAngle(double az, double nextDeflection, bool firstPoint, bool hasEntered, double entered) {
  double a;
  if (hasEntered) {
    a = entered;
  } else if (nextDeflection == 0 && az != 0) {
    // Beside the line, on the side where the text reads upright.
    const bool ahead =
        (az >= 0 && az < 30) || (az >= 90 && az < 150) || (az >= 180 && az < 210) || (az >= 270 && az < 330);
    // Direction 10 gives 40, direction 45 gives 15, and direction 350 gives 320, which is brought
    // to -40 below.
    a = ahead ? az + 30 : az - 30;
  } else if (firstPoint && az == 0 && nextDeflection == 0) {
    a = 120;
  } else {
    // With a bend the label turns by 60 degrees, to the side given by the sign of the deflection.
    // A row with direction 0 and no deflection that is not the first point also ends here and gets
    // -60.
    a = nextDeflection <= -0.0001 ? az + 60 : az - 60;
  }
  if (!std::isfinite(a)) return 0;
  // fmod keeps the sign and leaves a value strictly between -360 and 360, so a single turn either
  // way is enough afterwards: 240 becomes -120.
  a = std::fmod(a, 360.0);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return std::nearbyint(a * 100) / 100;
}

// ---- the backward pass ----

SegmentPassState StartSegmentPass(std::string office, std::optional<double> size, std::optional<double> outerSize,
                                  std::optional<double> crossingSize, std::optional<double> pipeLevel) {
  // Deflection, drop and slope keep their zero defaults, so rows met before the first node of the
  // walk are labelled as on a straight line.
  SegmentPassState s;
  s.Office = std::move(office);
  s.Size = size;
  s.OuterSize = outerSize;
  s.CrossingSize = crossingSize;
  s.StartLevel = pipeLevel;
  return s;
}

// Everything here is computed from the state as the following node left it; the state takes this
// row's values only at the end. Updating it earlier would give a node its own values as those of
// the next one.
SegmentRowValues ComputeSegmentRow(const SegmentRowInput& row, SegmentPassState& s) {
  SegmentRowValues out;
  out.Node = row.Node;
  double pipe;
  if (row.Node) {
    // No node passed yet means this is the profile's last node. Nothing leaves it, so the next
    // deflection, drop and slope become 0 and the incoming level and size stay empty, while the
    // next start level comes from the seed, the node's own pipe level.
    const bool last = s.Nodes == 0;
    out.NextDeflection = last ? 0.0 : s.Deflection;
    if (!last) {
      out.IncomingLevel = s.StartLevel;
      out.IncomingSize = s.Size;
    }
    out.NextDrop = last ? 0.0 : s.Drop;
    out.NextStartLevel = s.StartLevel;
    out.NextSlope = last ? 0.0 : s.Slope;
    // The segment's own slope as the drawing shows it: from levels rounded to centimetres.
    const double rise = Centimetres(row.PipeLevel) - Centimetres(row.StartLevel.value_or(0));
    // Levels 101.237 and 100.004 over 50 m give 10124 - 10000 = 124 cm, hence 1.24 / 50 = 0.0248.
    // An empty start level counts as 0, and a length of 0 or less gives slope 0 instead of a
    // division.
    out.OwnSlope = row.Length > 0 ? rise / 100 / row.Length : 0;
    pipe = row.Size.value_or(0);
  } else {
    // A terrain point lies on the segment that ends at the node after it, so it takes that node's
    // sizes.
    out.Size = s.Size;
    out.OuterSize = s.OuterSize;
    out.CrossingSize = s.CrossingSize;
    pipe = s.Size.value_or(0);
  }
  out.LabelAngle = SegmentLabelAngle(row.Az, s.Deflection.value_or(0), row.FirstPoint, row.EnteredAngle.has_value(),
                                     row.EnteredAngle.value_or(0));
  out.TrenchWidth = row.WidthEntry.empty() ? DefaultTrenchWidth(row.TrenchKind, pipe, row.WallSlope, s.Office)
                                           : LeadingNumber(row.WidthEntry);
  // Terrain points leave the state untouched, so all those between two nodes see the same
  // following node.
  if (row.Node) {
    ++s.Nodes;
    s.Deflection = row.Deflection;
    s.Size = row.Size;
    s.OuterSize = row.OuterSize;
    s.CrossingSize = row.CrossingSize;
    s.Drop = row.Drop;
    s.StartLevel = row.StartLevel;
    s.Slope = row.Slope;
  }
  return out;
}

void ComputeSegmentValues(const SegmentValuesInput& in, std::vector<SegmentRowValues>& out) {
  out.clear();
  out.reserve(in.Rows.size());
  // The pass changes its own copy of the state, so the input can be computed again with the same
  // result.
  SegmentPassState state = in.Start;
  for (const SegmentRowInput& row : in.Rows) out.push_back(ComputeSegmentRow(row, state));
}

std::vector<SegmentRowValues> ComputeSegmentValues(const SegmentValuesInput& in) {
  std::vector<SegmentRowValues> out;
  ComputeSegmentValues(in, out);
  return out;
}

namespace {

// The fields of a TrasaAll row that the pass reads and writes, found once per cursor.
enum SegmentFieldAt : size_t {
  // These positions index the name list in SegmentFields, so both must keep the same order. kAtODw
  // is the entered width text, kAtODwValue the computed width.
  kAtID, kAtObiekt, kAtAz, kAtOK3, kAtK4, kAtODw, kAtORodz, kAtODn, kAtOdl, kAtRN4, kAtORC3, kAtORC4, kAtKt,
  kAtRN1, kAtRN2, kAtRN3, kAtOKt, kAtRW0, kAtD0, kAtORN1, kAtORN2, kAtORN3, kAtORN4, kAtOK4, kAtODwValue,
};

const std::vector<tables::Field*>& SegmentFields(Cursor& c) {
  static NamedFields fields({"ID", "Obiekt", "Az", "OK3", "K4", "ODw", "ORodz", "_ODn", "Odl", "RN4", "_ORC3",
                             "_ORC4", "Kt", "RN1", "RN2", "RN3", "OKt", "_RW0", "_D0", "ORN1", "ORN2", "ORN3",
                             "ORN4", "OK4", "_ODw"});
  return fields.Of(c);
}

std::optional<double> Read(tables::Field& f) {
  if (f.IsNull()) return std::nullopt;
  return f.AsFloat();
}

// Whether the field holds this value already, bit for bit (an assignment would store the same
// bytes).
bool Holds(tables::Field& f, std::optional<double> v) {
  if (!v) return f.IsNull();
  // Unlike ==, comparing bits tells -0.0 from 0.0 and lets a NaN match itself.
  return !f.IsNull() && std::bit_cast<uint64_t>(f.AsFloat()) == std::bit_cast<uint64_t>(*v);
}

void Write(tables::Field& f, std::optional<double> v) {
  if (v)
    f.SetFloat(*v);
  else
    f.Clear();
}

}  // namespace

SegmentRowInput ReadSegmentRow(data::TDP& dp, Cursor& all) {
  const auto& f = SegmentFields(all);
  SegmentRowInput in;
  const std::string kind = f[kAtID]->AsString();
  in.Node = kind == "PZ" || kind == "PW";
  in.FirstPoint = f[kAtObiekt]->AsInteger() == 0;
  in.Az = f[kAtAz]->AsFloat();
  in.EnteredAngle = Read(*f[kAtOK3]);
  const std::optional<double> k4 = Read(*f[kAtK4]);
  // Only a null K4 falls back; an entered 0 stays and means vertical walls.
  in.WallSlope = k4 ? *k4 : dp.AuxProfileOrProjectValue(field::K4);
  in.WidthEntry = f[kAtODw]->AsString();
  in.TrenchKind = f[kAtORodz]->AsString();
  in.Size = Read(*f[kAtODn]);
  // The remaining fields matter for nodes alone; a terrain point gets its values from the pass
  // state.
  if (!in.Node) return in;
  in.Length = f[kAtOdl]->AsFloat();
  in.PipeLevel = f[kAtRN4]->AsFloat();
  in.OuterSize = Read(*f[kAtORC3]);
  in.CrossingSize = Read(*f[kAtORC4]);
  in.Deflection = Read(*f[kAtKt]);
  in.Drop = Read(*f[kAtRN1]);
  in.StartLevel = Read(*f[kAtRN2]);
  in.Slope = Read(*f[kAtRN3]);
  return in;
}

void WriteSegmentRow(Cursor& all, const SegmentRowValues& v) {
  const auto& f = SegmentFields(all);
  // A row that holds every value already needs no post (its post would change nothing).
  const bool held = Holds(*f[kAtOK4], v.LabelAngle) && Holds(*f[kAtODwValue], v.TrenchWidth) &&
                    (v.Node ? Holds(*f[kAtOKt], v.NextDeflection) && Holds(*f[kAtRW0], v.IncomingLevel) &&
                                  Holds(*f[kAtD0], v.IncomingSize) && Holds(*f[kAtORN1], v.NextDrop) &&
                                  Holds(*f[kAtORN2], v.NextStartLevel) && Holds(*f[kAtORN3], v.NextSlope) &&
                                  Holds(*f[kAtORN4], v.OwnSlope)
                            : Holds(*f[kAtODn], v.Size) && Holds(*f[kAtORC3], v.OuterSize) &&
                                  Holds(*f[kAtORC4], v.CrossingSize));
  // Outside browse state the row is written and posted even if it holds every value.
  if (held && all.State() == tables::DataSetState::Browse) return;
  all.Edit();
  try {
    if (v.Node) {
      Write(*f[kAtOKt], v.NextDeflection);
      Write(*f[kAtRW0], v.IncomingLevel);
      Write(*f[kAtD0], v.IncomingSize);
      Write(*f[kAtORN1], v.NextDrop);
      Write(*f[kAtORN2], v.NextStartLevel);
      Write(*f[kAtORN3], v.NextSlope);
      f[kAtORN4]->SetFloat(v.OwnSlope);
    } else {
      Write(*f[kAtODn], v.Size);
      Write(*f[kAtORC3], v.OuterSize);
      Write(*f[kAtORC4], v.CrossingSize);
    }
    f[kAtOK4]->SetFloat(v.LabelAngle);
    f[kAtODwValue]->SetFloat(v.TrenchWidth);
    all.Post();
  } catch (...) {
    if (all.State() == tables::DataSetState::Edit) all.Cancel();
    throw;
  }
}

void UpdateSegmentDerivedValues(data::Program& p) { UpdateSegmentDerivedValuesFrom(p, 0); }

namespace {

// The pass's input and result, kept from edit to edit so that their room is used again.
struct SegmentPassBuffers {
  SegmentValuesInput Input;
  std::vector<SegmentRowValues> Values;
};

}  // namespace

void ReadSegmentValuesInput(data::Program& p, size_t fromNode, int32_t nodeCount, SegmentValuesInput& in) {
  Cursor& nodes = p.DP->TrasaPom;
  Cursor& all = p.DP->TrasaAll;
  nodes.Last();
  if (nodes.IsEmpty())
    in.Start = StartSegmentPass(p.OfficeName, {}, {}, {}, {});
  else
    in.Start = StartSegmentPass(p.OfficeName, Read(nodes, "_ODn"), Read(nodes, "_ORC3"), Read(nodes, "_ORC4"),
                                Read(nodes, "RN4"));
  in.Rows.clear();
  // The rows before a node take only that node's own values: the pass ends at node `fromNode`.
  int32_t passed = 0;
  for (all.Last(); !all.Bof(); all.Prior()) {
    const SegmentRowInput& row = in.Rows.emplace_back(ReadSegmentRow(*p.DP, all));
    if (row.Node) ++passed;
    // nodeCount - passed is the index of the node just read, provided nodeCount equals the number
    // of node rows in TrasaAll. With 5 nodes and fromNode 3, the first node read is 4 and the
    // second is 3, where the walk stops after taking that row.
    if (fromNode > 0 && row.Node && static_cast<size_t>(nodeCount - passed) <= fromNode) break;
  }
}

size_t WriteSegmentValues(data::Program& p, const std::vector<SegmentRowValues>& values, size_t fromNode,
                          int32_t nodeCount) {
  Cursor& all = p.DP->TrasaAll;
  const tables::Table* table = all.GetTable();
  size_t firstChanged = static_cast<size_t>(-1);
  int32_t passed = 0;
  all.Last();
  for (const SegmentRowValues& v : values) {
    // The table's change counter, compared before and after the write, shows whether the row was
    // really altered. With no table, no change is noticed and the result stays npos.
    const uint64_t changes = table ? table->ChangeCount() : 0;
    WriteSegmentRow(all, v);
    if (v.Node) ++passed;
    if (table && table->ChangeCount() != changes) {
      // A node row is the node's; another row lies on the segment that leaves the node before
      // the last one passed.
      const int32_t at = nodeCount - passed - (v.Node ? 0 : 1);
      // With 5 nodes, a terrain point met after passing node 4 gives 5 - 1 - 1 = 3, the node its
      // segment leaves. Rows ahead of the first node would give -1 and count as node 0.
      firstChanged = std::min(firstChanged, static_cast<size_t>(std::max(at, 0)));
    }
    // Stopping before Prior leaves the cursor on the row of fromNode, as the reader does.
    if (fromNode > 0 && v.Node && static_cast<size_t>(nodeCount - passed) <= fromNode) break;
    all.Prior();
  }
  return firstChanged;
}

size_t UpdateSegmentDerivedValuesFrom(data::Program& p, size_t fromNode) {
  Cursor& nodes = p.DP->TrasaPom;
  // The count must be current, since both walks derive node indices from it.
  nodes.Refresh();
  const int32_t nodeCount = nodes.RecordCount();
  SegmentPassBuffers& b = p.LayerState<SegmentPassBuffers>();
  ReadSegmentValuesInput(p, fromNode, nodeCount, b.Input);
  ComputeSegmentValues(b.Input, b.Values);
  const size_t firstChanged = WriteSegmentValues(p, b.Values, fromNode, nodeCount);
  // The node cursor comes back refreshed, on its last node, where the callers expect it.
  nodes.Refresh();
  return firstChanged;
}

}  // namespace compute
