#pragma once
// The route nodes of one profile on the sheet: the node values computed for every node, the state
// carried from one node to the next, the node loop with its comparison-level marks and reference
// lines, and the per-node steps of the node families, names and table values, and descriptions.
#include <cstdint>
#include <string>
#include <string_view>

namespace compute {
struct TWellDrawRecord;
}

namespace profile {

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
  int32_t LastPZ = 0;  // chainage key of the route's last row
  // LoadWellRecord of the node (the loop's, valid for the node); nullptr draws an empty construction.
  const compute::TWellDrawRecord* Well = nullptr;
};

// Carried from one node to the next within one DrawNodes call.
struct TNodeRunState {
  std::string PrevName, PrevNameMark;
  double PrevNodeX = 0;
  double InletLabelY = 0, PrevInletLabelY = 0;
  bool PrevInletDrawn = false;
  double NameAboveY = 0, PrevNameAboveY = 0;
  double BalloonBase = 0, BalloonY = 0;
  double Band = 0;
  double NameY0 = 0, NameY = 0;
  double TableTextEnd = 0;
  TNodeLabelExtent PrevExtent;
  double PrevLabelLength = 0;
  double LastSlidingSupportMb = 0, LastFixedSupportMb = 0;
  double DescriptionWidth = 0;  // of the node being drawn
  double FrameTop = 0;          // inner top of the frame
  double FrameTopY = 0;         // raised by the nodes
};

// All nodes of the profile at the auxiliary cursors; raises frameTopY to the highest node top and
// name balloon.
void DrawNodes(uint8_t mode, int group, int column, double& frameTopY);

// ParseLevelMarkerCodes: the side letters and rows of two level-marker codes.
void ParseLevelMarkerCodes(std::string_view codeA, std::string_view codeB, std::string& letterA, double& rowB,
                           double& rowA, std::string& letterB);

// The node's label extent (the node at TrasaPom): at its end, or at its start for a profile drawn
// from its end. Until the crossing descriptions fill them, the extents stay at the node's x.
void NodeLabelExtentEnd(TNodeLabelExtent& e);
void NodeLabelExtentStart(TNodeLabelExtent& e);

// ---- The per-node steps (layer 5 current on entry to the families).
// Wells, chambers and gullies (Stat not empty, or _Typ "WPUST").
void DrawWellFamilyNode(uint8_t mode, int group, int column, TNodeValues& v, TNodeRunState& run);
// Fittings on the route, objects, supports and blocks (_Typ other than "ARMATURA").
void DrawObjectFamilyNode(uint8_t mode, int group, int column, TNodeValues& v, TNodeRunState& run);
// Valves and similar fittings (_Typ "ARMATURA").
void DrawValveFamilyNode(uint8_t mode, int group, int column, TNodeValues& v, TNodeRunState& run);
// After the last node: the closing spacing of the supports.
void DrawClosingSupportSpacing(uint8_t mode, int group, int column, TNodeRunState& run);
// The node's name, coordinates and table values.
void DrawNodeNameAndTableValues(uint8_t mode, int group, int column, TNodeValues& v, TNodeRunState& run);
// Step 13: the inlet scheme and the bend mark at the previous node.
void DrawNodeInletMarks(uint8_t mode, int group, int column, TNodeValues& v, TNodeRunState& run);
// Step 15: the node description and the connection labels; returns whether the node has a
// description.
bool DrawNodeDescriptions(uint8_t mode, int group, int column, TNodeValues& v, TNodeRunState& run);

}  // namespace profile
