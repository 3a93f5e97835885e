// The plan's bitmap map list: where stored maps are found (also those of older files that name a
// Windows folder), typed cells, the selection after a delete, the scale from two points, the
// placement on the pane and the typed origin.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "map/BitmapMapList.h"

namespace {

namespace fs = std::filesystem;
using view::kDefaultMapScale;

class MapFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("bitmap_maps_" + std::to_string(::getpid()));
    folders_.Projects = root_ / "PROJEKTY";
    folders_.Maps = root_ / "PROJEKTY" / "MAPY";
    fs::create_directories(folders_.Maps);
    fs::create_directories(root_ / "inne");
    Touch(folders_.Projects / "Plan.bmp");
    Touch(folders_.Maps / "Orto.JPG");
    Touch(root_ / "inne" / "skan.bmp");
  }
  void TearDown() override { fs::remove_all(root_); }
  static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
  fs::path root_;
  view::TMapFolders folders_;
};

TEST_F(MapFoldersTest, StoredMapsAreFoundByFolderKeyFolderOrBareNameIgnoringCase) {
  struct {
    const char* folder;
    const char* name;
    fs::path want;  // relative to the root; empty: not found
    bool note;
  } cases[] = {
      {"dirprj", "plan.BMP", "PROJEKTY/Plan.bmp", false},
      {"dirmap", "orto.jpg", "PROJEKTY/MAPY/Orto.JPG", false},
      {"dirmap", "Plan.bmp", "", false},  // a key names one folder only
      {"", "skan.bmp", "", false},
      // A folder of this system.
      {nullptr, "skan.bmp", "inne/skan.bmp", false},
      // Older files: a Windows folder; the bare name where maps are kept.
      {"C:\\WODOLIN\\MAPY", "ORTO.JPG", "PROJEKTY/MAPY/Orto.JPG", true},
      {"D:\\SKANY", "PLAN.BMP", "PROJEKTY/Plan.bmp", true},
      {"C:\\WODOLIN\\MAPY", "brak.bmp", "", false},
      {"C:\\Mapy", "C:\\Mapy\\ORTO.jpg", "PROJEKTY/MAPY/Orto.JPG", true},
      // A stored name with a folder part keeps only its last part: nothing outside is reached.
      {"dirprj", "..\\..\\inne\\skan.bmp", "", false},
      {"dirprj", "../Plan.bmp", "PROJEKTY/Plan.bmp", false},
  };
  for (const auto& c : cases) {
    const std::string folder = c.folder ? c.folder : (root_ / "inne").string();
    const view::TResolvedMap r = view::ResolveMapPath(folder, c.name, folders_);
    EXPECT_EQ(r.Path, c.want.empty() ? fs::path() : root_ / c.want) << folder << " " << c.name;
    EXPECT_EQ(!r.Note.empty(), c.note) << folder << " " << c.name << ": " << r.Note;
  }
}

TEST_F(MapFoldersTest, ANewMapKeepsItsFolderAsAKeyWhenItIsAKnownOne) {
  data::TRecordMapa m = view::NewMapEntry(folders_.Maps / "Orto.JPG", folders_);
  EXPECT_EQ(m.Folder, "dirmap");
  EXPECT_EQ(view::MapFileCellText(m), "Orto.JPG");
  m = view::NewMapEntry(root_ / "inne" / "skan.bmp", folders_);
  EXPECT_EQ(m.Folder, (root_ / "inne").string());
  EXPECT_EQ(view::MapFileCellText(m), (root_ / "inne" / "skan.bmp").string());
  EXPECT_EQ(m.Cells[view::kScale].Value, kDefaultMapScale);
  EXPECT_TRUE(m.Cells[view::kScale].Text.empty());
  EXPECT_EQ(m.Cells[view::kCalibrationX].Value, 0);
  EXPECT_EQ(view::MapFileCellText({"C:\\MAPY", "A.BMP", {}}), "C:\\MAPY\\A.BMP");
}

