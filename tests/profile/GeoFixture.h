#pragma once
// One profile over terrain rows for the surface, geology and element content: project 1,
// collector 1, the sheet placed for chainages 0..100 at x = 50 (1 mm per metre, 10 mm per metre of
// level, comparison level 100 at y = 100), file calls recorded.
#include <cmath>
#include <string>
#include <vector>

#include "ProfileFixture.h"
#include "cad/DrawingOutput.h"
#include "profile/SheetConversions.h"

namespace profiletest {

struct TerrainRow {
  double mb, rti, rtp;
  int oodc = 100;
  std::string kind = "punkt";
};

class GeoFixture : public ProfileFixture {
 protected:
  void MakeProfile(const std::vector<TerrainRow>& rows, double endMb = 100) {
    AddProject(1);
    AddProfile(1, 1, 0, 0);
    std::vector<computetest::RouteRow> route;
    double prev = 0;
    for (const TerrainRow& t : rows) {
      route.push_back({t.mb, t.kind,
                       {{"N17", t.rti}, {"N18", t.rtp}, {"N42", int64_t(t.oodc)}, {"N12", t.mb - prev}, {"N52", t.rti}}});
      prev = t.mb;
    }
    AddRoute(1, 1, 0, 0, route);
    Position(1);
    PlaceProfile(0, endMb, 50, 100, 1);
    Record(1);
  }
  // A row of the objects table on the profile (kind "warstwa", "odwiert", "elem", "uzbr", ...).
  void AddObject(const std::string& kind, double mb, const computetest::Values& extra) {
    const int64_t key = std::llround(mb * 100);
    computetest::Values v{{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)},
                          {"N4", int64_t(1)}, {"N5", int64_t(1)}, {"N6", key}, {"N7", key},
                          {"N8", mb},         {"N9", computetest::Str(kind)}};
    v.insert(v.end(), extra.begin(), extra.end());
    Append("Baza4.db", v);
  }
  // After the rows are in: the auxiliary cursors read them again.
  void Reposition() { Position(1); }

  double Y(double level) { return (level - State().CurrentDatum) / profileView.VertScale + profileView.RefLineY; }

  template <class T>
  std::vector<std::pair<int, T>> OnLayers() const {
    std::vector<std::pair<int, T>> out;
    for (const auto& c : recorder.Calls())
      if (const T* a = std::get_if<T>(&c.Args)) out.push_back({c.Layer, *a});
    return out;
  }
  std::vector<cad::rec::Line3D> LinesOn(int layer) const {
    std::vector<cad::rec::Line3D> out;
    for (const auto& [l, a] : OnLayers<cad::rec::Line3D>())
      if (l == layer) out.push_back(a);
    return out;
  }
  std::vector<cad::rec::Text> TextsOn(int layer) const {
    std::vector<cad::rec::Text> out;
    for (const auto& [l, a] : OnLayers<cad::rec::Text>())
      if (l == layer) out.push_back(a);
    return out;
  }
};

}  // namespace profiletest
