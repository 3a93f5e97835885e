// A collector S1..S6 with a branch joined at S3, drawn by F4 into a DXF as a user draws it: the
// texts the profile writes at S3 (the well's description, the branch's connection label, the node
// name and the table values) each keep a place of their own, with the branch computed and with a
// branch that has no pipe levels yet. The DXF is rendered to a PNG beside it under
// build/test-output/profiles/branch-labels/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "../cad/CadFixture.h"
#include "../cad/DxfTestSupport.h"
#include "SheetFixture.h"
#include "compute/BranchConnections.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/RowFields.h"
#include "platform/text/CodePage.h"

namespace drawingtest {
namespace {

namespace fs = std::filesystem;
using computetest::Str;
using computetest::Values;

// A TEXT entity of a DXF file and the box it covers on the sheet.
struct DxfText {
  std::string text, layer;
  double x = 0, y = 0, height = 0, width = 0, angle = 0;
  int justification = 0;
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

std::vector<DxfText> TextsOf(const fs::path& file) {
  const auto groups = cadtest::Groups(cadtest::ReadCrlfLines(file));
  std::vector<DxfText> out;
  bool inText = false;
  DxfText t;
  auto close = [&] {
    if (!inText) return;
    const double length = double(text::Utf8Length(t.text)) * t.height * t.width;
    const double from = t.justification == 1 ? -length / 2 : t.justification == 2 ? -length : 0;
    const double a = t.angle * M_PI / 180, ux = std::cos(a), uy = std::sin(a);
    t.minX = t.minY = 1e300;
    t.maxX = t.maxY = -1e300;
    for (const double along : {from, from + length})
      for (const double up : {0.0, t.height}) {
        const double px = t.x + ux * along - uy * up, py = t.y + uy * along + ux * up;
        t.minX = std::min(t.minX, px);
        t.maxX = std::max(t.maxX, px);
        t.minY = std::min(t.minY, py);
        t.maxY = std::max(t.maxY, py);
      }
    out.push_back(t);
    inText = false;
  };
  for (const auto& [code, value] : groups) {
    const std::string c = code.substr(code.find_first_not_of(' '));
    if (c == "0") {
      close();
      inText = value == "TEXT";
      t = {};
      continue;
    }
    if (!inText) continue;
    if (c == "1") t.text = text::Cp1250ToUtf8(value);
    else if (c == "8") t.layer = text::Cp1250ToUtf8(value);
    else if (c == "10") t.x = std::stod(value);
    else if (c == "20") t.y = std::stod(value);
    else if (c == "40") t.height = std::stod(value);
    else if (c == "41") t.width = std::stod(value);
    else if (c == "50") t.angle = std::stod(value);
    else if (c == "72") t.justification = std::stoi(value);
  }
  close();
  return out;
}

// Two boxes that share more than a hair of area.
bool Overlap(const DxfText& a, const DxfText& b) {
  constexpr double kHair = 0.05;
  return std::min(a.maxX, b.maxX) - std::max(a.minX, b.minX) > kHair &&
         std::min(a.maxY, b.maxY) - std::max(a.minY, b.minY) > kHair;
}

std::string Describe(const DxfText& t) {
  std::ostringstream s;
  s << "\"" << t.text << "\" (" << t.layer << ") x " << t.minX << ".." << t.maxX << " y " << t.minY << ".." << t.maxY;
  return s.str();
}

class BranchLabelsSheet : public SheetFixture {
 protected:
  void SetUp() override {
    SheetFixture::SetUp();
    KeepFilesIn("profiles/branch-labels");
    // Wells at every node (node type "stu", 1200), pipes 300 mm, cover 1.2 to 4 m; the texts in
    // the dictionary's translated variant (Wersja 1).
    AddProject(1, {{"N4", int64_t(1)}, {"N12", 2.0}, {"N15", 500.0}, {"N16", 100.0},
                   {"N27", Str("0.3")}, {"N29", Str("1.2")}, {"N30", Str("4")}, {"N32", Str("stu")},
                   {"N35", Str("1200")}});
    AddProfile(1, 1, 0, 0, {{"N6", int64_t(0)}, {"N7", int64_t(0)}, {"N9", Str("1")}, {"N4", int64_t(1)}});
    std::vector<Node> main;
    for (int i = 0; i < 6; ++i) {
      Node n{"S" + std::to_string(i + 1), 50.0 * i, 0, i == 2 ? "PW" : "PZ", {{"N52", Str("117")}}};
      if (i == 2) n.extra.push_back({"N28", Str("115")});  // the well's bottom entered at S3
      main.push_back(n);
    }
    AddRouteAt(1, 1, 0, 0, main);
  }

