#include <gtest/gtest.h>

#include <fstream>

#include "CadFixture.h"
#include "DisplayListDump.h"

namespace cadtest {
namespace {

class SampleDrawingRun : public CadFixture {};

// Every format writes the sample drawing into a file of CR LF lines; the preview gets its records.
TEST_F(SampleDrawingRun, EveryFormatWritesTheSampleDrawing) {
  const fs::path dir = CadOutputFolder();
  for (const auto& c : AllFormatCases()) {
    UseFormat(c.Format, c.Variant);
    const fs::path path = dir / (std::string("sample-") + c.Name +
                                 std::string(cad::DrawingFileExtension(c.Format, c.Variant)));
    WriteDrawing(path, 2, [&] { DrawSampleDrawing(profileView, planView, 1); });
    EXPECT_TRUE(fs::exists(path)) << c.Name;
    ReadCrlfLines(path);
  }
  // The preview's records, one line each, beside the files.
  DrawSampleDrawing(profileView, planView, 0);
  std::ofstream dump(dir / "sample-preview.txt");
  for (const auto* v : {&profileView, &planView}) {
    for (const auto& line : DumpDisplayList(*v)) dump << line << '\n';
  }
  EXPECT_GT(DumpDisplayList(profileView).size(), 40u);
  EXPECT_GT(DumpDisplayList(planView).size(), 3u);
}

}  // namespace
}  // namespace cadtest
