#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "data/TableLayouts.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"

namespace {

namespace fs = std::filesystem;
using namespace tables;

// Tables copied from the generated templates, as the program's work and settings folders get them.
class WorkTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::path(TEST_OUTPUT_DIR) / "worktables" /
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& e : fs::directory_iterator(TEMPLATE_DIR))
      if (e.path().extension() != ".stamp") fs::copy_file(e.path(), folder / e.path().filename());
    session = std::make_unique<Session>();
    db = &session->Open(folder);
  }
  fs::path folder;
  std::unique_ptr<Session> session;
  Database* db = nullptr;
};

TEST_F(WorkTablesTest, FoldersLongerThanTheirFieldAreCut) {
  Cursor config("Config");
  config.SetTable(*db, "config.db");
  config.Open();
  config.Append();
  const std::string longFolder = "/home/projektant/" + std::string(300, 'x');
  config.FieldByName("Path9").SetString(longFolder);
  config.FieldByName("Path10").SetString(longFolder);
  config.Post();
  EXPECT_EQ(config.FieldByName("Path9").AsString().size(), 255u);
  EXPECT_EQ(config.FieldByName("Path10").AsString().size(), 225u);
  EXPECT_EQ(config.FieldByName("Path10").AsString(), longFolder.substr(0, 225));
}

// A route row reached through the auxiliary cursor by its key and the row of the main cursor are
// one row: a change through either is seen through the other.
TEST_F(WorkTablesTest, MainAndAuxiliaryRouteCursorsShareRows) {
  Cursor profile("Profile"), trasa("Trasa"), trasaPom("TrasaPom");
  profile.SetTable(*db, "Baza2.db");
  trasa.SetTable(*db, "Baza3.db");
  trasaPom.SetTable(*db, "BAZA3.DB");
  profile.Open();
  trasa.Open();
  trasaPom.Open();
  trasa.SetMaster(&profile, {"N0", "N1", "N2", "N3"});
  trasa.SetFilter("(N9 = 'PZ') or (N9 = 'PW')");
  trasa.SetFiltered(true);
  profile.AppendRecord({int64_t(1), int64_t(1), int64_t(0), int64_t(0)});
  for (int pz : {0, 2000, 4500}) {
    trasa.Append();
    trasa.FieldByName("N4").SetInteger(0);
    trasa.FieldByName("N5").SetInteger(pz ? 1 : 0);
    trasa.FieldByName("N6").SetInteger(pz);
    trasa.FieldByName("N7").SetInteger(pz ? 2000 : 0);
    trasa.FieldByName("N8").SetFloat(pz / 100.0);
    trasa.FieldByName("N9").SetString("PZ");
    trasa.Post();
  }
  ASSERT_EQ(trasa.RecordCount(), 3);
  // The new rows took the profile's numbers from the link.
  EXPECT_EQ(trasa.FieldByName("N1").AsInteger(), 1);

  ASSERT_TRUE(trasaPom.FindKey({int64_t(1), int64_t(1), int64_t(0), int64_t(0), int64_t(0), int64_t(1),
                                int64_t(4500), int64_t(2000)}));
  trasa.GotoCurrent(trasaPom);
  EXPECT_EQ(trasa.FieldByName("N8").AsFloat(), 45.0);
  trasaPom.Edit();
  trasaPom.FieldByName("N17").SetFloat(101.25);  // RTi
  trasaPom.Post();
  EXPECT_EQ(trasa.FieldByName("N17").AsFloat(), 101.25);
  EXPECT_EQ(trasa.RowIndex(), trasaPom.RowIndex());
}

TEST_F(WorkTablesTest, EveryTemplateOpensAndTakesARow) {
  // Work and statement tables start empty; settings tables carry the rows the program ships.
  std::map<std::string, int> shipped;
  for (const auto& layout : data::AllTableLayouts()) {
    SCOPED_TRACE(layout.fileName);
    Cursor c(layout.fileName);
    c.SetTable(*db, layout.fileName);
    ASSERT_NO_THROW(c.Open());
    if (layout.folder != data::TableFolder::Config) {
      EXPECT_TRUE(c.IsEmpty());
    }
    shipped[layout.fileName] = c.RecordCount();
    EXPECT_EQ(c.FieldCount(), static_cast<int>(layout.schema.fields.size()));
    c.Append();
    // A value no shipped row uses, so that keyed tables take the row.
    c.Fields(0).SetValue(layout.schema.fields[0].type == FieldType::Alpha ? Value(std::string("~test"))
                                                                             : Value(int64_t(-77)));
    c.Post();
    EXPECT_EQ(c.RecordCount(), shipped[layout.fileName] + 1);
  }
  // The rows reach the files at the next checkpoint and read back.
  session->Checkpoint();
  Session again;
  Database& d = again.Open(folder);
  for (const auto& layout : data::AllTableLayouts()) {
    Cursor c(layout.fileName);
    c.SetTable(d, layout.fileName);
    c.Open();
    EXPECT_EQ(c.RecordCount(), shipped[layout.fileName] + 1) << layout.fileName;
  }
}

}  // namespace