  // The branch 1.1 joined at S3, its nodes 40 m apart going north; `terrain` empty: none entered.
  void AddBranch(const std::string& terrain) {
    AddProfile(1, 1, 1, 0, {{"N11", Str("S3")}, {"N6", int64_t(0)}, {"N7", int64_t(0)}, {"N4", int64_t(2)}});
    Values t;
    if (!terrain.empty()) t.push_back({"N52", Str(terrain)});
    AddRouteAt(1, 1, 1, 0, {{"S3", 100, 0, "PZ", t}, {"B1", 100, 40, "PZ", t}, {"B2", 100, 80, "PZ", t}});
  }

  // F4 of the collector into a DXF with the lanes of option words 23 and 24, rendered; the texts
  // of the file that stand at S3 (their boxes reach within 10 mm of its table line).
  std::vector<DxfText> DrawCollectorAtS3(const std::string& stem, int32_t word23, int32_t word24) {
    Config().OptionWords[23] = word23;
    Config().OptionWords[24] = word24;
    {
      // The project's own drawing configuration, which every run loads, written anew.
      datatest::Busy busy(P());
      tables::Cursor& rows = DP().CfgDwgPom;
      for (int r = 0; r < data::kDrawingConfigRows; ++r)
        if (rows.FindKey({int64_t(1), int64_t(r)})) rows.Delete();
      data::WriteDrawingConfigRows(rows, 1, Config());
    }
    P().Controls.SetItemIndex(ctl::ProfileView.RGTrasa, 0);
    On(1);
    const fs::path file = Generate({cad::TOutputFormat::Dxf, cad::TOutputVariant::A, "dxf-a"}, stem);
    const auto [code, log] = cadtest::RenderDxfToPng(file);
    EXPECT_EQ(code, 0) << log;
    lowestY = 1e300;
    const auto groups = cadtest::Groups(cadtest::ReadCrlfLines(file));
    for (const auto& [code, value] : groups)
      if (code == " 20" || code == " 21") lowestY = std::min(lowestY, std::stod(value));
    const std::vector<DxfText> all = TextsOf(file);
    double x = NAN;
    for (const DxfText& t : all)
      if (t.text == "S3" && t.layer == "TABELA_WARTOSCI") x = t.x;
    EXPECT_FALSE(std::isnan(x)) << "no node name S3 in the table";
    std::vector<DxfText> near;
    for (const DxfText& t : all)
      if (t.maxX > x - 10 && t.minX < x + 10) near.push_back(t);
    return near;
  }

  double lowestY = 0;  // of every entity of the last file: the sheet's frame is at about -52

  static void ExpectNoOverlap(const std::vector<DxfText>& texts) {
    for (size_t i = 0; i < texts.size(); ++i)
      for (size_t j = i + 1; j < texts.size(); ++j)
        EXPECT_FALSE(Overlap(texts[i], texts[j])) << Describe(texts[i]) << "\n   over " << Describe(texts[j]);
  }
  static const DxfText* Find(const std::vector<DxfText>& texts, const std::string& part) {
    for (const DxfText& t : texts)
      if (t.text.find(part) != std::string::npos) return &t;
    return nullptr;
  }

