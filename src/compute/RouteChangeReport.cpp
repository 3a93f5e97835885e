/*
 * Keeps the report in the program's layer state and fills it piecemeal: names and lengths come
 * through AddRouteChangeEntry, counts through CountDoubtfulItem, in either order for the same
 * entry. A new report needs the reset before both, since the counters only grow and an entry not
 * filled again keeps its earlier contents.
 */
#include "compute/RouteChangeReport.h"

#include "data/AuxCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"

namespace compute {

RouteChangeReport& TheRouteChangeReport(data::Program& p) { return p.LayerState<RouteChangeReport>(); }

std::string FormatReportLength(long double metres) { return FormatFixed7(static_cast<double>(metres), 2); }

OdcTrasy MakeRouteChangeEntry(std::string_view profileNo, std::string_view profileId, std::string_view a,
                              std::string_view b, std::string_view c, long double old1, long double old2,
                              long double new1, long double new2) {
  OdcTrasy e;
  e.ProfileNo = profileNo;
  // ProfileNo has to be set first, as the label is built from it when the ID is empty: number 2.1
  // gives "Profil nr 2.1".
  e.ProfileLabel = profileId.empty() ? "Profil nr " + e.ProfileNo : std::string(profileId);
  e.Segment1 = std::string(a) + " - " + std::string(b);
  e.Segment2 = std::string(b) + " - " + std::string(c);
  e.OldLength1 = FormatReportLength(old1);
  e.OldLength2 = FormatReportLength(old2);
  e.NewLength1 = FormatReportLength(new1);
  e.NewLength2 = FormatReportLength(new2);
  return e;
}

// Assigning a fresh report also brings back the caption with its colon.
void ResetRouteChangeReport(data::Program& p) { TheRouteChangeReport(p) = RouteChangeReport{}; }

void AddRouteChangeEntry(data::Program& p, int entry, std::string_view a, std::string_view b, std::string_view c, long double old1,
                         long double old2, long double new1, long double new2) {
  if (entry < 0 || entry >= kRouteChangeEntries) return;
  data::TDP& dp = *p.DP;
  RouteChangeReport& r = TheRouteChangeReport(p);
  OdcTrasy& e = r.Entries[static_cast<size_t>(entry)];
  // The counters belong to the entry's items, which the mover may have counted before the entry
  // got its texts.
  const auto moved1 = e.MovedInSegment1, moved2 = e.MovedInSegment2;
  e = MakeRouteChangeEntry(dp.AuxProfileId(), dp.ProfilePom.Fields(data::field::ID).AsString(), a, b, c, old1, old2,
                           new1, new2);
  e.MovedInSegment1 = moved1;
  e.MovedInSegment2 = moved2;
  // An entry filled again keeps its one choice.
  size_t choice = 0;
  while (choice < r.ChoiceEntries.size() && r.ChoiceEntries[choice] != entry) ++choice;
  // Choices and ChoiceEntries share an index: entries 0 and 3 added in turn sit at 0 and 1, and
  // filling 3 again only renews the label at 1.
  if (choice < r.ChoiceEntries.size()) {
    r.Choices[choice] = e.ProfileLabel;
  } else {
    r.Choices.push_back(e.ProfileLabel);
    r.ChoiceEntries.push_back(entry);
  }
  r.NewLengthCaption = "Nowa długość";
}

void CountDoubtfulItem(data::Program& p, int entry, bool secondSegment, int kind) {
  if (entry < 0 || entry >= kRouteChangeEntries || kind < 0 || kind >= kItemKinds) return;
  OdcTrasy& e = TheRouteChangeReport(p).Entries[static_cast<size_t>(entry)];
  // The segment picks the counter array, the kind its element.
  ++(secondSegment ? e.MovedInSegment2 : e.MovedInSegment1)[static_cast<size_t>(kind)];
}

}  // namespace compute