TEST_F(MapFoldersTest, TypedCellsAreTakenOrRefused) {
  std::vector<data::TRecordMapa> list = {view::NewMapEntry(folders_.Projects / "Plan.bmp", folders_)};
  list[0].Cells[view::kScale] = {"0.5", 0.5};
  struct {
    int column;
    const char* text;
    bool accepted;
    const char* wantText;
    long double wantValue;
  } cases[] = {
      {2, "5500120,5", true, "5500120,5", 5500120.5L},
      {2, "0", true, "", 0},
      {3, "-12.5", true, "-12.5", -12.5L},  // negative calibration is kept
      {3, "abc", false, "-12.5", -12.5L},   // junk keeps the cell
      {4, "0.05", true, "0.05", 0.05L},
      {4, "0", true, "", kDefaultMapScale},
      {4, "-3", true, "", kDefaultMapScale},
  };
  for (const auto& c : cases) {
    const view::TCellEdit e = view::ApplyMapCellEdit(list, 1, c.column, c.text, folders_);
    EXPECT_EQ(e.Accepted, c.accepted) << c.column << " " << c.text;
    const data::TPoleMap& cell = list[0].Cells[size_t(c.column - 2)];
    EXPECT_EQ(cell.Text, c.wantText) << c.column << " " << c.text;
    EXPECT_NEAR(double(cell.Value), double(c.wantValue), 1e-9) << c.column << " " << c.text;
  }
}

TEST_F(MapFoldersTest, ATypedFileNameMustNameAnExistingPicture) {
  std::vector<data::TRecordMapa> list = {view::NewMapEntry(folders_.Projects / "Plan.bmp", folders_)};
  list[0].Cells[view::kScale] = {"0.5", 0.5};
  // A bare name in the maps folder: the scale returns to the default.
  view::TCellEdit e = view::ApplyMapCellEdit(list, 1, 1, " orto.jpg ", folders_);
  EXPECT_TRUE(e.Accepted && e.FileChanged);
  EXPECT_EQ(list[0].Folder, "dirmap");
  EXPECT_EQ(list[0].FileName, "Orto.JPG");
  EXPECT_EQ(list[0].Cells[view::kScale].Value, kDefaultMapScale);
  // A missing name is refused and the entry keeps its file.
  for (const std::string& bad : {std::string("brak.bmp"), (root_ / "nie" / "skan.bmp").string(), std::string("inne/skan.bmp")}) {
    e = view::ApplyMapCellEdit(list, 1, 1, bad, folders_);
    EXPECT_FALSE(e.Accepted) << bad;
    EXPECT_EQ(e.Refusal, "Wskazany plik nie istnieje.") << bad;
    EXPECT_EQ(list[0].FileName, "Orto.JPG");
  }
  // A full path of this system; a row beyond the list extends it.
  e = view::ApplyMapCellEdit(list, 3, 1, (root_ / "inne" / "skan.bmp").string(), folders_);
  EXPECT_TRUE(e.Accepted);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[2].FileName, "skan.bmp");
  EXPECT_EQ(list[1].Cells[view::kScale].Value, kDefaultMapScale);
  // A number cell of a row beyond the list changes nothing.
  EXPECT_FALSE(view::ApplyMapCellEdit(list, 5, 2, "7", folders_).Accepted);
  EXPECT_EQ(list.size(), 3u);
}