  // The collector's S3 row.
  tables::Value ParentSlot(int n) {
    tables::Cursor c("fxSlot");
    c.SetTable(P().WorkDb(), "Baza3.db");
    c.Open();
    for (c.First(); !c.Eof(); c.Next())
      if (c.Fields(data::field::Profil).AsInteger() == 0 && c.Fields(data::field::Pkt).AsString() == "S3")
        return c.Fields(n).AsValue();
    ADD_FAILURE() << "no S3";
    return {};
  }
};

// The well's description and the branch's label at S3 in every arrangement of the lanes: on the
// comparison line, both above the terrain (where they used to be written one over the other), one
// of them above the terrain, and the node's description moved up the table lane.
TEST_F(BranchLabelsSheet, TextsAtTheBranchPointKeepTheirOwnPlaces) {
  AddBranch("117");
  RecalculateWholeNetwork();
  // The branch's description mode ("+" and a phrase lengthens the label at the parent).
  const std::string longer = "+przez studzienkę działki 12/3";
  const struct {
    const char* what;
    int32_t word23, word24;
    std::string mode = "";
  } cases[] = {
      {"table-lane", 0x2, 0},
      {"both-above-terrain", 0x2, 0x80 | 0x200},
      {"labels-above-terrain", 0x2, 0x200},
      {"node-above-terrain", 0x2, 0x80},
      {"node-moved-up", 0x2 | 0x4, 0},
      {"node-moved-up-long-label", 0x2 | 0x4, 0, longer},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      datatest::Busy busy(P());
      tables::Cursor profile("fxBranchMode");
      profile.SetTable(P().WorkDb(), "Baza2.db");
      profile.Open();
      ASSERT_TRUE(profile.FindKey({int64_t(1), int64_t(1), int64_t(1), int64_t(0)}));
      profile.Edit();
      profile.Fields(data::field::Opis2).SetString(c.mode);
      profile.Post();
    }
    RecalculateWholeNetwork();
    const std::vector<DxfText> texts = DrawCollectorAtS3(std::string("branch-") + c.what, c.word23, c.word24);
    const DxfText* node = Find(texts, "Rz.d.=115.00");
    const DxfText* label = Find(texts, "włączenie kanału");
    ASSERT_TRUE(node && label);
    EXPECT_NE(label->text.find("Rz.d.=115."), std::string::npos) << label->text;
    ExpectNoOverlap(texts);
  }
}

// A branch whose first point has no level yet: its levels walk from nothing, so the collector's
// point records it without a level, and the profile writes no "0.00" and no pipe section at a level
// of 0 there.
TEST_F(BranchLabelsSheet, ABranchWithNoLevelYetShowsNone) {
  AddBranch("");
  RecalculateWholeNetwork();
  {
    // The branch as it stands before anything joined it to its parent's level: its first point
    // has none, its first segment starts at a level that was walked from nothing.
    datatest::Busy busy(P());
    On(1, 1, 0);
    tables::Cursor& route = DP().TrasaPom;
    route.First();
    route.Edit();
    route.Fields(data::field::RN4).SetValue(tables::Value{});
    route.Post();
    route.Next();
    route.Edit();
    route.Fields(data::field::RN2).SetFloat(0);
    route.Post();
    // Joined again at S3, as attaching the branch does.
    compute::ClearConnectionAtPoint(P(), 1, 0, 0, "S3", "pierwszy");
    On(1, 1, 0);
    compute::AttachConnectionToParent(P(), "S3");
  }
  EXPECT_TRUE(std::holds_alternative<std::monostate>(ParentSlot(113))) << "slot level " << datatest::Str(ParentSlot(113));
  EXPECT_EQ(datatest::Str(ParentSlot(126)), "Proj. włączenie kanału");
  for (const int32_t word24 : {0, 0x80 | 0x200}) {
    SCOPED_TRACE(word24);
    const std::vector<DxfText> texts =
        DrawCollectorAtS3("branch-no-level-" + std::to_string(word24), 0x2, word24);
    ASSERT_TRUE(Find(texts, "Rz.d.=115.00"));
    EXPECT_FALSE(Find(texts, "=0.00"));
    EXPECT_GT(lowestY, -100) << "something drawn far below the sheet";
    ExpectNoOverlap(texts);
  }
}

}  // namespace
}  // namespace drawingtest
