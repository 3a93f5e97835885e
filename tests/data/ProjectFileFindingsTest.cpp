// Project files the fuzz targets found breaking the readers (tests/fixtures/project-file-crashes/,
// each minimised): every one is refused with the program's box, and the program reads a sound file
// straight after it, so nothing of the refused file stays behind.
#include <gtest/gtest.h>

#include <string>

#include "DataModulesFixture.h"
#include "data/ProjectFile.h"
#include "platform/tables/Database.h"
#include "platform/tables/Table.h"

namespace datatest {
namespace {

class ProjectFileFindings : public DataModulesFixture {
 protected:
  bool HasBox(const std::string& line2) const {
    for (const auto& c : shell.Calls())
      if (c.kind == ui::ShellCall::Kind::MessageBox && c.caption == "Niemożliwe odczytanie pliku" && c.line2 == line2)
        return true;
    return false;
  }
};

TEST_F(ProjectFileFindings, AreRefusedWithTheBox) {
  AddFixtureProjects();
  data::Program& p = P();
  const fs::path good = folder / "dobry.db";
  ASSERT_TRUE(data::SaveWorkCopyToFile(good, "Zapis pliku", 0));
  const char* kFormat = "Błędny format pliku z danymi.";
  struct Case {
    const char* file;
    const char* line2;
  };
  const Case cases[] = {
      // A text row that keeps the largest record number, then one that needs a number.
      {"autoinc-exhausted.db", kFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    shell.ClearCalls();
    EXPECT_FALSE(data::ReadProjectFileAt(fs::path(FIXTURES_DIR) / "project-file-crashes" / c.file, 0));
    EXPECT_TRUE(HasBox(c.line2));
    EXPECT_FALSE(p.BusyFlag);
    shell.ClearCalls();
    EXPECT_TRUE(data::ReadProjectFileAt(good, 0));
    EXPECT_EQ(p.File.FileTitle, "dobry");
    EXPECT_EQ(p.WorkDb().OpenTable("Baza1.db").RowCount(), 2u);
  }
}

}  // namespace
}  // namespace datatest
