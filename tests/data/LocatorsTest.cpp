// Locators and interpolations of the auxiliary set along a profile's route. The seeks that stand
// in for walks from the first row are compared with straightforward walks on randomised routes:
// same row, same value, same end flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "DataFixture.h"
#include "data/NumberText.h"
#include "platform/tables/Cursor.h"

namespace {

using tables::Cursor;
using tables::Field;
using tables::Value;

// One row of a route, nodes and terrain points alike.
struct Pt {
  double mb = 0;
  bool node = true;
  std::string pkt;
  double rti = 0, rtp = 0;
  int32_t opz = 0;
  double rn2 = 0, rn4 = 0;
  std::string dn;
  double dnValue = 0;
};

Pt Node(double mb, std::string pkt = "", double rti = 0, double rtp = 0) {
  Pt p;
  p.mb = mb;
  p.pkt = std::move(pkt);
  p.rti = rti;
  p.rtp = rtp;
  return p;
}
Pt Terrain(double mb, double rti = 0, double rtp = 0) {
  Pt p = Node(mb, "", rti, rtp);
  p.node = false;
  return p;
}

int32_t Key(double mb) { return static_cast<int32_t>(std::nearbyint(mb * 100)); }

// Where a cursor stands, as callers can see it.
struct Place {
  size_t row;
  bool eof, bof;
  bool operator==(const Place&) const = default;
};
Place At(Cursor& c) { return {c.RowIndex(), c.Eof(), c.Bof()}; }
std::ostream& operator<<(std::ostream& os, const Place& p) {
  return os << "row " << static_cast<long long>(p.row) << (p.eof ? " eof" : "") << (p.bof ? " bof" : "");
}

// ---- the walks from the first (or last) row, as plain as they can be written

double WalkTerrainLevel(Cursor& c, int n, bool tp, double x) {
  Field& level = c.FieldByName(tp ? "N18" : "N17");
  Field& mb = c.FieldByName("N8");
  if (n < 2) return level.AsFloat();
  c.First();
  double d = mb.AsFloat();
  double v = level.AsFloat();
  if (x <= d) return v;
  bool matched = false, stepped = false;
  double f = d, g = v;
  while (!c.Eof() && x >= d) {
    if (mb.AsFloat() == x) {
      v = level.AsFloat();
      matched = true;
      break;
    }
    f = mb.AsFloat();
    g = level.AsFloat();
    c.Next();
    stepped = true;
    d = mb.AsFloat();
  }
  if (!matched && stepped) {
    if (x >= d) {
      v = level.AsFloat();
    } else {
      const double l = d, a = level.AsFloat();
      v = l - f > 0.0001 ? g + (a - g) * (x - f) / (l - f) : a;
    }
  }
  return v;
}

void WalkAtOrAfterChainage(Cursor& c, double x) {
  const int64_t k = ScaledRoundKey(x);
  Field& mb = c.FieldByName("N8");
  c.First();
  while (!c.Eof() && ScaledRoundKey(mb.AsFloat()) < k) c.Next();
}

void WalkTrasaPomAtChainage(Cursor& c, double x) {
  const int32_t key = static_cast<int32_t>(std::nearbyintl(static_cast<long double>(x) * 100.0L));
  std::vector<Value> seek;
  for (int f = 0; f <= 5; ++f) seek.emplace_back(int64_t(c.Fields(f).AsInteger()));
  seek.emplace_back(int64_t(key));
  c.FindKey(seek);
  if (c.FieldByName("N6").AsInteger() == key) return;
  WalkAtOrAfterChainage(c, x);
}

void WalkWykopyAtChainage(Cursor& c, double x) {
  const int32_t key = static_cast<int32_t>(std::nearbyintl(static_cast<long double>(x) * 100.0L));
  if (c.FieldByName("N6").AsInteger() == key) return;
  WalkAtOrAfterChainage(c, x);
}

void WalkAtOrBefore(Cursor& c, int32_t p) {  // from the last node back
  Field& pz = c.FieldByName("N6");
  c.Last();
  while (!c.Bof() && pz.AsInteger() > p) c.Prior();
}

void WalkAfter(Cursor& c, int32_t p) {
  Field& pz = c.FieldByName("N6");
  c.First();
  while (!c.Eof() && pz.AsInteger() <= p) c.Next();
}

void WalkPomAtOrBefore(Cursor& c, int32_t p) {
  Field& pz = c.FieldByName("N6");
  c.First();
  while (!c.Eof() && pz.AsInteger() <= p) c.Next();
  if (pz.AsInteger() > p) c.Prior();
}

class LocatorsTest : public datatest::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    route.SetTable(P().WorkDb(), "Baza3.db");
    route.Open();
    objects.SetTable(P().WorkDb(), "Baza4.db");
    objects.Open();
    P().DP->ProjektyPom.AppendRecord({int64_t(1)});
    for (int k : {1, 2}) P().DP->ProfilePom.AppendRecord({int64_t(1), int64_t(k), int64_t(0), int64_t(0)});
    // Rows of another profile around the one under test: the locators must not see them.
    AppendRoute(2, {Node(0, "X0", 50), Terrain(3, 51), Node(7, "X1", 52)});
    SelectProfile(1);
  }

  void TearDown() override {
    route.Close();
    objects.Close();
    DataFixture::TearDown();
  }

  void SelectProfile(int collector) {
    ASSERT_TRUE(P().DP->ProjektyPom.FindKey({int64_t(1)}));
    ASSERT_TRUE(P().DP->ProfilePom.FindKey({int64_t(1), int64_t(collector), int64_t(0), int64_t(0)}));
  }

  // Appends the points (in chainage order) with keys as the program gives them: the first row
  // Wersja 0 and Obiekt 0, every other 1 and 1; a node keyed by its chainage and the previous
  // node's; a terrain point by the node before it, or (byEndNode) by the node that ends its
  // segment and the one before, beyond the last node by its own chainage. Both keep the rows in
  // chainage order. Returns the record numbers.
  std::vector<int32_t> AppendRoute(int collector, const std::vector<Pt>& pts, bool byEndNode = false) {
    std::vector<int32_t> numbers;
    int32_t lastNode = 0;
    bool first = true;
    for (size_t i = 0; i < pts.size(); ++i) {
      const Pt& p = pts[i];
      std::vector<Value> v(86);
      v[0] = int64_t(1);
      v[1] = int64_t(collector);
      v[2] = int64_t(0);
      v[3] = int64_t(0);
      v[4] = int64_t(first ? 0 : 1);
      v[5] = int64_t(first ? 0 : 1);
      if (p.node) {
        v[6] = int64_t(Key(p.mb));
        v[7] = int64_t(first ? 0 : lastNode);
        lastNode = Key(p.mb);
      } else if (byEndNode) {
        int32_t end = Key(p.mb);
        for (size_t j = i + 1; j < pts.size(); ++j)
          if (pts[j].node) {
            end = Key(pts[j].mb);
            break;
          }
        v[6] = int64_t(end);
        v[7] = int64_t(lastNode);
      } else {
        v[6] = int64_t(lastNode);
        v[7] = int64_t(lastNode);
      }
      v[8] = p.mb;
      v[9] = std::string(p.node ? "PZ" : "punkt");
      if (!p.pkt.empty()) v[11] = p.pkt;
      v[17] = p.rti;
      v[18] = p.rtp;
      v[20] = p.rn2;
      v[22] = p.rn4;
      if (!p.dn.empty()) v[34] = p.dn;
      v[41] = int64_t(p.opz);
      v[85] = p.dnValue;
      route.AppendRecord(v);
      numbers.push_back(route.FieldByName("N10").AsInteger());
      first = false;
    }
    return numbers;
  }

  void ReplaceRoute(const std::vector<Pt>& pts, bool byEndNode = false) {
    for (route.First(); !route.IsEmpty() && route.FieldByName("N1").AsInteger() == 1; route.First()) route.Delete();
    AppendRoute(1, pts, byEndNode);
    P().DP->RefreshAuxTables();
  }

  // A random route of n rows: nodes 0.5 m to 60 m apart in whole centimetres, terrain points
  // between them in millimetres, some on a node's chainage, some on each other's.
  std::vector<Pt> RandomRoute(std::mt19937& rng, int n) {
    std::uniform_real_distribution<double> level(90, 130), step(0.5, 60);
    std::uniform_int_distribution<int> pick(0, 9);
    std::vector<Pt> pts;
    double mb = std::uniform_int_distribution<int>(0, 3)(rng) * 12.5;
    pts.push_back(Node(mb, "N0", level(rng), level(rng)));
    double lastNode = mb;
    while (static_cast<int>(pts.size()) < n) {
      const int r = pick(rng);
      if (r < 4) {
        lastNode = std::round((lastNode + step(rng)) * 100) / 100;
        if (lastNode < pts.back().mb) lastNode = pts.back().mb + 0.5;
        pts.push_back(Node(lastNode, "N" + std::to_string(pts.size()), level(rng), level(rng)));
      } else {
        double t = pts.back().mb;
        if (r < 8) t = std::round((t + std::uniform_real_distribution<double>(0, 5)(rng)) * 1000) / 1000;
        else if (r == 8) t += 0.00004;  // closer to the row before than 0.0001
        pts.push_back(Terrain(t, level(rng), level(rng)));
      }
    }
    return pts;
  }

  Cursor route{"route"}, objects{"objects"};
};

