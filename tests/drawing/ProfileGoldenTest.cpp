// One small complete profile as F4 writes it in SCR (AutoCAD), byte for byte against a reviewed
// file: wells, pipes with their trench bands, the terrain, the table, a crossing utility and a
// valve. Every content procedure of the sheet writes into it, so a change anywhere in the sheet
// shows here as a line that moved. UPDATE_GOLDEN=1 in the environment rewrites the file (review
// the difference before committing it). Folders of the test machine are written as "<...>".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../cad/CadFixture.h"
#include "../cad/DxfTestSupport.h"
#include "SheetFixture.h"
#include "cad/DrawingOutput.h"
#include "edit/Install.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "drawing/GenerateDrawing.h"

namespace drawingtest {
namespace {

namespace fs = std::filesystem;
using computetest::Str;
using computetest::Values;

class ProfileGolden : public SheetFixture {
 protected:
  void SetUp() override {
    SheetFixture::SetUp();
    KeepFilesIn("profiles/golden");
    // N12 the profile's detail level ("Szczegółowy"); N23, N24 the trench's bedding and cover; N27
    // the slope limits; N29, N30 cover and depth.
    AddProject(1, {{"N10", Str("200")}, {"N12", 2.0}, {"N15", 500.0}, {"N16", 100.0}, {"N27", Str("0.3")}, {"N29", Str("1.2")},
                   {"N30", Str("4")}, {"N32", Str("stu")}, {"N34", Str("300mm")}, {"N35", Str("1200")},
                   {"N23", 0.15}, {"N24", 0.3}});
    AddProfile(1, 1, 0, 0, {{"N6", int64_t(0)}, {"N7", int64_t(0)}, {"N9", Str("K1")}, {"N4", int64_t(1)},
                            {"N17", 97.0}});
    AddRouteAt(1, 1, 0, 0,
               {{"S1", 0, 0, "PZ", {{"N52", Str("100.80")}}},
                {"S2", 40, 0, "PZ", {{"N52", Str("100.30")}}},
                {"S3", 80, 0, "PZ", {{"N52", Str("100.60")}}}});
    data::WriteDrawingConfigRows(DP().CfgDwgPom, 1, Config());
    RecalculateWholeNetwork();
    // A water main crossing at 20 m and a valve at 60 m, as the object computation leaves them.
    Object(20, {{"N9", Str("uzbr")}, {"N83", Str("WOD.")}, {"N85", 0.16}, {"N86", 0.16}, {"N78", 98.8},
                {"N79", 98.72}, {"N80", 98.88}, {"N82", Str("2")}, {"N88", Str("wodociąg 160")}, {"N35", Str("TAK")}});
    Object(60, {{"N9", Str("arm")}, {"N83", Str("ARMATURA")}, {"N84", Str("ZASUWA")}, {"N85", 0.4}, {"N22", 99.25}, {"N20", 0.3}, {"N78", 100.45}, {"N79", 99.25},
                {"N82", Str("256")},
                {"N88", Str("zasuwa DN 300")}});
    auto& ui = P().Controls;
    ui.SetChecked(ctl::ProfileView.CBKolizje, true);
    ui.SetItemIndex(ctl::ProfileView.RGTrasa, 0);
    On(1);
  }
  void Object(double mb, Values v) {
    const int64_t pz = mb < 40 ? 0 : 4000;
    Values base{{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)}, {"N4", int64_t(1)},
                {"N5", int64_t(1)}, {"N6", pz}, {"N7", pz}, {"N8", mb}, {"N12", mb - double(pz) / 100},
                {"N17", 100.5}, {"N18", 100.5}};
    base.insert(base.end(), v.begin(), v.end());
    datatest::Busy busy(P());
    Append("Baza4.db", base);
  }
};

TEST_F(ProfileGolden, SmallCompleteProfileInScrMatchesTheReviewedFile) {
  // The same sheet as DXF, rendered to PNG for a person to compare with the script.
  const cadtest::FormatCase dxf{cad::TOutputFormat::Dxf, cad::TOutputVariant::A, "dxf-a"};
  const auto [code, text] = cadtest::RenderDxfToPng(Generate(dxf, "profile-small"));
  EXPECT_EQ(code, 0) << text;

  const cadtest::FormatCase scr{cad::TOutputFormat::Scr1, cad::TOutputVariant::A, "scr1-a"};
  std::string got = cadtest::ReadBytes(Generate(scr, "profile-small"));
  got = cadtest::ReplaceAll(cadtest::ReplaceAll(got, output.BlocksFolder.string(), "<BLOKI>"), folder.string(), "<DANE>");
  const fs::path golden = fs::path(FIXTURES_DIR) / "drawing" / "profile-small.scr";
  const char* update = std::getenv("UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    fs::create_directories(golden.parent_path());
    std::ofstream(golden, std::ios::binary) << got;
    GTEST_SKIP() << "rewritten: " << golden;
  }
  ASSERT_TRUE(fs::exists(golden)) << golden << " is missing; UPDATE_GOLDEN=1 writes it";
  const std::string expected = cadtest::ReadBytes(golden);
  EXPECT_TRUE(got == expected) << cadtest::FirstDifference(got, expected);
}

}  // namespace
}  // namespace drawingtest
