// The route-change report's content: entries for the edited and connected profiles, their lengths
// as the window shows them, the doubtful-item counters, the reset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LabelsFixture.h"
#include "compute/RouteChangeReport.h"
#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"

namespace computetest {
namespace {

// Checks how a report entry's texts are formatted, then how entries, counters and the list of
// choices build up in the report kept for a program. The entry and counter functions address an
// entry by index, while the label and number come from the profile the auxiliary set stands on, so
// that set must be moved before an entry for another profile is added. Tests hold the report by
// reference and see later calls through it. Counting may precede the filling of an entry, and a
// reset clears both.
TEST(RouteChangeReportRulesTest, EntriesNameTheProfileAndTheSegments) {
  const compute::OdcTrasy e = compute::MakeRouteChangeEntry("1.2", "", "A", "B", "C", 10, 20.006L, 12.3456L, 1234567.891L);
  EXPECT_EQ(e.ProfileLabel, "Profil nr 1.2");
  EXPECT_EQ(e.Segment1, "A - B");
  EXPECT_EQ(e.Segment2, "B - C");
  EXPECT_EQ(e.OldLength1, "10.00");
  EXPECT_EQ(e.OldLength2, "20.01");
  EXPECT_EQ(e.NewLength1, "12.35");
  EXPECT_EQ(e.NewLength2, "1234568.00");  // seven significant digits
  EXPECT_EQ(compute::MakeRouteChangeEntry("1", "Kolektor", "", "B", "C", 0, 0, 0, 0).ProfileLabel, "Kolektor");
  EXPECT_EQ(compute::MakeRouteChangeEntry("1", "Kolektor", "", "B", "C", 0, 0, 0, 0).Segment1, " - B");
  const char mark = DecimalSeparator;
  DecimalSeparator = ',';
  EXPECT_EQ(compute::FormatReportLength(-2.5L), "-2,50");
  DecimalSeparator = mark;
}

class RouteChangeReportTest : public ComputeRowsFixture {
 protected:
  void SetUp() override {
    ComputeRowsFixture::SetUp();
    AddProject(1);
    // One profile has a name and the other has none, so the two forms of the label both appear in
    // the choices.
    AddProfile(1, 1, 0, 0, {{"N9", Str("Kolektor A")}});
    AddProfile(1, 1, 2, 0);
    Position(1);
  }
};

TEST_F(RouteChangeReportTest, EntriesCountersChoicesAndTheReset) {
  compute::RouteChangeReport& r = compute::TheRouteChangeReport(P());
  EXPECT_EQ(r.NewLengthCaption, "Nowa długość:");
  // The mover counts before the length change fills the entry's texts: the counts stay.
  compute::CountDoubtfulItem(P(), 0, false, 1);
  // The flag selects the segment, false for the first and true for the second, and the last
  // argument is the slot in its counters. Two calls for slot 3 therefore give 2 in
  // MovedInSegment2[3].
  compute::CountDoubtfulItem(P(), 0, true, 3);
  compute::CountDoubtfulItem(P(), 0, true, 3);
  compute::AddRouteChangeEntry(P(), 0, "A", "B", "C", 10, 20, 12, 20);
  // The entry takes its label and number from this position; without the move, entry 1 would be
  // filled for the collector again.
  P().DP->LocateProfile(1, 2, 0);
  compute::AddRouteChangeEntry(P(), 1, "", "B", "C", 0, 20, 0, 22);
  EXPECT_EQ(r.Choices, (std::vector<std::string>{"Kolektor A", "Profil nr 1.2"}));
  EXPECT_EQ(r.ChoiceEntries, (std::vector<int>{0, 1}));
  EXPECT_EQ(r.NewLengthCaption, "Nowa długość");
  EXPECT_EQ(r.Entries[0].ProfileNo, "1");
  EXPECT_EQ(r.Entries[0].MovedInSegment1[1], 1);
  EXPECT_EQ(r.Entries[0].MovedInSegment2[3], 2);
  EXPECT_EQ(r.Entries[1].ProfileNo, "1.2");
  EXPECT_EQ(r.Entries[1].NewLength2, "22.00");

  // Entries and kinds outside the report are ignored.
  compute::AddRouteChangeEntry(P(), 5, "A", "B", "C", 1, 1, 1, 1);
  compute::AddRouteChangeEntry(P(), -1, "A", "B", "C", 1, 1, 1, 1);
  compute::CountDoubtfulItem(P(), 5, false, 1);
  // The counters have eight slots, 0 to 7, so 8 is the first index past the end.
  compute::CountDoubtfulItem(P(), 0, false, 8);
  compute::CountDoubtfulItem(P(), 0, false, -1);
  EXPECT_EQ(r.Choices.size(), 2u);
  EXPECT_EQ(r.Entries[0].MovedInSegment1, (std::array<int32_t, 8>{0, 1, 0, 0, 0, 0, 0, 0}));

  // The reset works in place: r still refers to the same report, whose texts and counters are
  // emptied along with the lists.
  compute::ResetRouteChangeReport(P());
  EXPECT_TRUE(r.Choices.empty());
  EXPECT_TRUE(r.ChoiceEntries.empty());
  for (const auto& e : r.Entries) {
    EXPECT_TRUE(e.Segment1.empty());
    EXPECT_TRUE(e.NewLength2.empty());
    EXPECT_EQ(e.MovedInSegment1, (std::array<int32_t, 8>{}));
    EXPECT_EQ(e.MovedInSegment2, (std::array<int32_t, 8>{}));
  }
}

TEST_F(RouteChangeReportTest, EachChoiceKeepsTheEntryItShows) {
  // Connected profiles take the entry of their status: the third one alone makes choice 1 show
  // entry 3, and filling an entry again keeps its one choice.
  compute::RouteChangeReport& r = compute::TheRouteChangeReport(P());
  compute::AddRouteChangeEntry(P(), 0, "A", "B", "C", 10, 20, 12, 20);
  P().DP->LocateProfile(1, 2, 0);
  compute::AddRouteChangeEntry(P(), 3, "", "B", "C", 0, 20, 0, 22);
  compute::AddRouteChangeEntry(P(), 3, "", "B", "C", 0, 20, 0, 23);
  EXPECT_EQ(r.Choices, (std::vector<std::string>{"Kolektor A", "Profil nr 1.2"}));
  // A position in the list is not an entry index: choice 1 leads to entry 3, and entry 1 stays
  // blank. Code that shows a choice must go through ChoiceEntries.
  EXPECT_EQ(r.ChoiceEntries, (std::vector<int>{0, 3}));
  EXPECT_EQ(r.Entries[3].NewLength2, "23.00");
  EXPECT_TRUE(r.Entries[1].ProfileLabel.empty());
}

TEST_F(RouteChangeReportTest, EachProgramHasItsOwnReport) {
  compute::AddRouteChangeEntry(P(), 0, "A", "B", "C", 1, 1, 1, 1);
  ASSERT_EQ(compute::TheRouteChangeReport(P()).Choices.size(), 1u);
  {
    // The second program opens the same folder, so the report must belong to the program object
    // and not to its data. Destroying it leaves the first report intact.
    data::Program other(folder);
    EXPECT_TRUE(compute::TheRouteChangeReport(other).Choices.empty());
  }
  EXPECT_EQ(compute::TheRouteChangeReport(P()).Choices.size(), 1u);
}

}  // namespace
}  // namespace computetest