// ---- terrain levels

TEST_F(LocatorsTest, TerrainLevelAlongTheTerrainLine) {
  // A terrain point on node B's chainage comes before B; t3 lies 0.00005 m after B.
  ReplaceRoute({Node(0, "A", 100, 200), Terrain(5, 102, 202), Terrain(10, 104, 204), Node(10, "B", 106, 206),
                Terrain(10.00005, 110, 210), Node(20, "C", 120, 220)});
  Cursor& teren = P().DP->TerenSpr;
  int n = teren.RecordCount();
  ASSERT_EQ(n, 6);
  struct Case {
    double x;
    double ti, tp;
  } cases[] = {
      {-5, 100, 200},        // before the first row: its level
      {0, 100, 200},         // on the first row
      {2.5, 101, 201},       // between two rows
      {5, 102, 202},         // exactly on a row
      {7.5, 103, 203},       //
      {10, 104, 204},        // two rows at one chainage: the first of them
      {10.00002, 110, 210},  // between rows closer than 0.0001: the later row's level
      {15, 110 + 10 * (15 - 10.00005) / (20 - 10.00005), 210 + 10 * (15 - 10.00005) / (20 - 10.00005)},
      {20, 120, 220},  // the last row
      {25, 120, 220},  // beyond the last row: its level
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(P().DP->InterpolateTerrainLevel(n, "TI", c.x), c.ti) << "x = " << c.x;
    EXPECT_DOUBLE_EQ(P().DP->InterpolateTerrainLevel(n, "TP", c.x), c.tp) << "x = " << c.x;
    EXPECT_DOUBLE_EQ(P().DP->InterpolateTerrainLevel(n, "", c.x), c.ti) << "x = " << c.x;
  }
}

