#pragma once
// The route nodes of one profile on the sheet: the node values computed for every node, the state
// carried from one node to the next, the node loop with its comparison-level marks and reference
// lines, and the per-node steps of the node families, names and table values, and descriptions.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compute/Wells.h"

namespace tables {
class Cursor;
}

namespace profile {

class TProfileSheet;

// Where a node's label columns end (or begin, for a profile drawn from its end) in the two lanes
// of descriptions, and how long they run.
struct TNodeLabelExtent {
  double AboveTerrainX = 0, TableX = 0, AboveTerrainLength = 0, TableLength = 0;
};

// The side letters and rows of the level-marker codes RC1 and RC2 ("L", "l", "P", "p" and a row).
struct TSideCodes {
  std::string LetterUpper, LetterLower;
  double RowUpper = 0, RowLower = 0;
};

// The values of one node (recomputed for every node); the family drawings use them by these names.
struct TNodeValues {
  // The route row as read.
  int32_t PZ = 0, Obiekt = 0, ODC = 0;
  double Mb = 0, Kt = 0, Az = 0, X = 0, Y = 0, OKt = 0, Odl = 0;
  std::string Pkt, Stat, Typ, Rodz, Dn, Dw, Ozn1, RC1, RC2, Index;
  std::string NextORC1;  // the next row's ORC1, upper-cased
  double M7 = 0;

