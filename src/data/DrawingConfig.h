#pragma once
// The drawing configuration of the current project held in memory: 29 rows of Baza11.db, each at
// once a CAD layer, two text styles, a hatch, a row of the table under the profile and an option
// group.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/RowFields.h"
#include "platform/tables/Cursor.h"

namespace data {

// Rows 0..28 of a project's drawing configuration (of a network kind's, in CONFIG1.DB).
inline constexpr int kDrawingConfigRows = 29;

// A drawing-configuration row (Baza11.db, CONFIG1.DB) keeps its values in the common row's fields,
// each with a meaning of its own.
namespace drawingrow {
inline constexpr int Project = field::Projekt;  // CONFIG1.DB: the network kind + 1
inline constexpr int RowNo = field::Kolektor;   // 0..28
inline constexpr int Page = field::Profil;      // 0 for row 0, -1 for rows 1..14, -2 for 15..28
inline constexpr int TableRowOn = field::PZ;
inline constexpr int OptionWord = field::ODC;
inline constexpr int TableRowHeight = field::Mb;  // centimetres
inline constexpr int LayerName = field::ID;
inline constexpr int Colour = field::Nr;
inline constexpr int ProfileStyleName = field::Pkt;
inline constexpr int FrameValue = field::Odl;     // centimetres
inline constexpr int OptionFloat = field::RTi;
inline constexpr int Weight = field::RTp;
inline constexpr int ProfileHeight = field::RN1;
inline constexpr int ProfileWidth = field::RN2;
inline constexpr int HatchAngle = field::RN3;
inline constexpr int HatchScale = field::RN4;
inline constexpr int PlanHeight = field::K1;
inline constexpr int PlanWidth = field::K2;
inline constexpr int HatchName = field::Stat;
inline constexpr int LineType = field::Typ;
inline constexpr int ProfileFont = field::Rodz;
inline constexpr int Pattern = field::Dn;
inline constexpr int PlanStyleName = field::Dw;
inline constexpr int PlanFont = field::Mat;
inline constexpr int Caption1 = field::Opis1;
inline constexpr int Caption2 = field::Opis2;
}  // namespace drawingrow

// Project files and the shipped configuration sets hold these rows as they are.
static_assert(drawingrow::Project == 0 && drawingrow::RowNo == 1 && drawingrow::Page == 2 &&
              drawingrow::TableRowOn == 6 && drawingrow::OptionWord == 7 && drawingrow::TableRowHeight == 8 &&
              drawingrow::LayerName == 9 && drawingrow::Colour == 10 && drawingrow::ProfileStyleName == 11 &&
              drawingrow::FrameValue == 12 && drawingrow::OptionFloat == 17 && drawingrow::Weight == 18 &&
              drawingrow::ProfileHeight == 19 && drawingrow::ProfileWidth == 20 && drawingrow::HatchAngle == 21 &&
              drawingrow::HatchScale == 22 && drawingrow::PlanHeight == 23 && drawingrow::PlanWidth == 24 &&
              drawingrow::HatchName == 31 && drawingrow::LineType == 32 && drawingrow::ProfileFont == 33 &&
              drawingrow::Pattern == 34 && drawingrow::PlanStyleName == 35 && drawingrow::PlanFont == 36 &&
              drawingrow::Caption1 == 39 && drawingrow::Caption2 == 40);

struct TLayerEntry {
  int32_t On = 0;
  std::string Name, LineType;
  int32_t Colour = 0;
  float Weight = 0;
};

struct TTextStyleEntry {
  std::string Name, Font;
  double Height = 0, WidthFactor = 0;
};

struct THatchEntry {
  std::string Name;  // the hatch's name in the settings windows; kept so that rows written back keep it
  std::string Pattern;
  float Angle = 0, Scale = 0;
};

struct TTableRowEntry {
  int32_t On = 0;
  float Height = 0, Bottom = 0;
  std::string Caption1, Caption2;
};

struct TDrawingConfig {
  // The plan text style of row r (1..28) is TextStyles[kPlanStyleOffset + r].
  static constexpr int kPlanStyleOffset = kDrawingConfigRows - 1;