TEST_F(LocatorsTest, TerrainLevelOfFewerThanTwoRowsIsTheCurrentRowsWithoutMoving) {
  ReplaceRoute({Node(0, "A", 100), Terrain(5, 102), Node(10, "B", 106)});
  Cursor& teren = P().DP->TerenSpr;
  teren.First();
  teren.Next();
  const Place before = At(teren);
  for (int n : {1, 0, -3}) {
    EXPECT_DOUBLE_EQ(P().DP->InterpolateTerrainLevel(n, "TI", 9.0), 102);
    EXPECT_EQ(At(teren), before);
  }
}

TEST_F(LocatorsTest, TerrainLevelOfAnEmptyProfileIsZero) {
  SelectProfile(1);
  int n = 5;  // a stale count must not make the seek read past nothing
  EXPECT_EQ(P().DP->InterpolateTerrainLevel(n, "TI", 3.0), 0);
}

// The seek and the walk give the same level and leave the cursor on the same row, for every kind
// of chainage: rows' own chainages, points between, just beside them, before and after the route.
TEST_F(LocatorsTest, TerrainLevelSeekMatchesTheWalkOnRandomRoutes) {
  std::mt19937 rng(20240611);
  Cursor& teren = P().DP->TerenSpr;
  for (int n : {1, 2, 3, 5, 8, 20, 60, 150}) {
    for (int round = 0; round < 4; ++round) {
      const auto pts = RandomRoute(rng, n);
      ReplaceRoute(pts, round % 2 == 1);
      int count = teren.RecordCount();
      ASSERT_EQ(count, n);
      std::vector<double> xs = {pts.front().mb - 1, pts.back().mb + 1};
      for (size_t i = 0; i < pts.size(); ++i) {
        xs.push_back(pts[i].mb);
        xs.push_back(pts[i].mb + 0.00001);
        xs.push_back(pts[i].mb - 0.00001);
        if (i + 1 < pts.size()) xs.push_back((pts[i].mb + pts[i + 1].mb) / 2);
      }
      std::uniform_real_distribution<double> any(pts.front().mb - 2, pts.back().mb + 2);
      for (int k = 0; k < 30; ++k) xs.push_back(any(rng));
      std::uniform_int_distribution<int> startRow(1, count);
      for (double x : xs) {
        for (bool tp : {false, true}) {
          const int start = startRow(rng);
          teren.SetRecNo(start);
          const double walked = WalkTerrainLevel(teren, count, tp, x);
          const Place walkedAt = At(teren);
          teren.SetRecNo(start);
          const double sought = P().DP->InterpolateTerrainLevel(count, tp ? "TP" : "TI", x);
          ASSERT_EQ(sought, walked) << "n = " << n << ", x = " << x;
          ASSERT_EQ(At(teren), walkedAt) << "n = " << n << ", x = " << x;
        }
      }
    }
  }
}

