/*
 * Compares a preview with a file by points. Collect turns display records into anchors, PointsOf
 * turns a file's lines into a set of keys, and MissingAnchors looks up each anchor that applies to
 * the format. Both sides pass through Key with the same decimals, so the comparison is of equal
 * texts and needs no tolerance. It works one way: points that only the file holds are not
 * reported, and only the counts of texts and inserts bear on those.
 */
#include "DrawingAgreement.h"

#include <cmath>
#include <regex>

#include "data/NumberText.h"

namespace cadtest {

using cad::TOutputFormat;

// These must be the decimals the format is written with. With five for a three-decimal file, a
// preview value of 1.23456 would be looked up as such while the file could only offer 1.23500.
int Decimals(cad::TOutputFormat f) {
  if (cad::IsScr(f)) return 4;
  return f == TOutputFormat::Cdl ? 6 : 3;
}

// File numbers are parsed and formatted again, so 2.5 and 2.50 in a file both become "2.500" at
// three decimals.
std::string Key(double x, double y, int decimals) {
  return FormatFixedDot(x, decimals) + "," + FormatFixedDot(y, decimals);
}

// Only adds to e, so calls for several layers sum up. A negative colour leaves out route lines,
// lines and polylines; arcs, texts and inserts are taken whatever their colour.
void Collect(const cad::WarstwaEntycji& l, int detailLevel, Expected& e) {
  for (int i = 0; i < l.TrCount; ++i) {
    if (l.Tr[i].Colour < 0) continue;
    for (const auto& p : l.Tr[i].Points) e.Anchors.push_back({p.X, p.Y, "route line"});
  }
  // A line with width -0.5 gives its two end points at detail level 1 and none at level 2.
  for (int i = 0; i < l.LineCount; ++i) {
    const auto& r = l.Lines[i];
    // Preview-only lines, section rectangles and thick lines drawn as outlines leave no end points.
    if (r.Kind != cad::kLine || r.Colour < 0 || (r.Width < 0 && detailLevel > 1)) continue;
    e.Anchors.push_back({r.X1, r.Y1, "line"});
    e.Anchors.push_back({r.X2, r.Y2, "line"});
  }
  for (int i = 0; i < l.PolylineCount; ++i) {
    if (l.Polylines[i].Colour < 0) continue;
    for (const auto& v : l.Polylines[i].Vertices) e.Anchors.push_back({v.X, v.Y, "polyline vertex"});
  }
  for (int i = 0; i < l.ArcCount; ++i) {
    const auto& r = l.Arcs[i];
    if (r.Kind == cad::kCircle && (r.ScaleMode == 0 || r.ScaleMode == 10)) {
      e.Anchors.push_back({r.X, r.Y, "circle centre"});
    } else if (r.Kind == cad::kArc && r.StartAngle != r.EndAngle) {
      // The arc's angles are in radians, unlike a text's, which are in degrees. Centre (10, 20),
      // radius 5 and start angle 0 give (15, 20). The end point is not collected.
      e.Anchors.push_back({r.X + r.Radius * std::cos(r.StartAngle), r.Y + r.Radius * std::sin(r.StartAngle),
                           "arc start"});
    }
  }
  for (int i = 0; i < l.TextCount; ++i) {
    const auto& r = l.Texts[i];
    // Counted before the symbol branch, because a utility symbol puts its label into the file as a
    // text.
    ++e.Texts;
    if (r.Kind == cad::kUtilitySymbol) {
      // In files: the symbol's line through the point, and its label.
      const double a = r.Angle * M_PI / 180;
      // For this kind Height and WidthFactor hold the line's lengths to either side of the point.
      // At (5020, 6005), 30 degrees and 4 each way, the ends are (5023.464, 6007) and (5016.536,
      // 6003).
      e.Anchors.push_back({r.X + std::cos(a) * r.Height, r.Y + std::sin(a) * r.Height, "utility line"});
      e.Anchors.push_back({r.X - std::cos(a) * r.WidthFactor, r.Y - std::sin(a) * r.WidthFactor, "utility line"});
      continue;
    }
    e.Anchors.push_back({r.X, r.Y, "text \"" + r.Text + "\"", r.Justification == 1 || r.Justification == 2});
  }
  for (int i = 0; i < l.InsertCount; ++i) {
    ++e.Inserts;
    e.Anchors.push_back({l.Inserts[i].X, l.Inserts[i].Y, "insert", false, false});
  }
}

// Every point a file line holds, at the format's decimals: "x,y" answers in SCR and MST B, any two
// numbers in a row in MST A and CDL, group pairs 10/20 and 11/21 in DXF.
std::set<std::string> PointsOf(const std::vector<std::string>& lines, cad::TOutputFormat f, cad::TOutputVariant v) {
  std::set<std::string> points;
  const int d = Decimals(f);
  // The decimal point is required, so whole numbers such as counts and codes never form a point.
  static const std::regex number(R"(-?\d+\.\d+)");
  if (f == TOutputFormat::Dxf) {
    // Codes and values alternate, so the step of two keeps i on a code. The y group must follow
    // its x group directly, with its value at i + 3.
    for (size_t i = 0; i + 3 < lines.size(); i += 2) {
      const std::string code = lines[i];
      if (code == " 10" || code == " 11") {
        const std::string ycode = code == " 10" ? " 20" : " 21";
        if (lines[i + 2] == ycode) points.insert(Key(std::stod(lines[i + 1]), std::stod(lines[i + 3]), d));
      }
    }
    return points;
  }
  for (const auto& line : lines) {
    std::vector<double> n;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), number); it != std::sregex_iterator(); ++it) {
      n.push_back(std::stod(it->str()));
    }
    const bool explicitPairs = cad::IsScr(f) || v == cad::TOutputVariant::B;
    // CDL is ruled out by name because its variant B would otherwise count as a format with
    // explicit pairs.
    if (explicitPairs && f != TOutputFormat::Cdl) {
      static const std::regex pair(R"((-?\d+\.\d+),(-?\d+\.\d+))");
      for (auto it = std::sregex_iterator(line.begin(), line.end(), pair); it != std::sregex_iterator(); ++it) {
        points.insert(Key(std::stod((*it)[1]), std::stod((*it)[2]), d));
      }
    } else {
      // Neighbours overlap: 1.0 2.0 3.0 gives (1, 2) and (2, 3). Some pairs are no real points,
      // which does no more than enlarge the set searched.
      for (size_t i = 0; i + 1 < n.size(); ++i) points.insert(Key(n[i], n[i + 1], d));
    }
  }
  return points;
}

