// The sheets that show a profile's data open only over a profile: a missing project or profile is
// offered to the user, made on yes, and the sheet stays closed on no.
#include <gtest/gtest.h>

#include "MainFormFixture.h"
#include "data/MainCursorSet.h"
#include "data/RowFields.h"

namespace shelltest {
namespace {

class GroupPreconditionsTest : public MainFormFixture {
 protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    Start();
    shell.ClearCalls();
  }
  // Deleted as the program deletes (no questions on the way).
  void DeleteAll(tables::Cursor& c) {
    P().BusyFlag = true;
    c.First();
    while (!c.IsEmpty()) c.Delete();
    P().BusyFlag = false;
  }
  int networkOpened = 0;
  std::function<void()> openNetwork = [this] { ++networkOpened; };
};

TEST_F(GroupPreconditionsTest, AMissingProfileIsMadeOnlyOnYes) {
  EXPECT_TRUE(form->CheckProfileExists(openNetwork));
  EXPECT_TRUE(Boxes().empty()) << "a profile is there: nothing asked";

  DeleteAll(P().DM->Profile);
  shell.QueueAnswer(ui::TModalAnswer::No);
  EXPECT_FALSE(form->CheckProfileExists(openNetwork));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Brak profilu! / Bieżący projekt nie zawiera żadnego profilu"});
  EXPECT_TRUE(P().DM->Profile.IsEmpty());
  EXPECT_EQ(networkOpened, 0);

  shell.ClearCalls();
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  EXPECT_TRUE(form->CheckProfileExists(openNetwork));
  EXPECT_EQ(networkOpened, 1) << "the new profile is entered on the network sheet";
  ASSERT_EQ(P().DM->Profile.RecordCount(), 1);
  EXPECT_EQ(P().DM->Profile.Fields(data::field::Kolektor).AsInteger(), 1);
  EXPECT_EQ(P().DM->Profile.Fields(data::field::Profil).AsInteger(), 0);
}

TEST_F(GroupPreconditionsTest, AMissingProjectIsAskedForFirst) {
  // The project's rows go with it, as deleting a project leaves them.
  data::TDM& dm = *P().DM;
  for (tables::Cursor* c : {&dm.Profile, &dm.CfgDwgAll, &dm.CfgTxt, &dm.Projekty}) DeleteAll(*c);
  shell.QueueAnswer(ui::TModalAnswer::No);
  EXPECT_FALSE(form->CheckProfileExists(openNetwork));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Brak projektu! / Baza danych nie zawiera żadnego projektu"})
      << "no profile question without a project";

  shell.ClearCalls();
  shell.QueueAnswer(ui::TModalAnswer::Yes);
  EXPECT_TRUE(form->CheckProjectExists());
  EXPECT_EQ(P().DM->Projekty.RecordCount(), 1);
  EXPECT_FALSE(P().DM->Profile.IsEmpty()) << "a new project comes with its first profile";
}

}  // namespace
}  // namespace shelltest
