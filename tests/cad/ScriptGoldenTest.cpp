// The sample drawing in every SCR, MST and CDL combination, byte for byte against reviewed files
// under tests/fixtures/cad. UPDATE_GOLDEN=1 in the environment rewrites them (review the change
// before committing it). The blocks folder of the test machine is written as "<BLOKI>".
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "CadFixture.h"

namespace cadtest {
namespace {

class ScriptGolden : public CadFixture {};

TEST_F(ScriptGolden, SampleDrawingMatchesReviewedFiles) {
  const bool update = std::getenv("UPDATE_GOLDEN") && std::string(std::getenv("UPDATE_GOLDEN")) == "1";
  const fs::path goldenDir = fs::path(FIXTURES_DIR) / "cad";
  for (const auto& c : AllFormatCases()) {
    if (c.Format == cad::TOutputFormat::Dxf) continue;
    UseFormat(c.Format, c.Variant);
    const std::string file =
        std::string("sample-") + c.Name + std::string(cad::DrawingFileExtension(c.Format, c.Variant));
    const fs::path written = CadOutputFolder("golden") / file;
    WriteDrawing(written, 2, [&] { DrawSampleDrawing(profileView, planView, 1); });
    const std::string got = ReplaceAll(ReadBytes(written), blocksFolder.string(), "<BLOKI>");
    const fs::path golden = goldenDir / file;
    if (update) {
      fs::create_directories(goldenDir);
      std::ofstream(golden, std::ios::binary) << got;
      continue;
    }
    ASSERT_TRUE(fs::exists(golden)) << golden << " is missing; UPDATE_GOLDEN=1 writes it";
    const std::string expected = ReadBytes(golden);
    EXPECT_TRUE(got == expected) << c.Name << ": " << FirstDifference(got, expected);
  }
}

}  // namespace
}  // namespace cadtest
