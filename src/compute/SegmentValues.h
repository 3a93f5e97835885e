#pragma once
// Values that every route row carries for the segment it belongs to and for the node that
// follows it, so that drawings and lists read a segment from one row; and the default bottom
// width of a trench.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tables {
class Cursor;
}

namespace data {
class Program;
class TDP;
}

namespace compute {

// The bottom width (m) of a trench for a pipe of diameter `size` (m) when none was entered:
// the diameter plus an allowance by diameter class and wall kind (`wallSlope` 0: vertical walls),
// plus 0.10 m for a kind beginning with "U". One office (`office` is the user's office name) keeps
// allowances of its own for vertical walls.
double DefaultTrenchWidth(std::string_view kind, double size, double wallSlope, std::string_view office);

// The plan label angle of a row (degrees, above -180 up to 180, two decimals) from its direction
// `az`, the deflection at the next node and, when entered, the angle given by the user.
double SegmentLabelAngle(double az, double nextDeflection, bool firstPoint, bool hasEntered, double entered);

// ---- the backward pass --------------------------------------------------------------------
// Empty values are carried on as empty.

// What the pass carries from a node to the rows before it: the values of the segment that the
// node ends and of the node itself. It starts from the profile's last node.
struct SegmentPassState {
  std::string Office;  // the user's office name
  std::optional<double> Size, OuterSize, CrossingSize;  // _ODn, _ORC3, _ORC4 of the segment
  std::optional<double> Deflection = 0.0;               // Kt of the next node
  std::optional<double> Drop = 0.0, StartLevel, Slope = 0.0;  // RN1, RN2, RN3 of the next node
  int Nodes = 0;  // nodes passed
};
// The state at the profile's last node: its segment's sizes, its pipe level (RN4) as the start level.
SegmentPassState StartSegmentPass(std::string office, std::optional<double> size, std::optional<double> outerSize,
                                  std::optional<double> crossingSize, std::optional<double> pipeLevel);

// One row of the profile as the pass reads it.
struct SegmentRowInput {
  bool Node = false;        // ID "PZ" or "PW"
  bool FirstPoint = false;  // Obiekt 0
  double Az = 0;
  std::optional<double> EnteredAngle;  // OK3
  double WallSlope = 0;     // K4, else the profile's or project's
  std::string WidthEntry;   // ODw
  std::string TrenchKind;   // ORodz
  // A node's own values.
  double Length = 0;                    // Odl
  double PipeLevel = 0;                 // RN4
  std::optional<double> Size, OuterSize, CrossingSize;  // _ODn, _ORC3, _ORC4
  std::optional<double> Deflection, Drop, StartLevel, Slope;  // Kt, RN1, RN2, RN3
};

// What the pass writes into a row.
struct SegmentRowValues {
  bool Node = false;
  // A node: the next node's deflection (OKt), drop (ORN1), start level (ORN2) and slope (ORN3);
  // the level and size of the pipe that meets it from the next segment (_RW0, _D0; none at the
  // last node); its own segment's slope from levels rounded to centimetres (ORN4).
  std::optional<double> NextDeflection, IncomingLevel, IncomingSize, NextDrop, NextStartLevel, NextSlope;
  double OwnSlope = 0;
  // A terrain point: its segment's sizes (_ODn, _ORC3, _ORC4).
  std::optional<double> Size, OuterSize, CrossingSize;
  double LabelAngle = 0;   // OK4
  double TrenchWidth = 0;  // _ODw
};

// One step of the pass, from the last row to the first.
SegmentRowValues ComputeSegmentRow(const SegmentRowInput& row, SegmentPassState& state);

// The whole pass: the state at the profile's last node and the rows it walks, last row first.
struct SegmentValuesInput {
  SegmentPassState Start;
  std::vector<SegmentRowInput> Rows;
};
// What each row gets, in the input's order.
std::vector<SegmentRowValues> ComputeSegmentValues(const SegmentValuesInput& in);
// The same into `out`, whose room is used again.
void ComputeSegmentValues(const SegmentValuesInput& in, std::vector<SegmentRowValues>& out);

// The row of TrasaAll the cursor stands on.
SegmentRowInput ReadSegmentRow(data::TDP& dp, tables::Cursor& row);
// Edits and posts that row (cancelled when a field refuses its value).
void WriteSegmentRow(tables::Cursor& row, const SegmentRowValues& values);

// The pass's input from TrasaPom's last node and TrasaAll's rows, from the last one back to node
// `fromNode` (counted from 0; 0 reads every row). `nodeCount` is TrasaPom's count.
void ReadSegmentValuesInput(data::Program& p, size_t fromNode, int32_t nodeCount, SegmentValuesInput& in);
// Writes the values into TrasaAll's rows from the last one back, read with the same `fromNode`; the
// cursor ends where the walk of the reader ended. Gives the first node whose row, or a row of the
// segment that leaves it, changed (npos when none did).
size_t WriteSegmentValues(data::Program& p, const std::vector<SegmentRowValues>& values, size_t fromNode,
                          int32_t nodeCount);

// One backward pass over the current auxiliary profile (TrasaAll, last row to first): the next
// node's deflection, levels and pipe size, the segment slope from levels rounded to centimetres,
// the plan label angle and the trench bottom width. Edits and posts every row.
void UpdateSegmentDerivedValues(data::Program& p);
// The same from the last row back to node `fromNode` (counted from 0): the rows before a node
// whose own values did not change keep theirs. Gives the first node whose row, or a row of the
// segment that leaves it, the pass changed (npos when it changed none).
size_t UpdateSegmentDerivedValuesFrom(data::Program& p, size_t fromNode);

}  // namespace compute
