// A DXF file opens on its drawing: for a profile sheet and a plan far from the origin (national
// grid coordinates), in version 2000 and R12, the header's extents hold every point of every
// entity, the limits and the paper limits hold the extents, and the active VPORT shows them, all as
// ezdxf reads the file back (tests/cad/dxf_view_check.py). Each file is rendered to a PNG by ezdxf
// and to a PDF by LibreCAD, whose page is the drawing's, under build/test-output/dxf-view/.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "../cad/CadFixture.h"
#include "../cad/DxfTestSupport.h"
#include "SheetFixture.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"

namespace drawingtest {
namespace {

namespace fs = std::filesystem;
using computetest::Str;

class DxfView : public SheetFixture {
 protected:
  void SetUp() override {
    SheetFixture::SetUp();
    KeepFilesIn("dxf-view");
    AddProject(1, {{"N10", Str("200")}, {"N15", 1000.0}, {"N16", 100.0}, {"N27", Str("0.3")}, {"N29", Str("1.2")},
                   {"N30", Str("4")}, {"N32", Str("stu")}, {"N34", Str("300mm")}, {"N35", Str("1200")}});
    AddProfile(1, 1, 0, 0, {{"N6", int64_t(0)}, {"N7", int64_t(0)}, {"N9", Str("K1")}, {"N4", int64_t(1)},
                            {"N17", 97.0}});
    // A route on a national grid: the plan lies millions of units from the origin.
    const double x0 = 5570120.5, y0 = 6540300.25;
    AddRouteAt(1, 1, 0, 0,
               {{"S1", x0, y0, "PZ", {{"N52", Str("100.80")}}},
                {"S2", x0 + 60, y0 + 25, "PZ", {{"N52", Str("100.30")}}},
                {"S3", x0 + 130, y0 - 10, "PZ", {{"N52", Str("100.60")}}},
                {"S4", x0 + 190, y0 + 40, "PZ", {{"N52", Str("101.10")}}}});
    data::WriteDrawingConfigRows(DP().CfgDwgPom, 1, Config());
    RecalculateWholeNetwork();
    On(1);
    P().Controls.SetItemIndex(ctl::ProfileView.RGTrasa, 0);
  }
};

// The page LibreCAD printed on, in points, from its PDF.
std::pair<double, double> PdfPage(const fs::path& pdf) {
  const std::string bytes = cadtest::ReadBytes(pdf);
  std::smatch m;
  static const std::regex box(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])");
  if (!std::regex_search(bytes, m, box)) return {0, 0};
  return {std::stod(m[1]), std::stod(m[2])};
}

TEST_F(DxfView, TheFileOpensOnItsDrawingInBothVersions) {
  const std::string check = "timeout 120 /usr/bin/python3 '" FIXTURES_DIR "/../cad/dxf_view_check.py' ";
  for (const int kind : {2, 0}) {
    for (const auto& c : {cadtest::FormatCase{cad::TOutputFormat::Dxf, cad::TOutputVariant::A, "dxf-2000"},
                          cadtest::FormatCase{cad::TOutputFormat::Dxf, cad::TOutputVariant::B, "dxf-r12"}}) {
      SCOPED_TRACE(std::string(kind ? "profile " : "plan ") + c.Name);
      const fs::path file = Generate(c, kind ? "profile" : "plan", kind, kind ? "profil" : "plan");
      fs::path log = file;
      log.replace_extension(".view.log");
      const auto [code, text] = cadtest::RunCommand(check + "'" + file.string() + "'", log);
      EXPECT_EQ(code, 0) << text;

      const auto [png, pngLog] = cadtest::RenderDxfToPng(file);
      EXPECT_EQ(png, 0) << pngLog;
      // LibreCAD prints the file on the page its paper limits give.
      const fs::path pdfs = out / "librecad";
      fs::create_directories(pdfs);
      fs::path lcLogFile = file;
      lcLogFile.replace_extension(".librecad.log");
      const auto [librecad, lcLog] = cadtest::RunCommand(
          "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" + pdfs.string() + "' timeout 300 librecad dxf2pdf -a -t '" +
              pdfs.string() + "' '" + file.string() + "'",
          lcLogFile);
      EXPECT_EQ(librecad, 0) << lcLog;
      // A page of the drawing's size, not the template's 12 x 9 mm (34 x 26 pt).
      const auto [w, h] = PdfPage(pdfs / fs::path(file).replace_extension(".pdf").filename());
      EXPECT_GT(w, 200) << "page width in points";
      EXPECT_GT(h, 100) << "page height in points";
    }
  }
}

}  // namespace
}  // namespace drawingtest
