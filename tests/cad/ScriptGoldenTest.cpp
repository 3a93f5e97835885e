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

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
  return s;
}

// The first line that differs, for the failure message.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t line = 1, start = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    if (a[i] != b[i]) {
      const auto lineOf = [&](const std::string& s) { return s.substr(start, s.find("\r\n", start) - start); };
      return "line " + std::to_string(line) + ":\n  got      [" + lineOf(a) + "]\n  expected [" + lineOf(b) + "]";
    }
    if (a[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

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
