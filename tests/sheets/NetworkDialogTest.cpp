// The network sheet's input dialog: its number fields' limits, its focus and placement, and an
// answer that tells a cancel from any text.
#include <gtest/gtest.h>

#include <map>

#include "sheets/NetworkDialog.h"

namespace {

using namespace sheets::network;

// A file of four projects; project 2 has collectors up to 7, the others up to 3.
struct FourProjects : NetworkDialogState::Limits {
  int32_t LastProject() override { return 4; }
  int32_t HighestCollector(int32_t project) override {
    asked.push_back(project);
    return project == 2 ? 7 : 3;
  }
  std::vector<int32_t> asked;
};

NetworkDialogRequest CopyRequest() {
  NetworkDialogRequest rq;
  rq.ShowNumbers = true;
  rq.Project = 3;
  rq.Collector = 2;
  rq.Branch = 1;
  rq.Connection = 4;
  return rq;
}

TEST(NetworkDialogTest, AProjectIsKeptInTheFileAndResetsTheOtherNumbers) {
  FourProjects limits;
  struct Case {
    int32_t typed, shown;
  } cases[] = {{0, 1}, {-5, 1}, {1, 1}, {4, 4}, {99, 4}, {2, 2}};
  for (const Case& c : cases) {
    NetworkDialogState d(CopyRequest(), limits);
    EXPECT_EQ(d.SetProject(c.typed), c.shown) << c.typed;
    const NetworkDialogAnswer a = d.Accept();
    EXPECT_EQ(a.Project, c.shown);
    EXPECT_EQ(a.Collector, 1) << c.typed;
    EXPECT_EQ(a.Branch, 0) << c.typed;
    EXPECT_EQ(a.Connection, 0) << c.typed;
  }
}

TEST(NetworkDialogTest, ACollectorStaysWithinTheChosenProjectsCollectors) {
  FourProjects limits;
  NetworkDialogState d(CopyRequest(), limits);
  EXPECT_EQ(d.SetCollector(5), 3);  // project 3
  d.SetProject(2);
  EXPECT_EQ(d.SetCollector(5), 5);
  EXPECT_EQ(d.SetCollector(9), 7);
  EXPECT_EQ(d.SetCollector(0), 1);
  EXPECT_EQ(limits.asked, (std::vector<int32_t>{3, 2, 2, 2}));
}

TEST(NetworkDialogTest, BranchAndConnectionAreNeverNegative) {
  FourProjects limits;
  NetworkDialogState d(CopyRequest(), limits);
  EXPECT_EQ(d.SetBranch(-3), 0);
  EXPECT_EQ(d.SetBranch(12), 12);
  EXPECT_EQ(d.SetConnection(-1), 0);
  EXPECT_EQ(d.SetConnection(2), 2);
}

TEST(NetworkDialogTest, CancelIsAFlagWhateverTheUserTyped) {
  FourProjects limits;
  NetworkDialogState d(CopyRequest(), limits);
  // A character a user can type must come back as the text it is, never as a cancel.
  for (const char* typed : {"", "W12", "Ç", "Č"}) {
    d.SetText(typed);
    const NetworkDialogAnswer ok = d.Accept();
    EXPECT_FALSE(ok.Cancelled) << typed;
    EXPECT_EQ(ok.Text, typed);
    const NetworkDialogAnswer no = d.Cancel();
    EXPECT_TRUE(no.Cancelled) << typed;
    EXPECT_EQ(no.Text, "");
  }
  EXPECT_TRUE(NetworkDialogAnswer{}.Cancelled);  // a dialog that never answered
}

TEST(NetworkDialogTest, StartsEmptyWithThePresetNumbersAndFocusesThePanelShown) {
  FourProjects limits;
  NetworkDialogState copy(CopyRequest(), limits);
  EXPECT_EQ(copy.Current().Text, "");
  EXPECT_EQ(copy.Accept().Project, 3);
  EXPECT_EQ(copy.Accept().Connection, 4);
  EXPECT_EQ(copy.InitialFocus(), NetworkDialogFocus::Text);

  NetworkDialogRequest numbers = CopyRequest();
  numbers.ShowText = false;
  EXPECT_EQ(NetworkDialogState(numbers, limits).InitialFocus(), NetworkDialogFocus::Collector);
  numbers.ShowNumbers = false;
  EXPECT_EQ(NetworkDialogState(numbers, limits).InitialFocus(), NetworkDialogFocus::None);
}

TEST(NetworkDialogTest, SitsOnTheSheetsRightEdgeBelowItsTop) {
  EXPECT_EQ(NetworkDialogState::Placement(100, 40, 800, 300), std::make_pair(600, 90));
  EXPECT_EQ(NetworkDialogState::Placement(0, 0, 200, 300), std::make_pair(-100, 50));
}

}  // namespace
