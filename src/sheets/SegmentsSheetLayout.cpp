#include "sheets/SegmentsSheetLayout.h"

#include <array>

namespace sheets {

namespace {

using namespace segcol;
constexpr auto L = TTextPlace::Left, R = TTextPlace::Right, C = TTextPlace::Centre;

constexpr std::array<std::string_view, 3> kJoinKeywords{"Dno", "Oś", "Strop"};

// Page "SPADEK": sizes, levels, slopes. Its three grids and the side panel share the sheet's fixed
// width: each column holds its widest usual text ("100.00" in bold, "-1.40", the node pair) and no more.
constexpr TSegmentColumn kGrid11[] = {
    {-1, "__Mbo", "[m]", 44, true, R},
    {OID, "OID", kSegmentRulerTitle, 56, true, C},
    {OOdl, "OOdl", "", 42, true, L},
    {-1, "__LB3", "", 20, true, L},
};
constexpr TSegmentColumn kGrid21[] = {
    {Pkt, "Pkt", "", 32, true, C},    {-1, "__LB1", "", 33, true, R}, {RTp, "RTp", "", 42, true, R},
    {-1, "__LB2", "", 28, true, L},   {-1, "__Zgo", "", 34, true, L},
};
constexpr TSegmentColumn kGrid1[] = {
    {ODn, "ODn", "[ mm ]", 40, false, L},
    {ORC1, "ORC1", "[ m ]", 42, false, R, kJoinKeywords},
    {ORC2, "ORC2", "[ m ]", 42, false, R},
    // Wider than the levels: its right part shows the actual slope of the levels.
    {ORC3, "ORC3", "[ % ]", 76, false, L},
    {ORC4, "ORC4", "[ m ]", 42, false, R},
};
// Page "MATERIAŁ": the material description and its offset on the plan.
constexpr TSegmentColumn kGrid12[] = {
    {-1, "__Mbo", "[m]", 45, true, R},
    {OID, "OID", kSegmentRulerTitle, 140, true, C},
    {-1, "__LB3", "", 35, true, L},
    {Odl, "Odl", "[m]", 45, true, L},
};
constexpr TSegmentColumn kGrid2[] = {
    {RC3, "RC3", "", 35, false, R},
    {RC4, "RC4", "", 35, false, R},
    {Ozn2, "Ozn2", "", 420, false, L},
};
// Page "WYKOPY": trenches, terrain rows included.
constexpr TSegmentColumn kGrid13[] = {
    {OID, "OID", "Odc.", 85, true, C},
    {Odl, "Odl", "Dł.", 50, true, L},
};
constexpr TSegmentColumn kGrid3[] = {
    {ODw, "ODw", "[ m ]", 50, false, R}, {K1, "K1", "[ m ]", 50, false, R},  {K2, "K2", "[ m ]", 50, false, R},
    {K3, "K3", "[m]", 50, false, R},     {K4, "K4", "[ ° ]", 50, false, R},  {OK1, "OK1", "", 50, false, R},
    {OK2, "OK2", "", 50, false, R},      {OOzn1, "OOzn1", "Typ", 135, false, L},
    {OOzn2, "OOzn2", "Rodz", 135, false, L},
};

constexpr TSegmentGrid kSpadekGrids[] = {
    {"DBGrid11", true, kGrid11}, {"DBGrid21", true, kGrid21}, {"DBGrid1", false, kGrid1}};
constexpr TSegmentGrid kMaterialGrids[] = {{"DBGrid12", true, kGrid12}, {"DBGrid2", false, kGrid2}};
constexpr TSegmentGrid kTrenchGrids[] = {{"DBGrid13", true, kGrid13}, {"DBGrid3", false, kGrid3}};

constexpr TSegmentPageLayout kPages[] = {
    {TSegmentPage::Spadek, "SPADEK", "(N9 = 'PZ') or (N9 = 'PW')", 12, kSpadekGrids},
    {TSegmentPage::Material, "MATERIAŁ", "(N8 > 0) and ((N9 = 'PZ') or (N9 = 'PW'))", 13, kMaterialGrids},
    {TSegmentPage::Trench, "WYKOPY", "N8 > 0", 14, kTrenchGrids},
};

}  // namespace

std::span<const TSegmentPageLayout> SegmentPages() { return kPages; }

const TSegmentPageLayout& SegmentPageLayout(TSegmentPage page) { return kPages[static_cast<int>(page)]; }

const TSegmentGrid& SegmentEditGrid(TSegmentPage page) { return SegmentPageLayout(page).Grids.back(); }

}  // namespace sheets
