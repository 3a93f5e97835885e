// Writing a route file: pipe sizes keep the decimals the table holds (a 0.3 m pipe is no 0), and
// the file is written like every other file of the program: beside the old one under a temporary
// name the program knows, flushed, renamed over it, the old file whole when any step fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "NumericRouteFilesFixture.h"
#include "platform/files/FileServices.h"
#include "platform/files/StepProbe.h"

namespace {

using namespace sheets::numeric;
namespace field = data::field;

class NumericRouteFileWriteTest : public numerictest::NumericRouteFilesFixture {
 protected:
  // The derived pipe sizes of profile 2's nodes (C1, C2), in metres; the nodes along X.
  void SetSizes(double node, double pipe) {
    datatest::Busy busy(P());
    LocateAux(1, 2, 0, 0);
    tables::Cursor& nodes = P().DP->TrasaPom;
    nodes.Refresh();
    for (nodes.First(); !nodes.Eof(); nodes.Next()) {
      nodes.Edit();
      nodes.Fields(field::X).SetFloat(100 + nodes.Fields(field::Mb).AsFloat());
      nodes.Fields(field::Y).SetFloat(0);
      nodes.FieldByName("_Dn").SetFloat(node);
      nodes.FieldByName("_ODn").SetFloat(pipe);
      nodes.Post();
    }
  }
  std::vector<std::string> FolderEntries() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(routes)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(NumericRouteFileWriteTest, PipeSizesKeepTheirDecimalsAndReadBackAsWritten) {
  SetWidths({5, 10, 14, 14, 9, 9, 4, 4, 6, 6, 0, 0});
  SetSizes(1.2, 0.315);
  request.RouteName = "rury";
  Select(2);
  WriteRoutePointFile(P(), request, false, links);
  const ParsedFile back =
      ParseRouteFile(ReadFile("rury.xyz"), ReadRequest{LayoutFor({5, 10, 14, 14, 9, 9, 4, 4, 6, 6, 0, 0}, false)}, {});
  ASSERT_FALSE(back.Refusal) << back.Refusal->Line2 << "\n" << ReadFile("rury.xyz");
  ASSERT_EQ(back.Points.size(), 2u);
  EXPECT_EQ(back.Points[1].Dn, FormatFixed8(1.2, 3));
  EXPECT_EQ(back.Points[1].Dk, FormatFixed8(0.315, 3));
  EXPECT_EQ(back.Points[1].Dk.size(), 5u);

  // Read into a profile of project 2, the sizes are what they were: the entry as written, and the
  // pipe computed from it in metres.
  Select(3, 0, 0, 2);
  RunFileCommand(P(), request, false, links);
  LocateAux(2, 3, 0, 0);
  tables::Cursor& nodes = P().DP->TrasaPom;
  nodes.Refresh();
  nodes.Last();
  EXPECT_EQ(nodes.Fields(field::Pkt).AsString(), "C2");
  EXPECT_EQ(nodes.Fields(field::Dn).AsString(), FormatFixed8(1.2, 3));
  EXPECT_EQ(nodes.Fields(field::OtherEnd(field::Dn)).AsString(), FormatFixed8(0.315, 3));
  EXPECT_NEAR(nodes.FieldByName("_ODn").AsFloat(), 0.315, 1e-9);
}

TEST_F(NumericRouteFileWriteTest, WrittenBesideFlushedAndRenamedOrTheOldFileStays) {
  request.RouteName = "trasa";
  WriteFile("trasa.xyz", "stara zawartość\r\n");
  shell.QueueAnswer(ui::TModalAnswer::Yes);  // "Plik ... istnieje." "Kontynuować ?"
  Select(2);
  {
    files::StepProbe probe;
    WriteRoutePointFile(P(), request, false, links);
    EXPECT_GE(probe.Count(files::Step::Flush), 1u);
    ASSERT_EQ(probe.Count(files::Step::Rename), 1u);
    std::string rename;
    for (const std::string& s : probe.Trace())
      if (s.starts_with("rename ")) rename = s;
    const size_t arrow = rename.find(" -> ");
    ASSERT_NE(arrow, std::string::npos) << rename;
    // An interrupted write leaves a name the cleaner of interrupted writes knows.
    EXPECT_TRUE(files::IsAtomicTempName(std::filesystem::path(rename.substr(7, arrow - 7)).filename().string()))
        << rename;
    EXPECT_EQ(std::filesystem::path(rename.substr(arrow + 4)), routes / "trasa.xyz");
  }
  const std::string written = ReadFile("trasa.xyz");
  EXPECT_EQ(written.substr(0, 15), numerictest::Cp("    1        C1"));

  // A disk that fills or fails at any step: the old file whole, nothing left beside it.
  for (const files::Step step : {files::Step::Create, files::Step::Write, files::Step::Flush, files::Step::Rename}) {
    SCOPED_TRACE(files::StepName(step));
    WriteFile("trasa.xyz", "stara zawartość\r\n");
    const auto entries = FolderEntries();
    shell.QueueAnswer(ui::TModalAnswer::Yes);
    files::StepProbe probe;
    probe.FailAt(step, 1, ENOSPC);
    EXPECT_THROW(WriteRoutePointFile(P(), request, false, links), files::FileError);
    EXPECT_TRUE(probe.Fired());
    EXPECT_EQ(ReadFile("trasa.xyz"), "stara zawartość\r\n");
    EXPECT_EQ(FolderEntries(), entries);
  }
}

}  // namespace
