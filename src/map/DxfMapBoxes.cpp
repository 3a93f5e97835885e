#include "map/DxfMapBoxes.h"

#include <algorithm>
#include <cmath>

#include "view/DisplayPainter.h"

namespace view {

namespace {
void Set(double box[4], double x1, double y1, double x2, double y2) {
  box[0] = std::min(x1, x2);
  box[1] = std::min(y1, y2);
  box[2] = std::max(x1, x2);
  box[3] = std::max(y1, y2);
}
void Widen(double box[4], const double b[4]) {
  box[0] = std::min(box[0], b[0]);
  box[1] = std::min(box[1], b[1]);
  box[2] = std::max(box[2], b[2]);
  box[3] = std::max(box[3], b[3]);
}
}  // namespace

void MapRecordBox(const cad::TLineEntity& r, double box[4]) { Set(box, r.X1, r.Y1, r.X2, r.Y2); }

void MapRecordBox(const cad::Entycja2& r, double box[4]) {
  const auto& v = r.Vertices;
  if (v.empty()) return Set(box, 0, 0, 0, 0);
  Set(box, v[0].X, v[0].Y, v[0].X, v[0].Y);
  for (const auto& q : v) {
    const double b[4] = {q.X, q.Y, q.X, q.Y};
    Widen(box, b);
  }
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i].Bulge == 0 || (i + 1 == v.size() && !r.Closed)) continue;
    const auto& n = v[(i + 1) % v.size()];
    TBulgeArc arc;
    if (!BulgeToArc(v[i].X, v[i].Y, n.X, n.Y, v[i].Bulge, arc)) continue;
    double b[4];
    ArcBox(arc.X, arc.Y, arc.Radius, arc.Radius, arc.Start, arc.End, b);
    Widen(box, b);
  }
}

void MapRecordBox(const cad::TArcEntity& r, double box[4]) {
  const double rad = std::fabs(r.Radius);
  if (r.Kind == cad::kArc) return ArcBox(r.X, r.Y, rad, rad, r.StartAngle, r.EndAngle, box);
  Set(box, r.X - rad, r.Y - rad, r.X + rad, r.Y + rad);
}

void MapRecordBox(const cad::Entycja5& r, double box[4]) {
  const double h = std::fabs(r.Height);
  Set(box, r.X, r.Y, r.X2, r.Y2);
  box[0] -= h, box[1] -= h, box[2] += h, box[3] += h;
}

}  // namespace view
