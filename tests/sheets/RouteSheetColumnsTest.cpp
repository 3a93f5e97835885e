#include "sheets/RouteSheetColumns.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "data/TableLayouts.h"
#include "sheets/RouteSheetFields.h"

namespace {

using sheets::RouteColumn;
using sheets::RouteGridKind;
using sheets::RoutePage;

// Each column binds the field it names: a misplaced position would show and edit another field.
TEST(RouteSheetColumnsTest, PositionsNameTheFieldsOfTheRouteRow) {
  const data::TableLayout& layout = data::TableLayoutOf("Baza3.db");
  for (const RouteColumn& c : sheets::RouteSheetColumns()) {
    if (c.Field < 0) {
      EXPECT_EQ(std::string(c.Name).substr(0, 2), "__") << c.Grid;
      continue;
    }
    ASSERT_LT(static_cast<size_t>(c.Field), layout.meaningNames.size()) << c.Name;
    const std::string meaning = layout.meaningNames[c.Field].empty() ? layout.schema.fields[c.Field].name
                                                                     : layout.meaningNames[c.Field];
    EXPECT_EQ(meaning, c.Name) << c.Grid << " " << c.Field;
  }
}

// Fixed grids are silver and read-only; an editable grid's read-only columns are yellow and its
// others white.
TEST(RouteSheetColumnsTest, ColoursFollowTheGridAndTheReadOnlyMark) {
  for (const RouteColumn& c : sheets::RouteSheetColumns()) {
    if (c.Kind == RouteGridKind::Fixed) {
      EXPECT_TRUE(c.ReadOnly) << c.Grid << " " << c.Name;
      EXPECT_EQ(c.Colour, sheets::colour::Silver) << c.Grid << " " << c.Name;
    } else {
      EXPECT_EQ(c.Colour, c.ReadOnly ? sheets::colour::Yellow : sheets::colour::White) << c.Grid << " " << c.Name;
    }
  }
}

// Ctrl+Right leaves a page from its editable grid's last column and Ctrl+Left from its first: the
// key rule and the column table must agree.
TEST(RouteSheetColumnsTest, PageEdgesOfTheKeysAreTheGridsOuterColumns) {
  std::map<std::string, std::pair<const RouteColumn*, const RouteColumn*>> edges;
  for (const RouteColumn& c : sheets::RouteSheetColumns()) {
    if (c.Kind != RouteGridKind::Editable) continue;
    auto& e = edges[c.Grid];
    if (!e.first) e.first = &c;
    e.second = &c;
  }
  ASSERT_EQ(edges.size(), 6u);
  for (const auto& [grid, e] : edges) {
    sheets::RouteKeyInput in;
    in.Mods.Ctrl = true;
    in.Page = e.first->Page;
    in.SpatialLayout = grid != "DBGrid21";
    in.Key = sheets::GridKey::Right;
    in.Field = e.second->Field;
    const int right = sheets::PlanRouteKey(in).GoToPage;
    if (in.Page == RoutePage::Notes) EXPECT_EQ(right, -1);
    else EXPECT_EQ(right, static_cast<int>(in.Page) + 1) << grid;
    in.Key = sheets::GridKey::Left;
    in.Field = e.first->Field;
    const int left = sheets::PlanRouteKey(in).GoToPage;
    if (in.Page == RoutePage::Course) EXPECT_EQ(left, -1);
    else EXPECT_EQ(left, static_cast<int>(in.Page) - 1) << grid;
  }
}

TEST(RouteSheetColumnsTest, GeodeticAxesSwapTheFieldsUnderTheTitles) {
  EXPECT_EQ(sheets::RouteCoordinateFields(false).TitledX, sheets::rf::X);
  EXPECT_EQ(sheets::RouteCoordinateFields(false).TitledY, sheets::rf::Y);
  EXPECT_EQ(sheets::RouteCoordinateFields(true).TitledX, sheets::rf::Y);
  EXPECT_EQ(sheets::RouteCoordinateFields(true).TitledY, sheets::rf::X);
}

// The connection columns and the edit panel's description follow the dictionary mode; bits above
// the first two do not change it.
TEST(RouteSheetColumnsTest, TheDictionaryModeChoosesTheDescriptionFields) {
  namespace d = data::derived;
  namespace rf = sheets::rf;
  const struct {
    int32_t wersja;
    sheets::DescriptionBinding fields;
  } cases[] = {{0, {rf::OpisW1, rf::OpisW2, d::Text1}},     {2, {rf::OpisW1, rf::OpisW2, d::Text1}},
               {1, {rf::dOpisW1, rf::dOpisW2, d::Ozn1}},    {1 | 4 | 8, {rf::dOpisW1, rf::dOpisW2, d::Ozn1}},
               {3, {rf::dOOpisW1, rf::dOOpisW2, d::Opis1}}, {3 | 32, {rf::dOOpisW1, rf::dOOpisW2, d::Opis1}}};
  for (const auto& c : cases) EXPECT_TRUE(sheets::RouteDescriptionFields(c.wersja) == c.fields) << c.wersja;
}

}  // namespace
