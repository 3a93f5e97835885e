// Unit RysProfil (hydrant and valve symbols).
#include "profile/ValveSymbols.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "cad/DrawingOutput.h"
#include "profile/PipeSections.h"
#include "profile/ProfileSheet.h"
#include "profile/SheetConversions.h"

namespace profile {

namespace {

// Builds the hydrant and gate valve symbols from pipe pieces, bends, bars and polylines on the
// sheet's view. DrawHydrant works outward from the node in steps of half a diameter and places
// DrawValveSymbol between two pipe pieces for the kinds that carry a valve; that function draws
// the spindle first, then the body. Both valve functions take their width from ValveUnit, whose
// sign carries the profile direction, and draw nothing when it is 0.
constexpr int kNodeLayer = 5;

TTaggedPoint Pt(double x, double y) { return TTaggedPoint{x, y, 0, 0}; }

bool ThinHydrant(const TProfileSheet& s) { return s.Word(13) & 0x40; }  // CB1307 "Zmiana symbolu hydrantu"

// The valve's unit along the pipe, signed by the profile direction; 0 when the scale gives none.
double ValveUnit(const TProfileSheet& s, double scaleB) {
  // Any scaleB but 1 gives 0.1 m in sheet units, so 0.1 gives 1 mm. Exactly 1 selects a width that
  // depends on the horizontal scale instead: HorzScale 0.1 gives 0.5 / 0.5 = 1.
  const double u = scaleB != 1 ? 0.1 / scaleB : 0.5 / (s.View.HorzScale + 0.4);
  // A zero scaleB divides to infinity, which becomes 0 here so that no infinite coordinate reaches
  // the view.
  return std::isfinite(u) ? s.State.Direction * u : 0;
}

// A bar on the base line y from x1 to x2 (hatch 0, kind -1).
void Bar(const TProfileSheet& s, uint8_t mode, int group, int column, double x1, double x2, double y, double thickness,
         double step) {
  s.View.DrawBar(mode, group, column, 0, -1, x1, y, x2, y, thickness, step);
}

}  // namespace

void DrawHydrant(const TProfileSheet& s, uint8_t mode, int group, int column, int pz, int lastPZ, double x,
                 double /*inSize*/, double nodeSize, double diameter, double wall, double axisLevel, double slope,
                 double terrainLevel, double topLevel, std::string_view /*typ*/, std::string_view kind) {
  view::TFormView& v = s.View;
  const int dir = s.State.Direction;
  const bool thin = ThinHydrant(s);
  const double D = diameter;
  const double d = thin ? 0.015 : D;
  const bool aboveGround = kind == "NADZIEMNY", underground = kind == "PODZIEMNY", withValve = kind == "ZASUWA";
  // The valve pushes everything behind it outward by four half diameters: two for its body, two
  // for the pipe up to the bend.
  const int Q = aboveGround || withValve ? 4 : 0;
  // At the profile's last node the hydrant stands back from the end by half the node size.
  const double o = pz == lastPZ ? dir * nodeSize / 2 : 0;
  // The axis level follows the pipe's slope over the stand-back, so the symbol stays on the pipe.
  const double A = axisLevel - o * slope;
  const double y0 = LevelToSheetY(s, A);
  // With D = 0.1 m, HorzScale 0.1, direction 1 and no stand-back, k = 2 lies 1 mm after x.
  const auto xk = [&](int k) { return x + (k * dir * D / 2 - o) / v.HorzScale; };
  const auto h = [&](double a) { return a / v.HorzScale; };
  const double flange = 0.01 / v.VertScale;

  DrawPipeOutline(s, mode, group, column, 0, x - o / v.HorzScale, y0, xk(2), y0, y0, d, wall, 1);
  v.SelectLayer(mode, kNodeLayer);

  if (aboveGround || withValve) {
    // Unless HorzScale is 1, the unit is 0.1 / HorzScale and the half length comes to D / 2, so
    // the body exactly fills the gap from k = 2 to k = 4.
    DrawValveSymbol(s, mode, group, column, xk(3), y0, D, D, LevelToSheetY(s, terrainLevel), 0, true, v.HorzScale);
    DrawPipeOutline(s, mode, group, column, 0, xk(4), y0, xk(6), y0, y0, d, wall, 1);
    v.SelectLayer(mode, kNodeLayer);
  }

  // The riser is never shorter than 3 D.
  const double T = std::max(topLevel, A + 4.5 * D);
  if (underground || withValve) {
    const double yBend = LevelToSheetY(s, T - D);
    DrawBendOutline(s, mode, group, column, xk(Q + (thin ? 5 : 8)), yBend, D, wall, 90, 4, 0, true);
    const double xp = xk(Q + (thin ? 8 : 11));
    DrawPipePiece(s, mode, group, column, xp, yBend, d, wall, D, 90, true);
    if (!thin) Bar(s, mode, group, column, xp - h(D), xp + h(D), LevelToSheetY(s, T), flange, 0);
    v.SelectLayer(mode, kNodeLayer);
  }

  // The bend rises 1.5 D and also moves 1.5 D sideways, hence the riser at Q + 5 for a bend at Q +
  // 2.
  const double H = A + 1.5 * D;
  const double xr = xk(Q + 5);
  DrawBendOutline(s, mode, group, column, xk(Q + 2), LevelToSheetY(s, H), D, wall, 90, 4, 0, true);
  DrawPipePiece(s, mode, group, column, xr, LevelToSheetY(s, H), d, wall, T - H, 90, true);
  v.SelectLayer(mode, kNodeLayer);
  if (thin) {
    if (aboveGround || kind == "BEZ ZASUWY") v.DrawCircle(mode, group, column, xr, LevelToSheetY(s, T), 0, 0.5, 0);
  } else {
    Bar(s, mode, group, column, xr - h(D), xr + h(D), LevelToSheetY(s, T), flange, 0);
    // The side outlet starts half a diameter off the riser's axis, at its wall, and is one
    // diameter long.
    const double yOut = LevelToSheetY(s, T - 2.5 * D);
    DrawPipeOutline(s, mode, group, column, 0, xk(Q + 6), yOut, xk(Q + 6) + dir * h(D), yOut, yOut, D, wall, 1);
  }
  v.SelectLayer(mode, kNodeLayer);
}

void DrawValveSymbol(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y, double length,
                     double height, double topY, int levelStep, bool withSpindle, double scaleB) {
  view::TFormView& v = s.View;
  const double w = ValveUnit(s, scaleB);
  if (w == 0) return;
  const double ls = levelStep / v.VertScale;
  const double a = 5 * length * w, b = height / 2 / v.VertScale;
  if (withSpindle) DrawValveSpindle(s, mode, group, column, x, y, topY, levelStep, scaleB);
  if (levelStep == 0) {
    // Its edges cross at (x, y).
    const std::array<TTaggedPoint, 4> p{Pt(x - a, y - b), Pt(x + a, y - b), Pt(x - a, y + b), Pt(x + a, y + b)};
    v.DrawPolyline(mode, group, column, 0, 1, p, 3, 0, 0);
  } else {
    // One unbroken path: round the raised backward triangle, down the step at x, then round the
    // forward one. The count passed is the last index, 7 for 8 points.
    const std::array<TTaggedPoint, 8> p{Pt(x, y + ls),     Pt(x - a, y + ls - b), Pt(x - a, y + ls + b),
                                        Pt(x, y + ls),     Pt(x, y),              Pt(x + a, y - b),
                                        Pt(x + a, y + b),  Pt(x, y)};
    v.DrawPolyline(mode, group, column, 0, 0, p, 7, 0, 0);
  }
}

void DrawValveSpindle(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double y, double topY,
                      int levelStep, double scaleB) {
  view::TFormView& v = s.View;
  const double w = ValveUnit(s, scaleB);
  if (w == 0) return;
  // With VertScale 0.1 and y = 100, a topY of 120 gives a top at 119.9, while a topY of 103 gives
  // 105.
  const auto vv = [&](double a) { return a / v.VertScale; };
  // At least 0.5 m tall; under a higher terrain it reaches 1 cm below it.
  const double y1 = y + vv(0.5) >= topY ? y + vv(0.5) : topY - vv(0.01);
  if (v.DetailLevel >= 1)
    Bar(s, mode, group, column, x - 0.1 * w, x + 0.1 * w, y, y1 - y, vv(levelStep));
  else
    v.DrawLine(mode, group, column, x, y, x, y1, 0, 0);
  v.DrawLine(mode, group, column, x - 1.1 * w, y1, x + 1.1 * w, y1, vv(0.01), 0);
  // The rim's ends hang 0.2 m down. As w is signed, this one is on the backward side in both
  // directions and takes the level step.
  Bar(s, mode, group, column, x - 1.1 * w, x - w, y1 - vv(0.2) + vv(levelStep), vv(0.2), 0);
  Bar(s, mode, group, column, x + 1.1 * w, x + w, y1 - vv(0.2), vv(0.2), 0);
}

}  // namespace profile