  std::array<TLayerEntry, kDrawingConfigRows> LayerTable{};    // 0..28
  // 1..56: profile 1..28, plan 29..56
  std::array<TTextStyleEntry, kPlanStyleOffset + kDrawingConfigRows> TextStyles{};
  std::array<THatchEntry, kDrawingConfigRows> HatchTable{};    // 1..28
  std::array<TTableRowEntry, kDrawingConfigRows> TableRows{};  // 0..28
  std::array<int32_t, kDrawingConfigRows> OptionWords{};       // 1..28
  std::array<float, kDrawingConfigRows> FrameValues{};         // 1..28, sheet millimetres
  std::array<float, kDrawingConfigRows> OptionFloats{};        // 1..28

  // Bit k of option word g.
  bool Option(int group, int bit) const { return (OptionWords[group] >> bit) & 1; }
};

// Fills the program's drawing configuration from CfgDwgPom, the rows of ProjektyPom's current
// project.
void LoadDrawingConfig();
// The same for a drawing run: plan text heights follow the drawing scale, divided by the plan
// sheet's scale `planScale` (drawing units per metre of plan) as PlanHeightDivisor says.
void LoadDrawingConfigForDrawing(double planScale);
// The mapping itself, from any cursor over drawing-configuration rows positioned by the caller;
// `planScaleDivisor` is the plan scale when plan heights are to be divided by it, else 1.
void LoadDrawingConfigFrom(tables::Cursor& rows, TDrawingConfig& config, double planScaleDivisor);
// A single-precision value of the configuration as the number it was stored as: the shortest
// decimal that reads back as the same float, moved `shift` decimal places to the left (0.35, not
// 0.3499999940395355), for writing rows back.
double StoredDrawingNumber(float v, int shift = 0);
// Rounding to 0.01: value x 100 to the nearest integer (halves to even), divided by 100.
double RoundTo001(double v);

// The project's rows as the main set shows them (CfgDwgAll): text heights and width factors
// rounded to 0.01, plan heights never divided, and every index without a row cleared.
void LoadProjectDrawingConfig();
void LoadProjectDrawingConfigFrom(tables::Cursor& rows, TDrawingConfig& config);
// The default rows of a network kind (CONFIG1.DB through CfgDwgAdm, whose filter "N0 = " + the kind
// + 1 stays on): sizes as stored; the comparison-level switch of row 0 is its ODC (a project keeps
// it in PZ); indices without a row keep their values.
void LoadDefaultDrawingConfig(int kindPlusOne);
void LoadDefaultDrawingConfigFrom(tables::Cursor& rows, TDrawingConfig& config);

// The page marker of drawing-configuration row r: 0 for row 0, -1 for rows 1 to 14, -2 after.
int32_t DrawingConfigPageMarker(int row);
// The values N0..N40 of drawing-configuration row r (0..28, else std::out_of_range) of project p
// with page marker g, from the configuration given; sheet millimetres go back to centimetres.
std::vector<tables::Value> DrawingConfigRowValues(int32_t project, int row, int32_t groupMarker,
                                                  const TDrawingConfig& config);

// Appends the 29 rows of a project's drawing configuration through `rows` as one action, each with
// its page marker. The project must have no rows yet; when one append fails, the rows already
// appended are removed again and the error goes on.
void WriteDrawingConfigRows(tables::Cursor& rows, int32_t project, const TDrawingConfig& config);
// A project's rows at `rows` (all of them) replaced by the defaults of network kind
// `kindPlusOne` - 1, which the program's configuration then holds; when the new rows cannot all be
// written, the old ones are put back and the error goes on.
void ReplaceDrawingConfigRows(tables::Cursor& rows, int32_t project, int kindPlusOne);

// The divisor of plan text heights for a drawing run: the plan sheet's scale `planScale` at
// "1 : 1000" or "1 : 1" when it is a number above 0, else 1.
double PlanHeightDivisor(double planScale);

}  // namespace data
