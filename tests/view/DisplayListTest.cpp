// The display list of a sheet window: sizing, the growth rule, resets between regenerations, and
// records that go nowhere when their entry was not sized.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../cad/CadFixture.h"
#include "cad/DisplayListTarget.h"
#include "cad/DrawingOutput.h"

namespace {

using cadtest::CadFixture;

class DisplayListTest : public CadFixture {
 protected:
  DisplayListTest() { cad::Output().Found.clear(); }

  // Group 0 with entries 0..entries, each of 29 layers, as the profile regeneration sizes them.
  void SizeProfile(int entries) {
    ASSERT_TRUE(v.SetGroupCount(0));
    ASSERT_TRUE(v.EnsureEntryCount(0, entries));
    for (int e = 0; e <= entries; ++e) ASSERT_TRUE(v.EnsureLayerCount(0, e, 28));
  }
  cad::WarstwaEntycji& L(int entry, int layer) { return v.DisplayList[0].Entries[entry].Layers[layer]; }

  // The warnings the sizing kept for the driver that runs the drawing; none reaches a window here.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> texts;
    for (const ui::Message& m : cad::Output().Found) {
      if (m.What == ui::Message::Kind::Hint && m.HintKind == ui::kHintWarning) texts.push_back(m.Line1);
    }
    return texts;
  }

  view::TFormView& v = profileView;
};

// The 100th line fits the first 100 records; the 101st grows the list to 200. Records taken again
// after a reset start from zero, whatever another writer left in them, and a counter found above
// its list is brought back before the next record.
TEST_F(DisplayListTest, ListsGrowByHundredRecordsAndAreReusedFromZero) {
  SizeProfile(1);
  cad::Output().SelectLayer(0, 8);
  auto& layer = L(1, 8);
  for (int i = 0; i < 100; ++i) v.DrawLine(0, 0, 1, i, 0, i, 10, 0, 0);
  EXPECT_EQ(layer.LineCount, 100);
  EXPECT_EQ(layer.Lines.size(), 100u);
  v.DrawLine(0, 0, 1, 100, 0, 100, 10, 0, 0);
  EXPECT_EQ(layer.LineCount, 101);
  EXPECT_EQ(layer.Lines.size(), 200u);
  EXPECT_EQ(layer.Lines[100].X1, 100);
  EXPECT_TRUE(Warnings().empty());

  // The map reader fills fields the primitives leave 0; a reused record must not keep them.
  layer.Lines[0].Handle = 77;
  std::vector<TTaggedPoint> chain = {{0, 0, 1, 2}, {5, 5, 3, 4}};
  v.DrawPolyline(0, 0, 1, 0, 0, chain, 1, 0, 0);
  layer.Polylines[0].Handle = 99;
  v.ResetEntityCounters(0, -1);
  v.DrawLine(0, 0, 1, 1, 2, 3, 4, 0, 5);
  v.DrawPolyline(0, 0, 1, 0, 0, chain, 1, 0, 0);
  EXPECT_EQ(layer.Lines.size(), 200u);
  EXPECT_EQ(layer.Lines[0].Handle, 0);
  EXPECT_EQ(layer.Lines[0].Colour, 5);
  EXPECT_EQ(layer.Polylines[0].Handle, 0);
  ASSERT_EQ(layer.Polylines[0].Vertices.size(), 2u);

  layer.LineCount = 350;
  v.DrawLine(0, 0, 1, 7, 7, 8, 8, 0, 0);
  EXPECT_EQ(layer.LineCount, 201);
  EXPECT_EQ(layer.Lines.size(), 300u);
  EXPECT_EQ(layer.Lines[200].X1, 7);
}

