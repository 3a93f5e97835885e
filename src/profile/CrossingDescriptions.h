#pragma once
// Crossing descriptions and their placement: the upright texts of the crossing rows in two lanes
// (on the comparison-level line of the table, or above the object or the terrain), kept clear of
// each other, of the neighbouring nodes' labels and of the profile end; their leaders and the
// rows' values in the profile table. The rules are functions of their inputs; the step reads the
// sheet and the cursors.
#include <cstdint>
#include <functional>
#include <string>

#include "profile/RouteNodes.h"

namespace tables {
class Cursor;
}

namespace profile {

class TProfileSheet;

// The up to four description lines of a row, chosen by the project's Wersja bits.
struct TDescriptionTexts {
  std::string Text1, Text2, Ozn1, Ozn2, Opis1, Opis2;
};
struct TDescriptionLines {
  std::string Line1, Line1b, Line2, Line2b;
  bool Empty() const { return Line1.empty() && Line1b.empty() && Line2.empty() && Line2b.empty(); }
};
TDescriptionLines ChooseDescriptionLines(int32_t wersja, const TDescriptionTexts& t);

// Each e is the pitch when its line is not empty; the others keep what the caller preset.
void SetDescriptionPitches(const TDescriptionLines& lines, double pitch, double& e1, double& e2, double& e3,
                           double& e4);

// Where a description column goes after the previous one of its lane (PrevEnd); behindLeader is
// option word 23 bit 0x2: a lone first line may move to the right of its leader instead.
double PlaceAfterPrevious(double prevEnd, double wanted, double& w1, double& w2, bool behindLeader);

// Keeps a column between the labels of the previous and the next node. afterNextNode gives the x
// where the next node's labels of this lane end, asked only when there is no room before it
// (the column then goes there and the row writes no table value).
void FitDescriptionBetweenNodes(int lane, double& x, double& laneEnd, double profileEndX, double prevNodeX,
                                double nextNodeX, double w1, double w2, std::string& tableSwitch,
                                const std::function<double()>& afterNextNode);

// The state carried from row to row within one DrawCrossings call.
struct TDescriptionRunState {
  double XA = 0, XB = 0, EndA = 0, EndB = 0;
  double LenA = 0, LenB = 0, PrevLenA = 0, PrevLenB = 0;
  double StackTopA = -9999999999.0, MinYB = 9999999999.0;
  double LastNodeX = 0;
  // Lane ends and columns at -9999 for a profile drawn with a start offset.
  explicit TDescriptionRunState(double startOffset = 0) {
    XA = XB = EndA = EndB = startOffset != 0 ? -9999 : 0;
  }
};

// What the lane placement needs of a row (sheet millimetres).
struct TPlacementInput {
  double X = 0, YAxis = 0, YSurface = 0, YTerrain = 0, YBottom = 0;
  std::string Type, Kind;  // _Typ, _Rodz
  bool RC1 = false, RC2 = false, RC4 = false;  // those codes are not empty
  double Dy = 0, Dw = 0, Dn = 0;               // _Dy, _Dw, _Dn
  int Category = 0;
  double W1 = 0, W2 = 0, L = 0, DX = 0;
  bool AboveTerrain = false;  // the lane
};
struct TPlacementContext {
  double RefLineY = 0, ProfileEndX = 0, VertScale = 1;
  int32_t Word23 = 0;
  double Float23 = 0;
  TNodeLabelExtent Prev, Next;
  std::function<TNodeLabelExtent()> AfterNext;  // the next node's extent at its end
};
struct TPlacement {
  double XText = 0, YText = 0, YObj = 0, YEnd = 0, P2y = 0, P3y = 0;
  int Justification = 0;
  double W1 = 0, W2 = 0;
  std::string TableSwitch;
  bool TooTallHint = false;  // "Niektóre opisy są zbyt duże ..."
};
TPlacement PlaceDescription(const TPlacementInput& in, const TPlacementContext& c, std::string tableSwitch,
                            TDescriptionRunState& run);

// What the node-label extents count of a node.
struct TNodeLabelInput {
  double X = 0;
  std::string Name;  // _Text1
  int32_t Obiekt = 0;
  double Deflection = 0;  // OKt
  bool BranchText = false;  // Obiekt 0 and the profile has a connection or is a branch
  std::string BranchDescription;  // the profile's _Opis
  std::string Inlets[4];  // OpisW1..4 of the inlets whose level and size are both set
  bool InletSet[4] = {false, false, false, false};
  int32_t Wersja = 0, Word12 = 0, Word23 = 0, Word24 = 0;
  double H15 = 0, F15 = 0, H17 = 0, F17 = 0;
  int32_t Direction = 1;
};
TNodeLabelExtent NodeLabelExtentEndOf(const TNodeLabelInput& in);
TNodeLabelExtent NodeLabelExtentStartOf(const TNodeLabelInput& in);
// The same for the node at TrasaPom, whose sheet x the caller put in e.TableX.
void NodeLabelExtentEndAtCursor(const TProfileSheet& s, TNodeLabelExtent& e);
void NodeLabelExtentStartAtCursor(const TProfileSheet& s, TNodeLabelExtent& e);

// The row values the description step reads (besides the description row at OpisyPom).
struct TCrossingRowValues {
  double X = 0, YAxis = 0, YSurface = 0, YTerrain = 0, YBottom = 0;
  int Category = 0;
  std::string Type, Kind;
};
// The description step of the row at OpisyPom: texts, table value and leader.
void DescribeCrossingRow(TProfileSheet& s, uint8_t mode, int group, int column, const TCrossingRowValues& row,
                         const TDescriptionLines& lines, TDescriptionRunState& run);

}  // namespace profile
