#include <gtest/gtest.h>

#include <fstream>

#include "CadFixture.h"
#include "DisplayListDump.h"

namespace cadtest {
namespace {

class SpecimenRun : public CadFixture {};

// Every format writes the specimen into a file of CR LF lines; the preview gets its records.
TEST_F(SpecimenRun, EveryFormatWritesTheSpecimen) {
  const fs::path dir = CadOutputFolder();
  for (const auto& c : AllFormatCases()) {
    UseFormat(c.Format, c.Variant);
    const fs::path path = dir / (std::string("specimen-") + c.Name +
                                 std::string(cad::DrawingFileExtension(c.Format, c.Variant)));
    WriteDrawing(path, 2, [&] { DrawSpecimen(profileView, planView, 1); });
    EXPECT_TRUE(fs::exists(path)) << c.Name;
    ReadCrlfLines(path);
  }
  // The preview's records, one line each, beside the files.
  DrawSpecimen(profileView, planView, 0);
  std::ofstream dump(dir / "specimen-preview.txt");
  for (const auto* v : {&profileView, &planView}) {
    for (const auto& line : DumpDisplayList(*v)) dump << line << '\n';
  }
  EXPECT_GT(DumpDisplayList(profileView).size(), 40u);
  EXPECT_GT(DumpDisplayList(planView).size(), 3u);
}

}  // namespace
}  // namespace cadtest