// Column -1 empties every entry of the group and HighestEntry; a column empties that entry only.
// The lists keep their records either way.
TEST_F(DisplayListTest, ResetEntityCountersKeepsTheLists) {
  SizeProfile(2);
  for (int e = 0; e <= 2; ++e) {
    for (int layer : {0, 5, 28}) {
      cad::Output().SelectLayer(0, layer);
      v.DrawLine(0, 0, e, 0, 0, 1, 1, 0, 0);
      v.DrawCircle(0, 0, e, 0, 0, 0, 1, 0);
      v.DrawText(0, 0, e, 0, "x", 0, 0, 2, 0, 0, 0, 2);
      v.DrawSectionRectangle(0, 0, e, 0, 0, 0, 0, 1, 1);
    }
    v.SetProfileEntry(0, e, 0, 0, 1, 1, 1, e, 0, 0, 0);
  }
  ASSERT_EQ(v.DisplayList[0].HighestEntry, 2);

  v.ResetEntityCounters(0, 1);
  EXPECT_EQ(L(1, 5).LineCount, 0);
  EXPECT_EQ(L(1, 28).TextCount, 0);
  EXPECT_EQ(L(2, 5).LineCount, 2);
  EXPECT_EQ(L(0, 0).ArcCount, 1);
  EXPECT_EQ(v.DisplayList[0].HighestEntry, 2);

  v.ResetEntityCounters(0, -1);
  EXPECT_EQ(v.DisplayList[0].HighestEntry, 0);
  for (int e = 0; e <= 2; ++e) {
    for (const auto& l : v.DisplayList[0].Entries[e].Layers) {
      EXPECT_EQ(l.OrderCount + l.TrCount + l.LineCount + l.PolylineCount + l.ArcCount + l.TextCount + l.InsertCount,
                0);
    }
    EXPECT_EQ(L(e, 5).Lines.size(), 100u);
    EXPECT_EQ(L(e, 28).Texts.size(), 100u);
  }
  // Nothing to reset in a group that does not exist.
  v.ResetEntityCounters(4, -1);
  v.ResetEntityCounters(0, 9);
}

