// The route-change report window's logic: each choice shows the entry it was added for (connected
// profiles are numbered by status, so the second choice may be entry 3), the first segment only for
// the edited profile, counters of 0 as empty cells, the place on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/RouteChangeReportWindow.h"

namespace {

using compute::MakeRouteChangeEntry;
using compute::RouteChangeReport;

// A report as one edit leaves it: the edited profile (entry 0) and the connected profiles of the
// statuses given, in that order.
RouteChangeReport ReportWith(const std::vector<int>& connectedEntries) {
  RouteChangeReport r;
  r.Entries[0] = MakeRouteChangeEntry("1", "Kolektor A", "S1", "S2", "S3", 10, 20, 12.5L, 17.5L);
  r.Entries[0].MovedInSegment1[1] = 2;  // terrain points
  r.Entries[0].MovedInSegment2[5] = 1;  // blocks
  r.Entries[0].MovedInSegment2[7] = 12;  // layers
  r.Choices.push_back(r.Entries[0].ProfileLabel);
  r.ChoiceEntries.push_back(0);
  for (int entry : connectedEntries) {
    const std::string no = "1." + std::to_string(entry);
    auto& e = r.Entries[static_cast<size_t>(entry)];
    e = MakeRouteChangeEntry(no, "", "", "S2", "B" + std::to_string(entry), 0, 30, 0, 32.5L);
    e.MovedInSegment2[entry] = entry * 10;  // a count that names its entry
    r.Choices.push_back(e.ProfileLabel);
    r.ChoiceEntries.push_back(entry);
  }
  r.NewLengthCaption = "Nowa długość";
  return r;
}

TEST(RouteChangeReportWindowTest, EachChoiceShowsItsOwnEntry) {
  const struct {
    std::vector<int> connected;  // entries of the connected profiles, in the order added
    int choice;
    const char* label;
    const char* segment2;
    int countedKind;  // the kind whose second-segment counter names the entry; 0: the edited one
  } cases[] = {
      {{}, 0, "Kolektor A", "S2 - S3", 0},
      {{1}, 1, "Profil nr 1.1", "S2 - B1", 1},
      // Only the third connected profile moved records: the second choice is entry 3, not 1.
      {{3}, 1, "Profil nr 1.3", "S2 - B3", 3},
      {{4, 2}, 1, "Profil nr 1.4", "S2 - B4", 4},
      {{4, 2}, 2, "Profil nr 1.2", "S2 - B2", 2},
      {{2, 4}, 2, "Profil nr 1.4", "S2 - B4", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " choice " + std::to_string(c.choice));
    const RouteChangeReport r = ReportWith(c.connected);
    shell::TFormAlert w(r);
    w.FormShow();
    EXPECT_EQ(w.Choice(), 0);
    w.RGProfilNrClick(c.choice);
    const shell::RouteChangeReportView v = w.View();
    EXPECT_EQ(v.ProfileLabel, c.label);
    EXPECT_EQ(v.Segment2, c.segment2);
    EXPECT_EQ(v.NewLengthCaption, "Nowa długość");
    if (c.countedKind == 0) {
      EXPECT_TRUE(v.FirstSegmentShown);
      EXPECT_EQ(v.Segment1, "S1 - S2");
      EXPECT_EQ(v.Old1, "10.00");
      EXPECT_EQ(v.New1, "12.50");
      EXPECT_EQ(v.Old2, "20.00");
      EXPECT_EQ(v.New2, "17.50");
    } else {
      // A connected profile: its first segment's column is hidden.
      EXPECT_FALSE(v.FirstSegmentShown);
      EXPECT_EQ(v.Old2, "30.00");
      EXPECT_EQ(v.New2, "32.50");
      for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(v.Moved2[static_cast<size_t>(k - 1)], k == c.countedKind ? std::to_string(k * 10) : "") << k;
    }
  }
}

TEST(RouteChangeReportWindowTest, CountersChoicesOutOfRangeAndTheEmptyReport) {
  const RouteChangeReport r = ReportWith({});
  const shell::RouteChangeReportView v = shell::ViewOfChoice(r, 0);
  // A count of 0 is an empty cell, not "0"; "Bloki" shows its counters without its caption.
  EXPECT_EQ(v.Moved1, (std::array<std::string, 7>{"2", "", "", "", "", "", ""}));
  EXPECT_EQ(v.Moved2, (std::array<std::string, 7>{"", "", "", "", "1", "", "12"}));
  EXPECT_EQ(shell::RouteChangeReportRows()[4].Caption, std::string("Bloki"));
  EXPECT_FALSE(shell::RouteChangeReportRows()[4].CaptionShown);
  for (int32_t n : {0, -1}) EXPECT_EQ(shell::MovedCountText(n), "");

  // A choice the report does not have changes nothing, and shows nothing when asked directly.
  shell::TFormAlert w(r);
  w.FormShow();
  for (int choice : {1, 5, -1}) {
    w.RGProfilNrClick(choice);
    EXPECT_EQ(w.Choice(), 0) << choice;
    EXPECT_TRUE(shell::ViewOfChoice(r, choice).ProfileLabel.empty()) << choice;
  }

  // After a reset the window offers no choice and shows empty cells under the design caption.
  const RouteChangeReport empty;
  shell::TFormAlert fresh(empty);
  fresh.FormShow();
  EXPECT_EQ(fresh.Choice(), -1);
  const shell::RouteChangeReportView none = fresh.View();
  EXPECT_TRUE(none.ProfileLabel.empty());
  EXPECT_TRUE(none.Old2.empty());
  EXPECT_EQ(none.NewLengthCaption, "Nowa długość:");
}

TEST(RouteChangeReportWindowTest, StandsFourHundredPixelsFromTheScreensRightEdge) {
  const struct {
    shell::WindowRect screen;
    int left;
  } cases[] = {{{0, 0, 1280, 1024}, 880}, {{1920, 0, 1920, 1080}, 3440}};
  for (const auto& c : cases) {
    const shell::WindowRect at = shell::RouteChangeReportPlace(c.screen);
    EXPECT_EQ(at.Left, c.left);
    EXPECT_EQ(at.Top, 105);
    EXPECT_EQ(at.Width, 416);
    EXPECT_EQ(at.Height, 412);
  }
}

}  // namespace