// ---- seeks by chainage and key

TEST_F(LocatorsTest, TrasaPomAtChainage) {
  ReplaceRoute({Node(0, "A"), Terrain(5), Node(12.34, "B"), Terrain(12.342), Node(12.35, "C"), Node(20, "D")});
  Cursor& c = P().DP->TrasaPom;
  auto pkt = [&] { return c.FieldByName("N11").AsString(); };
  // The key seek takes Wersja and Obiekt of the row the cursor stands on: from C (1, 1) it finds
  // every node but the first by its key; from A (0, 0) only A, and the others by chainage.
  struct Case {
    double x;
    const char *fromC, *fromA;
  } cases[] = {
      {12.34, "B", "B"},    // PZ 1234
      // 12.345 is stored a little above itself: the product lies nearest 1235, C's key
      {12.345, "C", "C"},
      {12.3449, "B", "C"},  // key 1234
      {12.341, "B", "C"},   // a node at the key, though not at the chainage
      {12.3451, "C", "C"},  // no node at 1235: the first node not before the chainage
      {15, "D", "D"},
      {25, "D", "D"},  // beyond the last node: the last node
      {-1, "A", "A"},
      {0, "A", "A"},
  };
  for (const Case& k : cases) {
    c.SetRecNo(3);
    ASSERT_EQ(pkt(), "C");
    P().DP->SeekTrasaPomAtChainage(k.x);
    EXPECT_EQ(pkt(), k.fromC) << "x = " << k.x;
    c.First();
    P().DP->SeekTrasaPomAtChainage(k.x);
    EXPECT_EQ(pkt(), k.fromA) << "x = " << k.x;
  }
}

TEST_F(LocatorsTest, WykopyPomAtChainageStopsOnTheRowAtTheKeyElseSeeks) {
  ReplaceRoute({Node(0, "A"), Terrain(5), Node(10, "B"), Terrain(12), Node(20, "C")});
  Cursor& c = P().DP->WykopyPom;
  c.Last();
  P().DP->SeekWykopyPomAtChainage(20);  // already on the row with PZ 2000
  EXPECT_EQ(c.FieldByName("N11").AsString(), "C");
  P().DP->SeekWykopyPomAtChainage(11);  // terrain rows count too
  EXPECT_DOUBLE_EQ(c.FieldByName("N8").AsFloat(), 12);
  P().DP->SeekWykopyPomAtChainage(5);
  EXPECT_DOUBLE_EQ(c.FieldByName("N8").AsFloat(), 5);
  P().DP->SeekWykopyPomAtChainage(99);
  EXPECT_EQ(c.FieldByName("N11").AsString(), "C");
}

