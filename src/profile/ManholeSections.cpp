// Manhole sections: wells, start shafts, gullies and capped blocks in the profile.
#include "profile/ManholeSections.h"

#include <algorithm>
#include <cmath>

#include "compute/Wells.h"
#include "profile/ManholeElements.h"
#include "profile/ProfileSheet.h"

namespace profile {

namespace {

constexpr int kHatchBedding = 7, kHatchFoundation = 9, kHatchSlab = 10, kHatchWall = 11, kHatchSeal = 22;

// A stack may reach this far (metres) above the room it was given before it counts as not fitting:
// the computation fills a well to within a centimetre.
constexpr double kStackSlack = 0.05;

// Rectangles of a section: x1 to x2 between y1 and y2, the half at x1 raised by `step`.
struct TSectionPen {
  view::TFormView& V;
  uint8_t Mode;
  int Group, Column;
  // The height goes to DrawBar as a thickness above y1, so y2 should be the upper edge. Callers
  // pass the backward side as x1, which is what puts the raised half behind.
  void Rect(double x1, double x2, double y1, double y2, double step, int hatch = 0, int kind = -1) const {
    V.DrawBar(Mode, Group, Column, hatch, kind, x1, y1, x2, y1, y2 - y1, step);
  }
  void Line(double x1, double y1, double x2, double y2) const { V.DrawLine(Mode, Group, Column, x1, y1, x2, y2, 0, 0); }
};

}  // namespace

// Diameters come back unsigned, while half-widths carry the direction's sign, so X + value is
// forward and X - value backward. Diameter and results are in sheet millimetres.
TManholeDimensions ManholeDimensionsOf(double diameter, int direction, double horzScale, bool chamber,
                                       bool wideBase) {
  const double s = direction;
  auto h = [horzScale](double metres) { return metres / horzScale; };
  const double B = diameter / 2, R = s * B, H = s * h(0.5);
  TManholeDimensions d;
  d.ShaftDiameter = chamber ? h(1.0) : diameter;
  const double DS = d.ShaftDiameter;
  d.Frame = diameter < h(0.6) ? s * B : s * h(0.3125);
  // Above 2 m the walls get fixed thicknesses in metres, below it they grow with the diameter. The
  // outer well diameter is continuous there: 1.25 * 2 and 2 + 0.5 both give 2.5 m.
  if (diameter * horzScale > 2) {
    d.ShaftOuter = DS + h(0.5);
    d.SlabInner = DS + h(0.6);
    d.SlabOuter = DS + h(1.0);
    d.ShaftWall = H + s * h(0.25);
    d.WellOuter = diameter + h(0.5);
    d.Inner = R - s * h(0.1);
    d.StartOuter = R + s * h(0.2);
    d.WellWall = R + s * h(0.25);
    // The foot and wall widths below build on this value, so it has to be set before them.
    d.BaseHalf = wideBase ? s * (B + h(0.2)) : s * B;
    d.FootHalf = d.BaseHalf + s * h(0.25);
    d.FootHalfTyp = d.BaseHalf + s * h(0.2);
    d.WallOuter = d.BaseHalf + s * h(0.1);
  } else {
    d.ShaftOuter = 1.25 * DS;
    d.SlabInner = 1.3 * DS;
    d.SlabOuter = 1.5 * DS;
    d.ShaftWall = 1.25 * H;
    d.WellOuter = 1.25 * diameter;
    d.Inner = 0.9 * R;
    d.StartOuter = 1.2 * R;
    d.WellWall = 1.25 * R;
    d.BaseHalf = wideBase ? s * 0.6 * diameter : s * B;
    d.FootHalf = 1.25 * d.BaseHalf;
    d.FootHalfTyp = 1.2 * d.BaseHalf;
    d.WallOuter = 1.1 * d.BaseHalf;
  }
  return d;
}

// The height is in metres. The largest pair or single ring that fits is taken and the rest becomes
// levelling: 0.17 gives 0.08 + 0.08 and 0.01 left over, 0.25 gives two of 0.10 and 0.05. Below
// 0.06 there is levelling alone; zero, negative and NaN heights give nothing.
TAdjustmentRings StandardAdjustmentRings(double height) {
  TAdjustmentRings r;
  if (!(height > 0)) return r;
  // Heights come back from sheet millimetres: a bound is met within a micrometre.
  const double m = height + 1e-6;
  if (m >= 0.20) r.Rings = {0.10, 0.10};
  else if (m >= 0.18) r.Rings = {0.08, 0.10};
  else if (m >= 0.16) r.Rings = {0.08, 0.08};
  else if (m >= 0.14) r.Rings = {0.06, 0.08};
  else if (m >= 0.12) r.Rings = {0.06, 0.06};
  else if (m >= 0.10) r.Rings = {0.10};
  else if (m >= 0.08) r.Rings = {0.08};
  else if (m >= 0.06) r.Rings = {0.06};
  // Starts from height, not from m, so the tolerance does not end up in the levelling ring. A tiny
  // or slightly negative remainder counts as zero.
  double left = height;
  for (const double ring : r.Rings) left -= ring;
  r.Levelling = left > 1e-6 ? left : 0;
  return r;
}

// Decides how many rings may be drawn, fractions included. The slack only settles whether the
// count fits; once it does not, the stack is cut to the room itself. Five rings of 50 in a room of
// 180 with slack 5 need 250 against 185, so 3.6 remain and the stack is marked as capped.
TRingStack FitRingStack(double count, double ringHeight, double room, std::string_view marker, double slack) {
  TRingStack s;
  s.PartialFirst = marker.find('!') != std::string_view::npos;
  if (!(ringHeight > 0) || !std::isfinite(ringHeight)) {
    // Without a usable ring height a requested count cannot be drawn, so any count but zero, NaN
    // included, is reported as capped.
    s.Capped = count != 0;
  } else if (!std::isfinite(count) || count < 0) {
    s.Capped = true;
  } else if (count * ringHeight > room + slack || count > kMaxStackRings) {
    double fits = std::clamp(std::isfinite(room) ? room / ringHeight : 0.0, 0.0, kMaxStackRings);
    // A room of whole rings stays whole rather than leaving a sliver of a ring from rounding.
    if (std::fabs(fits - std::round(fits)) < 1e-6) fits = std::round(fits);
    s.Count = fits;
    s.Capped = true;
  } else {
    s.Count = count;
  }
  // A cut stack puts its partial ring at the bottom, so whole rings reach up to the cone.
  if (s.Capped) s.PartialFirst = true;
  return s;
}

// Top is the upper edge of a piece, as DrawWellRing expects. For 2.7 rings of 100 from y0 = 0 the
// tops are 100, 200, 250 and 270 with the cut ring last, or 20, 70, 170 and 270 with it first. A
// fraction above one half is split into a half ring and the rest.
std::vector<TRingPiece> RingStackPieces(double count, double h, double y0, bool partialFirst) {
  std::vector<TRingPiece> out;
  if (!(count > 0) || !(h > 0)) return out;
  // The count is limited before the conversion to int, which keeps the cast in range for huge or
  // infinite counts.
  const double N = std::min(count, kMaxStackRings);
  const int n = static_cast<int>(std::floor(N));
  const double f = N - n;
  auto odd = [](int k) { return k % 2 == 1 ? 1 : 0; };
  if (!partialFirst) {
    for (int k = 1; k <= n; ++k) out.push_back({y0 + k * h, h, odd(k)});
    if (f > 0) {
      // Continues the alternation: after an even number of whole rings the last sign was 0, so the
      // cut ring gets 1.
      const int sign = n % 2 == 0 ? 1 : 0;
      if (f > 0.5) {
        out.push_back({y0 + n * h + h / 2, h / 2, sign});
        out.push_back({y0 + N * h, (f - 0.5) * h, sign});
      } else {
        out.push_back({y0 + N * h, f * h, sign});
      }
    }
    return out;
  }
  if (f > 0) {
    if (f > 0.5) {
      // Both bottom pieces take sign 0 because the first whole ring above them has sign 1.
      out.push_back({y0 + (f - 0.5) * h, (f - 0.5) * h, 0});
      out.push_back({y0 + f * h, h / 2, 0});
    } else {
      out.push_back({y0 + f * h, f * h, 0});
    }
  }
  for (int k = 1; k <= n; ++k) out.push_back({y0 + f * h + k * h, h, odd(k)});
  return out;
}

// Heights and widths are in sheet millimetres and the level step in whole metres. The detail level
// chooses between an outline, a simplified drawing and the full section, which is built from the
// cover down to the base before the foundation and channel are added.
void DrawManholeSection(const TProfileSheet& sheet, uint8_t mode, int group, int column,
                        const compute::TWellDrawRecord& well, double X, double topY, double drop, double bottomY,
                        double baseY, double invertBack, double invertWallBack, double pipeBack, double invertFwd,
                        double invertWallFwd, double pipeFwd, double diameter, bool pressure, int levelStep,
                        uint8_t detail, uint8_t start) {
  view::TFormView& view = sheet.View;
  const TSectionPen pen{view, mode, group, column};
  const int s = sheet.State.Direction;
  auto v = [&view](double metres) { return metres / view.VertScale; };
  auto h = [&view](double metres) { return metres / view.HorzScale; };
  auto SK = [&well](int n) { return static_cast<double>(well.Sk(n)); };

  const std::string& stat = well.Stat;
  const bool typical = stat == "Typowy", prefab = stat == "Pref.";
  const bool built = well.Mat != "-";
  const bool noFoundations = sheet.Word(13) & 0x20;  // CB1306 "Studnie bez fundamentów"
  const double LS = v(levelStep);
  const double B = diameter / 2, R = s * B, W = s * h(0.03), H = s * h(0.5);
  const TManholeDimensions d = ManholeDimensionsOf(diameter, s, view.HorzScale, SK(14) > 0, start == 1 || typical);

  auto channel = [&](double bottomCentre, double bottomFwd) {
    DrawInvertChannel(sheet, mode, group, column, X, drop, bottomY, bottomCentre, bottomFwd, invertBack, invertWallBack,
                      invertFwd, invertWallFwd, R, pressure, levelStep);
  };

  // 1. Schematic: one rectangle.
  if (detail == 0) {
    pen.Rect(X - R, X + R, baseY, topY, LS);
    return;
  }

  // 2. Simplified.
  if (detail == 1 || !(typical || prefab) || start == 1) {
    // A start shaft shows its inner and outer faces over the full height. Other wells separate the
    // top part SK(12) from the body.
    if (start == 1) {
      pen.Rect(X - R, X + R, baseY, topY, LS);
      pen.Rect(X - d.StartOuter, X + d.StartOuter, baseY, topY, LS);
    } else {
      pen.Rect(X - R, X + R, topY - SK(12), topY, LS);
      pen.Rect(X - R, X + R, baseY, topY - SK(12), LS);
      pen.Rect(X - d.Inner, X + d.Inner, baseY, topY - SK(12), LS);
    }
    if (built) {
      if (!noFoundations && SK(18) > 0)
        pen.Rect(X - d.BaseHalf, X + d.BaseHalf, baseY - SK(18), baseY, LS, kHatchFoundation, 1);
      channel(baseY, baseY);
    }
    return;
  }

  // 3. Detailed section, from the top down.
  const double DS = d.ShaftDiameter;
  // 0.06 m is the two 0.03 m steps that DrawBottomJointMortar fills, so a ring stack starts that
  // much above its flat support. Without rings there is no joint and the allowance is zero.
  const double J1 = typical && SK(16) > 0 && SK(17) > 0 ? v(0.06) : 0;
  const double J2 = typical && SK(14) > 0 && SK(15) > 0 ? v(0.06) : 0;
  const bool detail3 = detail == 3;

  // 3.1 Cover frame.
  pen.Rect(X - d.Frame, X + d.Frame, topY - SK(11), topY, LS);

  // 3.2 Adjustment rings.
  if (SK(21) > 0) {
    // T moves down by the height of each ring drawn. The standard sizes are in metres, so SK(21)
    // is scaled back for the split and every ring is converted again for drawing.
    double T = topY - SK(11);
    if (!detail3) {
      DrawAdjustmentRing(sheet, mode, group, column, X, T, h(0.6), h(0.75), SK(21), levelStep, stat);
    } else {
      const TAdjustmentRings rings = StandardAdjustmentRings(SK(21) * view.VertScale);
      for (const double ring : rings.Rings)
        T -= DrawAdjustmentRing(sheet, mode, group, column, X, T, h(0.6), h(0.75), v(ring), levelStep, stat);
      if (rings.Levelling > 0)
        DrawLevellingRing(sheet, mode, group, column, X, T, h(0.6), h(0.69), v(rings.Levelling), levelStep);
    }
  }

  // 3.3 Relief slab; 3.4 cone or cover slab.
  const double coneTop = topY - SK(11) - SK(21), coneBottom = coneTop - SK(12);
  if (SK(13) > 0)
    DrawSlabSection(sheet, mode, group, column, X, coneBottom, d.SlabInner, d.SlabOuter, SK(13), levelStep);
  if (SK(13) > 0)
    DrawConeSection(sheet, mode, group, column, X, coneTop, d.SlabInner, d.SlabOuter, SK(12), levelStep, stat);
  else
    DrawConeSection(sheet, mode, group, column, X, coneTop, DS, d.ShaftOuter, SK(12), levelStep, stat);

  // The ring counts come from the data: cut to the room between the base walls and the cone.
  const double wellTop = topY - SK(11) - std::max(SK(21), 0.0) - SK(12);
  const double ringsBottom = baseY + SK(27) + J1;
  const double slack = v(kStackSlack);
  // The chamber rings are fitted first, leaving space for the reducing slab and the joint above
  // it. The shaft rings then share what is left over C, which uses the count after cutting. With
  // wellTop 500, ringsBottom 100, a slab of 20, no J2 and five rings of 50, C is 370 and the shaft
  // gets 130.
  const TRingStack wellRings =
      FitRingStack(SK(17), SK(16), wellTop - ringsBottom - (SK(14) > 0 ? SK(25) + J2 : 0), well.SK[6], slack);
  const double N17 = wellRings.Count;
  // C is the top face of the reducing slab; the slab hangs from it by SK(25) and the shaft stands
  // on it.
  const double C = baseY + SK(27) + N17 * SK(16) + J1 + SK(25);
  const TRingStack shaftRings = FitRingStack(SK(15), SK(14), wellTop - (C + J2), well.SK[4], slack);
  const double N15 = shaftRings.Count;

  auto stack = [&](const TRingStack& st, double ringHeight, double bottom, double inner, double outer) {
    for (const TRingPiece& p : RingStackPieces(st.Count, ringHeight, bottom, st.PartialFirst))
      DrawWellRing(sheet, mode, group, column, X, p.Top, inner, outer, p.Height, p.HatchSign, levelStep);
  };
  // The well rings: at detail 3 the stack, at detail 2 the two walls.
  auto drawWellRings = [&] {
    if (detail3) {
      stack(wellRings, SK(16), ringsBottom, diameter, d.WellOuter);
    } else {
      const double y1 = baseY + SK(27), y2 = baseY + SK(27) + SK(16) * N17 + J1;
      // The pen's step would raise half of one rectangle, but each wall lies wholly on one side.
      // The backward wall is therefore lifted by LS in its coordinates and drawn with step 0.
      pen.Rect(X - R, X - d.WellWall, y1 + LS, y2 + LS, 0);
      pen.Rect(X + R, X + d.WellWall, y1, y2, 0);
    }
  };
  auto typicalBaseLine = [&] { pen.Line(X + R + 2 * W, baseY + SK(27), X - R - 2 * W, baseY + SK(27)); };

  // 3.5 Working chamber.
  if (SK(14) > 0) {
    DrawReducingSlab(sheet, mode, group, column, X, C, diameter, d.WellOuter, SK(25), levelStep, stat);
    drawWellRings();
    // This level equals C - SK(25), the underside of the reducing slab, so the mortar closes the
    // joint over the top chamber ring.
    if (typical && detail3 && N17 > 0)
      DrawTopJointMortar(sheet, mode, group, column, X, baseY + SK(27) + N17 * SK(16) + J1, diameter, d.WellOuter,
                         levelStep);
  }

  // 3.6 Shaft rings or well rings.
  if (SK(15) > 0 || SK(17) > 0) {
    if (SK(14) > 0) {
      if (detail3) {
        stack(shaftRings, SK(14), C + J2, DS, d.ShaftOuter);
      } else {
        const double y2 = C + N15 * SK(14) + J2;
        pen.Rect(X - H, X - d.ShaftWall, C + LS, y2 + LS, 0);
        pen.Rect(X + H, X + d.ShaftWall, C, y2, 0);
      }
      if (typical) {
        typicalBaseLine();
        if (detail3 && N15 > 0) DrawBottomJointMortar(sheet, mode, group, column, X, C, DS, d.ShaftOuter, levelStep);
      }
    } else {
      drawWellRings();
    }
    if (typical) {
      typicalBaseLine();
      if (detail3) {
        // The joint below the cone belongs to whichever stack is uppermost: the shaft rings with a
        // chamber, otherwise the well rings. The counts after cutting are tested, so an empty
        // stack gets no mortar.
        if (((SK(14) <= 0 && N17 > 0) || (SK(14) > 0 && N15 > 0)) && SK(23) == 0)
          DrawTopJointMortar(sheet, mode, group, column, X, coneBottom, DS, d.ShaftOuter, levelStep);
        if (N17 > 0)
          DrawBottomJointMortar(sheet, mode, group, column, X, baseY + SK(27), diameter, d.WellOuter, levelStep);
      }
    }
  }

  const double v8 = v(0.08);
  const double PB = invertWallBack + pipeBack, PF = invertWallFwd + pipeFwd;
  const double wallTop = baseY + SK(27);

  // 3.7 Base of a "Typowy" well: walls with the pipe openings and their seals, none stepped; the
  // backward side raised as a whole.
  if (typical) {
    // From bottom to top an opening gives wall, lower seal, inner face line, upper seal and wall.
    // With base 0, wallTop 60, invert 10, crown 30 and v8 = 8 the wall covers 0 to 2 and 38 to 60,
    // the seals 2 to 10 and 30 to 38. Without a built structure the part below the crown is left
    // out.
    auto side = [&](int sideSign, bool pipe, double invertWall, double crown) {
      const double raise = sideSign < 0 ? LS : 0;
      const double xo = X + sideSign * d.WallOuter, xi = X + sideSign * R;
      auto wall = [&](double y1, double y2) { pen.Rect(xo, xi, y1 + raise, y2 + raise, 0, kHatchWall); };
      auto seal = [&](double y1, double y2) { pen.Rect(xo, xi, y1 + raise, y2 + raise, 0, kHatchSeal); };
      if (pipe) {
        if (built) {
          // The minimum stops the lower wall at wallTop when a pipe enters above the base.
          wall(baseY, std::min(wallTop, invertWall - v8));
          seal(invertWall - v8, invertWall);
          pen.Line(xi, invertWall + raise, xi, crown + raise);
        }
        seal(crown, crown + v8);
        if (crown + v8 < wallTop) wall(crown + v8, wallTop);
      } else {
        wall(built ? baseY : crown, wallTop);
      }
    };
    side(-1, detail3 && well.Obiekt > 0 && pipeBack > 0, invertWallBack, PB);
    side(+1, detail3 && pipeFwd > 0, invertWallFwd, PF);
    if (built && !noFoundations && SK(18) > 0)
      pen.Rect(X - d.FootHalfTyp, X + d.FootHalfTyp, baseY - SK(18), baseY, LS, kHatchFoundation, 1);
  }

  // 3.8 Base of a "Pref." well: the precast base, then the seals of the pipe openings.
  if (prefab) {
    // The base reaches down by SK(18) itself, which is why no separate layer of that thickness is
    // drawn for a precast well.
    DrawBaseSection(sheet, mode, group, column, false, X, baseY, baseY - SK(18), diameter, d.WellOuter, SK(27),
                    levelStep);
    if (well.Profil == 0 || well.Obiekt > 0) {
      auto seals = [&](int sideSign, double invertWall, double crown) {
        const double raise = sideSign < 0 ? LS : 0;
        // A precast well that gets here has no widened base, so FootHalf is half of WellOuter and
        // the seals span the full wall.
        const double xo = X + sideSign * d.FootHalf, xi = X + sideSign * R;
        pen.Rect(xo, xi, invertWall - v8 + raise, invertWall + raise, 0, kHatchSeal);
        pen.Line(xi, invertWall + raise, xi, crown + raise);
        pen.Rect(xo, xi, crown + raise, crown + v8 + raise, 0, kHatchSeal);
      };
      if (detail3 && well.Obiekt > 0 && pipeBack > 0) seals(-1, invertWallBack, PB);
      if (detail3 && pipeFwd > 0) seals(+1, invertWallFwd, PF);
    }
  }

  // 3.9 Foundation, bedding and channel; 3.10 a node without a built structure: the channel alone,
  // its bottom following the pipes.
  if (built) {
    const double half = prefab ? d.FootHalf : d.FootHalfTyp;
    // Without foundations a "Typowy" well rests directly on bedding as wide as its walls.
    // Otherwise the layers stack downwards: baseY 100 with SK(18) = 15, SK(19) = 10 and SK(20) =
    // 20 puts foundation at 75 to 85 and bedding at 55 to 75.
    const double beddingHalf = typical && noFoundations ? d.WallOuter : half;
    double beddingTop = baseY;
    if (!(typical && noFoundations)) {
      if (SK(19) > 0)
        pen.Rect(X - half, X + half, baseY - SK(18) - SK(19), baseY - SK(18), LS, kHatchFoundation, 1);
      beddingTop = baseY - SK(18) - SK(19);
    }
    if (SK(20) > 0)
      pen.Rect(X - beddingHalf, X + beddingHalf, beddingTop - SK(20), beddingTop, LS, kHatchBedding, 1);
    if (SK(27) > 0) channel(baseY, baseY);
  } else {
    // Each bottom lies a twentieth of the pipe size under its wall invert, 1 mm for a 20 mm pipe,
    // so the two ends may differ in height.
    channel(invertWallBack - pipeBack / 20, invertWallFwd - pipeFwd / 20);
  }
}

void DrawGullySection(const TProfileSheet& sheet, uint8_t mode, int group, int column,
                      const compute::TWellDrawRecord& well, double X, double topY, double bottomY, double diameter,
                      double baseThickness, int levelStep) {
  view::TFormView& view = sheet.View;
  const TSectionPen pen{view, mode, group, column};
  const int s = sheet.State.Direction;
  auto v = [&view](double metres) { return metres / view.VertScale; };
  auto h = [&view](double metres) { return metres / view.HorzScale; };
  const double LS = v(levelStep), E = s * diameter / 2, G = diameter < h(0.6) ? E : s * h(0.3);
  // Above 4 m the slab and walls grow by fixed amounts instead of a quarter. The two rules meet at
  // 4 m, where both give a slab 5 m wide.
  const bool wide = diameter * view.HorzScale > 4;
  const double slabWidth = wide ? diameter + h(1.0) : 1.25 * diameter;
  const double slabHalf = s * slabWidth / 2, wallOuter = wide ? E + s * h(0.5) : 1.25 * E;
  const double sk27 = well.Sk(27);

  // The level comes from the view here, not from a parameter as in DrawManholeSection. Levels 0
  // and 1 end with plain rectangles; higher ones go on to the section.
  switch (view.DetailLevel) {
    case 0:
      pen.Rect(X - E, X + E, bottomY, topY, LS);
      return;
    case 1:
      pen.Rect(X - E, X + E, topY - v(0.15), topY, LS);
      pen.Rect(X - E, X + E, bottomY, topY - v(0.15), LS);
      return;
    default:
      break;
  }
  pen.Rect(X - G, X + G, topY - v(0.1), topY, LS);
  pen.Rect(X - slabHalf, X + slabHalf, topY - v(0.25), topY - v(0.1), LS, kHatchSlab, 1);
  // The walls stand on the base wall and end under the slab, 0.25 m below the top. As in the
  // manhole, the backward one is raised through its coordinates.
  pen.Rect(X - E, X - wallOuter, bottomY + sk27 + LS, topY - v(0.25) + LS, 0);
  pen.Rect(X + E, X + wallOuter, bottomY + sk27, topY - v(0.25), 0);
  // A flat top is requested because the walls above are plain bars without stepped joints.
  DrawBaseSection(sheet, mode, group, column, true, X, bottomY, bottomY - v(baseThickness), diameter, slabWidth, sk27,
                  levelStep);
  // The simple flag selects the 0.1 m floor layer, so the repeated bottomY values describe a level
  // floor and no channel is shaped.
  if (sk27 > 0)
    DrawInvertChannel(sheet, mode, group, column, X, 0, bottomY, bottomY, bottomY, bottomY, bottomY, bottomY, bottomY,
                      E, true, levelStep);
}

// The widths are in metres and are scaled here, while x, bottomY and topY are already sheet
// positions. A body 0.5 m wide at 0.1 m per mm reaches 2.5 mm to each side; the cap takes the top
// 0.02 m.
void DrawCappedBlock(const TProfileSheet& sheet, uint8_t mode, int group, int column, double x, double bottomY,
                     double bodyWidth, double capWidth, double topY, int levelStep) {
  view::TFormView& view = sheet.View;
  const TSectionPen pen{view, mode, group, column};
  const int s = sheet.State.Direction;
  const double LS = levelStep / view.VertScale, cap = 0.02 / view.VertScale;
  // Signed by the direction, so that the raised half is the backward one as in every section.
  const double body = s * bodyWidth / view.HorzScale / 2, head = s * capWidth / view.HorzScale / 2;
  pen.Rect(x - body, x + body, bottomY, topY - cap, LS);
  pen.Rect(x - head, x + head, topY - cap, topY, LS);
}

}  // namespace profile