TEST_F(DisplayListTest, SetProfileEntryRaisesHighestEntryOnly) {
  SizeProfile(4);
  v.SetProfileEntry(0, 3, 1, 2, 3, 4, 11, 12, 13, 14, 15);
  EXPECT_EQ(v.DisplayList[0].HighestEntry, 3);
  v.SetProfileEntry(0, 1, -5, -6, 7, 8, 21, 22, 23, 24, 25);
  EXPECT_EQ(v.DisplayList[0].HighestEntry, 3);
  const auto& e = v.DisplayList[0].Entries[1];
  EXPECT_EQ(e.XMin, -5);
  EXPECT_EQ(e.YMin, -6);
  EXPECT_EQ(e.XMax, 7);
  EXPECT_EQ(e.YMax, 8);
  EXPECT_EQ(e.Kolektor, 21);
  EXPECT_EQ(e.Profil, 22);
  EXPECT_EQ(e.Trasa, 23);
  EXPECT_EQ(e.PZ, 24);
  EXPECT_EQ(e.ODC, 25);
  // An entry that was never sized is not named the highest.
  v.SetProfileEntry(0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  v.SetProfileEntry(3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(v.DisplayList[0].HighestEntry, 3);
  EXPECT_EQ(v.DisplayList[0].Entries.size(), 5u);
}

// Sizing: exact group count, entries and layers only grown; a size beyond the bound fails with
// its warning and leaves the list as it was.
TEST_F(DisplayListTest, SizingOperations) {
  EXPECT_TRUE(v.SetGroupCount(4));
  EXPECT_EQ(v.DisplayList.size(), 5u);
  v.DisplayList[4].HighestEntry = 7;
  EXPECT_TRUE(v.SetGroupCount(4));  // already that length: untouched
  EXPECT_EQ(v.DisplayList[4].HighestEntry, 7);
  EXPECT_TRUE(v.SetGroupCount(2));
  EXPECT_EQ(v.DisplayList.size(), 3u);

  EXPECT_TRUE(v.EnsureEntryCount(1, 3));
  EXPECT_TRUE(v.EnsureEntryCount(1, 1));
  EXPECT_EQ(v.DisplayList[1].Entries.size(), 4u);
  EXPECT_TRUE(v.EnsureLayerCount(1, 3, 28));
  EXPECT_TRUE(v.EnsureLayerCount(1, 3, 5));
  EXPECT_EQ(v.DisplayList[1].Entries[3].Layers.size(), 29u);
  EXPECT_TRUE(Warnings().empty());

  // Indices that name nothing size nothing and are no memory problem.
  EXPECT_FALSE(v.EnsureEntryCount(3, 1));
  EXPECT_FALSE(v.EnsureEntryCount(-1, 1));
  EXPECT_FALSE(v.EnsureLayerCount(1, 4, 28));
  EXPECT_FALSE(v.EnsureLayerCount(7, 0, 28));
  EXPECT_TRUE(Warnings().empty());

  // Project numbers and profile places come from project data: no size past the bound is tried.
  struct Case {
    const char* name;
    std::function<bool()> call;
    const char* warning;
  };
  const std::vector<Case> cases = {
      {"groups", [&] { return v.SetGroupCount(view::kMaxDisplayCount); },
       "Wystąpił problem z przydziałem pamięci dla podglądu (-2)."},
      {"largest group count", [&] { return v.SetGroupCount(2147483647); },
       "Wystąpił problem z przydziałem pamięci dla podglądu (-2)."},
      {"negative group count", [&] { return v.SetGroupCount(-7); },
       "Wystąpił problem z przydziałem pamięci dla podglądu (-2)."},
      {"entries", [&] { return v.EnsureEntryCount(1, 2'000'000'000); },
       "Wystąpił problem z przydziałem pamięci dla podglądu (-1)."},
      {"layers", [&] { return v.EnsureLayerCount(1, 3, view::kMaxDisplayCount); },
       "Wystąpił problem z przydziałem pamięci dla podglądu (-0)."},
  };
  for (const auto& c : cases) {
    cad::Output().Found.clear();
    EXPECT_FALSE(c.call()) << c.name;
    EXPECT_EQ(Warnings(), std::vector<std::string>{c.warning}) << c.name;
  }
  EXPECT_EQ(v.DisplayList.size(), 3u);
  EXPECT_EQ(v.DisplayList[1].Entries.size(), 4u);
  EXPECT_EQ(v.DisplayList[1].Entries[3].Layers.size(), 29u);
  EXPECT_TRUE(v.SetGroupCount(-1));
  EXPECT_TRUE(v.DisplayList.empty());
}

// The drivers size what they fill; a primitive aimed at anything else stores nothing and stops
// nothing.
TEST_F(DisplayListTest, RecordsWithoutASizedEntryOrLayerAreDropped) {
  SizeProfile(1);
  ASSERT_TRUE(v.EnsureLayerCount(0, 1, 28));
  struct Case {
    const char* name;
    int group, column, layer;
  };
  const Case cases[] = {
      {"no such group", 1, 1, 5},        {"negative group", -1, 1, 5},    {"no such entry", 0, 2, 5},
      {"negative entry", 0, -1, 5},      {"layer past 28", 0, 1, 29},     {"plan project 40", 0, 1, -40},
  };
  const std::vector<TTaggedPoint> chain = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}};
  for (const auto& c : cases) {
    cad::Output().SelectLayer(0, c.layer);
    v.DrawLine(0, c.group, c.column, 0, 0, 1, 1, 0, 0);
    v.DrawRouteLine(0, c.group, c.column, 0, 0, 1, 1, 0, 0, 1, 2);
    v.DrawPolyline(0, c.group, c.column, 0, 1, chain, 2, 0, 0);
    v.DrawSectionRectangle(0, c.group, c.column, 0, 0, 0, 0, 1, 1);
    v.DrawCircle(0, c.group, c.column, 0, 0, 0, 1, 0);
    v.DrawArc(0, c.group, c.column, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0);
    v.DrawText(0, c.group, c.column, 1, "x", 0, 0, 0, 0, 0, 0, 2);
    v.DrawFittedText(0, c.group, c.column, 1, "x", 0, 0, 1, 0, 0, 2);
    v.DrawUtilitySymbol("uzbr", 0, c.group, c.column, 1, "x", 0, 0, 0, 1, 1, 0, 47);
    v.InsertBlockFile(0, c.group, c.column, 0, "hydrant1", 0, 0, 10, 10);
    v.AddInsertEntity(0, c.group, c.column, 0, 0, 0, 1, 1, 0);
  }
  for (const auto& g : v.DisplayList) {
    for (const auto& e : g.Entries) {
      for (const auto& l : e.Layers) {
        EXPECT_EQ(l.TrCount + l.LineCount + l.PolylineCount + l.ArcCount + l.TextCount + l.InsertCount, 0);
      }
    }
  }
  EXPECT_TRUE(Warnings().empty());
}

// An insert names a block of the window's list; an index outside it would send the painter past
// the list.
TEST_F(DisplayListTest, InsertsNameOnlyBlocksOfTheList) {
  SizeProfile(1);
  cad::Output().SelectLayer(0, 6);
  ASSERT_TRUE(v.LoadBlockDxf("hydrant1"));
  for (int index : {-1, 1, 5}) v.AddInsertEntity(0, 0, 1, index, 0, 0, 1, 1, 0);
  EXPECT_EQ(L(1, 6).InsertCount, 0);
  v.AddInsertEntity(0, 0, 1, 0, 12.5, -3, 2, 4, 30);
  ASSERT_EQ(L(1, 6).InsertCount, 1);
  const auto& r = L(1, 6).Inserts[0];
  EXPECT_EQ(r.Kind, cad::kInsert);
  EXPECT_EQ(r.ScaleMode, 10);
  EXPECT_EQ(r.Reserved, 0);
  EXPECT_EQ(r.XScale, 2);
  EXPECT_EQ(r.YScale, 4);
  EXPECT_EQ(r.Rotation, 30);
  EXPECT_EQ(r.X, 12.5);
  EXPECT_EQ(r.Y, -3);
  EXPECT_EQ(r.Z, 0);
  EXPECT_EQ(r.X2, 12.5);
  EXPECT_EQ(r.Y2, -3);
  EXPECT_EQ(r.BlockIndex, 0);
}

// The four extreme indices name the first vertex of each extreme; given indices that name no
// vertex of the chain are found again.
TEST_F(DisplayListTest, PolylineRecordsKeepTheFirstExtremeVertex) {
  SizeProfile(1);
  cad::Output().SelectLayer(0, 1);
  struct Case {
    const char* name;
    std::vector<TTaggedPoint> v;
    int minX, maxX, minY, maxY;
  };
  const std::vector<Case> cases = {
      {"shared smallest x", {{5, 0, 0, 0}, {1, 2, 0, 0}, {3, 4, 0, 0}, {1, 6, 0, 0}}, 1, 0, 0, 3},
      {"shared largest y and x", {{0, 9, 0, 0}, {4, 1, 0, 0}, {4, 9, 0, 0}, {2, 1, 0, 0}}, 0, 1, 1, 0},
      {"all equal", {{2, 2, 0, 0}, {2, 2, 0, 0}, {2, 2, 0, 0}}, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    v.ResetEntityCounters(0, -1);
    v.DrawPolyline(0, 0, 1, 0, 1, c.v, static_cast<int>(c.v.size()) - 1, 0, 0);
    ASSERT_EQ(L(1, 1).PolylineCount, 1) << c.name;
    const auto& r = L(1, 1).Polylines[0];
    EXPECT_EQ(r.MinXIndex, c.minX) << c.name;
    EXPECT_EQ(r.MaxXIndex, c.maxX) << c.name;
    EXPECT_EQ(r.MinYIndex, c.minY) << c.name;
    EXPECT_EQ(r.MaxYIndex, c.maxY) << c.name;

    v.ResetEntityCounters(0, -1);
    v.WritePolyline(0, 0, 1, 0, 1, c.v, static_cast<int>(c.v.size()) - 1, 0, 0, 0, 40, 0, 0);
    ASSERT_EQ(L(1, 1).PolylineCount, 1) << c.name;
    EXPECT_EQ(L(1, 1).Polylines[0].MinXIndex, c.minX) << c.name;
    EXPECT_EQ(L(1, 1).Polylines[0].MaxYIndex, c.maxY) << c.name;
  }
}

// A record counts its vertices in 16 bits: a longer chain is kept as records that join end to
// start, the last one back at the first vertex when the chain is closed.
TEST_F(DisplayListTest, ChainsPastTheIndexRangeAreSplitIntoJoinedRecords) {
  SizeProfile(1);
  cad::Output().SelectLayer(0, 2);
  constexpr int kCount = 70000;
  std::vector<TTaggedPoint> chain(kCount);
  for (int i = 0; i < kCount; ++i) chain[i] = {static_cast<double>(i % 1000), static_cast<double>(i / 1000), i, 0};
  chain[50000].X = -1;  // the smallest x lies in the second record
  v.DrawPolyline(0, 0, 1, 0, 1, chain, kCount - 1, 0, 0.3);
  const auto& l = L(1, 2);
  // 70001 vertices with the closing one: 32768 + 32768 + 4467, sharing two vertices.
  ASSERT_EQ(l.PolylineCount, 3);
  size_t next = 0;
  for (int k = 0; k < l.PolylineCount; ++k) {
    const auto& r = l.Polylines[k];
    EXPECT_EQ(r.Closed, 0);
    EXPECT_FLOAT_EQ(r.Width, 0.3f);
    ASSERT_LE(r.Vertices.size(), cad::kMaxRecordVertices);
    for (int16_t i : {r.MinXIndex, r.MaxXIndex, r.MinYIndex, r.MaxYIndex}) {
      EXPECT_GE(i, 0);
      EXPECT_LT(static_cast<size_t>(i), r.Vertices.size());
    }
    EXPECT_EQ(r.Vertices.front().Tag, static_cast<int32_t>(next % kCount)) << k;
    next += r.Vertices.size() - 1;
  }
  EXPECT_EQ(next, static_cast<size_t>(kCount));
  EXPECT_EQ(l.Polylines[2].Vertices.back().Tag, 0);
  EXPECT_EQ(l.Polylines[1].Vertices[l.Polylines[1].MinXIndex].X, -1);
}

}  // namespace
