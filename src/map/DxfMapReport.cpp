#include "map/DxfMapReport.h"

namespace view {

namespace {

constexpr std::array<std::string_view, kFilterCount> kBefore = {
    "linie", "polilinie", "\"splajny\"", "łuki", "okręgi", "elipsy", "punkty", "powierzchnie",
    "bloki", "atrybuty", "teksty", "MTEXT"};
constexpr std::array<std::string_view, kFilterCount> kAfter = {
    "linie  (", "polilinie  (", "\"splajny\"  (", "łuki  (", "okręgi  (", "prostokąty  (", "punkty  (",
    "powierzchnie (", "bloki  (", "atrybuty  (", "teksty  (", "MTEXT  ("};

int64_t Total(const TSkipTallies& t) {
  int64_t s = 0;
  for (const TSkipTally& k : t) s += k[0].Count;
  return s;
}

}  // namespace

TDxfFilterBoxes ResetDxfFilterCaptions() {
  TDxfFilterBoxes boxes;
  for (int i = 0; i < kFilterCount; ++i) boxes[i].Caption = std::string(kBefore[i]);
  boxes[kFilterEllipse].Visible = false;
  return boxes;
}

void ShowDxfFilterCounts(const std::array<int32_t, kFilterCount>& counts, TDxfFilterBoxes& boxes) {
  for (int i = 0; i < kFilterCount; ++i) {
    boxes[i].Count = counts[i];
    if (counts[i] <= 0) continue;
    boxes[i].Enabled = true;
    boxes[i].Caption = std::string(kAfter[i]) + std::to_string(counts[i]) + ")";
  }
}

std::string DxfReadLine(const TDxfMap& map) {
  return "Wczytano:  " + std::to_string(map.Read()) + " z " + std::to_string(map.EntityTotal) + "  obiektów.";
}

std::string DxfSkippedSummary(const TDxfMap& map) {
  const auto& t = map.SkippedInEntities;
  const int64_t t0 = t[0][0].Count, t1 = t[1][0].Count, t2 = t[2][0].Count, t3 = t[3][0].Count;
  std::string s = "Pominięto " + std::to_string(t0 + t1 + t2 + t3) + ":  nieobsługiwanych " + std::to_string(t0);
  if (t1 > 0) s += ",  na wyłączonych warstwach " + std::to_string(t1);
  if (t2 > 0) s += ",  poza obszarem mapy " + std::to_string(t2);
  if (t3 > 0) s += ",  odrzuconych " + std::to_string(t3);
  return s + ".";
}

std::string DxfSummaryTitle(const TDxfMap& map) { return " Komunikat:  " + DxfReadLine(map); }

bool DxfReportWanted(const TDxfMap& map) {
  return map.Counts[kFilterSpline] > 0 || Total(map.SkippedInEntities) > 0 || Total(map.SkippedInBlocks) > 0;
}

std::string DxfTallyList(const TSkipTally& t) {
  std::string s = t[1].Name + " (" + std::to_string(t[1].Count) + ")";
  for (int i = 2; i <= 8; ++i)
    if (!t[i].Name.empty()) s += ", " + t[i].Name + " (" + std::to_string(t[i].Count) + ")";
  return s;
}

std::vector<std::string> DxfMapReportLines(const TDxfMap& map, std::string_view dir, std::string_view fileName) {
  static constexpr std::array<std::string_view, 4> kCategory = {
      "   Elementy nieobsługiwane: ", "   Elementy na wyłączonych warstwach: ", "   Elementy poza obszarem mapy: ",
      "   Elementy odrzucone: "};
  std::vector<std::string> lines;
  lines.push_back(std::string(dir) + "\\" + std::string(fileName));
  lines.push_back(DxfReadLine(map));
  lines.emplace_back();
  if (map.Counts[kFilterSpline] > 0) {
    lines.insert(lines.end(), {"Wykryto obiekty typu: Splajn (SPLINE).", "Zostały zamienione na linię łamaną (POLYLINE).",
                               "- w obszarze mapy", "   Obiekty te mogą być niewłaściwie odczytane w trybie IMPORT",
                               "   (automatyczna lokalizacja skrzyżowań z obiektami DXF).",
                               "-------------------------------------------------"});
  }
  lines.push_back("Pominięto następujące obiekty DXF: " + std::to_string(Total(map.SkippedInEntities)));
  lines.emplace_back();
  for (int c = 0; c < 4; ++c) {
    const TSkipTally& t = map.SkippedInEntities[c];
    lines.push_back(std::string(kCategory[c]) + std::to_string(t[0].Count));
    if (t[0].Count > 0) lines.push_back("      " + DxfTallyList(t));
    lines.emplace_back();
  }
  const int64_t inBlocks = Total(map.SkippedInBlocks);
  if (inBlocks > 0) {
    lines.emplace_back();
    lines.push_back("Ponadto pominięto następujące obiekty DXF w blokach rysunkowych: " + std::to_string(inBlocks));
    lines.emplace_back();
    for (int c = 0; c < 4; ++c) {
      const TSkipTally& t = map.SkippedInBlocks[c];
      if (t[0].Count <= 0) continue;
      lines.push_back(std::string(kCategory[c]) + std::to_string(t[0].Count));
      lines.push_back("      " + DxfTallyList(t));
      lines.emplace_back();
    }
  }
  return lines;
}

}  // namespace view