TEST_F(LocatorsTest, NodeSeeksByKey) {
  ReplaceRoute({Node(0, "A"), Terrain(3), Node(10, "B"), Terrain(15), Node(20, "C"), Node(30, "D")});
  Cursor& spr = P().DP->TrasaSpr;
  Cursor& pom = P().DP->TrasaPom;
  auto at = [](Cursor& c) { return c.FieldByName("N11").AsString(); };
  struct Case {
    int32_t p;
    const char *atOrBefore, *after;
  } cases[] = {
      {-1, "A", "A"},  // every node above p
      {0, "A", "B"},   {999, "A", "B"},  {1000, "B", "C"}, {2500, "C", "D"},
      {3000, "D", "D"},  // at the last node: it stays there
      {9999, "D", "D"},  // beyond
  };
  for (const Case& k : cases) {
    P().DP->SeekTrasaSprAtOrBefore(k.p);
    EXPECT_EQ(at(spr), k.atOrBefore) << "p = " << k.p;
    P().DP->SeekTrasaSprAfter(k.p);
    EXPECT_EQ(at(spr), k.after) << "p = " << k.p;
    P().DP->SeekTrasaPomAtOrBefore(k.p);
    EXPECT_EQ(at(pom), k.atOrBefore) << "p = " << k.p;
  }
}

TEST_F(LocatorsTest, NodeSeeksMatchTheWalksOnRandomRoutes) {
  std::mt19937 rng(7);
  Cursor& spr = P().DP->TrasaSpr;
  Cursor& pom = P().DP->TrasaPom;
  Cursor& wyk = P().DP->WykopyPom;
  for (int n : {1, 2, 4, 9, 30, 120}) {
    for (int round = 0; round < 4; ++round) {
      const auto pts = RandomRoute(rng, n);
      ReplaceRoute(pts, round % 2 == 1);
      std::vector<double> xs = {pts.front().mb - 1, pts.back().mb + 1};
      for (const Pt& p : pts) {
        for (double d : {0.0, 0.00004, -0.00004, 0.00006, -0.00006, 0.005, -0.005, 0.3}) xs.push_back(p.mb + d);
      }
      std::uniform_int_distribution<int> row(1, std::max(1, spr.RecordCount()));
      for (double x : xs) {
        const int32_t p = static_cast<int32_t>(std::floor(x * 100));
        for (int32_t key : {p - 1, p, p + 1}) {
          WalkAtOrBefore(spr, key);
          const Place a = At(spr);
          spr.SetRecNo(row(rng));
          P().DP->SeekTrasaSprAtOrBefore(key);
          ASSERT_EQ(At(spr), a) << "at or before " << key << ", n = " << n;

          WalkAfter(spr, key);
          const Place b = At(spr);
          spr.SetRecNo(row(rng));
          P().DP->SeekTrasaSprAfter(key);
          ASSERT_EQ(At(spr), b) << "after " << key << ", n = " << n;

          WalkPomAtOrBefore(pom, key);
          const Place c = At(pom);
          pom.SetRecNo(row(rng));
          P().DP->SeekTrasaPomAtOrBefore(key);
          ASSERT_EQ(At(pom), c) << "pom at or before " << key << ", n = " << n;
        }
        const int start = row(rng);
        pom.SetRecNo(start);
        WalkTrasaPomAtChainage(pom, x);
        const Place d = At(pom);
        pom.SetRecNo(start);
        P().DP->SeekTrasaPomAtChainage(x);
        ASSERT_EQ(At(pom), d) << "pom at " << x << ", n = " << n;

        const int wykStart = std::uniform_int_distribution<int>(1, std::max(1, wyk.RecordCount()))(rng);
        wyk.SetRecNo(wykStart);
        WalkWykopyAtChainage(wyk, x);
        const Place e = At(wyk);
        wyk.SetRecNo(wykStart);
        P().DP->SeekWykopyPomAtChainage(x);
        ASSERT_EQ(At(wyk), e) << "wykopy at " << x << ", n = " << n;
      }
    }
  }
}