  double NodeX = 0, RelChainage = 0;
  double DesignTerrain = 0, ExistingTerrain = 0;
  double UpperLevel = 0, LowerLevel = 0, BaseLevel = 0;
  double NodeSize = 0, NodeSize2 = 0;
  double InSize = 0, InDim1 = 0, InDim2 = 0, InDim3 = 0, InDim4 = 0;
  double InLevel = 0, InSlope = 0;
  double OutSize = 0, OutLevel = 0, OutSlope = 0;
  double NextDrop = 0;
  double OutDim1 = 0, OutDim2 = 0, OutDim3 = 0, OutDim4 = 0;
  double NodeCode = 0, NextCode = 0;
  std::string SizeLetter, TableSwitch, Name, NameMark, DescMark;
  double InWallLevel = 0, OutWallLevel = 0;
  double InInvert = 0, OutInvert = 0, InAxis = 0, OutAxis = 0, InCrown = 0;
  double TerrainY = 0, UpperY = 0, LowerY = 0, BaseY = 0, InWallY = 0, OutWallY = 0, InAxisY = 0, InCrownY = 0,
         InInvertY = 0, OutInvertY = 0, InLevelY = 0, OutLevelY = 0;
  double InSizeMm = 0, OutSizeMm = 0, NextDropMm = 0;
  double WidthMm = 0;
  double BaseAllowance = 0;
  int LabelSide = 1, LabelRise = 1;
  bool DepthLabels = false;
  double LabelTerrain = 0, LabelUpper = 0, LabelUpperSlab = 0, LabelOut = 0, LabelBase = 0, LabelLower = 0;
  TSideCodes SideCodes;
  int32_t DatumStep = 0;
  bool FirstNode = false, LastNode = false;  // of the route
  // The terrain levels, the levels and slopes as stored, and the well record loaded for the node
  // (LoadWellRecord), which the family drawings read.
  double RTi = 0, RTp = 0;
  compute::TWellDrawRecord Well;
  int32_t LastPZ = 0;  // chainage key of the route's last row
};

// Carried from one node to the next within one DrawNodes call.
struct TNodeRunState {
  std::string PrevName, PrevNameMark;
  double PrevNodeX = 0;
  double InletLabelY = 0, PrevInletLabelY = 0;
  bool PrevInletDrawn = false;
  bool InletDrawn = false;  // this node's inlet scheme drew an inlet (carried into PrevInletDrawn)
  double NameAboveY = 0, PrevNameAboveY = 0;
  double BalloonBase = 0, BalloonY = 0;
  double Band = 0;
  double NameY0 = 0, NameY = 0;
  double TableTextEnd = 0;
  TNodeLabelExtent PrevExtent;
  double PrevLabelLength = 0;
  double LastSlidingSupportMb = 0, LastFixedSupportMb = 0;
  double PrevMb = 0;      // chainage of the previous (after the loop: the last) node drawn
  int32_t LastPZ = 0;    // the chainage key of the route's last row
  double DescriptionWidth = 0;  // of the node being drawn
  double FrameTop = 0;          // inner top of the frame
  double FrameTopY = 0;         // raised by the nodes
  // The table-text end allowance of the node being drawn (TableTextEnd holds the previous node's).
  double NodeTableTextEnd = 0;
  // The name above the profile, the inlet marks and the descriptions are left out (a profile in a
  // column other than the first while the whole project continues the route).
  bool SkipAboveProfile = false;
};

// ---- The node values as a rule over what is read for the node.

// The fields of the node's row, of the next row and of the profile that the node values use.
struct TNodeRow {
  int32_t PZ = 0, Obiekt = 0, ODC = 0;
  double Mb = 0, Kt = 0, Az = 0, X = 0, Y = 0, OKt = 0, Odl = 0;
  double RTi = 0, RTp = 0, RN3 = 0, RN4 = 0, ORN3 = 0;
  std::string Pkt, Stat, Dn, Dw, Ozn1, RC1, RC2, Index;
  std::string Typ, Rodz;                            // _Typ, _Rodz
  double RC1Level = 0, RC2Level = 0, RC3Level = 0;  // _RC1 .. _RC3
  double Size = 0, Size2 = 0, InSize = 0;           // _Dn, _Dw, _ODn
  double InDim[4] = {0, 0, 0, 0};                   // _ORC1 .. _ORC4
  std::optional<double> D0, RW0;                    // _D0, _RW0 (empty: none)
  double M7 = 0;
  // The next row (HasNext false at the last row).
  bool HasNext = false;
  std::string NextORC1;
  double NextRN1 = 0, NextM7 = 0;
  double NextDim[4] = {0, 0, 0, 0};
  // The profile and the route.
  int32_t Profil = 0;        // ProfilePom.Profil
  bool Connected = false;    // ProfilePom.Pkt not empty
  int32_t LastPZ = 0;        // the chainage key of the route's last row
  double BaseFloor = 0, Foundation = 0;  // SK18, SK19 of the well record (sheet mm)
};

// The sheet and settings the node values depend on.
struct TNodeContext {
  double StartMb = 0, EndMb = 0, SheetStartX = 0;
  int32_t Direction = 1;
  double HorzScale = 1, VertScale = 1;
  double InvertFactor = 0;  // LevelRefBelow
  int32_t Datum = 0;        // CurrentDatum
  double RefLineY = 0;
  bool NoFoundations = false;  // option word 13 bit 0x20
  bool DepthLabels = false;    // option word 16 bit 0x10
};

TNodeValues ComputeNodeValues(const TNodeRow& row, const TNodeContext& c);
// The row at `route` (and the next row, by a step forward and back) as the node values read it.
void ReadNodeRow(tables::Cursor& route, TNodeRow& row);

// The "Zmiana poziomu porównawczego" texts of a comparison-level change at a node.
struct TDatumChangeMark {
  bool Draw = false;
  std::string Level;   // T: the level valid to the right of the node
  bool OnRefLine = false;  // one text, at (x, 101)
  double X = 0, Y = 0;
  int Justification = 0;
};
// `level` the level in force at the node, `last` the one before it; `terrainY` and `steppedY` the
// sheet y of the design terrain level and of it raised by the change.
TDatumChangeMark DatumChangeMark(int32_t level, int32_t last, int32_t direction, double nodeX, double sheetStartX,
                                 double terrainY, double steppedY, bool onRefLine);

// All nodes of the profile at the auxiliary cursors; raises frameTopY to the highest node top and
// name balloon.
void DrawNodes(TProfileSheet& s, uint8_t mode, int group, int column, double& frameTopY);

// ParseLevelMarkerCodes: the side letters and rows of two level-marker codes.
void ParseLevelMarkerCodes(std::string_view codeA, std::string_view codeB, std::string& letterA, double& rowB,
                           double& rowA, std::string& letterB);

// The node's label extent (the node at TrasaPom): at its end, or at its start for a profile drawn
// from its end (CrossingDescriptions counts them).
void NodeLabelExtentEnd(const TProfileSheet& s, TNodeLabelExtent& e);
void NodeLabelExtentStart(const TProfileSheet& s, TNodeLabelExtent& e);

// ---- The per-node steps (layer 5 current on entry to the families).
// Wells, chambers and gullies (Stat not empty, or _Typ "WPUST").
void DrawWellFamilyNode(TProfileSheet& s, uint8_t mode, int group, int column, TNodeValues& v, TNodeRunState& run);
// Fittings on the route, objects, supports and blocks (_Typ other than "ARMATURA").
void DrawObjectFamilyNode(const TProfileSheet& s, uint8_t mode, int group, int column, TNodeValues& v,
                          TNodeRunState& run);
// Valves and similar fittings (_Typ "ARMATURA").
void DrawValveFamilyNode(const TProfileSheet& s, uint8_t mode, int group, int column, TNodeValues& v,
                         TNodeRunState& run);
// After the last node: the closing spacing of the supports.
void DrawClosingSupportSpacing(const TProfileSheet& s, uint8_t mode, int group, int column, TNodeRunState& run);
// The node's name, coordinates and table values.
void DrawNodeNameAndTableValues(const TProfileSheet& s, uint8_t mode, int group, int column, TNodeValues& v,
                                TNodeRunState& run);
// Step 13: the inlet scheme and the bend mark at the previous node.
void DrawNodeInletMarks(const TProfileSheet& s, uint8_t mode, int group, int column, TNodeValues& v,
                        TNodeRunState& run);
// Step 15: the node description and the connection labels; returns whether the node has a
// description.
bool DrawNodeDescriptions(const TProfileSheet& s, uint8_t mode, int group, int column, TNodeValues& v,
                          TNodeRunState& run);

}  // namespace profile
