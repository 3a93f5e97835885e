// Unit RysProfil (reducers, offsets and branch bends).
#include "profile/ReducerSymbols.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "profile/PipeSections.h"
#include "profile/ProfileSheet.h"
#include "profile/SheetConversions.h"

namespace profile {

namespace {

// Draws reducers, offset pieces and branch bends of the profile as polylines, lines and arcs in
// the sheet window. A reducer is drawn as straight tapering outlines unless its offset is large
// against the change of size; then DrawOffsetPiece builds each edge from two opposed arcs through
// DrawDoubleBendArc. Side 2 is the backward end and side 1 the forward end, and the run's
// direction mirrors x. Levels and sizes are worked out in real units and scaled separately across
// and up. The window's detail level decides whether an axis, the edges or the walls appear.
constexpr double kDegree = M_PI / 180;

TTaggedPoint Pt(double x, double y) { return TTaggedPoint{x, y, 0, 0}; }

// The smallest whole multiple of `step` (> 0) above `value`; 0 for a negative value.
double MultipleAbove(double value, double step) {
  if (value < 0) return 0;
  // Strictly above: an exact multiple moves on one step, so 27 in steps of 1 gives 28 and 0 gives
  // 1.
  return (std::floor(value / step) + 1) * step;
}

}  // namespace

TDoubleBendSweeps RoundDoubleBendSweeps(double sense, double sweep2, double sweep1) {
  TDoubleBendSweeps r;
  const double k = std::fabs(sense);
  // Written as !(k > 0) so that a NaN is turned away together with 0.
  if (!(k > 0) || !std::isfinite(k) || !std::isfinite(sweep2) || !std::isfinite(sweep1)) return r;
  r.A2 = MultipleAbove(sweep2, k);
  // Side 1 is rounded in side 2's steps: with no side-2 step there is no multiple to find.
  const double t2 = r.A2 / 10;
  if (!(t2 > 0) || !std::isfinite(t2)) return r;
  // With steps of 1, two sweeps of 26.57 give A2 = 27 and t2 = 2.7, and then A1 = 10 x 2.7 = 27.
  r.A1 = MultipleAbove(sweep1, t2);
  r.Degenerate = !std::isfinite(r.A1);
  return r;
}

bool ReducerNeedsOffsetPiece(double offset, double d2, double d1) {
  const double step = std::fabs(d2 - d1);
  // In effect the offset must exceed twice the change of size: from 0.3 to 0.2 an offset of 0.25
  // needs the piece and 0.15 does not. With equal sizes any offset but 0 does.
  return offset != 0 && std::fabs(offset) - step > step;
}

TOffsetSweeps OffsetPieceSweeps(double length, double offset, double d2, double d1, std::string_view nodeSizeText) {
  TOffsetSweeps r;
  const auto atanDeg = [](double t) { return std::atan(t) / kDegree; };
  const bool kFitting = !nodeSizeText.empty() && (nodeSizeText[0] == 'K' || nodeSizeText[0] == 'k');
  if (length > 0 && offset != 0 && !nodeSizeText.empty() && !kFitting) {
    // Both arcs take the slope of the straight line between the ends: an offset of 0.5 over a
    // length of 1 gives 26.57 degrees.
    r.Side2 = r.Side1 = atanDeg(std::fabs(offset) / length);
    return r;
  }
  const double a = std::fabs(offset) / 2;
  // The divisor must stay positive, else the side keeps its initial sweep. Length 1, offset 0.2
  // and d2 = 0.2 give atan(0.5 / 0.2), about 68.2 degrees.
  if (1.5 * d2 > a) r.Side2 = atanDeg((length / 2) / (1.5 * d2 - a));
  if (a < 1.5 * d1) r.Side1 = atanDeg((length / 2) / (1.5 * d1 - a));
  return r;
}

// Half the chord at distance x from the centre of a circle of radius r (x = 0.3, r = 0.5 gives
// 0.4); 0 outside the circle.
double HalfChord(double x, double r) { return r > x && x >= 0 ? std::sqrt(r * r - x * x) : 0; }

void DrawReducerSection(const TProfileSheet& s, uint8_t mode, int group, int column, TReducerSpec spec) {
  view::TFormView& v = s.View;
  const int dir = s.State.Direction;
  // Negative when drawn from the end, so xl is the backward end even where it lies to the right of
  // xr.
  const double below = s.State.LevelRefBelow;
  const double half = dir * spec.Length / v.HorzScale / 2;
  const double xl = spec.X - half, xr = spec.X + half, x = spec.X;
  // The pipe bottoms.
  const double bottom2 = spec.Level2 - below * spec.D2, bottom1 = spec.Level1 - below * spec.D1;
  // MidLevel counts only for a straight piece of one size; otherwise the middle is the mean of the
  // two bottoms.
  const double mid = spec.Offset != 0 || spec.D2 != spec.D1 ? (bottom2 + bottom1) / 2 : spec.MidLevel;

  if (ReducerNeedsOffsetPiece(spec.Offset, spec.D2, spec.D1)) {
    DrawOffsetPiece(s, mode, group, column, spec.Length, xl, xr, bottom2, bottom1, spec.Offset, spec.D2, spec.Ref2,
                    spec.Wall2, spec.Outer2, spec.D1, spec.Ref1, spec.Wall1, spec.Outer1, spec.LevelStep,
                    spec.NodeSizeText);
    return;
  }

  const auto vv = [&](double a) { return a / v.VertScale; };
  const double y2 = LevelToSheetY(s, bottom2), y1 = LevelToSheetY(s, bottom1), ym = LevelToSheetY(s, mid);
  const double e2 = vv(spec.D2), e1 = vv(spec.D1), ls = vv(spec.LevelStep);

  // Extra half-widths (backward g, forward h) of the bore, the walls and the outer outline.
  struct Widths {
    double G, H;
  };
  // Order matters: the closing lines below span the last entry, so the outer outline must come
  // after the walls.
  std::vector<Widths> outlines{{0, 0}};
  if (v.DetailLevel >= 2) outlines.push_back({vv(spec.Wall2), vv(spec.Wall1)});
  if (spec.Outer2 != spec.Ref2 || spec.Outer1 != spec.Ref1)
    outlines.push_back({vv((spec.Outer2 - spec.D2) / 2), vv((spec.Outer1 - spec.D1) / 2)});

  const auto line = [&](double xa, double ya, double xb, double yb) {
    v.DrawLine(mode, group, column, xa, ya, xb, yb, 0, 0);
  };
  const auto open3 = [&](const std::array<TTaggedPoint, 3>& p) { v.DrawPolyline(mode, group, column, 0, 0, p, 2, 0, 0); };

  for (const Widths& w : outlines) {
    // The height halfway is the mean of both ends: bores of 4 and 2 without walls give 3.
    const double g = w.G, h = w.H, t = (e2 + e1 + g + h) / 2;
    if (spec.LevelStep == 0) {
      open3({Pt(xl, y2 - g), Pt(x, ym - (g + h) / 2), Pt(xr, y1 - h)});
      open3({Pt(xl, y2 + e2 + g), Pt(x, ym + t), Pt(xr, y1 + e1 + h)});
    } else {
      // The backward half stands on the comparison level before the step.
      line(x, ym + ls - (g + h) / 2, xl, y2 + ls - g);
      line(xl, y2 + ls + e2 + g, x, ym + ls + t);
      line(x, ym + t, xr, y1 + e1 + h);
      line(xr, y1 - h, x, ym - (g + h) / 2);
    }
  }
  const double g = outlines.back().G, h = outlines.back().H, t = (e2 + e1 + g + h) / 2;
  if (spec.LevelStep == 0) {
    line(xl, y2 + e2 + g, xl, y2 - g);
    line(xr, y1 - h, xr, y1 + e1 + h);
  } else {
    // The halves stand apart by the level step here; this upright joins their tops.
    line(x, ym + ls + t, x, ym + t);
    line(xl, y2 + ls - g, xl, y2 + ls + e2 + g);
    line(xr, y1 + e1 + h, xr, y1 - h);
  }
}

void DrawOffsetPiece(const TProfileSheet& s, uint8_t mode, int group, int column, double length, double xl, double xr,
                     double level2, double level1, double offset, double d2, double ref2, double wall2, double outer2,
                     double d1, double ref1, double wall1, double outer1, int levelStep,
                     std::string_view nodeSizeText) {
  view::TFormView& v = s.View;
  const bool up = offset > 0;
  const double F = up ? 1 : -1, P = -F;
  const int N = up ? 1 : -1, M = -N;
  const double start = up ? 270 : 90;
  // The arc centres lie one diameter outside the pipe, on opposite sides at the two ends. Radius d
  // then meets the near edge, 2d the far edge and 1.5d the axis.
  const double y2 = LevelToSheetY(s, up ? level2 + 2 * d2 : level2 - d2);
  const double y1 = LevelToSheetY(s, up ? level1 - d1 : level1 + 2 * d1);
  const TOffsetSweeps sw = OffsetPieceSweeps(length, offset, d2, d1, nodeSizeText);
  const auto line = [&](double r2, double off2, double r1, double off1, double factor) {
    DrawDoubleBendArc(s, mode, group, column, start, xl, y2, xr, y1, r2, off2, sw.Side2, r1, off1, sw.Side1, F, factor,
                      N, M, levelStep);
  };

  if (v.DetailLevel >= 1) {
    // An edge on the inside of one bend is on the outside of the other: factor 2 pairs radius d2
    // with 2 x d1, and 0.5 pairs 2 x d2 with d1.
    line(d2, 0, d1, 0, 2);
    // Multiplied by N, the P offsets shrink a radius and the F offsets widen it, whichever way the
    // piece bends, so the walls lie outside the edges.
    if (v.DetailLevel >= 2) line(d2, P * wall2, d1, F * wall1, 2);
    line(2 * d2, 0, 2 * d1, 0, 0.5);
    if (v.DetailLevel >= 2) line(2 * d2, F * wall2, 2 * d1, P * wall1, 0.5);
  } else {
    line(1.5 * d2, 0, 1.5 * d1, 0, 1);
  }
  // Drawn at every detail level, unlike the walls.
  if (outer2 > ref2 || outer1 > ref1) {
    const double g1 = (outer1 - d1) / 2, g2 = (outer2 - d2) / 2;
    line(d2, P * g2, d1, F * g1, 2);
    line(2 * d2, F * g2, 2 * d1, P * g1, 0.5);
  }
}

void DrawDoubleBendArc(const TProfileSheet& s, uint8_t mode, int group, int column, double startAngle, double xl,
                       double y2, double xr, double y1, double r2, double off2, double sweep2, double r1, double off1,
                       double sweep1, double sense, double factor, int n, int m, int levelStep) {
  const TDoubleBendSweeps a = RoundDoubleBendSweeps(sense, sweep2, sweep1);
  if (a.Degenerate) return;
  view::TFormView& v = s.View;
  const int dir = s.State.Direction;
  const double ls = levelStep / v.VertScale;
  const double t2 = a.A2 / 10, t1 = a.A1 / 10;
  const double rho2 = n * off2 + r2, rho1 = factor * r1 + n * off1;
  std::array<TTaggedPoint, 21> p;
  for (int k = 0; k <= 10; ++k) {
    const double th = (startAngle + k * t2) * kDegree;
    p[static_cast<size_t>(k)] =
        Pt(xl + std::cos(th) * n * rho2 * dir / v.HorzScale, y2 + std::sin(th) * rho2 / v.VertScale + ls);
  }
  // Side 1 runs back to its start, so that the line ends there.
  for (int k = 9; k >= 0; --k) {
    const double th = (m * 180 + startAngle + k * t1) * kDegree;
    p[static_cast<size_t>(20 - k)] =
        Pt(xr + std::cos(th) * n * rho1 * dir / v.HorzScale, y1 + std::sin(th) * rho1 / v.VertScale);
  }
  // Takes 20 for 21 points, as the reducer's outlines take 2 for three.
  v.DrawPolyline(mode, group, column, 0, 0, p, 20, 0, 0);
}

void DrawBranchBend(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double nodeSize,
                    double inLevel, double inSize, double outLevel, double outSize, double drop, double angle,
                    int kind) {
  if (!std::isfinite(angle)) return;
  view::TFormView& v = s.View;
  const int dir = s.State.Direction;
  const double above = s.State.LevelRefAbove, below = s.State.LevelRefBelow;
  const double D = outSize, r = inSize / 2;
  const auto h = [&](double a) { return a / v.HorzScale; };

  const bool rising = outLevel >= inLevel;
  const double start = rising ? 90 : 270;
  const double yb = rising ? inLevel + inSize * above : inLevel - inSize * below;
  const double yo = rising ? outLevel - D * below : outLevel + D * above;
  const double yt = rising ? outLevel + D * above : outLevel - D * below;
  // One branch diameter from the near edge towards the main pipe: radius D then meets yo and 2D
  // meets yt.
  const double ya = rising ? yo - D : yo + D;
  const int L = rising ? 1 : -1, K = -L;
  const double px = x + dir * h(nodeSize) / 2, sy = LevelToSheetY(s, ya);

  // A bend through 0 degrees has no arc (and the tangent below would be 0).
  if (angle != 0) {
    const double tau = std::tan(angle * kDegree);
    const double run = std::fabs(drop) / tau;
    // How far the round main pipe falls away from its near edge at that distance: r = 0.25 at 0.15
    // gives 0.05. Beyond the pipe it is the whole r.
    const double e1 = r - HalfChord(std::fabs(run - 0.25 * D), r);
    const double e2 = r - HalfChord(std::fabs(run + 0.65 * D), r);
    const double y40 = yb + K * e1, y32 = yb + K * e2;
    // The height left between the main pipe's surface and the branch's edge, not below 0; only the
    // stepped arc receives it.
    const double lambda1 = std::max(0.0, L * (yo - y32)), lambda2 = std::max(0.0, L * (yt - y40));
    const bool stepped = angle <= 0 || angle >= 90;
    const auto arc = [&](double radius, double enable) {
      if (stepped)
        v.DrawStepArc(mode, group, column, start, px, sy, radius, angle, L, enable, v.HorzScale, v.VertScale,
                      L * dir);
      else
        v.DrawScaledArc(mode, group, column, start, px, sy, radius, L * angle / 10, v.HorzScale, v.VertScale, dir);
    };
    if (v.DetailLevel >= 1) {
      arc(D, lambda1);
      // 0.95D and 2.05D lie D/20 outside the edges, matching the D/20 handed to DrawPipePiece.
      if (v.DetailLevel >= 2) arc(0.95 * D, lambda1);
      arc(2 * D, lambda2);
      if (v.DetailLevel >= 2) arc(2.05 * D, lambda2);
    } else {
      arc(1.5 * D, std::fabs(yt - yb));
    }
  }

  // The straight piece from the bend's end to the main pipe.
  double length = 0, sx = 0, syPiece = 0;
  if (angle != 90) {
    const double sa = std::sin(angle * kDegree), ca = std::cos(angle * kDegree);
    double dx = dir * (nodeSize / 2 - 1.5 * D * sa);
    if (kind == 2) dx += 0.8 * inSize * dir;  // heating: the pair of pipes stands apart
    const double ye = ya + L * 1.5 * D * ca;
    const double dy = ye - (inLevel + inSize * (0.5 - below));
    // Distance from the bend's end to the main pipe's axis, less its radius, so that the piece
    // stops at the surface.
    length = std::sqrt(dx * dx + dy * dy) - r;
    sx = px - dir * h(1.5 * D * sa);
    syPiece = LevelToSheetY(s, ye);
  } else {
    // A vertical branch meets the main pipe D/2 off its centre, where the surface is lower than
    // the crown: r = 0.25 and D = 0.3 give 0.05.
    const double ybAdj = yb + K * (r - HalfChord(D / 2, r));
    // A drop that disagrees with the levels gets no piece.
    if ((drop > 0 && ya > ybAdj) || (drop < 0 && ya < ybAdj)) length = std::fabs(ya - ybAdj);
    sx = px - dir * h(1.5 * D);
    syPiece = sy;
  }
  // A bend that already ends inside the main pipe gives a negative length and no piece. The added
  // 180 degrees turn the piece back from the bend's end.
  if (length > 0) DrawPipePiece(s, mode, group, column, sx, syPiece, D, D / 20, length, L * angle + 180, true);
}

}  // namespace profile
