#pragma once
// The work-mode switches of the project row as the main window and the profile window show them,
// the crossing-description hint of option word 11, and the question and report that go with
// loading or saving a default set.
#include <cstdint>
#include <string>
#include <string_view>

namespace data {

class Program;

// The item indices the switches show for the project row's values, each rounded to a whole
// number first: network kind (N8) and detail level (N12) 1..3 as themselves, anything else 0; flow
// (N7), level reference (N13), precision (N14), route model (N6) and cross-section (N5) 0 below 1,
// else 1; the horizontal scale (N15) by its denominator, 1 : 500 for one not offered.
struct TProjectOptionView {
  int NetworkKind = 0, DetailLevel = 0, Flow = 0, LevelReference = 0, Precision = 0, RouteModel = 0,
      CrossSection = 0, ScaleX = 0;
  std::string ScaleY;  // the vertical scale without decimals
  bool operator==(const TProjectOptionView&) const = default;
};
struct TProjectOptionValues {
  double Mb = 0, Odl = 0, ODC = 0, Kt = 0, Az = 0, PZ = 0, Obiekt = 0, X = 0, Y = 0;
};
TProjectOptionView ProjectOptionView(const TProjectOptionValues& v);

// The switches set from the current project row (Projekty), the program busy meanwhile.
void ShowProjectOptions(Program& p);

// The text of the crossing descriptions' hint for option word 11 (bits 3, 5 and 6).
std::string CrossingDescriptionHint(int32_t word11);

// "sieci grawitacyjnej." .. "sieci gazowej." for network kinds 0..3, else empty.
std::string NetworkWord(int kind);
// Asked before a default set is loaded (restore) or saved, while the workstation's warnings are on
// (CONFIG P4 = 1); true to go on.
bool ConfirmDefaultsTransfer(Program& p, bool restore, std::string_view what);
// Told after it: a loaded set modifies the data.
void ReportDefaultsTransfer(Program& p, bool loaded, std::string_view what);

}  // namespace data
