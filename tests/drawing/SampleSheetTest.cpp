// The profile sheet of a sample network, as F4 writes it and as the preview shows it: a collector
// with a branch, a datum change, a profile drawn from its end with a stretch factor, five profiles
// on a 2 x 2 grid of sheets, and names holding ";", quotes, line breaks, "(" and "../". Every
// format and variant is written under build/test-output/profiles/, each DXF also rendered to a PNG
// by ezdxf's drawing add-on (a reader independent of the program) for a person to look at, and
// rendered by LibreCAD, which must accept it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "../cad/CadFixture.h"
#include "../cad/DrawingAgreement.h"
#include "../cad/DisplayListDump.h"
#include "../cad/DxfTestSupport.h"
#include "../cad/ScriptGrammar.h"
#include "SheetFixture.h"
#include "cad/DrawingOutput.h"
#include "cad/RecordingTarget.h"
#include "data/DrawingConfig.h"
#include "data/Program.h"
#include "data/ShownWindows.h"
#include "edit/DrawingViews.h"
#include "edit/Install.h"
#include "data/ControlNames.h"
#include "drawing/GenerateDrawing.h"
#include "drawing/ProfileDriver.h"
#include "profile/ProfileSheet.h"
#include "platform/ui/ShellServices.h"

namespace drawingtest {
namespace {

namespace fs = std::filesystem;
using cad::TOutputFormat;
using computetest::Str;
using computetest::Values;


// A title block: its frame and a diagonal, in block units.
const char* kTitleBlockDxf =
    "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
    "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n-180.0\r\n 20\r\n0.0\r\n 11\r\n0.0\r\n 21\r\n0.0\r\n"
    "  0\r\nLINE\r\n  8\r\n0\r\n 10\r\n-180.0\r\n 20\r\n40.0\r\n 11\r\n0.0\r\n 21\r\n40.0\r\n"
    "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";

class SampleSheet : public SheetFixture {
 protected:
  void SetUp() override {
    SheetFixture::SetUp();
    const fs::path blocks = folder / "RYSUNEK" / "BLOKI";
    fs::create_directories(blocks);
    for (const char* ext : {".dxf", ".dwg", ".prt"}) std::ofstream(blocks / (std::string("TABELKA") + ext)) << kTitleBlockDxf;
    BuildNetwork();
    KeepFilesIn("profiles");
  }

  // A profile of project 1 with its own profile fields; nodes carry terrain 100 unless they say.
  void AddSampleProfile(int k, int b, const std::vector<Node>& nodes, const std::string& id, const std::string& pkt = "",
                        const Values& extra = {}) {
    // N17: the comparison level entered for the profile, 3 m below the terrain.
    Values v{{"N11", Str(pkt)}, {"N6", int64_t(0)}, {"N7", int64_t(0)}, {"N9", Str(id)}, {"N4", int64_t(k * 10 + b)},
             {"N17", 97.0}};
    v.insert(v.end(), extra.begin(), extra.end());
    AddProfile(1, k, b, 0, v);
    std::vector<Node> withTerrain = nodes;
    for (Node& n : withTerrain) n.extra.insert(n.extra.begin(), {"N52", Str("100")});
    AddRouteAt(1, k, b, 0, withTerrain);
  }

  void BuildNetwork() {
    // N27 the slope limits, N29 and N30 the cover and the largest depth, N32..N35 the default
    // node (a well of 1.2 m) and pipe (300 mm).
    AddProject(1, {{"N10", Str("200")}, {"N15", 1000.0}, {"N16", 100.0}, {"N11", Str("TABELKA")},
                   {"N14", 1.0}, {"N27", Str("0.3")}, {"N29", Str("1.2")}, {"N30", Str("4")},
                   {"N32", Str("stu")}, {"N34", Str("300mm")}, {"N35", Str("1200")},
                   // N23 and N24 the trench's bedding and cover.
                   {"N23", 0.15}, {"N24", 0.3}});
    // N52 existing terrain, N53 designed terrain, N41 an entered datum level.
    AddSampleProfile(1, 0,
                     {{"S1", 0, 0, "PZ", {{"N52", Str("101.20")}}},
                      {"S;2", 45, 2, "PZ", {{"N52", Str("100.80")}}},
                      {"S\"3\"", 90, 0, "PZ", {{"N52", Str("100.10")}, {"N53", Str("100.40")}}},
                      {"S(4)", 140, 6, "PW", {{"N52", Str("99.50")}, {"N41", int64_t(96)}}},
                      {"../S5", 190, 4, "PZ", {{"N52", Str("99.90")}, {"N53", Str("100.50")}}},
                      {"S\r\n6", 240, 0, "PZ", {{"N52", Str("100.60")}}},
                      {"S7", 300, 5, "PZ", {{"N52", Str("101.00")}}}},
                     "K1;\"x\"(../)");
    AddSampleProfile(1, 1, {{"S(4)", 140, 6}, {"B1", 150, 40}, {"B2", 165, 80}}, "1.1 odg.", "S(4)");
    // Drawn from its end ("K"), twice as long as the project's scale.
    AddSampleProfile(2, 0, {{"K1", 1000, 0}, {"K2", 1040, 0}, {"K3", 1090, 10}, {"K4", 1130, 10}}, "2 od konca", "",
                     {{"N33", Str("K")}, {"N21", 2.0}});
    AddSampleProfile(3, 0, {{"T1", 2000, 0}, {"T2", 2060, 0}, {"T3", 2110, 0}}, "3");
    AddSampleProfile(4, 0, {{"U1", 3000, 0}, {"U2", 3050, 0}}, "4");
    // The project's own drawing configuration, which every run loads and restores; a frame tall
    // enough for two rows of profiles on a page.
    Config().FrameValues[1] = 420;
    // "spadki wyliczone": the check of the computed slope, which the preview always shows, in the
    // files as well.
    Config().OptionWords[2] |= 0x2;
    data::WriteDrawingConfigRows(DP().CfgDwgPom, 1, Config());
    RecalculateWholeNetwork();
    On(1);
    auto& ui = P().Controls;
    ui.SetItemIndex(ctl::ProfileView.RGTrasa, 2);
    ui.SetText(ctl::ProfileView.SNrKol, "2");
    ui.SetText(ctl::ProfileView.SNrRow, "2");
    ui.SetChecked(ctl::ProfileView.Showing, true);
  }