// ---- network levels

TEST_F(LocatorsTest, NetworkLevelBetweenNodes) {
  // A (rectangular chamber B..., 1.0 m) at 10; B at 30 with the segment from 100 to 98; C a
  // lower-case chamber at 50; D 0.00005 m after C.
  Pt a = Node(10, "A");
  a.dn = "B1000";
  a.dnValue = 1.0;
  a.rn4 = 101;
  Pt b = Node(30, "B");
  b.dn = "200";
  b.dnValue = 0.2;
  b.rn2 = 100;
  b.rn4 = 98;
  Pt c = Node(50, "C");
  c.dn = "b800x600";
  c.dnValue = 0.8;
  c.rn2 = 97;
  c.rn4 = 95;
  Pt d = Node(50.00005, "D");
  d.rn2 = 94;
  d.rn4 = 93;
  ReplaceRoute({a, Terrain(20, 1), b, c, d});
  struct Case {
    double x;
    double level;
    const char* endsOn;
  } cases[] = {
      {5, 101, "A"},                                  // before the first node: no node before it
      {10, 100 + (98 - 100) * (-0.5 / 19.5), "B"},    // on A: B's segment, which starts after A
      {10.5, 100, "B"},                               // the segment starts half the chamber after A
      {20, 100 + (98 - 100) * (9.5 / 19.5), "B"},     //
      {40, 97 + (95 - 97) * (10.0 / (49.6 - 30)), "C"},  // ends half the chamber before C
      {50.00002, 93, "D"},                            // nodes closer than 0.0001: the node's RN4
      {60, 93, "D"},                                  // beyond the last node: its RN4
  };
  Cursor& spr = P().DP->TrasaSpr;
  for (const Case& k : cases) {
    P().DP->SeekTrasaSprAfter(static_cast<int32_t>(std::nearbyint(k.x * 100)));
    EXPECT_NEAR(P().DP->InterpolateNetworkLevel(k.x), k.level, 1e-9) << "x = " << k.x;
    EXPECT_EQ(spr.FieldByName("N11").AsString(), k.endsOn) << "x = " << k.x;
  }
}

TEST_F(LocatorsTest, DatumLevelChangesOnAnyRowOfTheProfile) {
  Pt t = Terrain(5);
  t.opz = 105;
  ReplaceRoute({Node(0, "A"), t, Node(10, "B")});
  EXPECT_TRUE(P().DP->HasDatumLevelChanges());  // a terrain point, not a node, carries it
  SelectProfile(2);  // another profile's rows do not count
  EXPECT_FALSE(P().DP->HasDatumLevelChanges());
  SelectProfile(1);
  ReplaceRoute({Node(0, "A"), Terrain(5), Node(10, "B")});
  EXPECT_FALSE(P().DP->HasDatumLevelChanges());
}

// ---- by name, key and record number

TEST_F(LocatorsTest, RoutePointByName) {
  ReplaceRoute({Node(0, "S1"), Terrain(4), Node(10, "P12"), Node(20, "P3")});
  Cursor& spr = P().DP->TrasaSpr;
  auto at = [&] { return spr.FieldByName("N11").AsString(); };
  struct Case {
    const char* name;
    bool found;
    const char* endsOn;
  } cases[] = {
      {"P12", true, "P12"},
      {"~P12", true, "P12"},          // a leading "~" is dropped
      {"?P12", true, "P12"},
      {"~P12extra-chars", false, "P3"},  // characters 2 to 11 only: "P12extra-c"
      {"", true, "S1"},               // no name: the first node
      {"p12", false, "P3"},           // names compare exactly
      {"X", false, "P3"},             // not found: the last node
  };
  for (const Case& k : cases) {
    spr.Last();
    spr.Prior();
    shell.ClearCalls();
    EXPECT_EQ(P().DP->LocateRoutePointByName(k.name, false), k.found) << k.name;
    EXPECT_EQ(at(), k.endsOn) << k.name;
    EXPECT_TRUE(shell.Calls().empty());
  }
  EXPECT_FALSE(P().DP->LocateRoutePointByName("X", true));
  ASSERT_EQ(shell.Calls().size(), 1u);
  const auto& box = shell.Calls()[0];
  EXPECT_EQ(box.kind, ui::ShellCall::Kind::MessageBox);
  EXPECT_EQ(box.caption, "Nieodpowiednia wartość!");
  EXPECT_EQ(box.line1, "Brak danych o lokalizacji");
  EXPECT_EQ(box.line2, "Podany punkt nie jest określony w trasie.");
  EXPECT_FALSE(box.logged);
}

