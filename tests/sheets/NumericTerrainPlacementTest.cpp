// Terrain points read from a file land on the route: a point between nodes becomes a terrain point
// of its segment, a point on a node gives its levels to the node it lies on (the first, a node
// after a bend, the last) and adds nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "NumericRouteFilesFixture.h"

namespace {

using namespace sheets::numeric;
namespace field = data::field;
using numerictest::DefaultLine;

class NumericTerrainPlacementTest : public numerictest::NumericRouteFilesFixture {
 protected:
  // Profile 3: S1 (0, 0) - S2 (10, 0) - S3 (10, -10) - S4 (20, -10): bends at S2 and S3.
  void SetUp() override {
    NumericRouteFilesFixture::SetUp();
    datatest::Busy busy(P());
    tables::Cursor route("fxBends");
    route.SetTable(P().WorkDb(), "Baza3.db");
    route.Open();
    for (route.First(); !route.Eof();) {
      if (route.Fields(field::Projekt).AsInteger() == 1 && route.Fields(field::Kolektor).AsInteger() == 3)
        route.Delete();
      else
        route.Next();
    }
    const struct {
      const char* name;
      double mb, x, y, ox, oy;
    } nodes[] = {{"S1", 0, 0, 0, 0, 0}, {"S2", 10, 10, 0, 0, 0}, {"S3", 20, 10, -10, 10, 0}, {"S4", 30, 20, -10, 10, -10}};
    double before = 0;
    for (const auto& n : nodes) {
      route.Append();
      for (const auto& [f, v] : std::initializer_list<std::pair<int, tables::Value>>{
               {field::Projekt, int64_t(1)}, {field::Kolektor, int64_t(3)}, {field::Profil, int64_t(0)},
               {field::Trasa, int64_t(0)}, {field::Wersja, int64_t(0)}, {field::Obiekt, int64_t(n.mb > 0 ? 1 : 0)},
               {field::PZ, int64_t(std::lround(n.mb * 100))}, {field::ODC, int64_t(std::lround(before * 100))},
               {field::Mb, n.mb}, {field::ID, std::string("PZ")}, {field::Pkt, std::string(n.name)},
               {field::Opis1, std::string(n.name)}, {field::X, n.x}, {field::Y, n.y},
               {field::OtherEnd(field::X), n.ox}, {field::OtherEnd(field::Y), n.oy}, {field::Odl, n.mb - before},
               {field::RTi, 100.0}})
        route.Fields(f).SetValue(v);
      route.Post();
      before = n.mb;
    }
    P().DM->FirstAllProjectTables();
    P().DP->RefreshAuxTables();
    SetWidths({5, 10, 14, 14, 9, 9, 0, 0, 0, 0, 0, 0});
    request.TerrainName = "teren";
  }

  static std::string Point(const char* x, const char* y, const char* level) {
    return DefaultLine("1", ".", x, y, level, level).substr(0, 61) + "\r\n";
  }

  // The terrain levels the import wrote (ORTi): each node's, and each terrain point's at its chainage.
  std::map<std::string, std::string> Levels() {
    std::map<std::string, std::string> out;
    LocateAux(1, 3, 0, 0);
    tables::Cursor& all = P().DP->TrasaAll;
    all.Refresh();
    for (all.First(); !all.Eof(); all.Next()) {
      const bool terrain = all.Fields(field::ID).AsString() == "punkt";
      const std::string at = terrain ? "punkt@" + std::to_string(std::lround(all.Fields(field::Mb).AsFloat()))
                                     : all.Fields(field::Pkt).AsString();
      out[at] = all.Fields(field::OtherEnd(field::RTi)).AsString();
    }
    return out;
  }
};

TEST_F(NumericTerrainPlacementTest, PointOnANodeGivesItsLevelsToThatNode) {
  struct Case {
    const char* what;
    std::string file;
    std::map<std::string, std::string> levels;  // the level texts written, by node or terrain point
  };
  const Case cases[] = {
      {"the first node", Point("0,0000", "0,0000", "51,00"), {{"S1", "51"}}},
      {"a node where the route runs on straight from the point before", Point("10,0000", "0,0000", "52,00"),
       {{"S2", "52"}}},
      {"a node after a bend", Point("10,0000", "-10,0000", "53,00"), {{"S3", "53"}}},
      {"the last node", Point("20,0000", "-10,0000", "54,00"), {{"S4", "54"}}},
      {"between nodes, then on the node after a bend",
       Point("10,0000", "-5,0000", "55,00") + Point("10,0000", "-10,0000", "56,00"),
       {{"punkt@15", "55"}, {"S3", "56"}}},
      {"along the last segments, then on the last node",
       Point("10,0000", "-5,0000", "55,00") + Point("15,0000", "-10,0000", "57,00") +
           Point("20,0000", "-10,0000", "58,00"),
       {{"punkt@15", "55"}, {"punkt@25", "57"}, {"S4", "58"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto untouched = Levels();
    WriteFile("teren.txt", c.file);
    Select(3);
    RunFileCommand(P(), request, false, links);
    std::map<std::string, std::string> want = untouched;
    for (const auto& [at, level] : c.levels) want[at] = level;
    EXPECT_EQ(Levels(), want);
    // Back to the nodes without levels for the next case.
    datatest::Busy busy(P());
    tables::Cursor& all = P().DP->TrasaAll;
    LocateAux(1, 3, 0, 0);
    all.Refresh();
    for (all.First(); !all.Eof();) {
      if (all.Fields(field::ID).AsString() == "punkt") {
        all.Delete();
        continue;
      }
      all.Edit();
      all.Fields(field::OtherEnd(field::RTi)).SetString("");
      all.Post();
      all.Next();
    }
  }
}

}  // namespace