  // F4 in a format: the file written, copied under build/test-output/profiles/.

};

TEST_F(SampleSheet, EveryFormatTwiceTheSameBytesAgreeingWithThePreview) {
  // The blocks folder as the program's start sets it, so that the preview shows the title block.
  output.BlocksFolder = folder / "RYSUNEK" / "BLOKI";
  edit::RegenerateProfileView(data::App(), shell);
  const cadtest::Expected e = cadtest::CollectViews({&profileView});
  ASSERT_GT(e.Anchors.size(), 300u);
  ASSERT_GT(e.Texts, 50);

  for (const auto& c : cadtest::AllFormatCases()) {
    const fs::path first = Generate(c, "sample");
    const std::string bytes = cadtest::ReadBytes(first);
    const fs::path second = Generate(c, "sample-again");
    EXPECT_TRUE(cadtest::ReadBytes(second) == bytes) << c.Name << ": two runs differ (" << second << ")";
    if (cadtest::ReadBytes(second) == bytes) fs::remove(second);

    const auto lines = cadtest::ReadCrlfLines(first);
    EXPECT_EQ(cadtest::MissingAnchors(e, lines, c.Format, c.Variant), "") << c.Name;
    EXPECT_EQ(cadtest::CountTexts(lines, c.Format), e.Texts) << c.Name;
    EXPECT_EQ(cadtest::CountInserts(lines, c.Format), c.Format == TOutputFormat::Dxf ? 0 : e.Inserts) << c.Name;

    if (c.Format == TOutputFormat::Dxf) {
      const auto [code, text] = cadtest::RenderDxfToPng(first);
      EXPECT_EQ(code, 0) << c.Name << ": " << text;
      EXPECT_NE(text.find("OK"), std::string::npos) << text;
      EXPECT_TRUE(fs::exists(fs::path(first).replace_extension(".png")));
      // LibreCAD opens it too, and reads its Polish texts as they are meant.
      const auto [librecad, log] = cadtest::RenderDxfWithLibreCad(first, out / "librecad");
      EXPECT_EQ(librecad, 0) << c.Name << ": " << log;
    } else {
      // Every line a command of its format: the hostile names stayed data.
      const cadtest::Parsed parsed = cadtest::Parse(lines, c.Format, c.Variant);
      bool marked = false, named = false;
      for (const auto& t : parsed.texts) {
        marked = marked || t.find("\"x\"(../)") != std::string::npos;
        named = named || t == "S 2" || t == "S;2";
      }
      EXPECT_TRUE(marked) << c.Name << ": the profile marking is written as data";
      EXPECT_TRUE(named) << c.Name << ": the node name \"S;2\" is written as data";
    }
  }
}

// Every kind of node the sheet draws, at each detail level, in every format: wells of each
// construction system, a gully, fittings, a hydrant, a building, an outlet, a ditch, a support, a
// post, an external block, and a block name with a path, which is refused.
class NodeKindsSheet : public SampleSheet {
 protected:
  void SetUp() override {
    SampleSheet::SetUp();
    std::ofstream(folder / "RYSUNEK" / "BLOKI" / "hydrant1.dxf") << kTitleBlockDxf;
    std::ofstream(folder / "RYSUNEK" / "BLOKI" / "hydrant1.dwg") << "x";
    std::ofstream(folder / "RYSUNEK" / "BLOKI" / "hydrant1.prt") << "x";
    struct Kind {
      const char* name;
      const char* stat;
      const char* typ;
      const char* rodz;
      const char* dn;
    };
    const Kind kinds[] = {
        {"W1", "Typowy", "studnia", "", "1200"}, {"W2", "Pref.", "studnia", "", "1000"},
        {"W3", "BS", "studnia", "", "1200"},     {"W4", "BEWA", "studnia", "", "1500"},
        {"G1", "", "wpust", "", ""},             {"Z1", "", "armatura", "zasuwa", ""},
        {"H1", "", "hydrant", "nadziemny", ""},  {"B1", "", "budynek", "", ""},
        {"O1", "", "wylot", "", ""},             {"R1", "", "rów", "", ""},
        {"P1", "", "podpora", "stała", ""},      {"S1", "", "słupek", "", ""},
        {"K1", "", "plik", "", "hydrant1"},      {"K2", "", "plik", "", "../x;y"},
        {"W5", "Typowy", "studnia", "", "1200"},
    };
    std::vector<Node> nodes;
    double x = 5000;
    for (const Kind& k : kinds) {
      Values extra{{"N52", Str("100.50")}};
      if (*k.stat) extra.push_back({"N31", Str(k.stat)});
      extra.push_back({"N32", Str(k.typ)});
      if (*k.rodz) extra.push_back({"N33", Str(k.rodz)});
      if (*k.dn) extra.push_back({"N34", Str(k.dn)});
      nodes.push_back({k.name, x, 0, "PZ", extra});
      x += 30;
    }
    AddSampleProfile(9, 0, nodes, "9 wezly");
    RecalculateWholeNetwork();
    On(9);
    P().Controls.SetItemIndex(ctl::ProfileView.RGTrasa, 0);
  }
};

TEST_F(NodeKindsSheet, EachDetailLevelInEveryFormat) {
  for (int detail = 0; detail <= 3; ++detail) {
    P().Controls.SetItemIndex(ctl::ProfileView.CmBoxRysunek, detail);
    for (const auto& c : cadtest::AllFormatCases()) {
      const fs::path file = Generate(c, "nodes-detail" + std::to_string(detail));
      const auto lines = cadtest::ReadCrlfLines(file);
      if (c.Format == TOutputFormat::Dxf) {
        const auto [code, text] = cadtest::RenderDxfToPng(file);
        EXPECT_EQ(code, 0) << c.Name << " detail " << detail << ": " << text;
      } else {
        // Every line a command of its format; the block name with a path is never written.
        cadtest::Parse(lines, c.Format, c.Variant);
        for (const auto& l : lines) EXPECT_EQ(l.find("../x"), std::string::npos) << c.Name << ": " << l;
      }
    }
  }
}

// The drawing reaches its output through the sheets it is handed: two sheets, each bound to an
// output of its own, draw the same profiles with no output installed in between, and get the same
// entities as the program's own sheet; the output installed for the process is never reached.
TEST_F(SampleSheet, TwoSheetsSideBySideEachDrawIntoTheirOwnOutput) {
  edit::RegenerateProfileView(data::App(), shell);
  const std::vector<std::string> program = cadtest::DumpDisplayList(profileView);
  ASSERT_GT(program.size(), 300u);
  const int programLayer = output.CurrentLayer;

  cad::RecordingTarget stray(0);
  output.OverrideTarget(0, &stray);
  output.CurrentLayer = programLayer + 100;
  struct Side {
    view::TFormView profile{view::kProfileViewMode}, plan{view::kPlanViewMode};
    cad::TDrawingOutput out;
  };
  Side a, b;
  profile::TProfileSheet sheetA(P(), a.profile, a.plan), sheetB(P(), b.profile, b.plan);
  for (auto [side, sheet] : {std::pair{&a, &sheetA}, std::pair{&b, &sheetB}}) {
    static_cast<cad::TSheetScales&>(side->profile) = profileView;
    static_cast<cad::TSheetScales&>(side->plan) = planView;
    side->profile.SetGroupCount(0);
    side->profile.EnsureEntryCount(0, 5);
    // The content still finds its sheet state through the installed sheet.
    profile::ScopedSheet installed(*sheet);
    drawing::GenerateProfileDrawing(shell, *sheet, side->out, data::ReadShownWindows(data::App().Controls), 0, 0, false);
  }
  output.OverrideTarget(0, nullptr);

  EXPECT_EQ(cadtest::DumpDisplayList(a.profile), program);
  EXPECT_EQ(cadtest::DumpDisplayList(b.profile), program);
  EXPECT_TRUE(stray.Calls().empty()) << stray.Calls().size() << " primitives reached the installed output";
  EXPECT_EQ(output.CurrentLayer, programLayer + 100);
  EXPECT_EQ(a.out.CurrentLayer, programLayer);
  EXPECT_EQ(b.out.CurrentLayer, programLayer);
}

}  // namespace
}  // namespace drawingtest
