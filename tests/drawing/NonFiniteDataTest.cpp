// A project as a damaged file gives it: a node whose plan coordinate holds NaN and one whose
// coordinate is infinite. F4 and Ctrl+F4 in every format, and both previews: no number that is
// not finite reaches a file or the display list (not even written as a text), every DXF passes
// ezdxf's audit and renders, the rest of the drawing is there, and the message log and the strip
// name the rows. The files are kept under build/test-output/nonfinite/.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "../cad/CadFixture.h"
#include "../cad/DisplayListDump.h"
#include "../cad/DxfTestSupport.h"
#include "SheetFixture.h"
#include "cad/FiniteTarget.h"
#include "data/ControlNames.h"
#include "data/DrawingConfig.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "drawing/PlanDriver.h"
#include "drawing/ProfileDriver.h"
#include "edit/DrawingViews.h"
#include "platform/files/FileServices.h"
#include "platform/text/CodePage.h"
#include "platform/ui/ShellServices.h"

namespace drawingtest {
namespace {

namespace fs = std::filesystem;
namespace f = data::field;
using computetest::Str;

// A number that is not finite as a text would write it: "NAN", "nan", "-INF", "inf", "infinity".
const std::regex kNonFiniteWord("(^|[^A-Za-z])(nan|inf|infinity)([^A-Za-z]|$)", std::regex::icase);

class NonFiniteData : public SheetFixture {
 protected:
  void SetUp() override {
    SheetFixture::SetUp();
    KeepFilesIn("nonfinite");
    AddProject(1, {{"N10", Str("200")}, {"N15", 1000.0}, {"N16", 100.0}, {"N27", Str("0.3")}, {"N29", Str("1.2")},
                   {"N30", Str("4")}, {"N32", Str("stu")}, {"N34", Str("300mm")}, {"N35", Str("1200")}});
    AddProfile(1, 1, 0, 0, {{"N6", int64_t(0)}, {"N7", int64_t(0)}, {"N9", Str("K1")}, {"N4", int64_t(1)},
                            {"N17", 97.0}});
    std::vector<Node> nodes;
    for (int i = 0; i < 6; ++i)
      nodes.push_back({"S" + std::to_string(i + 1), i * 40.0, i % 2 * 10.0, "PZ",
                       {{"N52", Str(i % 2 ? "100.40" : "100.80")}}});
    AddRouteAt(1, 1, 0, 0, nodes);
    // The nodes' coordinates in the profile's table as well.
    Config().OptionWords[12] |= 0x800;
    data::WriteDrawingConfigRows(DP().CfgDwgPom, 1, Config());
    RecalculateWholeNetwork();
    // Then the damage, as reading the file leaves it: nothing recomputes it.
    Damage("S3", f::Y, std::numeric_limits<double>::quiet_NaN());
    Damage("S5", f::X, -std::numeric_limits<double>::infinity());
    On(1);
    auto& ui = P().Controls;
    ui.SetItemIndex(ctl::ProfileView.RGTrasa, 0);
    ui.SetChecked(ctl::ProfileView.Showing, true);
    ui.SetChecked(ctl::PlanView.Showing, true);
  }

  void Damage(const std::string& node, int field, double value) {
    datatest::Busy busy(P());
    tables::Cursor& all = DP().TrasaAll;
    all.Refresh();
    for (all.First(); !all.Eof(); all.Next()) {
      if (all.Fields(f::Pkt).AsString() != node || all.Fields(f::ID).AsString() != "PZ") continue;
      all.Edit();
      all.Fields(field).SetFloat(value);
      all.Post();
      return;
    }
    ADD_FAILURE() << "no node " << node;
  }

  static std::vector<std::string> NonFiniteLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (std::regex_search(l, kNonFiniteWord)) out.push_back(l);
    return out;
  }
};

TEST_F(NonFiniteData, NoNumberThatIsNotFiniteReachesAFileOrThePreview) {
  for (const int kind : {2, 0}) {
    for (const auto& c : cadtest::AllFormatCases()) {
      SCOPED_TRACE(std::string(kind ? "profile " : "plan ") + c.Name);
      shell.ClearCalls();
      const fs::path file = Generate(c, kind ? "profile" : "plan", kind, kind ? "profil" : "plan");
      std::vector<std::string> lines = cadtest::ReadCrlfLines(file);
      for (auto& l : lines) l = c.Format == cad::TOutputFormat::Cdl ? text::Cp852ToUtf8(l) : text::Cp1250ToUtf8(l);
      EXPECT_EQ(NonFiniteLines(lines), std::vector<std::string>{});
      EXPECT_GT(lines.size(), 30u) << "the rest of the drawing is there";
      if (c.Format == cad::TOutputFormat::Dxf) {
        // ezdxf's recover and audit find nothing; the PNG is there for a person to look at.
        const auto [code, log] = cadtest::RenderDxfToPng(file);
        EXPECT_EQ(code, 0) << log;
      }
      // The run says what it left out, in the strip and in the message log.
      EXPECT_EQ(shell.HintStripKind(), ui::kHintWarning);
      EXPECT_NE(shell.HintStripText().find("punkt S3"), std::string::npos) << shell.HintStripText();
      // The drawing's own strips about what it left out reach the run's shell before the run's.
      std::vector<std::string> strips;
      for (const ui::ShellCall& call : shell.Calls())
        if (call.kind == ui::ShellCall::Kind::ShowHintStrip) strips.push_back(call.line1);
      ASSERT_GE(strips.size(), 3u);
      EXPECT_TRUE(strips[0].starts_with("Pominięto element rysunku z nieprawidłową liczbą: ")) << strips[0];
      EXPECT_NE(strips.back().find("zapisano w pliku"), std::string::npos) << strips.back();
    }
  }
  const std::string log = files::ReadFile(folder / "Komunikaty.err");
  for (const char* row : {"projekt 1, profil 1, punkt S3 (wiersz nr ", "pole Y (N16)",
                          "projekt 1, profil 1, punkt S5 (wiersz nr ", "pole X (N15)"})
    EXPECT_NE(log.find(row), std::string::npos) << row << " in:\n" << log;

  // The previews: nothing of the two nodes' numbers in the display lists, the rest drawn.
  edit::RegenerateProfileView(data::App(), shell);
  edit::RegeneratePlanView(data::App(), shell, 0, true);
  for (const view::TFormView* v : {&profileView, &planView}) {
    const auto dump = cadtest::DumpDisplayList(*v);
    EXPECT_EQ(NonFiniteLines(dump), std::vector<std::string>{});
    EXPECT_GT(dump.size(), 10u);
  }
}

TEST(NonFiniteWords, TheFormsOfANumberThatIsNotFiniteAndNothingElse) {
  const struct {
    const char* text;
    bool holds;
  } cases[] = {{"X=NAN", true},   {"Y=-INF", true},      {"inf", true},        {"1.5 nan m", true},
               {"-Infinity", true}, {"S3", false},       {"Nancy", false},     {"INFO", false},
               {"kanał", false},  {"", false},           {"NaNa", false},      {"X=5000000.00", false}};
  for (const auto& c : cases) EXPECT_EQ(cad::HoldsNonFiniteWord(c.text), c.holds) << c.text;
}

}  // namespace
}  // namespace drawingtest
