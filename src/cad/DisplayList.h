#pragma once
// The preview display list of a sheet window: groups (0 the profile sheet or the plan's background
// map, n the plan's project n) of entries (a profile, the frame, or a map tile) of 29 layers, each
// with seven lists of entity records. Lists grow by 100 records and are reused from index 0 by the
// next regeneration; only the first `count` records of a list are valid.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace cad {

// First byte of every record.
enum TDisplayEntityKind : uint8_t {
  kRouteLine = 0,      // EntycjaTr: the plan's network route segment
  kLine = 1,           // TLineEntity
  kPolyline = 2,       // Entycja2
  kSpline = 3,         // Entycja2, painted as its control polyline (map reader)
  kCircle = 4,         // TArcEntity, an ellipse under unequal scales
  kArc = 5,            // TArcEntity
  kSectionRect = 6,    // TLineEntity, the rectangle spanned by its two points
  kText = 7,           // Entycja5
  kUtilitySymbol = 8,  // Entycja5: a line through the point and its label
  kInsert = 9,         // TInsertEntity
  kAttribute = 10,     // Entycja5 (map reader)
  kInsertAlt = 11,     // painted like 9
  kPoint = 12,         // TArcEntity (map reader)
  kFace3D = 13,        // Entycja2 (map reader)
  kMText = 14,         // Entycja5 (map reader)
};

struct TDrawOrderEntry {
  uint8_t Kind = 0;
  int32_t Entry = 0;
  int32_t Index = 0;
};

struct TPoint3 {
  double X = 0, Y = 0, Z = 0;
};

struct EntycjaTr {
  uint8_t Kind = kRouteLine;
  std::array<TPoint3, 2> Points{};
  float Width = 0;
  int32_t Colour = 0;
};

struct TLineEntity {
  uint8_t Kind = kLine;
  float Width = 0;  // the width argument unchanged (0 layer weight, negative world thickness)
  int32_t Colour = 0;
  double X1 = 0, Y1 = 0, Z1 = 0, X2 = 0, Y2 = 0, Z2 = 0;
  int64_t Handle = 0;  // map reader only
};

struct TDisplayVertex {
  double X = 0, Y = 0;
  int32_t Tag = 0, Extra = 0;  // of the TTaggedPoint drawn; the plan's route line keeps a level in Z
  double Z = 0;
  double Bulge = 0;  // map reader only
};

struct Entycja2 {
  uint8_t Kind = kPolyline;
  uint8_t Closed = 0;
  int16_t MinXIndex = 0, MaxXIndex = 0, MinYIndex = 0, MaxYIndex = 0;
  float Width = 0;  // resolved pen width
  int32_t Colour = 0;
  std::vector<TDisplayVertex> Vertices;
  int64_t Handle = 0;  // map reader only
};

struct TArcEntity {
  uint8_t Kind = kCircle;
  uint8_t ScaleMode = 0;  // 0 sheet units; 10 both axes by the vertical scale; other: x horizontal, y vertical
  int32_t Colour = 0;
  double X = 0, Y = 0, Z = 0;
  double StartAngle = 0, EndAngle = 0;  // radians; 0 and 0 for a circle
  double Radius = 0;
  int64_t Handle = 0;  // map reader only
};

struct Entycja5 {
  uint8_t Kind = kText;
  uint8_t Justification = 0;  // 0 left, 1 centre, 2 right, 5 fitted
  int16_t Style = 0;
  int32_t Colour = 0;
  float Height = 0;       // 0 = the style's height; kind 8: the line length after the point
  float WidthFactor = 0;  // map reader; kind 8: the line length before the point
  float Angle = 0;        // degrees
  double X = 0, Y = 0, Z = 0;
  double X2 = 0, Y2 = 0, Z2 = 0;
  std::string Text;
};

struct TInsertEntity {
  uint8_t Kind = kInsert;
  uint8_t ScaleMode = 10;
  float Reserved = 0;  // map reader
  float XScale = 0, YScale = 0, Rotation = 0;
  double X = 0, Y = 0, Z = 0;
  double X2 = 0, Y2 = 0, Z2 = 0;
  int32_t BlockIndex = 0;
};

// The entities of one layer of one entry: counters and lists in the order of the record.
struct WarstwaEntycji {
  int32_t OrderCount = 0, TrCount = 0, LineCount = 0, PolylineCount = 0, ArcCount = 0, TextCount = 0,
          InsertCount = 0;
  std::vector<TDrawOrderEntry> Order;
  std::vector<EntycjaTr> Tr;
  std::vector<TLineEntity> Lines;
  std::vector<Entycja2> Polylines;
  std::vector<TArcEntity> Arcs;
  std::vector<Entycja5> Texts;
  std::vector<TInsertEntity> Inserts;

  void ResetCounters() { OrderCount = TrCount = LineCount = PolylineCount = ArcCount = TextCount = InsertCount = 0; }
};

// One profile, the sheet frame, or one map tile.
struct EntycjeProfilu {
  long double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  std::vector<WarstwaEntycji> Layers;  // index = CAD layer number 0..28
  int32_t Kolektor = 0, Profil = 0, Trasa = 0;
  int32_t PZ = 0, ODC = 0;
};

struct TDisplayGroup {
  uint16_t HighestEntry = 0;
  std::vector<EntycjeProfilu> Entries;
};

using TDisplayList = std::vector<TDisplayGroup>;

// Records appended per growth step of a list.
inline constexpr size_t kDisplayListGrowth = 100;

}  // namespace cad
