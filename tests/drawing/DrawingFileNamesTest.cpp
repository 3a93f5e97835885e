// The names of the drawing files: the profile's takes the generator's file name, the plan's that
// name with "_plan", in the format's folder with its extension; a run that ends whole says in the
// hint strip which file it wrote, a run that fails says nothing of the kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DriverFixture.h"
#include "cad/DrawingFile.h"
#include "cad/DrawingOutput.h"
#include "data/Program.h"
#include "data/ShownWindows.h"
#include "drawing/GenerateDrawing.h"
#include "platform/ui/ShellServices.h"

namespace drawingtest {
namespace {

namespace fs = std::filesystem;
using cad::TOutputFormat;
using cad::TOutputVariant;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DrawingFileNames, TheProfileAndThePlanNeverShareAFile) {
  cad::TDrawingOutput out;
  out.ScrDxfFolder = "/rys/scr";
  out.MstFolder = "/rys/mst";
  out.CdlFolder = "/rys/cdl";
  const struct {
    TOutputFormat format;
    TOutputVariant variant;
    const char* name;  // Txt4
    const char* profile;
    const char* plan;
  } cases[] = {
      {TOutputFormat::Dxf, TOutputVariant::A, "", "/rys/scr/Rysunek.dxf", "/rys/scr/Rysunek_plan.dxf"},
      {TOutputFormat::Dxf, TOutputVariant::B, "Rysunek", "/rys/scr/Rysunek.dxf", "/rys/scr/Rysunek_plan.dxf"},
      {TOutputFormat::Scr2, TOutputVariant::A, "Profil A", "/rys/scr/Profil A.scr", "/rys/scr/Profil A_plan.scr"},
      {TOutputFormat::Mst, TOutputVariant::B, "Sieć", "/rys/mst/Sieć.skm", "/rys/mst/Sieć_plan.skm"},
      {TOutputFormat::Mst, TOutputVariant::A, "", "/rys/mst/Rysunek.mst", "/rys/mst/Rysunek_plan.mst"},
      {TOutputFormat::Cdl, TOutputVariant::A, "k1.v2", "/rys/cdl/k1.v2.cdl", "/rys/cdl/k1.v2_plan.cdl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile);
    out.Settings.Format = c.format;
    out.Settings.Variant = c.variant;
    out.Settings.FileName = c.name;
    EXPECT_EQ(out.DrawingFileName(ui::Shell(), 2), fs::path(c.profile));
    EXPECT_EQ(out.DrawingFileName(ui::Shell(), 0), fs::path(c.plan));
  }
}

class DrawingFilesWritten : public DriverFixture {
 protected:
  void SetUp() override {
    DriverFixture::SetUp();
    drawings = folder / "RYSUNEK";
    fs::create_directories(drawings / "BLOKI");
    MakeProject();
    for (int k = 1; k <= 2; ++k) AddStraight(k, 0, 0, k, 30);
    Select(1, 0);
  }
  void TearDown() override {
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(), ec);
    DriverFixture::TearDown();
  }
  fs::path drawings;
};

TEST_F(DrawingFilesWritten, EachRunNamesItsOwnFile) {
  const fs::path profile = drawings / "Rysunek.dxf", plan = drawings / "Rysunek_plan.dxf";
  drawing::GenerateDrawing(shell, data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 2);
  ASSERT_TRUE(fs::exists(profile));
  EXPECT_EQ(shell.HintStripKind(), ui::kHintMessage);
  EXPECT_EQ(shell.HintStripText(), "Profil podłużny zapisano w pliku: Rysunek.dxf   (folder: " + drawings.string() + ")");
  const std::string profileText = ReadAll(profile);

  drawing::GenerateDrawing(shell, data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 0);
  ASSERT_TRUE(fs::exists(plan));
  EXPECT_EQ(shell.HintStripText(), "Plan sytuacyjny zapisano w pliku: Rysunek_plan.dxf   (folder: " + drawings.string() + ")");
  EXPECT_EQ(ReadAll(profile), profileText) << "the plan wrote over the profile";
  EXPECT_NE(ReadAll(plan), profileText);

  // A run that fails leaves the files as they were and tells of no file written.
  shell.HideHintStrip();
  content.Nodes = [](uint8_t, int, int, double&) { throw cad::DrawingIoError("disk full"); };
  InstallContent();
  EXPECT_THROW(drawing::GenerateDrawing(shell, data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 2), cad::DrawingIoError);
  EXPECT_EQ(shell.HintStripText(), "");
  EXPECT_EQ(ReadAll(profile), profileText);
}

// A target another program holds (here: a folder in its place) sends the user to the save dialog;
// the hint names the file chosen there, which is the one written.
TEST_F(DrawingFilesWritten, TheHintNamesTheFileChosenInTheSaveDialog) {
  fs::create_directories(drawings / "Rysunek.dxf");
  shell.QueueFileAnswer(drawings / "Inny");
  drawing::GenerateDrawing(shell, data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), 2);
  ASSERT_TRUE(fs::is_regular_file(drawings / "Inny.dxf"));
  EXPECT_EQ(shell.HintStripText(), "Profil podłużny zapisano w pliku: Inny.dxf   (folder: " + drawings.string() + ")");
}

}  // namespace
}  // namespace drawingtest
