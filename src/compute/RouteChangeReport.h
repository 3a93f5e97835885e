#pragma once
// The route-change report's content: for the edited profile (entry 0) and up to four connected
// profiles (entries 1 to 4), the two segments around the changed node, their lengths before and
// after, and how many items of each kind had to be marked doubtful in each segment. The length
// change fills the entries and the item mover counts; the report window (ShowRouteChangeReport,
// one of the program's hooks) only shows what is here.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace data {
class Program;
}

namespace compute {

inline constexpr int kRouteChangeEntries = 5;

// Item kinds of the counters: 0 other, 1 terrain point, 2 "uzbr", 3 "arm", 4 "elem", 5 "bloki",
// 6 "odwiert", 7 "warstwa".
inline constexpr int kItemKinds = 8;
inline constexpr int kTerrainPointKind = 1;

// One entry of the report.
struct OdcTrasy {
  std::string ProfileNo;     // "k", "k.b" or "k.b.c"
  std::string ProfileLabel;  // the profile's ID, or "Profil nr " + ProfileNo
  std::string Segment1, Segment2;  // "A - B", "B - C"
  std::string OldLength1, OldLength2, NewLength1, NewLength2;  // metres, 2 decimals
  std::array<int32_t, kItemKinds> MovedInSegment1{}, MovedInSegment2{};  // doubtful items by kind
};

struct RouteChangeReport {
  std::array<OdcTrasy, kRouteChangeEntries> Entries;
  // The window's profile choices: one label per entry added, in the order added, and the entry
  // each choice shows (connected profiles are numbered by their status, so choice and entry differ).
  std::vector<std::string> Choices;
  std::vector<int> ChoiceEntries;
  // The caption of the row of new lengths; the first entry drops the design text's colon.
  std::string NewLengthCaption = "Nowa długość:";
};

// The program's report.
RouteChangeReport& TheRouteChangeReport(data::Program& p);

// ---- rules ------------------------------------------------------------------------------------

// A length as the report shows it: fixed, 2 decimals, 7 significant digits, the decimal mark.
std::string FormatReportLength(long double metres);
// The entry for a profile numbered `profileNo` whose ID is `profileId`, segments A-B and B-C.
OdcTrasy MakeRouteChangeEntry(std::string_view profileNo, std::string_view profileId, std::string_view a,
                              std::string_view b, std::string_view c, long double old1, long double old2,
                              long double new1, long double new2);

// ---- the report -------------------------------------------------------------------------------

// Empties the five entries (texts and counters) and the profile choices.
void ResetRouteChangeReport(data::Program& p);
// Fills entry `entry` for the auxiliary set's current profile; an entry of 5 or more is ignored.
void AddRouteChangeEntry(data::Program& p, int entry, std::string_view a, std::string_view b, std::string_view c, long double old1,
                         long double old2, long double new1, long double new2);
// Counts a doubtful item of `kind` in the first (before the edited node) or second segment of an
// entry; entries of 5 or more and kinds outside 0 to 7 are not counted.
void CountDoubtfulItem(data::Program& p, int entry, bool secondSegment, int kind);

}  // namespace compute
