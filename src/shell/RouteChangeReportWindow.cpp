/*
 * Turns the result of a route-change computation into the texts a report window shows. A chosen
 * index goes through ChoiceEntries to one entry, whose lengths and counters ViewOfChoice copies
 * into a fresh view, so a new choice leaves nothing of the last one behind.
 */
#include "shell/RouteChangeReportWindow.h"

namespace shell {

const std::array<ReportRow, 7>& RouteChangeReportRows() {
  static const std::array<ReportRow, 7> rows{{{"Punkty terenu", true},
                                              {"Uzbrojenie terenu", true},
                                              {"Armatura sieci", true},
                                              {"Elementy", true},
                                              {"Bloki", false},
                                              {"Odwierty", true},
                                              {"Warstwy", true}}};
  return rows;
}

std::string MovedCountText(int32_t count) { return count >= 1 ? std::to_string(count) : std::string(); }

RouteChangeReportView ViewOfChoice(const compute::RouteChangeReport& report, int choice) {
  RouteChangeReportView v;
  v.NewLengthCaption = report.NewLengthCaption;
  // Two indexes are checked one after the other: the choice, and the entry number ChoiceEntries
  // gives for it. A view returned early here carries only the new-length caption.
  if (choice < 0 || static_cast<size_t>(choice) >= report.ChoiceEntries.size()) return v;
  const int entry = report.ChoiceEntries[static_cast<size_t>(choice)];
  if (entry < 0 || entry >= compute::kRouteChangeEntries) return v;
  const compute::OdcTrasy& e = report.Entries[static_cast<size_t>(entry)];
  v.ProfileLabel = e.ProfileLabel;
  v.Segment1 = e.Segment1;
  v.Segment2 = e.Segment2;
  v.Old1 = e.OldLength1;
  v.Old2 = e.OldLength2;
  v.New1 = e.NewLength1;
  v.New2 = e.NewLength2;
  // Connected profiles have only the segment after their connection.
  v.FirstSegmentShown = entry == 0;
  // Kind 0 has no row, so kind k goes to cell k - 1: kind 5 fills Moved1[4], the row captioned
  // "Bloki".
  for (size_t k = 1; k < compute::kItemKinds; ++k) {
    v.Moved1[k - 1] = MovedCountText(e.MovedInSegment1[k]);
    v.Moved2[k - 1] = MovedCountText(e.MovedInSegment2[k]);
  }
  return v;
}

WindowRect RouteChangeReportPlace(const WindowRect& screen) {
  return {screen.Left + screen.Width - 400, 105, kRouteChangeReportWidth, kRouteChangeReportHeight};
}

void TFormAlert::RGProfilNrClick(int choice) {
  if (choice < 0 || static_cast<size_t>(choice) >= report_.Choices.size()) return;
  choice_ = choice;
}

}  // namespace shell