TEST_F(LocatorsTest, TrasaPomRowByKeyElseByNumber) {
  const auto nr = AppendRoute(1, {Node(0, "A"), Node(10, "B"), Node(20, "C")});
  Cursor& pom = P().DP->TrasaPom;
  auto at = [&] { return pom.FieldByName("N11").AsString(); };
  pom.First();
  P().DP->LocateTrasaPomRow(1, 0, 0, 1, 1, 1000, 0, nr[2]);  // the key of B
  EXPECT_EQ(at(), "B");
  P().DP->LocateTrasaPomRow(1, 0, 0, 1, 1, 1500, 1000, nr[2]);  // no such key: C by its number
  EXPECT_EQ(at(), "C");
  pom.First();
  P().DP->LocateTrasaPomRow(1, 0, 0, 1, 1, 1500, 1000, 999999);  // neither: the last node
  EXPECT_EQ(at(), "C");
  EXPECT_TRUE(pom.Eof());
  // A key of another profile is not in this one's rows.
  P().DP->LocateTrasaPomRow(2, 0, 0, 0, 0, 0, 0, nr[0]);
  EXPECT_EQ(at(), "A");
}

TEST_F(LocatorsTest, ByNumberLocators) {
  const auto nr = AppendRoute(1, {Node(0, "A"), Terrain(5, 1), Node(10, "B"), Terrain(15, 2), Node(20, "C")});
  // Objects with numbers given: two of them share number 7, which only a stale copy would do.
  const std::pair<double, int32_t> objs[] = {{5, 5}, {6, 7}, {7, 7}, {9, 9}};
  for (auto [mb, n] : objs) {
    std::vector<Value> v(11);
    v[0] = int64_t(1);
    v[1] = int64_t(1);
    v[2] = int64_t(0);
    v[3] = int64_t(0);
    v[8] = mb;
    v[9] = std::string("uzbr");
    v[10] = int64_t(n);
    objects.AppendRecord(v);
  }
  P().DP->RefreshAuxTables();
  struct Case {
    const char* name;
    Cursor* cursor;
    void (data::TDP::*locate)(int32_t);
    int32_t present;
  };
  data::TDP& dp = *P().DP;
  const Case cases[] = {
      {"TrasaPom", &dp.TrasaPom, &data::TDP::LocateTrasaPomByNr, nr[2]},
      {"TrasaAll", &dp.TrasaAll, &data::TDP::LocateTrasaAllByNr, nr[3]},
      {"TerenPom", &dp.TerenPom, &data::TDP::LocateTerenPomByNr, nr[3]},
      {"ObiektyPom", &dp.ObiektyPom, &data::TDP::LocateObiektyPomByNr, 9},
  };
  for (const Case& k : cases) {
    Cursor& c = *k.cursor;
    c.First();
    (dp.*k.locate)(k.present);
    EXPECT_EQ(c.FieldByName("N10").AsInteger(), k.present) << k.name;
    EXPECT_FALSE(c.Eof()) << k.name;
    (dp.*k.locate)(-12345);  // no row has it: the last row, past the end
    EXPECT_TRUE(c.Eof()) << k.name;
    c.Last();
    const size_t last = c.RowIndex();
    c.First();
    (dp.*k.locate)(-12345);
    EXPECT_EQ(c.RowIndex(), last) << k.name;
  }
  // On a row with the number already: no move, even when an earlier row has the number too.
  Cursor& obj = dp.ObiektyPom;
  obj.First();
  obj.Next();
  const size_t firstSeven = obj.RowIndex();
  obj.Next();
  const size_t secondSeven = obj.RowIndex();
  ASSERT_EQ(obj.FieldByName("N10").AsInteger(), 7);
  dp.LocateObiektyPomByNr(7);
  EXPECT_EQ(obj.RowIndex(), secondSeven);
  obj.Last();
  dp.LocateObiektyPomByNr(7);  // a scan stops on the first
  EXPECT_EQ(obj.RowIndex(), firstSeven);
}

