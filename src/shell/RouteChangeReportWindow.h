#pragma once
// The route-change report window ("Raport skutków wprowadzonej zmiany trasy") without a window:
// which profile choices it offers, what a choice shows, where the window stands. The content comes
// from the computation's report (compute::RouteChangeReport); a window shows the view below and
// passes the user's choice back.
#include <array>
#include <string>
#include <vector>

#include "compute/RouteChangeReport.h"
#include "shell/WindowLayout.h"

namespace shell {

inline constexpr const char* kRouteChangeReportCaption = "Raport skutków wprowadzonej zmiany trasy";
inline constexpr int kRouteChangeReportWidth = 416, kRouteChangeReportHeight = 412;

// The seven counter rows, by item kind 1 to 7. "Bloki" keeps its counters but not its caption.
struct ReportRow {
  const char* Caption;
  bool CaptionShown;
};
const std::array<ReportRow, 7>& RouteChangeReportRows();

// What the window shows for one choice.
struct RouteChangeReportView {
  std::string ProfileLabel;            // LabelProfil
  std::string Segment1, Segment2;      // Odc1, Odc2
  std::string Old1, Old2, New1, New2;  // DL1p, DL2p, DL1n, DL2n
  std::string NewLengthCaption;        // Dlugosc2
  // The first segment's column (Odc1, DL1p, DL1n and their units): only for the edited profile.
  bool FirstSegmentShown = true;
  // Counters of kinds 1 to 7; a count below 1 shows an empty cell.
  std::array<std::string, 7> Moved1, Moved2;
};

// A counter as its cell shows it.
std::string MovedCountText(int32_t count);
// The view of choice `choice` (0 the first): the entry that choice was added for. A choice that
// does not exist shows nothing (empty texts and counters).
RouteChangeReportView ViewOfChoice(const compute::RouteChangeReport& report, int choice);

// The window's top-left corner: its left 400 pixels from the right edge of the screen, its top 105.
WindowRect RouteChangeReportPlace(const WindowRect& screen);

// The window's state: the chosen profile. FormShow selects the first choice.
class TFormAlert {
 public:
  explicit TFormAlert(const compute::RouteChangeReport& report) : report_(report) {}
  // Shown (again): a new report starts at its first choice, or at none while it has none.
  void FormShow() { choice_ = report_.Choices.empty() ? -1 : 0; }
  // The user chose a profile; a choice that does not exist is ignored.
  void RGProfilNrClick(int choice);
  int Choice() const { return choice_; }
  const std::vector<std::string>& Choices() const { return report_.Choices; }
  RouteChangeReportView View() const { return ViewOfChoice(report_, choice_); }

 private:
  const compute::RouteChangeReport& report_;
  int choice_ = -1;
};

}  // namespace shell
