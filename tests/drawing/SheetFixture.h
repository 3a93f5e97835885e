#pragma once
// What the tests of drawn sheets share: the program's computation and drawing hooks installed, a
// blocks folder, a folder under build/test-output for the files a person looks at, and the
// generation command run in one format with its file kept there.
#include <filesystem>
#include <string>
#include <system_error>

#include "../cad/CadFixture.h"
#include "../profile/ProfileFixture.h"
#include "cad/DrawingOutput.h"
#include "data/Program.h"
#include "data/ShownWindows.h"
#include "edit/DrawingViews.h"
#include "edit/Install.h"
#include "drawing/GenerateDrawing.h"
#include "platform/ui/ShellServices.h"

namespace drawingtest {

class SheetFixture : public profiletest::ProfileFixture {
 protected:
  void SetUp() override {
    ProfileFixture::SetUp();
    edit::Install(P(), ui::Shell());
    std::filesystem::create_directories(folder / "RYSUNEK" / "BLOKI");
  }
  void TearDown() override {
    // A run leaves the drawing folder current; the fixture's folder goes away now.
    std::error_code ec;
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    ProfileFixture::TearDown();
  }

  // The folder under build/test-output where Generate keeps the files.
  void KeepFilesIn(const std::filesystem::path& sub) {
    out = std::filesystem::path(TEST_OUTPUT_DIR) / sub;
    std::filesystem::create_directories(out);
  }

  // F4 (kind 2) or Ctrl+F4 (kind 0) in a format, into the drawing file `name`; the file is kept as
  // out / "<stem>-<case>.<extension>".
  std::filesystem::path Generate(const cadtest::FormatCase& c, const std::string& stem, int kind = 2,
                                 const std::string& name = "profil") {
    SetConfig("R1", int64_t(static_cast<int>(c.Format)));
    SetConfig("R2", int64_t(static_cast<int>(c.Variant)));
    SetConfig("Txt4", computetest::Str(name));
    drawing::GenerateDrawing(shell, data::App(), cad::Output(), profile::Sheet(), data::ReadShownWindows(data::App().Controls), kind);
    const std::filesystem::path written = output.DrawingFileName(shell, kind);
    EXPECT_TRUE(std::filesystem::exists(written)) << c.Name << ": " << written;
    const std::filesystem::path kept =
        out / (stem + "-" + c.Name + std::string(cad::DrawingFileExtension(c.Format, c.Variant)));
    std::filesystem::copy_file(written, kept, std::filesystem::copy_options::overwrite_existing);
    return kept;
  }

  std::filesystem::path out;
};

}  // namespace drawingtest