// Every start position, every number of the table (other profiles' too), a number no row has, and
// 0 where a row's number is blank: the locators stop where a scan from the first row stops, end
// flags included, also on a profile of one row and on one of none.
TEST_F(LocatorsTest, ByNumberLocatorsStopWhereAScanStops) {
  auto scan = [](Cursor& c, int32_t nr) {
    Field& number = c.FieldByName("N10");
    if (!c.IsEmpty() && number.AsInteger() == nr) return;
    for (c.First(); !c.Eof(); c.Next())
      if (number.AsInteger() == nr) return;
  };
  // Blanks the number of the first row of profile 1 whose N9 is `id`.
  auto blankNumber = [&](Cursor& c, const char* id) {
    for (c.First(); !c.Eof(); c.Next())
      if (c.FieldByName("N1").AsInteger() == 1 && c.FieldByName("N9").AsString() == id) {
        c.Edit();
        c.FieldByName("N10").Clear();
        c.Post();
        return;
      }
  };
  data::TDP& dp = *P().DP;
  struct Locator {
    const char* name;
    Cursor* cursor;
    void (data::TDP::*locate)(int32_t);
  };
  const Locator locators[] = {
      {"TrasaPom", &dp.TrasaPom, &data::TDP::LocateTrasaPomByNr},
      {"TrasaAll", &dp.TrasaAll, &data::TDP::LocateTrasaAllByNr},
      {"TerenPom", &dp.TerenPom, &data::TDP::LocateTerenPomByNr},
      {"ObiektyPom", &dp.ObiektyPom, &data::TDP::LocateObiektyPomByNr},
  };
  struct Route {
    const char* name;
    std::vector<Pt> pts;
  };
  const Route routes[] = {
      {"several rows", {Node(0, "A"), Terrain(5, 1), Terrain(6), Node(10, "B"), Terrain(15, 2), Node(20, "C")}},
      {"one row", {Node(0, "A")}},
      {"no rows", {}},
  };
  for (const Route& r : routes) {
    ReplaceRoute(r.pts);
    for (objects.First(); !objects.IsEmpty();) objects.Delete();
    if (!r.pts.empty()) {
      for (auto [mb, n] : std::vector<std::pair<double, int32_t>>{{5, 5}, {6, 7}, {7, 7}, {8, 8}, {9, 9}}) {
        std::vector<Value> v(11);
        v[0] = int64_t(1);
        v[1] = int64_t(1);
        v[2] = int64_t(0);
        v[3] = int64_t(0);
        v[8] = mb;
        v[9] = std::string("uzbr");
        v[10] = int64_t(n);
        objects.AppendRecord(v);
      }
      blankNumber(route, "punkt");
      blankNumber(objects, "uzbr");
    }
    dp.RefreshAuxTables();
    std::vector<int32_t> numbers = {0, -12345};
    for (route.First(); !route.Eof(); route.Next()) numbers.push_back(route.FieldByName("N10").AsInteger());
    for (objects.First(); !objects.Eof(); objects.Next()) numbers.push_back(objects.FieldByName("N10").AsInteger());
    for (const Locator& l : locators) {
      Cursor& c = *l.cursor;
      const int count = c.RecordCount();
      for (int start = 0; start <= count; ++start) {
        auto place = [&] {
          if (start == 0) {
            c.Last();
            c.Next();  // past the end
          } else {
            c.SetRecNo(start);
          }
        };
        for (int32_t nr : numbers) {
          place();
          scan(c, nr);
          const Place expected = At(c);
          place();
          (dp.*l.locate)(nr);
          EXPECT_EQ(At(c), expected) << r.name << ", " << l.name << ", from " << start << ", Nr " << nr;
        }
      }
    }
  }
}

}  // namespace