namespace {
int Count(const std::vector<std::string>& lines, const std::string& prefix) {
  int n = 0;
  for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
  return n;
}
}  // namespace

Expected CollectViews(const std::vector<const view::TFormView*>& views) {
  Expected e;
  for (const auto* v : views) {
    for (const auto& g : v->DisplayList) {
      for (const auto& entry : g.Entries) {
        for (const auto& layer : entry.Layers) Collect(layer, v->DetailLevel, e);
      }
    }
  }
  return e;
}

// Works on a copy, so the caller's anchors stay in world metres. k must not be 0; with k = 0.5 an
// x of 5000 becomes 10000.
Expected InPlanFileUnits(Expected e, double k) {
  for (auto& a : e.Anchors) {
    a.X /= k;
    a.Y /= k;
  }
  return e;
}

int CountTexts(const std::vector<std::string>& lines, TOutputFormat f) {
  int texts = 0;
  switch (f) {
    case TOutputFormat::Dxf:
      // The step of two compares only code lines with "  0", so a value line cannot be taken for
      // the start of an entity.
      for (size_t i = 0; i + 1 < lines.size(); i += 2) texts += lines[i] == "  0" && lines[i + 1] == "TEXT";
      return texts;
    case TOutputFormat::Mst:
      return Count(lines, "T ");
    case TOutputFormat::Cdl:
      return Count(lines, "TEXT    ");
    default:
      return Count(lines, "_text");
  }
}

int CountInserts(const std::vector<std::string>& lines, TOutputFormat f) {
  switch (f) {
    case TOutputFormat::Dxf:
      return 0;
    case TOutputFormat::Mst:
      return Count(lines, "I ");
    case TOutputFormat::Cdl:
      return Count(lines, "DRAWING ");
    default:
      return Count(lines, "_-insert");
  }
}

std::string MissingAnchors(const Expected& e, const std::vector<std::string>& lines, cad::TOutputFormat f,
                           cad::TOutputVariant v) {
  const std::set<std::string> points = PointsOf(lines, f, v);
  int missing = 0;
  std::string named;
  for (const Anchor& a : e.Anchors) {
    if (f == cad::TOutputFormat::Dxf && !a.InDxf) continue;
    if (f == cad::TOutputFormat::Cdl && a.CdlShifted) continue;
    const std::string key = Key(a.X, a.Y, Decimals(f));
    // The order of the test matters: a point found stops it before the counter, and from the sixth
    // missing anchor on only the counter grows.
    if (points.count(key) || ++missing > 5) continue;
    named += (named.empty() ? "" : "; ") + a.What + " at " + key;
  }
  return missing ? std::to_string(missing) + " missing: " + named : std::string();
}

}  // namespace cadtest
