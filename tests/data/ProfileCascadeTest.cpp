/*
 * Exercises the cascades that data::AddProfileCascades puts on a database: a renumbered or deleted
 * profile row in Baza2.db must take its rows in Baza3.db, Baza4.db and BAZA5.DB with it. The
 * fixture copies the templates into a folder of the test's own, registers the cascades, opens one
 * cursor per table and fills collectors 1 and 2 alike, with four route rows, one object and one
 * description each. The tests then post or delete through the profile cursor and count rows by N1.
 * A refused post must leave both sides as they were.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/TableLayouts.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"

namespace {

namespace fs = std::filesystem;
using namespace tables;

// The work tables from the templates, with a project of two profiles and rows under each.
class ProfileCascadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::path(TEST_OUTPUT_DIR) / "cascade" /
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // copy_file throws when its target exists, so leftovers of an earlier run have to go first.
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* t : {"Baza2.db", "Baza3.db", "Baza4.db", "BAZA5.DB"})
      fs::copy_file(fs::path(TEMPLATE_DIR) / t, folder / t);
    session = std::make_unique<Session>();
    db = &session->Open(folder);
    data::AddProfileCascades(*db);
    for (auto* c : {&prof, &route, &obj, &desc}) c->SetTable(*db, c->Name());
    for (auto* c : {&prof, &route, &obj, &desc}) c->Open();
    for (int k : {1, 2}) {
      prof.AppendRecord({int64_t(1), int64_t(k), int64_t(0), int64_t(0)});
      for (int pz : {0, 1000, 2500}) route.AppendRecord(Key(k, pz));
      route.AppendRecord(Key(k, 1000, "punkt"));  // a terrain point on the same segment key
      obj.AppendRecord({int64_t(1), int64_t(k), int64_t(0), int64_t(0), int64_t(0), int64_t(1)});
      desc.AppendRecord({int64_t(1), int64_t(k), int64_t(0), int64_t(0)});
    }
  }
  // Values go in field order. N5 is 0 at pz 0 and 1 elsewhere, and pz 2500 gives 25.0 in N8; two
  // rows at pz 1000 differ in the id alone.
  static std::vector<Value> Key(int k, int pz, const char* id = "PZ") {
    return {int64_t(1), int64_t(k), int64_t(0), int64_t(0), int64_t(0), int64_t(pz ? 1 : 0), int64_t(pz),
            int64_t(0), pz / 100.0, std::string(id)};
  }
  // Rows per collector number in a table.
  static std::map<int, int> Count(Cursor& c) {
    // Numbers without rows get no entry, so comparing the whole map also shows that nothing stayed
    // under the old number.
    std::map<int, int> m;
    for (c.First(); !c.Eof(); c.Next()) ++m[c.FieldByName("N1").AsInteger()];
    return m;
  }
  fs::path folder;
  std::unique_ptr<Session> session;
  Database* db = nullptr;
  Cursor prof{"Baza2.db"}, route{"Baza3.db"}, obj{"Baza4.db"}, desc{"BAZA5.DB"};
};

TEST_F(ProfileCascadeTest, RenumberingAProfileCarriesItsRows) {
  prof.Last();  // collector 2
  prof.Edit();
  prof.FieldByName("N1").SetInteger(2000);  // the temporary number of a renumbering
  prof.Post();
  EXPECT_EQ(Count(route), (std::map<int, int>{{1, 4}, {2000, 4}}));
  EXPECT_EQ(Count(obj), (std::map<int, int>{{1, 1}, {2000, 1}}));
  EXPECT_EQ(Count(desc), (std::map<int, int>{{1, 1}, {2000, 1}}));
  // A detail cursor linked to the profile still sees the profile's rows.
  route.SetMaster(&prof, {"N0", "N1", "N2", "N3"});
  prof.FindKey({int64_t(1), int64_t(2000)});
  EXPECT_EQ(route.RecordCount(), 4);
  prof.Edit();
  prof.FieldByName("N1").SetInteger(3);
  prof.Post();
  // Neither cursor is repositioned here: the detail range has to follow its master from 2000 to 3.
  EXPECT_EQ(route.RecordCount(), 4);
  EXPECT_EQ(route.FieldByName("N1").AsInteger(), 3);
}

TEST_F(ProfileCascadeTest, DeletingAProfileDeletesItsRows) {
  prof.First();
  prof.Delete();
  EXPECT_EQ(Count(route), (std::map<int, int>{{2, 4}}));
  EXPECT_EQ(Count(obj), (std::map<int, int>{{2, 1}}));
  EXPECT_EQ(Count(desc), (std::map<int, int>{{2, 1}}));
}

TEST_F(ProfileCascadeTest, ARenumberingThatWouldCollideChangesNothing) {
  // Rows left under number 5 without a profile: moving profile 2 there would merge two routes.
  route.AppendRecord(Key(5, 1000));
  prof.Last();
  prof.Edit();
  prof.FieldByName("N1").SetInteger(5);
  try {
    prof.Post();
    FAIL() << "the renumbering was posted";
  } catch (const DatabaseError& e) {
    EXPECT_EQ(e.Kind(), DbErrorKind::KeyViolation);
  }
  prof.Cancel();
  EXPECT_EQ(Count(prof), (std::map<int, int>{{1, 1}, {2, 1}}));
  // Profile 2 also has a route row at 1000, which would land on the key of the row under 5. None
  // of its four rows may have moved.
  EXPECT_EQ(Count(route), (std::map<int, int>{{1, 4}, {2, 4}, {5, 1}}));
}

}  // namespace
