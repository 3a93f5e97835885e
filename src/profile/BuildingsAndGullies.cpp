// Unit RysProfil (buildings, outlets, ditches and surface inlets).
#include "profile/BuildingsAndGullies.h"

#include <algorithm>
#include <array>
#include <span>

#include "cad/DrawingOutput.h"
#include "profile/AngleMarks.h"
#include "profile/PipeSections.h"
#include "profile/ProfileSheet.h"
#include "profile/SheetConversions.h"

namespace profile {

namespace {

constexpr int kNodeLayer = 5;
constexpr int kStructureLayer = 7;

TTaggedPoint Pt(double x, double y) { return TTaggedPoint{x, y, 0, 0}; }

void Polygon(const TProfileSheet& s, uint8_t mode, int group, int column, std::span<const TTaggedPoint> p) {
  // DrawPolyline takes the index of the last point, hence size - 1; `p` must not be empty.
  s.View.DrawPolyline(mode, group, column, 0, 1, p, static_cast<int>(p.size()) - 1, 0, 0);
}

// A bar on the base line y from x1 to x2 (hatch 0, kind -1, no step).
void Bar(const TProfileSheet& s, uint8_t mode, int group, int column, double x1, double x2, double y,
         double thickness) {
  s.View.DrawBar(mode, group, column, 0, -1, x1, y, x2, y, thickness, 0);
}

// The small-symbol unit of the building wall and the gully, unsigned.
double SmallUnit(const TProfileSheet& s) { return 0.5 / (2 * s.View.HorzScale + 0.4); }

// The ditch and the outlet share the footing; the outlet's wall is wider and has the pipe opening.
void DrawFooting(const TProfileSheet& s, uint8_t mode, int group, int column, bool outlet, double x, double lowerY,
                 double upperY, std::string_view side, double pipeY, double pipeHeight, int32_t datumStep) {
  view::TFormView& view = s.View;
  const int dir = s.State.Direction;
  // Real dimensions become sheet lengths by dividing by the scale, separately for each axis.
  // lowerY, upperY, pipeY and pipeHeight are already sheet values and must not be converted again.
  const auto h = [&](double a) { return a / view.HorzScale; };
  const auto v = [&](double a) { return a / view.VertScale; };
  // Reach of the footing to either side of x. Both symbols come to 1.75 in total: 0.3 + 1.45 for
  // the outlet, 0 + 1.75 for the ditch. "PRAWY" swaps the sides.
  double a = outlet ? 0.3 : 0, b = outlet ? 1.45 : 1.75;
  if (side == "PRAWY") {
    a = -a;
    b = -b;
  }
  const double xa = x + dir * h(a), xb = x - dir * h(b);
  const double y0 = outlet ? upperY : lowerY;
  const double base = lowerY - v(0.4);
  const int detail = view.DetailLevel;

  s.View.SelectLayer(mode, kStructureLayer);
  // The coarsest level is a single outline without the pipe opening, and the one place where
  // datumStep counts.
  if (detail <= 0) {
    const std::array p{Pt(xa, y0),     Pt(xa, base), Pt(xb, base),
                       Pt(xb, lowerY), Pt(x, lowerY), Pt(x, upperY + v(datumStep))};
    Polygon(s, mode, group, column, p);
    return;
  }
  if (!outlet) {
    const std::array p{Pt(x, lowerY), Pt(x, base), Pt(xb, base), Pt(xb, lowerY)};
    Polygon(s, mode, group, column, p);
  } else {
    const bool walled = detail >= 2;
    // From detail 2 the opening also takes in the pipe wall, 5 % of the height at top and bottom:
    // a pipe height of 0.4 leaves the wall open from pipeY - 0.02 to pipeY + 0.42.
    const double P = walled ? pipeHeight * 1.05 : pipeHeight, w = walled ? pipeHeight * 0.05 : 0;
    // With the pipe's top at or above upperY there is no wall left over it, and the polygon would
    // turn inside out.
    if (pipeY + pipeHeight < upperY) {
      const std::array above{Pt(xa, upperY), Pt(xa, pipeY + P), Pt(x, pipeY + P), Pt(x, upperY)};
      Polygon(s, mode, group, column, above);
    }
    const std::array below{Pt(xa, pipeY - w), Pt(xa, base),     Pt(xb, base),
                           Pt(xb, lowerY),    Pt(x, lowerY),    Pt(x, pipeY - w)};
    Polygon(s, mode, group, column, below);
  }
  // Bedding under the base: a layer 0.1 thick here, and from detail 3 another 0.5 thick below it.
  if (detail >= 2) {
    const std::array layer{Pt(xa, base), Pt(xa, lowerY - v(0.5)), Pt(xb, lowerY - v(0.5)), Pt(xb, base)};
    Polygon(s, mode, group, column, layer);
  }
  if (detail >= 3) {
    const std::array layer{Pt(xa, lowerY - v(0.5)), Pt(xa, lowerY - v(1.0)), Pt(xb, lowerY - v(1.0)),
                           Pt(xb, lowerY - v(0.5))};
    Polygon(s, mode, group, column, layer);
  }
}

}  // namespace

void DrawDitchSymbol(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double /*size*/,
                     double lowerY, double upperY, double /*terrainY*/, std::string_view side, double pipeY,
                     double pipeHeight, int32_t datumStep) {
  DrawFooting(s, mode, group, column, false, x, lowerY, upperY, side, pipeY, pipeHeight, datumStep);
}

void DrawOutletSymbol(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double /*size*/,
                      double lowerY, double upperY, double /*terrainY*/, std::string_view side, double pipeY,
                      double pipeHeight, int32_t datumStep) {
  DrawFooting(s, mode, group, column, true, x, lowerY, upperY, side, pipeY, pipeHeight, datumStep);
}

// x is the axis between the two walls. `size` and `size2` set the half-widths of the walls and of
// the footings in small units: 0.3 and 0.6 give 1.5 and 3. The structure layer stays selected, so
// callers select their own again.
void DrawBuildingWall(const TProfileSheet& s, uint8_t mode, int group, int column, double x, double size, double size2,
                      double lowerY, double upperY, double terrainY, std::string_view code, std::string_view side,
                      int32_t datumStep) {
  view::TFormView& view = s.View;
  const int dir = s.State.Direction;
  const auto v = [&](double a) { return a / view.VertScale; };
  const double u0 = SmallUnit(s), u = dir * u0;
  // A "SCIANA" ends at upperY; other walls rise 2 above the higher of terrain and upper level.
  const double top = side == "SCIANA" ? upperY : std::max(terrainY, upperY) + v(2);
  const double T = 5 * size, V = 5 * size2, st = v(datumStep);
  const double slab = v(0.3);

  s.View.SelectLayer(mode, kStructureLayer);
  // Two walls with their footings, each ending at the top in a back-and-forth break mark; the
  // backward half is raised by the comparison-level step.
  const std::array p{Pt(x + (T + 2) * u, top),
                     Pt(x + (T - 1) * u, top),
                     Pt(x + T * u, top),
                     Pt(x + T * u, lowerY + slab),
                     Pt(x + V * u, lowerY + slab),
                     Pt(x + V * u, lowerY),
                     Pt(x, lowerY),
                     Pt(x, lowerY + st),
                     Pt(x - V * u, lowerY + st),
                     Pt(x - V * u, lowerY + st + slab),
                     Pt(x - T * u, lowerY + st + slab),
                     Pt(x - T * u, top + st),
                     Pt(x - (T - 1) * u, top + st),
                     Pt(x - (T + 2) * u, top + st)};
  view.DrawPolyline(mode, group, column, 0, 0, p, static_cast<int>(p.size()) - 1, 0, 0);

  // What follows is the floor bar, left out when neither code nor side is given, for a plain wall
  // and for codes starting with '#'.
  if ((code.empty() && side.empty()) || side == "SCIANA" || code.starts_with('#')) return;
  const bool left = side == "LEWY";
  // The floor takes the comparison-level step when it joins the backward wall, which is the left
  // one for direction 1 and the right one for direction -1. Any side but "LEWY" counts as right.
  const double ym = upperY - v(0.15) + ((left && dir == 1) || (!left && dir == -1) ? st : 0);
  const double x1 = left ? x - T * u0 : x + T * u0;
  Bar(s, mode, group, column, x1, left ? x1 - 10 : x1 + 10, ym, v(0.15));
}

// Builds the inlet upwards from the pipe axis: a bend, for some kinds an offset of more bends,
// then the riser and its top. M, N and O carry the offset's size to the later steps: M is an extra
// height, N a height in pipe diameters and O a sideways shift in half diameters. They stay 0
// without an offset.
void DrawSurfaceInlet(const TProfileSheet& s, uint8_t mode, int group, int column, int32_t pz, int32_t lastPz, double x,
                      double inSize, double lowerLevel, double nodeSize, double diameter, double wall, double axisLevel,
                      double slope, double terrainLevel, double topLevel, std::string_view typ, std::string_view kind) {
  view::TFormView& view = s.View;
  const int dir = s.State.Direction;
  const auto h = [&](double a) { return a / view.HorzScale; };
  const auto v = [&](double a) { return a / view.VertScale; };
  const auto y = [&](double level) { return LevelToSheetY(s, level); };
  const double Dm = diameter;
  const bool aco = kind == "ACO", atBuilding = kind == "PRZY BUD.";
  const bool last = pz == lastPz;

  const double diff = terrainLevel - lowerLevel;
  // Level the pipe has to reach to pass over the lower level with some clearance.
  const double L0 = lowerLevel + (aco ? 0.05 : 0.4) + inSize / 2;
  // At the profile's last node the inlet stands back from the end.
  double E = 0;
  if (last) E = (aco ? 3.75 * inSize : kind == "KORYTO" ? 1.5 * inSize : 0.5 * nodeSize) * dir;
  // Follows the pipe's slope back to the set-back point: a last ACO node with inSize 0.2 gives E =
  // 0.75, and at slope 0.02 the axis is 0.015 lower.
  const double A = axisLevel - E * slope;
  const auto xk = [&](double k) { return x + (k * Dm * dir - E) / view.HorzScale; };
  double M = 0, N = 0, O = 0;

  DrawBendOutline(s, mode, group, column, xk(0), y(A + 1.5 * Dm), Dm, wall, 90, 4, 0, false);

  // ACO takes the offset in any case, an inlet at a building only when its pipe lies below L0.
  if ((atBuilding || aco) && (A < L0 || aco)) {
    N = 3;
    if (A + 3 * Dm < L0) {
      // Two bends climb 3 diameters and a straight piece fills the rest: with Dm = 0.2, A = 98 and
      // L0 = 99, M is 0.4.
      M = L0 - (A + 3 * Dm);
      DrawPipePiece(s, mode, group, column, xk(1.5), y(A + 1.5 * Dm), Dm, wall, M, 90, true);
      // Node layer again after the pipe piece, for the bends that follow.
      s.View.SelectLayer(mode, kNodeLayer);
    }
    DrawBendOutline(s, mode, group, column, xk(3), y(A + 1.5 * Dm + M), Dm, wall, 90, 2, 0, false);
    if (atBuilding) {
      DrawBendOutline(s, mode, group, column, xk(3), y(A + 4.5 * Dm + M), Dm, wall, 90, 4, 0, false);
      // Six half diameters: the riser moves from 1.5 to 4.5 diameters, above the last bend.
      O = 6;
    }
  }

  if (atBuilding) {
    // The 1.5 small units are the wall's half-width for size 0.3, so its near face stands one
    // diameter beyond the riser's axis.
    const double xw = x + 1.5 * dir * SmallUnit(s) + (0.5 * Dm * (5 + O) * dir - E) / view.HorzScale;
    // The code "s" is there to get a floor bar, and only when the floor differs from the terrain;
    // with both texts empty DrawBuildingWall leaves it out.
    DrawBuildingWall(s, mode, group, column, xw, 0.3, 0.6, y(lowerLevel), y(topLevel), y(terrainLevel),
                     topLevel != terrainLevel ? "s" : "", "", 0);
    const int32_t w19 = s.Word(19);
    if (w19 & 0x20) DrawLevelMarker(s, mode, group, column, 0, false, xw, y(topLevel), 1.0, 0, topLevel, 1, 1);
    if (w19 & 0x40) DrawLevelMarker(s, mode, group, column, 0, false, xw, y(lowerLevel), 1.5, 0, lowerLevel, 1, 1);
    s.View.SelectLayer(mode, kNodeLayer);
  }

  // Half a diameter above the riser's start (S1 below). The max with S therefore keeps the riser
  // at least that long, whatever the levels are.
  const double S = A + (2 + N) * Dm + M;
  // The order matters: "WOLNOST" wins over "SKRZYNKA", and both win over the building rule.
  double R;
  if (kind == "WOLNOST")
    R = std::max(terrainLevel - 0.2, S);
  else if (typ == "SKRZYNKA")
    R = std::max(terrainLevel + 0.5, S);
  else if (atBuilding)
    R = std::max(topLevel + 2.2, S);
  else if (aco || kind == "KORYTO")
    R = topLevel - diff;
  else
    R = std::max(topLevel, S);

  double xr;
  if (!aco) {
    xr = x + (0.5 * Dm * (3 + O) * dir - E) / view.HorzScale;
    const double S1 = A + (1.5 + N) * Dm + M;
    DrawPipePiece(s, mode, group, column, xr, y(S1), Dm, wall, R - S1, 90, true);
    s.View.SelectLayer(mode, kNodeLayer);
    Bar(s, mode, group, column, xr - h(Dm), xr + h(Dm), y(R), typ == "RYNNA" ? v(0.01) : v(diff));
  } else {
    // At the last node the bar sits on x itself, because E has already moved the pipe back by 3.75
    // inSize. Elsewhere it is moved forward by the same amount when inSize equals the diameter.
    xr = last ? x : x + (3 * inSize + 0.75 * Dm) * dir / view.HorzScale;
    Bar(s, mode, group, column, xr - h(0.75 * Dm), xr + h(0.75 * Dm), y(R), v(diff));
  }

  if (typ == "SKRZYNKA") {
    // Puts the right edge of the 0.3 wide box level with the end of the riser's bar, one diameter
    // from its axis. The direction is not applied, so the box is on the sheet's right in mirrored
    // profiles too.
    const double xs = xr + h(Dm - 0.15);
    if (kind == "WOLNOST")
      Bar(s, mode, group, column, xs - h(0.3), xs + h(0.3), y(terrainLevel - 0.2), v(1));
    else
      Bar(s, mode, group, column, xs - h(0.15), xs + h(0.15), y(R), v(0.5));
  }
}

}  // namespace profile
