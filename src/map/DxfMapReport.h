#pragma once
// What the plan window shows of a DXF map read: the twelve filter boxes' captions and counts, the
// hint strip's summary, and the report of what was read and skipped ("Raport DXF"), which the
// service report window saves to "DXF.err".
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "map/DxfMap.h"

namespace view {

// A filter box as the reader leaves it.
struct TDxfFilterBox {
  std::string Caption;
  bool Enabled = false;
  bool Visible = true;
  int32_t Count = 0;  // the box's Tag
  bool operator==(const TDxfFilterBox&) const = default;
};
using TDxfFilterBoxes = std::array<TDxfFilterBox, kFilterCount>;

// Before a map is read: bare captions, disabled, counts 0; the ellipse box hidden.
TDxfFilterBoxes ResetDxfFilterCaptions();
// After a map is read: each box with a count above 0 enabled with its count in the caption; the
// others as they were.
void ShowDxfFilterCounts(const std::array<int32_t, kFilterCount>& counts, TDxfFilterBoxes& boxes);

// "Wczytano:  R z T  obiektów."
std::string DxfReadLine(const TDxfMap& map);
// The hint strip after a reading: its text ("Pominięto ...") and its title (" Komunikat:  " + the
// read line).
std::string DxfSkippedSummary(const TDxfMap& map);
std::string DxfSummaryTitle(const TDxfMap& map);
// Whether "Raport DXF" is enabled: splines read or anything skipped.
bool DxfReportWanted(const TDxfMap& map);
// A tally's list: "LINE (3), ARC (1), i inne (2)".
std::string DxfTallyList(const TSkipTally& tally);
// The report's lines; `dir` as stored (a folder, "dirprj" or "dirmap").
std::vector<std::string> DxfMapReportLines(const TDxfMap& map, std::string_view dir, std::string_view fileName);

// The hint strip (kind 3) after a map with a polyface mesh was read.
inline constexpr std::string_view kPolyFaceMeshHint =
    "Wykryto siatkę polipowierzchni - POLYLINE PolyFaceMesh - zamieniona na linie 3D";

// The service report window's texts for this report.
inline constexpr std::string_view kDxfReportLabel1 = "Informacja o pominiętych elementach pliku DXF:";
inline constexpr std::string_view kDxfReportLabel2 = "(może być zapisana do pliku DXF.err)";
inline constexpr std::string_view kDxfReportLog = "DXF";
inline constexpr std::string_view kDxfReportCaption = "Komunikat";

}  // namespace view
