// Crossing descriptions and their placement.
#include "profile/CrossingDescriptions.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "cad/DrawingOutput.h"
#include "compute/NamedFields.h"
#include "data/AuxCursorSet.h"
#include "data/PlaneGeometry.h"
#include "compute/DescriptionList.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/text/CodePage.h"
#include "platform/ui/Reporter.h"
#include "profile/HeaderAndTable.h"
#include "profile/ProfileSheet.h"

namespace profile {

namespace f = data::field;
namespace d = data::derived;

namespace {
// Reset value for StackTopA: far below sheet coordinates, so the next std::max over it takes one
// of the reference-line candidates.
constexpr double kLow = -9999999999.0;
constexpr double kSame = 0.0001;  // columns closer than this stand on their object
constexpr int kLeaderLayer = 25;
// Counts UTF-8 characters, not bytes, so a two-byte Polish letter widens the estimated text length
// once.
double Chars(const std::string& s) { return static_cast<double>(text::Utf8Length(s)); }
}  // namespace

// Bit 0x1 switches from the free texts to Ozn/Opis; 0x2 puts Opis first, and 0x4 and 0x8 add the
// other one as the second line of each pair. Wersja 7 gives Line1 = Opis1, Line1b = Ozn1, Line2 =
// Opis2 and an empty Line2b.
TDescriptionLines ChooseDescriptionLines(int32_t wersja, const TDescriptionTexts& t) {
  TDescriptionLines l;
  if (!(wersja & 0x1)) {
    l.Line1 = t.Text1;
    l.Line2 = t.Text2;
    return l;
  }
  const bool second = wersja & 0x2;
  l.Line1 = second ? t.Opis1 : t.Ozn1;
  l.Line2 = second ? t.Opis2 : t.Ozn2;
  if (wersja & 0x4) l.Line1b = second ? t.Ozn1 : t.Opis1;
  if (wersja & 0x8) l.Line2b = second ? t.Ozn2 : t.Opis2;
  return l;
}

void SetDescriptionPitches(const TDescriptionLines& l, double pitch, double& e1, double& e2, double& e3,
                           double& e4) {
  if (!l.Line1.empty()) e1 = pitch;
  if (!l.Line1b.empty()) e2 = pitch;
  if (!l.Line2.empty()) e3 = pitch;
  if (!l.Line2b.empty()) e4 = pitch;
}

// w1 is the room needed left of the column's x, w2 the room right of it. With prevEnd 50, wanted
// 52 and w1 4 the text would start at 48, so the column moves to 54; with behindLeader and w2 0 it
// stays at 52 and takes 52 to 56 instead.
double PlaceAfterPrevious(double prevEnd, double wanted, double& w1, double& w2, bool behindLeader) {
  if (wanted - w1 >= prevEnd) return wanted;
  if (behindLeader && wanted > prevEnd && w2 == 0) {
    // Both widths have to change together: the caller places the first lines from W1 and advances
    // the lane end by W2.
    w2 = w1;
    w1 = 0;
    return wanted;
  }
  return prevEnd + w1;
}

// Moves x so that x - w1 clears the previous node's labels and x + w2 the next node's. With
// nextNodeX 100 and both widths 4, x = 98 overruns; it goes back to 96 if laneEnd is below 92,
// otherwise past the next node.
void FitDescriptionBetweenNodes(int, double& x, double& laneEnd, double profileEndX, double prevNodeX,
                                double nextNodeX, double w1, double w2, std::string& tableSwitch,
                                const std::function<double()>& afterNextNode) {
  // Beyond the profile end there is no next node to keep clear of, so just the left limit applies.
  if (x > profileEndX) {
    if (x - w1 < prevNodeX) x = prevNodeX + w1;
    return;
  }
  // Raised first, because the test for room before the next node has to respect the previous
  // node's labels as well as the previous description.
  laneEnd = std::max(laneEnd, prevNodeX);
  if (x - w1 < prevNodeX) x = prevNodeX + w1;
  if (x + w2 <= nextNodeX) return;
  if (nextNodeX - w2 - w1 > laneEnd) {
    x = nextNodeX - w2;
    return;
  }
  // No room before the next node: after its labels, without a table value.
  x = afterNextNode() + w1;
  // An earlier description may already stand beyond the next node's labels; this one then queues
  // behind it.
  if (x - w1 < laneEnd) x = laneEnd + w1;
  // Overrides the row's own switch: the column no longer stands in its node interval, and
  // DescribeCrossingRow skips the table value on "NIE".
  tableSwitch = "NIE";
}

// Each lane works in the same order: after the previous column, between the node labels, then the
// heights of text and leader. Rows must arrive in drawing direction, because run carries the lane
// ends and text lengths from one row to the next.
TPlacement PlaceDescription(const TPlacementInput& in, const TPlacementContext& c, std::string tableSwitch,
                            TDescriptionRunState& run) {
  TPlacement p;
  p.W1 = in.W1;
  p.W2 = in.W2;
  const bool behind = c.Word23 & 0x2, noShift = c.Word23 & 0x1;
  const double x = in.X, L = in.L, V = c.VertScale;
  const std::string& t = in.Type;
  // These types attach their leader to the surface or top unless RC1 alone is given; the others
  // attach it to the axis unless RC2 alone is given.
  const bool casing = (t == "OBUDOWA" && in.Kind != "OKR.") || t == "KAN.";
  if (in.AboveTerrain) {
    run.LenB = L;
    run.XB = PlaceAfterPrevious(run.EndB, x + in.DX, p.W1, p.W2, behind);
    FitDescriptionBetweenNodes(1, run.XB, run.EndB, c.ProfileEndX, c.Prev.AboveTerrainX, c.Next.AboveTerrainX, p.W1,
                               p.W2, tableSwitch, [&] { return c.AfterNext().AboveTerrainX; });
    // A leader going down (Dy below 0) starts at the surface level itself, one going up starts
    // higher by the object's height Dw in sheet units.
    const double top = in.Dy < 0 ? in.YSurface : in.YSurface + in.Dw / V;
    if (t == "OGRODZENIE") p.YObj = in.YSurface + in.Dw / V;
    else if (casing) p.YObj = in.RC1 && !in.RC2 ? in.YAxis : top;
    else p.YObj = in.RC2 && !in.RC1 ? top : in.YAxis;
    // Replaces the choice just made: a ROW with Dn under 3 starts its leader at the terrain.
    if (t == "ROW" && in.Dn < 3) p.YObj = in.YTerrain;

    if (t == "OGRODZENIE") {
      p.YEnd = p.YObj + 1;
    } else if (in.Dy < 0) {
      p.Justification = 2;
      // The leader runs along the whole text, hence L. With L = 20 and Dy = -0.5 it ends 26 below
      // YObj; the upward case with Dy = 0.5 ends 26 above.
      p.YEnd = p.YObj - 1 - L + 10 * in.Dy;
    } else {
      p.YEnd = p.YObj + 1 + L + 10 * in.Dy;
    }

    if (in.RC4) {
      // DescribeCrossingRow adds a further 10 * Dy to this height when RC4 is set, and 1
      // otherwise.
      p.YText = in.Dy < 0 ? p.YObj - 2 : p.YObj + 2;
    } else if (c.Float23 > 0 || in.Category == 32 || in.Category > 64) {
      // Float23 lifts the text base by 10 per unit above the terrain, so that texts line up along
      // it; YEnd has to follow every change of YText.
      p.YText = in.YTerrain + 10 * c.Float23;
      p.YEnd = p.YText + 1 + L;
      // Keeps the raised text off its object. With terrain 100, Float23 0.3 and YObj 104 the text
      // would start at 103, so it goes to 106 and the leader ends at 107 + L.
      const double floor = in.Category > 64 ? in.YTerrain + 2 : p.YObj + 2;
      if (floor > p.YText) {
        p.YText = floor;
        p.YEnd = p.YText + 1 + L;
      }
    } else {
      p.YText = p.YObj + 2;
    }

    // The exact comparison works because an unmoved column returns the very value passed in. It
    // gets a straight leader, and the knee height starts afresh for the next moved column.
    if (run.XB == x) {
      run.MinYB = 9999;
      p.P2y = p.P3y = p.YEnd;
    } else {
      // MinYB carries the knee height through a run of moved columns: 10 + L under this leader's
      // end, but at least 10 above the previous text's length over the reference line. With YObj
      // 50, YEnd 71, L 20, RefLineY 0 and PrevLenB 20 it is 41, so P2y is 50 and P3y 51.
      run.MinYB = std::min(run.MinYB, p.YEnd - 10 - L);
      run.MinYB = std::max(run.MinYB, c.RefLineY + 10 + run.PrevLenB);
      p.P2y = std::max(run.MinYB, p.YObj);
      p.P3y = run.MinYB + 10 > p.YObj ? run.MinYB + 10 : p.YObj;
    }
    // Undoes the sideways move after the heights are known; the leader is then drawn straight,
    // since XText equals the object's x.
    if (noShift) run.XB = x;
    p.XText = run.XB;
  } else {
    run.LenA = L;
    run.XA = PlaceAfterPrevious(run.EndA, x + in.DX, p.W1, p.W2, behind);
    FitDescriptionBetweenNodes(2, run.XA, run.EndA, c.ProfileEndX, c.Prev.TableX, c.Next.TableX, p.W1, p.W2,
                               tableSwitch, [&] { return c.AfterNext().TableX; });
    if (casing) p.YObj = in.RC1 && !in.RC2 ? in.YAxis : in.YSurface;
    else p.YObj = in.RC2 && !in.RC1 ? in.YSurface : in.YAxis;
    p.YEnd = c.RefLineY;
    // The same node yields the same TableX, so a difference means the row lies past another node.
    // That node's label then counts as the previous text, and the knee stack starts again.
    if (c.Prev.TableX != run.LastNodeX) {  // a new node interval
      run.PrevLenA = c.Prev.TableLength;
      run.StackTopA = kLow;
    }
    const bool shifted = std::fabs(run.XA - x) > kSame;
    if (noShift) {
      // Stacked on the object's own leader instead of moved aside.
      run.StackTopA = kLow;
      p.P2y = p.P3y = p.YEnd;
      p.YText = c.RefLineY;
      if (shifted) {
        // The text is stacked above the previous one if it still ends under the object's bottom.
        // With RefLineY 20, PrevLenA 30, L 25 and YBottom 80 it ends at 75 and starts at 50; LenA
        // becomes 55, so the next one stacks above both.
        if (c.RefLineY + run.PrevLenA + L < in.YBottom) {
          p.YText = c.RefLineY + run.PrevLenA;
          run.LenA = run.PrevLenA + L;
        } else {
          // No room to stack: the text stays on the reference line and DescribeCrossingRow reports
          // a hint.
          p.TooTallHint = true;
        }
      }
      run.XA = x;
      p.XText = x;
    } else {
      if (shifted) {
        // The knee must clear this text and the previous one by 10, and does not drop again within
        // a run of moved columns. With RefLineY 20, L 25, PrevLenA 30 and YObj 80 it is 60: the
        // leader slants from 60 to 50, then runs down to 20.
        run.StackTopA = std::max({run.StackTopA, c.RefLineY + 10 + L, c.RefLineY + 10 + run.PrevLenA});
        p.P2y = std::min(run.StackTopA, p.YObj);
        p.P3y = run.StackTopA - 10 < p.YObj ? run.StackTopA - 10 : p.YObj;
      } else {
        run.StackTopA = kLow;
        p.P2y = p.P3y = p.YEnd;
      }
      p.YText = c.RefLineY;
      p.XText = run.XA;
    }
  }
  p.TableSwitch = tableSwitch;
  run.LastNodeX = c.Prev.TableX;
  // Lane ends do not move back, so a column returned to its object by the no-shift option frees no
  // room already taken.
  run.EndA = std::max(run.EndA, run.XA + p.W2);
  run.EndB = std::max(run.EndB, run.XB + p.W2);
  run.PrevLenA = run.LenA;
  run.PrevLenB = run.LenB;
  return p;
}

// ---------------------------------------------------------------- node label extents

namespace {

// Straight-through nodes get no angle: a deflection of 179.6 rounds to 180 and is dropped, while
// 179.4 is noted.
bool AngleNoted(const TNodeLabelInput& in) {
  const double a = std::fabs(in.Deflection);
  return in.Obiekt > 0 && a >= 0.1 && std::lround(a) != 180;
}
// An angle without bit 0x100 takes up the name's column even when the name is empty; with 0x100 it
// gets a column of its own, see AngleOnNodeLine.
bool NameCounted(const TNodeLabelInput& in) {
  return !in.Name.empty() || (AngleNoted(in) && (in.Word12 & 0x80) && !(in.Word12 & 0x100));
}
bool AngleOnNodeLine(const TNodeLabelInput& in) {
  return AngleNoted(in) && (in.Word12 & 0x80) && (in.Word12 & 0x100);
}
// Wersja bits 0x1 and 0x4 together put two lines in each label, as Line1b does in
// ChooseDescriptionLines, so the column is twice as wide.
double Doubled(const TNodeLabelInput& in, double q) { return (in.Wersja & 0x1) && (in.Wersja & 0x4) ? 2 * q : q; }

// Start is the pitch of the lane's first label, which stands left of the node; Width sums the
// columns. A lane without labels keeps zeros, and its extent is the node's own x.
struct Lane {
  bool Started = false;
  double Start = 0, Width = 0, Length = 0;
};

}  // namespace

// Right edge of the labels: one pitch left of the node plus all columns. With H15 = 2.5 a single
// name gives X - 3.3 + 3.3 = X, and an inlet with H17 = 2.2 in the same lane adds 3.0.
TNodeLabelExtent NodeLabelExtentEndOf(const TNodeLabelInput& in) {
  Lane above, table;
  double q = Doubled(in, in.H15 + 0.8);
  if (NameCounted(in)) {
    // A null lane means the name is left out of the count: bit 0x4 of word 23 drops it from the
    // table lane.
    Lane* lane = (in.Word24 & 0x80) ? &above : !(in.Word23 & 0x4) ? &table : nullptr;
    if (lane) {
      lane->Start = in.H15 + 0.8;
      lane->Started = true;
      lane->Width += q;
      lane->Length = Chars(in.Name) * in.H15 * in.F15;
    }
  }
  if (AngleOnNodeLine(in)) {
    if (!table.Started) table.Start = in.H15 + 0.8;
    table.Started = true;
    table.Width += q;
    // The angle has no text to measure here, so 20 stands for its length unless a name already set
    // one.
    if (table.Length == 0) table.Length = 20;
  }
  auto inlet = [&](const std::string& t) {
    q = Doubled(in, in.H17 + 0.8);
    Lane& lane = (in.Word24 & 0x200) ? above : table;
    if (!lane.Started) lane.Start = in.H17 + 0.8;
    lane.Started = true;
    lane.Width += q;
    lane.Length = Chars(t) * in.H17 * in.F17 * 0.9;
  };
  if (in.BranchText) inlet(in.BranchDescription);
  for (int i = 0; i < 4; ++i)
    if (in.InletSet[i]) inlet(in.Inlets[i]);
  TNodeLabelExtent e;
  e.AboveTerrainX = in.X - above.Start + above.Width;
  e.TableX = in.X - table.Start + table.Width;
  e.AboveTerrainLength = above.Length;
  e.TableLength = table.Length;
  return e;
}

// Left edge of the labels. Just the first label of a lane matters for it, so widths are not summed
// and a started lane keeps its Start.
TNodeLabelExtent NodeLabelExtentStartOf(const TNodeLabelInput& in) {
  Lane above, table;
  const bool separate = !(in.Word23 & 0x4);
  if (NameCounted(in)) {
    const double length = Chars(in.Name) * in.H15 * in.F15;
    if (in.Word24 & 0x80) {
      above.Length = length;
      if (separate) {
        above.Started = true;
        above.Start = in.H15 + 0.8;
      }
    } else if (separate) {
      table.Started = true;
      table.Start = in.H15 + 0.8;
      table.Length = length;
    }
  }
  // Once both lanes have a first label, further ones cannot move the left edge and are skipped.
  auto open = [&] { return !above.Started || !table.Started; };
  if (open() && AngleOnNodeLine(in)) {
    table.Started = true;
    table.Start = in.H15 + 0.8;
    if (table.Length == 0) table.Length = 20;
  }
  auto start = [&](const std::string& t) {
    Lane& lane = (in.Word24 & 0x200) ? above : table;
    if (!lane.Started) {
      lane.Started = true;
      lane.Start = in.H17 + 0.8;
    }
    lane.Length = Chars(t) * in.H17 * in.F17;
  };
  if (open() && in.Direction == 1 && in.BranchText) start(in.BranchDescription);
  for (int i = 0; i < 4; ++i)
    if (open() && in.InletSet[i]) start(in.Inlets[i]);
  TNodeLabelExtent e;
  e.AboveTerrainX = in.X - above.Start;
  e.TableX = in.X - table.Start;
  e.AboveTerrainLength = above.Length;
  e.TableLength = table.Length;
  return e;
}

namespace {

// The node at TrasaPom and the profile at ProfilePom, as the extents count them.
TNodeLabelInput ReadNodeLabelInput(const TProfileSheet& s, double x) {
  data::TDP& dp = s.DP();
  tables::Cursor& node = dp.TrasaPom;
  tables::Cursor& profile = dp.ProfilePom;
  // The positions in this list matter: 0 to 3 are the inlet levels, 4 to 7 their sizes, 8 to 11
  // their texts, and the loop below pairs them as i, 4 + i and 8 + i.
  static compute::NamedFields nodeNames({"_RW1", "_RW2", "_RW3", "_RW4", "_D1", "_D2", "_D3", "_D4", "OpisW1",
                                         "OpisW2", "OpisW3", "OpisW4"});
  static compute::NamedFields profileNames({"_D1", "_Opis"});
  const auto& nf = nodeNames.Of(node);
  const auto& pf = profileNames.Of(profile);
  TNodeLabelInput in;
  in.X = x;
  in.Name = node.Fields(d::Text1).AsString();
  in.Obiekt = node.Fields(f::Obiekt).AsInteger();
  in.Deflection = node.Fields(f::OtherEnd(f::Kt)).AsFloat();
  in.BranchText = in.Obiekt == 0 && (pf[0]->AsFloat() > 0 || profile.Fields(f::Profil).AsInteger() > 0);
  if (in.BranchText) in.BranchDescription = pf[1]->AsString();
  for (int i = 0; i < 4; ++i) {
    in.InletSet[i] = !nf[i]->IsNull() && !nf[4 + i]->IsNull();
    if (in.InletSet[i]) in.Inlets[i] = nf[8 + i]->AsString();
  }
  in.Wersja = dp.ProjektyPom.Fields(f::Wersja).AsInteger();
  in.Word12 = s.Word(12);
  in.Word23 = s.Word(23);
  in.Word24 = s.Word(24);
  in.H15 = s.Style(15).Height;
  in.F15 = s.Style(15).WidthFactor;
  in.H17 = s.Style(17).Height;
  in.F17 = s.Style(17).WidthFactor;
  in.Direction = s.State.Direction;
  return in;
}

// Distance from the end where drawing starts, scaled to the sheet. With StartMb 100, EndMb 200,
// scale 0.5 and SheetStartX 10, chainage 130 lies at 70 in direction 1 and at 150 in the other.
double ChainageX(const TProfileSheet& s, double mb) {
  const TProfileSheetState& st = s.State;
  const double h = s.View.HorzScale;
  return (st.Direction == 1 ? mb - st.StartMb : st.EndMb - mb) / h + st.SheetStartX;
}

}  // namespace

// ---------------------------------------------------------------- the description step

void DescribeCrossingRow(TProfileSheet& s, uint8_t mode, int group, int column, const TCrossingRowValues& row,
                         const TDescriptionLines& lines, TDescriptionRunState& run) {
  // A row without texts leaves run and the route cursor untouched, and gets neither table value
  // nor leader.
  if (lines.Empty()) return;
  view::TFormView& v = s.View;
  data::TDP& dp = s.DP();
  tables::Cursor& c = dp.OpisyPom;
  const std::string& t = row.Type;

  const int style = t == "Budynek" ? 15 : t == "Armatura" ? 16 : t == "Kolizja" ? 18 : 19;
  const double h = s.Style(style).Height, wf = s.Style(style).WidthFactor;
  // Zeros, because SetDescriptionPitches leaves the pitch of an empty line alone and such a line
  // must take no width.
  double e1 = 0, e2 = 0, e3 = 0, e4 = 0;
  SetDescriptionPitches(lines, h + 0.8, e1, e2, e3, e4);
  // The lines stand side by side on one base, so the longest sets the height of the whole block.
  const double longest =
      std::max({Chars(lines.Line1), Chars(lines.Line1b), Chars(lines.Line2), Chars(lines.Line2b)});

  TPlacementInput in;
  in.X = row.X;
  in.YAxis = row.YAxis;
  in.YSurface = row.YSurface;
  in.YTerrain = row.YTerrain;
  in.YBottom = row.YBottom;
  in.Type = t;
  in.Kind = row.Kind;
  in.RC1 = !c.Fields(f::RC1).AsString().empty();
  in.RC2 = !c.Fields(f::RC2).AsString().empty();
  in.RC4 = !c.Fields(f::RC4).AsString().empty();
  in.Dy = c.Fields(compute::DescriptionRowPosition(d::Dy)).AsFloat();
  in.Dw = c.Fields(compute::DescriptionRowPosition(d::Dw)).AsFloat();
  in.Dn = c.Fields(compute::DescriptionRowPosition(d::Dn)).AsFloat();
  in.Category = row.Category;
  in.W1 = e1 + e2;
  in.W2 = e3 + e4;
  in.L = longest * h * wf * 0.9;
  in.DX = t == "Kolizja" || t == "INNE" ? 0 : c.Fields(compute::DescriptionRowPosition(d::RC4)).AsFloat() / v.HorzScale;
  const std::string ozn1 = c.Fields(f::Ozn1).AsString();
  const char lead = ozn1.empty() ? '\0' : ozn1[0];
  // A leading '&' in Ozn1 forces the table lane and '^' the upper one; otherwise the category's
  // bit in word 24 decides.
  in.AboveTerrain = ((s.Word(24) & row.Category) != 0 && lead != '&') || lead == '^';

  // The neighbouring nodes by the row's chainage, in the drawing direction.
  const int32_t dir = s.State.Direction;
  tables::Cursor& route = dp.TrasaPom;
  dp.SeekTrasaPomAtOrBefore(static_cast<int32_t>(std::lround(c.Fields(f::Mb).AsFloat() * 100)));
  // The seek lands on the node at or before the row, which in reverse drawing is the next one; one
  // step forward reaches the node drawn before it.
  if (dir == -1) route.Next();
  TPlacementContext ctx;
  ctx.Prev = NodeLabelExtentEndOf(ReadNodeLabelInput(s, ChainageX(s, route.Fields(f::Mb).AsFloat())));
  if (dir == 1) route.Next();
  else route.Prior();
  const double nextX = ChainageX(s, route.Fields(f::Mb).AsFloat());
  ctx.Next = NodeLabelExtentStartOf(ReadNodeLabelInput(s, nextX));
  // Reads the route cursor when called, so the cursor has to stay on the next node until
  // PlaceDescription returns.
  ctx.AfterNext = [&] { return NodeLabelExtentEndOf(ReadNodeLabelInput(s, nextX)); };
  ctx.RefLineY = v.RefLineY;
  ctx.ProfileEndX = v.SheetCursorX;
  ctx.VertScale = v.VertScale;
  ctx.Word23 = s.Word(23);
  ctx.Float23 = s.Float(23);

  // This Dw is the row's table switch text; the Dw read by description position above is the
  // object's height.
  const TPlacement p = PlaceDescription(in, ctx, text::PolishUpper(c.Fields(f::Dw).AsString()), run);
  if (p.TooTallHint)
    v.Out().Found.push_back(
        ui::Message::Hint(ui::kHintMessage, "Niektóre opisy są zbyt duże aby zastosować przesunięcie pionowe."));

  const int layer = t == "Armatura" ? 20 : t == "Kolizja" || t == "INNE" ? 22 : row.Category == 32 ? 24 : 23;
  v.SelectLayer(mode, layer);
  const double dx = c.Fields(f::RC3).AsString().empty() ? -0.5 : 10 * c.Fields(compute::DescriptionRowPosition(d::Dx)).AsFloat();
  const double yText = p.YText + (in.RC4 ? 10 * in.Dy : 1);
  const double base = p.XText + dx;
  // With four lines of pitch 3 the columns stand at base - 3, base, base + 3 and base + 6. After a
  // swap in PlaceAfterPrevious W1 is 0, and Line1 moves to base + 3.
  const std::array<std::pair<const std::string*, double>, 4> texts{{
      {&lines.Line1, base - p.W1 + e1},
      {&lines.Line1b, base - p.W1 + e1 + e2},
      {&lines.Line2, base + p.W2 - e4},
      {&lines.Line2b, base + p.W2},
  }};
  for (const auto& [line, x] : texts)
    if (!line->empty()) v.DrawText(mode, group, column, 1, *line, x, yText, h, 0, 90, p.Justification, style);

  // The row's values in the profile table.
  if (p.TableSwitch != "NIE" &&
      (p.TableSwitch == "TAK" || c.Fields(f::Odl).AsFloat() / v.HorzScale > 2 * s.Style(2).Height)) {
    // Reached when the switch is "TAK", or when it is undecided and the Odl distance on the sheet
    // exceeds two text heights of style 2. An empty K1 falls back to the profile's or project's
    // value.
    const tables::Field& k1 = c.Fields(f::K1);
    const double bedding = !k1.IsNull() ? k1.AsFloat() : dp.AuxProfileOrProjectValue(f::K1);
    const double inner = c.Fields(f::RN2).AsFloat(), outer = c.Fields(f::K4).AsFloat();
    // The category picks the table line; 32 writes without the last flag, 64 ignores the switch,
    // and values such as 128 write nothing.
    const int cat = row.Category;
    if (cat < 32)
      WriteTableValue(s, mode, group, column, 2, p.TableSwitch, p.XText, inner, outer, bedding, c, true);
    else if (cat == 32)
      WriteTableValue(s, mode, group, column, 4, p.TableSwitch, p.XText, inner, outer, bedding, c, false);
    else if (cat == 64)
      WriteTableValue(s, mode, group, column, 8, "", p.XText, inner, outer, bedding, c, true);
    else if (cat == 256)
      WriteTableValue(s, mode, group, column, 16, p.TableSwitch, p.XText, inner, outer, bedding, c, true);
  }

  // The leader from the object to its texts.
  if ((s.Word(24) & row.Category) != 0 && t == "OGRODZENIE") return;
  v.SelectLayer(mode, kLeaderLayer);
  // The leader is also straight for categories above 64, except 256, whose leader ends on or below
  // the reference line, even if the text was moved aside.
  if (std::fabs(p.XText - row.X) <= kSame || (row.Category > 64 && row.Category != 256 && p.YEnd <= v.RefLineY)) {
    v.DrawLine(mode, group, column, row.X, p.YObj, row.X, p.YEnd, 0, 0);
  } else {
    const TTaggedPoint pts[] = {{row.X, p.YObj}, {row.X, p.P2y}, {p.XText, p.P3y}, {p.XText, p.YEnd}};
    // The argument after the points is one less than their number: 3 for four points.
    v.DrawPolyline(mode, group, column, 0, 0, pts, 3, 0, 0);
  }
}

// e.TableX is the node's x on entry and the label end on return, so it must be set again before
// another call with the same e.
void NodeLabelExtentEndAtCursor(const TProfileSheet& s, TNodeLabelExtent& e) {
  const TNodeLabelExtent out = NodeLabelExtentEndOf(ReadNodeLabelInput(s, e.TableX));
  e = out;
}
void NodeLabelExtentStartAtCursor(const TProfileSheet& s, TNodeLabelExtent& e) {
  const TNodeLabelExtent out = NodeLabelExtentStartOf(ReadNodeLabelInput(s, e.TableX));
  e = out;
}

}  // namespace profile
