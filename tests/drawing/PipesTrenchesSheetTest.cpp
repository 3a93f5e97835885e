// A profile with pipes and trenches drawn by F4 as complete sheets in every format, under
// build/test-output/profiles/pipes/, each DXF rendered to a PNG and audited: wells with a run of
// equal slopes, a change of slope, an intermediate point where the bedding thickens, a drainage
// line, and trench descriptions in two runs, hostile characters in one of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../cad/CadFixture.h"
#include "../cad/DxfTestSupport.h"
#include "../cad/ScriptGrammar.h"
#include "SheetFixture.h"
#include "edit/Install.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "drawing/GenerateDrawing.h"
#include "platform/tables/Cursor.h"

namespace {

namespace fs = std::filesystem;
using cad::TOutputFormat;
using computetest::Str;
using computetest::Values;


class PipesTrenchesSheet : public drawingtest::SheetFixture {
 protected:
  void SetUp() override {
    drawingtest::SheetFixture::SetUp();
    // N23/N24 bedding and cover, N19 the drainage offset; a default well of 1.2 m and pipe 300 mm.
    AddProject(1, {{"N10", Str("200")}, {"N15", 1000.0}, {"N16", 100.0}, {"N14", 1.0}, {"N27", Str("0.3")},
                   {"N29", Str("1.2")}, {"N30", Str("4")}, {"N32", Str("stu")}, {"N34", Str("300mm")},
                   {"N35", Str("1200")}, {"N23", 0.1}, {"N24", 0.3}});
    AddProfile(1, 1, 0, 0, {{"N6", int64_t(0)}, {"N7", int64_t(0)}, {"N9", Str("rury i wykopy")}, {"N4", int64_t(10)},
                            {"N17", 97.0}});
    // N106 the trench's description (the trench row's derived text), N58 the drainage offset, N23
    // the bedding of the segment.
    const Values plain{{"N106", Str("wykop umocniony")}};
    const Values hostile{{"N106", Str("wykop;(x) \"ręczny\"")}};
    auto with = [](Values v, const Values& more) {
      v.insert(v.end(), more.begin(), more.end());
      return v;
    };
    AddRouteAt(1, 1, 0, 0,
               {{"W1", 0, 0, "PZ", with(plain, {{"N52", Str("101.20")}})},
                {"W2", 40, 0, "PZ", with(plain, {{"N52", Str("101.00")}})},
                {"P1", 60, 0, "punkt", with(plain, {{"N52", Str("100.90")}})},
                {"W3", 80, 0, "PZ",
                 with(plain, {{"N52", Str("100.80")}, {"N23", 0.25}, {"N12", 40.0}, {"N47", 40.0}, {"N7", int64_t(4000)}})},
                {"W4", 130, 0, "PZ", with(hostile, {{"N52", Str("100.20")}, {"N58", 0.2}})},
                {"W5", 170, 0, "PZ", with(hostile, {{"N52", Str("100.60")}, {"N58", 0.2}})}});
    // Trench descriptions as a dimension with their length and in table row 21.
    Config().FrameValues[1] = 420;
    Config().OptionWords[21] |= 0x2 | 0x8;
    Config().TableRows[21].On = 1;
    data::WriteDrawingConfigRows(DP().CfgDwgPom, 1, Config());
    RecalculateWholeNetwork();
    On(1);
    // The intermediate point carries the pipe level there and its segment's slope, as an edit of
    // the point gives it.
    tables::Cursor& rows = DP().WykopyPom;
    struct Row {
      std::string id;
      double mb, level, slope;
    };
    std::vector<Row> all;
    for (rows.First(); !rows.Eof(); rows.Next())
      all.push_back({rows.Fields(9).AsString(), rows.Fields(8).AsFloat(), rows.Fields(22).AsFloat(),
                     rows.Fields(21).AsFloat()});
    size_t i = 0;
    for (rows.First(); !rows.Eof(); rows.Next(), ++i) {
      if (all[i].id != "punkt" || i == 0 || i + 1 == all.size()) continue;
      const Row &a = all[i - 1], &b = all[i + 1];
      P().BusyFlag = true;
      rows.Edit();
      rows.Fields(22).SetFloat(a.level + (b.level - a.level) * (all[i].mb - a.mb) / (b.mb - a.mb));
      rows.Fields(21).SetFloat(b.slope);
      rows.Post();
      P().BusyFlag = false;
    }
    auto& ui = P().Controls;
    ui.SetItemIndex(ctl::ProfileView.RGTrasa, 0);
    ui.SetChecked(ctl::ProfileView.Showing, true);
    KeepFilesIn("profiles/pipes");
  }
};

TEST_F(PipesTrenchesSheet, EveryFormatRenderedAndItsTextsData) {
  for (const auto& c : cadtest::AllFormatCases()) {
    SCOPED_TRACE(c.Name);
    const fs::path file = Generate(c, "pipes", 2, "rury");
    const auto lines = cadtest::ReadCrlfLines(file);
    // The run of the hostile description is written with its length.
    bool length = false;
    for (const auto& l : lines) length = length || l.find("L = 90.00m") != std::string::npos;
    EXPECT_TRUE(length);
    if (c.Format == TOutputFormat::Dxf) {
      const auto [code, text] = cadtest::RenderDxfToPng(file);
      EXPECT_EQ(code, 0) << text;
      EXPECT_NE(text.find("OK"), std::string::npos) << text;
    } else {
      // Every line a command of its format: the ";" and the quotes of the description stayed data.
      cadtest::Parse(lines, c.Format, c.Variant);
    }
  }
}

}  // namespace
