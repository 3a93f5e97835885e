// Unit RysWezly (the node loop).
#include "profile/RouteNodes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "cad/DrawingOutput.h"
#include "compute/Wells.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "profile/CrossingDescriptions.h"
#include "profile/AngleMarks.h"
#include "profile/ProfileSheet.h"
#include "profile/SheetConversions.h"
#include "profile/TerrainLines.h"

namespace profile {

namespace f = data::field;
namespace d = data::derived;

namespace {

// Draws the nodes of one route onto the profile sheet and computes the values this needs.
// DrawNodes walks the route cursor; for a node within the drawn stretch it settles the datum,
// reads the row, turns it into TNodeValues with ComputeNodeValues and passes these to the steps
// for the node's family, inlets, name and descriptions. ComputeNodeValues and DatumChangeMark work
// from their arguments alone, while cursor and sheet state are handled in the loop. What one node
// leaves for the next travels in TNodeRunState, and the label extents need the cursor still on the
// node being drawn.
constexpr int kNodeLayer = 5;
constexpr int kReferenceLineLayer = 28;

std::string Trimmed(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t");
  return std::string(s.substr(b, e - b + 1));
}

// Bytes of the UTF-8 character starting at s[0].
size_t FirstCharLength(std::string_view s) {
  if (s.empty()) return 0;
  const auto c = static_cast<unsigned char>(s[0]);
  // A byte that cannot start a character counts as one byte, so callers always move forward on
  // malformed text; the min below keeps a character cut off at the end of the text within its
  // bounds.
  const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  return std::min(n, s.size());
}

// Characters `from` (1-based) to `to` of a UTF-8 text.
std::string Characters(std::string_view s, size_t from, size_t to) {
  std::string out;
  size_t i = 0, n = 1;
  while (i < s.size() && n <= to) {
    const size_t len = FirstCharLength(s.substr(i));
    if (n >= from) out.append(s.substr(i, len));
    i += len;
    ++n;
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------- rules

void ParseLevelMarkerCodes(std::string_view codeA, std::string_view codeB, std::string& letterA, double& rowB,
                           double& rowA, std::string& letterB) {
  // The outputs keep their values when the code holds neither letter. The P is handled after the
  // L, so it decides the letter when both occur.
  auto parse = [](std::string_view code, std::string& letter, double& row) {
    const std::string up = text::PolishUpper(code);
    // Byte positions: "L" and "P" are single bytes, and upper-casing keeps every character's length
    // in the code page's letters, so a position in the upper-cased code is one in the code.
    const size_t p = up.find('L');
    // "STROP" is a word with a P in it, not a side code, so it must not yield a letter.
    const size_t q = up == "STROP" ? std::string::npos : up.find('P');
    for (const size_t at : {p, q}) {
      if (at == std::string::npos || at >= code.size()) continue;
      // A letter at the very start sets no row. Otherwise up to three bytes after it are read as
      // the row: "1P25" gives letter "P" and row 25, and a letter without a number gives row 0.
      if (at > 0) row = ReadLeadingNumber(code.substr(at + 1, 3)).value_or(0);
      // The letter is taken from the code as written, not from its upper-cased copy, so "l" and
      // "L" stay distinct.
      letter = std::string(1, code[at]);
    }
  };
  parse(codeA, letterA, rowA);
  parse(codeB, letterB, rowB);
}

void NodeLabelExtentEnd(const TProfileSheet& s, TNodeLabelExtent& e) { NodeLabelExtentEndAtCursor(s, e); }
void NodeLabelExtentStart(const TProfileSheet& s, TNodeLabelExtent& e) { NodeLabelExtentStartAtCursor(s, e); }

// Works from the row and context alone, in dependent stages: plain copies, sizes and levels,
// corrections for the route's ends, derived levels, then sheet positions and label values. The
// Well record, DatumStep, LabelSide and LabelRise are not set here; DrawNodes fills them in
// afterwards.
TNodeValues ComputeNodeValues(const TNodeRow& r, const TNodeContext& c) {
  TNodeValues v;
  v.PZ = r.PZ;
  v.Obiekt = r.Obiekt;
  v.ODC = r.ODC;
  v.Mb = r.Mb;
  v.Kt = r.Kt;
  v.Az = r.Az;
  v.X = r.X;
  v.Y = r.Y;
  v.OKt = r.OKt;
  v.Odl = r.Odl;
  v.Pkt = r.Pkt;
  v.Stat = r.Stat;
  v.Typ = r.Typ;
  v.Rodz = r.Rodz;
  v.Dn = r.Dn;
  v.Dw = r.Dw;
  v.Ozn1 = r.Ozn1;
  v.RC1 = r.RC1;
  v.RC2 = r.RC2;
  v.Index = r.Index;
  v.NextORC1 = r.NextORC1;
  v.M7 = r.M7;
  v.RTi = r.RTi;
  v.RTp = r.RTp;

  const double H = c.HorzScale, V = c.VertScale, inv = c.InvertFactor;
  // Distance along the sheet from its left end. A profile drawn from its end counts back from
  // EndMb, so with EndMb 500 a node at 480 lies 20 m in.
  v.RelChainage = c.Direction == 1 ? r.Mb - c.StartMb : c.EndMb - r.Mb;
  v.NodeX = v.RelChainage / H + c.SheetStartX;
  v.DesignTerrain = r.RTp;
  v.ExistingTerrain = r.RTi;
  v.UpperLevel = r.RC1Level;
  v.LowerLevel = r.RC2Level;
  v.BaseLevel = r.RC3Level;
  v.NodeSize = r.Size;
  v.NodeSize2 = r.Size2;

  v.InSize = r.InSize;
  v.InDim1 = r.InDim[0];
  v.InDim2 = r.InDim[1];
  v.InDim3 = r.InDim[2];
  v.InDim4 = std::max(r.InDim[3], v.InSize);
  v.InLevel = r.RN4;
  v.InSlope = r.RN3;
  v.OutSize = r.D0 ? *r.D0 : 0;
  // A missing RW0 means the outgoing pipe leaves at the incoming level; a stored 0 is kept as a
  // real level.
  v.OutLevel = r.RW0 ? *r.RW0 : r.RN4;
  v.OutSlope = r.ORN3;
  if (r.HasNext) {
    v.NextDrop = r.NextRN1;
    v.OutDim1 = r.NextDim[0];
    v.OutDim2 = r.NextDim[1];
    v.OutDim3 = r.NextDim[2];
    v.OutDim4 = std::max(r.NextDim[3], v.OutSize);
    v.NextCode = r.NextM7;
  }
  v.NodeCode = r.M7;

  v.SizeLetter = text::PolishUpper(Characters(r.Dn, 1, 1));
  v.TableSwitch = text::PolishUpper(r.Dw);
  v.Name = Trimmed(r.Pkt);
  v.NameMark = Characters(v.Name, 1, 1);
  // The mark is cut off and at most 15 characters of the name remain. A name without a mark keeps
  // its full length.
  if (v.NameMark == "^" || v.NameMark == "|" || v.NameMark == ".") v.Name = Characters(v.Name, 2, 16);
  v.DescMark = Characters(r.Ozn1, 1, 1);
  v.FirstNode = r.PZ == 0;
  v.LastNode = r.PZ == r.LastPZ;
  v.LastPZ = r.LastPZ;

  // The first node of a profile that connects to nothing has no incoming pipe; the last node has
  // no outgoing one.
  if (!r.Connected && r.PZ == 0 && v.InSize == 0) v.InDim1 = v.InDim2 = v.InDim3 = v.InDim4 = 0;
  // Must come before the outgoing levels below, which subtract a share of OutSize.
  if (v.LastNode) v.OutSize = v.OutDim1 = v.OutDim2 = v.OutDim3 = v.OutDim4 = 0;

  if (v.SizeLetter == "B") {
    v.InWallLevel = v.InLevel;
    v.OutWallLevel = v.OutLevel;
  } else {
    // The levels are carried along the pipe slopes from the node's middle to its walls, half the
    // node size each way. With InLevel 100, size 1.2 and slope 0.01 the incoming wall level is
    // 99.994. The route's first node gets no shift on its incoming side, and "B" nodes get none at
    // all.
    v.InWallLevel = r.PZ == 0 ? v.InLevel : v.InLevel - v.NodeSize * v.InSlope / 2;
    v.OutWallLevel = v.OutLevel + v.NodeSize * v.OutSlope / 2;
  }
  v.InWallLevel -= inv * v.InSize;
  v.OutWallLevel -= inv * v.OutSize;
  // InvertFactor says where on the pipe the stored level lies: 0 at the bottom, 0.5 on the axis, 1
  // at the top. With level 100, size 0.4 and factor 0.5 the invert is 99.8, the axis 100 and the
  // crown 100.2.
  v.InInvert = v.InLevel - inv * v.InSize;
  v.OutInvert = v.OutLevel - inv * v.OutSize;
  v.InAxis = v.InLevel + v.InSize * (0.5 - inv);
  v.OutAxis = v.OutLevel + v.OutSize * (0.5 - inv);
  v.InCrown = v.InInvert + v.InSize;

  // As LevelToSheetY at the context's datum.
  auto y = [&](double level) { return (level - c.Datum) / V + c.RefLineY; };
  v.TerrainY = y(v.DesignTerrain);
  v.UpperY = y(v.UpperLevel);
  v.LowerY = y(v.LowerLevel);
  v.BaseY = y(v.BaseLevel);
  v.InWallY = y(v.InWallLevel);
  v.OutWallY = y(v.OutWallLevel);
  v.InAxisY = y(v.InAxis);
  v.InCrownY = y(v.InCrown);
  v.InInvertY = y(v.InInvert);
  v.OutInvertY = y(v.OutInvert);
  v.InLevelY = y(v.InLevel);
  v.OutLevelY = y(v.OutLevel);
  v.InSizeMm = v.InSize / V;
  v.OutSizeMm = v.OutSize / V;
  v.NextDropMm = v.NextDrop / V;

  const bool branchStart = r.Obiekt == 0 && r.Profil > 0 && !r.Stat.empty();
  v.WidthMm = (branchStart ? v.NodeSize2 : v.NodeSize) / H;
  // BaseFloor and Foundation are sheet millimetres, so the vertical scale turns them back into
  // metres before they are taken off a level.
  v.BaseAllowance = c.NoFoundations ? 0 : (r.BaseFloor + r.Foundation) * V;

  v.DepthLabels = c.DepthLabels;
  // With depth labels on, the printed values are measured from the design terrain: a lower level
  // of 102 under terrain 105 is labelled -3, and the terrain itself 0.
  const double t = c.DepthLabels ? v.DesignTerrain : 0;
  v.LabelTerrain = c.DepthLabels ? 0 : v.DesignTerrain;
  v.LabelUpper = v.UpperLevel - t;
  v.LabelUpperSlab = v.UpperLevel - 0.15 - t;
  v.LabelOut = v.OutLevel - t;
  v.LabelBase = v.BaseLevel - v.BaseAllowance - t;
  v.LabelLower = v.LowerLevel - t;
  // The parameter order is crossed: the row of the second code comes before the row of the first,
  // hence RowLower ahead of RowUpper.
  ParseLevelMarkerCodes(r.RC1, r.RC2, v.SideCodes.LetterUpper, v.SideCodes.RowLower, v.SideCodes.RowUpper,
                        v.SideCodes.LetterLower);
  return v;
}

TDatumChangeMark DatumChangeMark(int32_t level, int32_t last, int32_t direction, double nodeX, double sheetStartX,
                                 double terrainY, double steppedY, bool onRefLine) {
  TDatumChangeMark m;
  if (level == last) return m;
  m.Draw = true;
  const int32_t step = level - last;
  // The text names the level to the right of the node. On a profile drawn from its end, the nodes
  // visited earlier lie on the right, so the previous level is shown: going from 100 to 105 prints
  // "105.00" forwards and "100.00" backwards.
  m.Level = FormatFixedDot(direction == 1 ? level : level - step, 2);
  if (onRefLine) {
    m.OnRefLine = true;
    m.X = nodeX + 1;
    m.Y = 101;
    return m;
  }
  // A step that is positive in the drawing direction puts the texts to the right of the node,
  // above the stepped terrain. Other steps, and a change at the sheet's start, put them to the
  // left above the terrain. The 64-bit product cannot overflow.
  if (static_cast<int64_t>(step) * direction > 0 && nodeX > sheetStartX) {
    m.X = nodeX + 5;
    m.Y = steppedY + 1;
  } else {
    m.X = nodeX - 5;
    m.Y = terrainY + 1;
    m.Justification = 2;
  }
  // Keeps the texts from dropping below sheet y 20 when the terrain lies low; the mark on the
  // reference line has its own fixed height.
  m.Y = std::max(m.Y, 20.0);
  return m;
}

// ---------------------------------------------------------------- reading

namespace {

// The fields reached by name, found once per cursor.
struct NodeFields {
  tables::Field *D0, *RW0, *M7, *Index;
  explicit NodeFields(tables::Cursor& c)
      : D0(&c.FieldByName("_D0")), RW0(&c.FieldByName("_RW0")), M7(&c.FieldByName("M7")),
        Index(&c.FieldByName("Index")) {}
};

double Number(tables::Field& fld) { return fld.AsFloat(); }

// Needs row.LastPZ set beforehand, since it decides whether a next row is looked for. Profil,
// Connected, BaseFloor and Foundation are left to the caller.
void ReadNodeRow(tables::Cursor& route, const NodeFields& nf, TNodeRow& r) {
  r.PZ = route.Fields(f::PZ).AsInteger();
  r.Obiekt = route.Fields(f::Obiekt).AsInteger();
  r.ODC = route.Fields(f::ODC).AsInteger();
  r.Mb = Number(route.Fields(f::Mb));
  r.Kt = Number(route.Fields(f::Kt));
  r.Az = Number(route.Fields(f::Az));
  r.X = Number(route.Fields(f::X));
  r.Y = Number(route.Fields(f::Y));
  r.OKt = Number(route.Fields(f::OtherEnd(f::Kt)));
  r.Odl = Number(route.Fields(f::Odl));
  r.RTi = Number(route.Fields(f::RTi));
  r.RTp = Number(route.Fields(f::RTp));
  r.RN3 = Number(route.Fields(f::RN3));
  r.RN4 = Number(route.Fields(f::RN4));
  r.ORN3 = Number(route.Fields(f::OtherEnd(f::RN3)));
  r.Pkt = route.Fields(f::Pkt).AsString();
  r.Stat = route.Fields(f::Stat).AsString();
  r.Dn = route.Fields(f::Dn).AsString();
  r.Dw = route.Fields(f::Dw).AsString();
  r.Ozn1 = route.Fields(f::Ozn1).AsString();
  r.RC1 = route.Fields(f::RC1).AsString();
  r.RC2 = route.Fields(f::RC2).AsString();
  r.Index = nf.Index->AsString();
  r.Typ = route.Fields(d::Typ).AsString();
  r.Rodz = route.Fields(d::Rodz).AsString();
  r.RC1Level = Number(route.Fields(d::RC1));
  r.RC2Level = Number(route.Fields(d::RC2));
  r.RC3Level = Number(route.Fields(d::RC3));
  r.Size = Number(route.Fields(d::Dn));
  r.Size2 = Number(route.Fields(d::Dw));
  r.InSize = Number(route.Fields(d::OtherEnd(d::Dn)));
  for (int i = 0; i < 4; ++i) r.InDim[i] = Number(route.Fields(d::OtherEnd(d::RC1) + i));
  r.D0 = nf.D0->IsNull() ? std::nullopt : std::optional<double>(nf.D0->AsFloat());
  // Null is kept apart from 0 because ComputeNodeValues replaces only a missing RW0 by the
  // incoming level.
  r.RW0 = nf.RW0->IsNull() ? std::nullopt : std::optional<double>(nf.RW0->AsFloat());
  r.M7 = nf.M7->AsInteger();

  // The same row object serves the whole loop, so the next-row values are cleared first; otherwise
  // the last node would show those of the node before it.
  r.HasNext = false;
  r.NextORC1.clear();
  r.NextRN1 = r.NextM7 = 0;
  std::fill(std::begin(r.NextDim), std::end(r.NextDim), 0.0);
  if (r.PZ == r.LastPZ) return;
  route.Next();
  if (route.Eof()) return;  // still on the node's row
  r.HasNext = true;
  r.NextORC1 = text::PolishUpper(route.Fields(f::OtherEnd(f::RC1)).AsString());
  r.NextRN1 = Number(route.Fields(f::RN1));
  for (int i = 0; i < 4; ++i) r.NextDim[i] = Number(route.Fields(d::OtherEnd(d::RC1) + i));
  r.NextM7 = nf.M7->AsInteger();
  // Puts the cursor back on the node. Without it the well record would be read from the wrong row
  // and the loop would skip every other node.
  route.Prior();
}

}  // namespace

void ReadNodeRow(tables::Cursor& route, TNodeRow& row) { ReadNodeRow(route, NodeFields(route), row); }

// ---------------------------------------------------------------- the loop

namespace {

// The lines stand two style-13 text heights apart, running down from m.Y. The mark on the
// reference line is a single text and has no second-language line.
void DrawDatumChangeMark(const TProfileSheet& s, uint8_t mode, int group, int column, const TDatumChangeMark& m,
                         bool twoLanguages) {
  view::TFormView& view = s.View;
  if (m.OnRefLine) {
    view.DrawText(mode, group, column, 0, m.Level + " m n.p.m.", m.X, m.Y, 0, 0, 0, 0, 13);
    return;
  }
  const double h13 = s.Style(13).Height;
  view.DrawText(mode, group, column, 0, "Zmiana poziomu porównawczego", m.X, m.Y, 0, 0, 0, m.Justification, 13);
  view.DrawText(mode, group, column, 0, "Nowy poziom : " + m.Level + " m n.p.m.", m.X, m.Y - 2 * h13, 0, 0, 0,
                m.Justification, 13);
  if (twoLanguages)
    view.DrawText(mode, group, column, 0, "New level : " + m.Level, m.X, m.Y - 4 * h13, 0, 0, 0, m.Justification,
                  13);
}

}  // namespace

void DrawNodes(TProfileSheet& s, uint8_t mode, int group, int column, double& frameTopY) {
  TProfileSheetState& st = s.State;
  view::TFormView& view = s.View;
  data::TDP& dp = s.DP();
  tables::Cursor& route = dp.TrasaPom;
  const data::TDrawingConfig& cfg = s.Config();

  // Prologue.
  st.CurrentDatum = st.ProfileDatum;
  // The first node's level is compared with the profile's own datum, not with whatever an earlier
  // profile left here.
  s.LastComparisonLevel = st.CurrentDatum;
  TNodeRunState run;
  run.FrameTopY = frameTopY;
  run.FrameTop = st.FrameBottomY + cfg.FrameValues[1] - 2 * cfg.FrameValues[2];
  const double f12 = s.Float(12);
  // The sign of this setting picks the base: above zero it counts up from the first row's edge,
  // below zero down from the frame top, 10 mm a unit. So 2 gives 20 mm above RowBottom[0], -3
  // gives 30 mm below the frame top, and 0 gives 2 mm below it.
  run.Band = f12 > 0 ? s.RowBottom[0] : f12 == 0 ? run.FrameTop - 2 : run.FrameTop;
  run.BalloonBase = f12 * 10 + run.Band;
  run.BalloonY = run.BalloonBase;
  run.InletLabelY = run.BalloonBase - 2;
  run.PrevInletLabelY = 0;
  run.PrevNameAboveY = 0;
  const double h13 = s.Style(13).Height;
  run.NameY0 = s.RowOn(28) ? s.RowBottom[27] - 3 - h13 : s.RowBottom[27] - 2 - s.Style(7).Height - h13;
  run.NameY = run.NameY0;
  run.PrevNodeX = st.SheetStartX;
  run.SkipAboveProfile = column != 1 && s.Options.Scope == 2 && s.Options.ContinueRoute;

  TNodeContext ctx;
  ctx.StartMb = st.StartMb;
  ctx.EndMb = st.EndMb;
  ctx.SheetStartX = st.SheetStartX;
  ctx.Direction = st.Direction;
  ctx.HorzScale = view.HorzScale;
  ctx.VertScale = view.VertScale;
  ctx.InvertFactor = st.LevelRefBelow;
  ctx.RefLineY = view.RefLineY;
  ctx.NoFoundations = s.Word(13) & 0x20;
  ctx.DepthLabels = s.Word(16) & 0x10;
  const bool refLineMark = s.Word(1) & 0x800;
  const bool twoLanguages = WholeNumber(dp.ProjektyPom.Fields(f::RTi).AsFloat()) == 1;

  TNodeRow row;
  row.Profil = dp.ProfilePom.Fields(f::Profil).AsInteger();
  row.Connected = !dp.ProfilePom.Fields(f::Pkt).AsString().empty();
  route.Last();
  // An empty route is both at its start and its end; it has no row to read a key from.
  row.LastPZ = route.Eof() && route.Bof() ? 0 : route.Fields(f::PZ).AsInteger();
  run.LastPZ = row.LastPZ;
  const NodeFields fields(route);
  tables::Field& pzField = route.Fields(f::PZ);
  tables::Field& mbField = route.Fields(f::Mb);

  for (route.First(); !route.Eof(); route.Next()) {
    const int32_t pz = pzField.AsInteger();
    // Skipped rows touch neither the run state nor the datum, so the first node drawn starts from
    // the prologue's values. A bound that was not found does not limit the loop.
    if ((st.StartFound && pz < st.StartPZ) || (st.EndFound && pz > st.EndPZ)) continue;
    const double mb = mbField.AsFloat();
    const double nodeX = (st.Direction == 1 ? mb - st.StartMb : st.EndMb - mb) / view.HorzScale + st.SheetStartX;

    if (st.DatumVaries) {
      const int32_t level = ComparisonLevelAt(s, mb);
      // Set before the sheet positions are worked out, so that the node is placed on its new
      // datum.
      st.CurrentDatum = level;
      const int32_t last = s.LastComparisonLevel;
      st.DatumStep = level - last;
      const double terrain = route.Fields(f::RTp).AsFloat();
      const TDatumChangeMark mark =
          DatumChangeMark(level, last, st.Direction, nodeX, st.SheetStartX, LevelToSheetY(s, terrain),
                          LevelToSheetY(s, terrain + st.DatumStep), refLineMark);
      if (mark.Draw) DrawDatumChangeMark(s, mode, group, column, mark, twoLanguages);
      s.LastComparisonLevel = level;
    } else {
      st.DatumStep = 0;
    }

    ReadNodeRow(route, fields, row);
    compute::TWellDrawRecord well = compute::LoadWellRecord(route, view.VertScale);
    // These two must be in the row before ComputeNodeValues runs, as BaseAllowance is made from
    // them; the record itself is moved into the values only after that.
    row.BaseFloor = well.Sk(18);
    row.Foundation = well.Sk(19);
    ctx.Datum = st.CurrentDatum;
    TNodeValues v = ComputeNodeValues(row, ctx);
    v.Well = std::move(well);
    v.DatumStep = st.DatumStep;
    const TCornerSides sides = LeaderCornerDirection(s, 5);
    v.LabelSide = sides.Horizontal;
    v.LabelRise = sides.Vertical;

    if (mode != 0)
      s.View.Out().WriteHatchZoom(FormatFixedDot(v.NodeX - 270, 4) + ",95",
                                   FormatFixedDot(v.NodeX + 20, 4) + "," + FormatFixedDot(run.FrameTop, 4));

    s.View.SelectLayer(mode, kNodeLayer);
    // Stat is tested first, so a row with a Stat goes to the well family even when its type is
    // "ARMATURA".
    if (!v.Stat.empty() || v.Typ == "WPUST")
      DrawWellFamilyNode(s, mode, group, column, v, run);
    else if (v.Typ != "ARMATURA")
      DrawObjectFamilyNode(s, mode, group, column, v, run);
    else
      DrawValveFamilyNode(s, mode, group, column, v, run);

    if (!run.SkipAboveProfile) DrawNodeInletMarks(s, mode, group, column, v, run);
    // Cleared for each node, because the step that fills it may be skipped and the previous node's
    // value would then be carried on.
    run.NodeTableTextEnd = 0;
    if (v.TableSwitch != "NIE") DrawNodeNameAndTableValues(s, mode, group, column, v, run);
    run.DescriptionWidth = 0;
    const bool described = !run.SkipAboveProfile && DrawNodeDescriptions(s, mode, group, column, v, run);

    // Exact comparison works here: a node at the drawn start has distance 0, which leaves
    // SheetStartX unchanged. The other end comes from a division and needs the tolerance.
    const bool first = v.NodeX == st.SheetStartX;
    const bool last = std::fabs(v.NodeX - view.SheetCursorX) < 0.001;
    if (v.TableSwitch != "NIE" || first || last || described) {
      s.View.SelectLayer(mode, kReferenceLineLayer);
      // Wells, inlets and outlets take the line up to their base, other nodes at the ends of the
      // sheet up to the terrain, and the rest to halfway between the incoming and outgoing levels.
      const double top = !v.Stat.empty() || v.Typ == "WYLOT" || v.Typ == "WLOT" ? v.BaseY
                         : first || last                                       ? v.TerrainY
                                                                               : (v.InLevelY + v.OutLevelY) / 2;
      const std::array<TTaggedPoint, 2> line{{{v.NodeX, view.RefLineY, 0, 0}, {v.NodeX, top, 0, 0}}};
      view.DrawPolyline(mode, group, column, 0, 0, line, 1, 0, 0);
    }
    run.FrameTopY = std::max(run.FrameTopY, v.UpperY);

    // Carry over to the next node.
    run.TableTextEnd = run.NodeTableTextEnd;
    run.PrevName = v.Name;
    run.PrevNameMark = v.NameMark;
    run.PrevNodeX = v.NodeX;
    run.PrevMb = v.Mb;
    run.PrevInletLabelY = run.InletLabelY;
    run.PrevInletDrawn = run.InletDrawn;
    run.PrevNameAboveY = run.NameAboveY;
    TNodeLabelExtent extent;
    // Both lanes start at the node's own x before the extent is worked out.
    extent.AboveTerrainX = extent.TableX = v.NodeX;
    if (st.Direction == 1)
      NodeLabelExtentEnd(s, extent);
    else
      NodeLabelExtentStart(s, extent);
    run.PrevExtent = extent;
    // The longer of the two lengths counts, but a description width of 1 or less is dropped: 6
    // against 4 gives 6, 3 against 8 gives 8, and 0 against 0.5 gives 0.
    run.PrevLabelLength = extent.TableLength > run.DescriptionWidth ? extent.TableLength
                          : run.DescriptionWidth > 1                ? run.DescriptionWidth
                                                                    : 0;
  }
  // Runs once after the loop, when run.PrevMb holds the chainage of the last node drawn.
  DrawClosingSupportSpacing(s, mode, group, column, run);
  frameTopY = run.FrameTopY;
}

}  // namespace profile