TEST(BitmapMapSelection, FollowsTheSelectedMapOverADelete) {
  struct {
    int selected, deleted, remaining, want;
  } cases[] = {
      {3, 3, 2, 2},  // the selected last map deleted: the one before it
      {1, 1, 2, 1},  // the selected first map deleted: the new first map
      {2, 2, 2, 1},
      {3, 1, 2, 2},  // a map before the selected one: the same map, one number less
      {1, 3, 2, 1},  // a map after it: the selection stays
      {1, 1, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(view::SelectionAfterDelete(c.selected, c.deleted, c.remaining), c.want)
        << c.selected << " " << c.deleted << " " << c.remaining;
  EXPECT_EQ(view::ClampMapNumber(7, 3), 3);
  EXPECT_EQ(view::ClampMapNumber(-1, 3), 0);
  EXPECT_EQ(view::ClampMapNumber(2, 0), 0);
}

TEST(BitmapMapCalibration, TwoPointsAndTheTrueDistanceGiveTheScale) {
  auto p = view::ParseXYPair("5500100.125,7400200.5");
  ASSERT_TRUE(p);
  EXPECT_DOUBLE_EQ(p->first, 5500100.125);
  EXPECT_DOUBLE_EQ(p->second, 7400200.5);
  p = view::ParseXYPair("12,5");
  ASSERT_TRUE(p);
  EXPECT_DOUBLE_EQ(p->second, 5);
  p = view::ParseXYPair("84.8");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->second, 0);
  EXPECT_FALSE(view::ParseXYPair("X, Y"));
  EXPECT_FALSE(view::ParseXYPair(""));

  const auto s = view::CalibratedScale(kDefaultMapScale, 84.80, 100);
  ASSERT_TRUE(s);
  EXPECT_NEAR(double(*s), 0.05, 1e-12);
  // Coincident points or no true distance change nothing.
  EXPECT_FALSE(view::CalibratedScale(kDefaultMapScale, 0, 100));
  EXPECT_FALSE(view::CalibratedScale(kDefaultMapScale, 84.8, 0));
  EXPECT_FALSE(view::CalibratedScale(kDefaultMapScale, -84.8, 100));
  EXPECT_FALSE(view::CalibratedScale(kDefaultMapScale, 1e-320, 1e300));
}

view::TMapPlacementInput Sheet() {
  view::TMapPlacementInput in;
  in.PanX = 10;
  in.PanY = 20;
  in.Pane2PanY = -300;
  in.Zoom = 2;  // pixels per sheet mm
  in.SheetXMin = 0;
  in.SheetYMax = 100;
  in.BaseHorzScale = 1;  // metres per sheet mm
  in.WidthPx = 1000;
  in.HeightPx = 500;
  in.Scale = 0.1L;  // 100 x 50 m
  return in;
}

TEST(BitmapMapPlacement, CalibrationIsAbsoluteOrRelativeWhicheverLiesNearerTheOrigin) {
  struct {
    double originX;
    long double calibrationX;
    double wantLeft;
  } cases[] = {
      {0, 0, 10},                // not calibrated: at the origin
      {500000, 500120, 250},     // 120 m right of the origin
      {500000, 120, 250},        // already relative: the same place
      {500000, 499900, -190},    // just left of the origin: absolute, not 499 900 m away
      {-200, -263, -116},        // a negative origin alike
  };
  for (const auto& c : cases) {
    view::TMapPlacementInput in = Sheet();
    in.OriginX = c.originX;
    in.CalibrationX = c.calibrationX;
    const view::TMapPlacement p = view::PlaceMap(in);
    EXPECT_DOUBLE_EQ(p.Left, c.wantLeft) << c.calibrationX;
    EXPECT_DOUBLE_EQ(p.Width, 200);
    EXPECT_DOUBLE_EQ(p.Height, 100);
    // Lower edge at y 0: the top 50 m above it.
    EXPECT_DOUBLE_EQ(p.Top, 20 + 200 - 100);
    EXPECT_DOUBLE_EQ(p.Top2, -300 + 200 - 100);
  }
}

TEST(BitmapMapPlacement, IsShownOnlyWithinThePictureLimitsOnBothSides) {
  struct {
    const char* name;
    double panX, zoom;
    long double calibrationX;
    bool shown;
  } cases[] = {
      {"in_view", 10, 2, 0, true},
      {"wider_than_32768", 10, 400, 0, false},
      {"far_right", 3e9, 2, 0, false},
      {"far_left", -3e9, 2, 0, false},  // the lower bound, which a check of the upper alone misses
      {"far_left_by_calibration", 10, 2, -2e9L, false},
      {"not_a_number", NAN, 2, 0, false},
  };
  for (const auto& c : cases) {
    view::TMapPlacementInput in = Sheet();
    in.PanX = c.panX;
    in.Zoom = c.zoom;
    in.CalibrationX = c.calibrationX;
    EXPECT_EQ(view::PlaceMap(in).Shown, c.shown) << c.name;
  }
}

TEST(PlanOrigin, TypedTextBecomesWholeMetresWithinThirtyTwoBits) {
  struct {
    const char* text;
    bool valid;
    int32_t value;
    bool clamped;
  } cases[] = {
      {"", true, 0, false},
      {"  ", true, 0, false},
      {"5 500 123,4", true, 5500123, false},  // blanks between groups, decimal comma
      {" 5500123.5 ", true, 5500124, false},  // halves to even
      {"5500122.5", true, 5500122, false},
      {"-250", true, -250, false},
      {"2147483647", true, 2147483647, false},
      {"3000000000", true, 2147483647, true},
      {"-99999999999", true, -2147483647 - 1, true},
      {"1e30", false, 0, false},  // the loose reading would make it 130
      {"5500x", false, 0, false},
      {"abc", false, 0, false},
  };
  for (const auto& c : cases) {
    const view::TOriginValue o = view::ParseOrigin(c.text);
    EXPECT_EQ(o.Valid, c.valid) << c.text;
    if (c.valid) {
      EXPECT_EQ(o.Value, c.value) << c.text;
    }
    EXPECT_EQ(o.Clamped, c.clamped) << c.text;
  }
}

}  // namespace
