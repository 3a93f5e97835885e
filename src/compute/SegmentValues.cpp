#include "compute/SegmentValues.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "compute/PipeSizes.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"

namespace compute {

namespace field = data::field;

using data::App;
using tables::Cursor;

namespace {


std::string& OfficeNameValue() {
  static std::string name;
  return name;
}

// A numeric field that may be empty; empty values are carried on as empty.
struct Carried {
  bool present = false;
  double value = 0;
  double Or0() const { return present ? value : 0; }
};
constexpr Carried kZero{true, 0};

Carried Read(Cursor& c, const char* field) {
  tables::Field& f = c.FieldByName(field);
  if (f.IsNull()) return {};
  return {true, f.AsFloat()};
}

void Write(Cursor& c, const char* field, Carried v) {
  tables::Field& f = c.FieldByName(field);
  if (v.present)
    f.SetFloat(v.value);
  else
    f.Clear();
}

bool IsNode(Cursor& c) {
  const std::string kind = c.FieldByName("ID").AsString();
  return kind == "PZ" || kind == "PW";
}

double Centimetres(double level) { return std::nearbyint(level * 100); }

struct TrenchAllowance {
  double upToMm, sloped, vertical, office;
};
constexpr double kAbove = std::numeric_limits<double>::infinity();
constexpr TrenchAllowance kAllowances[] = {
    {150, 0.40, 0.65, 0.80},  {300, 0.40, 0.70, 0.80},  {400, 0.50, 0.75, 0.85},    {500, 0.50, 0.80, 0.90},
    {600, 0.50, 0.85, 0.95},  {700, 0.60, 0.90, 1.00},  {800, 0.60, 0.95, 1.05},    {900, 0.60, 1.00, 1.10},
    {1000, 0.60, 1.05, 1.15}, {1200, 0.80, 1.10, 1.25}, {kAbove, 0.80, 1.20, 1.20},
};

// The office whose own allowances apply to vertical walls.
constexpr char kAllowanceOffice[] = "MIRVAL Sp. z o.o.";

}  // namespace

const std::string& OfficeName() { return OfficeNameValue(); }
void SetOfficeName(std::string name) { OfficeNameValue() = std::move(name); }

double DefaultTrenchWidth(std::string_view kind, double size, double wallSlope) {
  if (!std::isfinite(size)) size = 0;
  double d = std::nearbyint(size * 1000);
  if (d < 150) d = 150;
  const TrenchAllowance* row = &kAllowances[0];
  while (d > row->upToMm) ++row;
  double allowance = row->vertical;
  if (wallSlope != 0)
    allowance = row->sloped;
  else if (OfficeName() == kAllowanceOffice)
    allowance = row->office;
  double width = size + allowance;
  if (!kind.empty() && (kind[0] == 'U' || kind[0] == 'u')) width += 0.10;
  return width;
}

double SegmentLabelAngle(double az, double nextDeflection, bool firstPoint, bool hasEntered, double entered) {
  double a;
  if (hasEntered) {
    a = entered;
  } else if (nextDeflection == 0 && az != 0) {
    // Beside the line, on the side where the text reads upright.
    const bool ahead =
        (az >= 0 && az < 30) || (az >= 90 && az < 150) || (az >= 180 && az < 210) || (az >= 270 && az < 330);
    a = ahead ? az + 30 : az - 30;
  } else if (firstPoint && az == 0 && nextDeflection == 0) {
    a = 120;
  } else {
    a = nextDeflection <= -0.0001 ? az + 60 : az - 60;
  }
  if (!std::isfinite(a)) return 0;
  a = std::fmod(a, 360.0);
  if (a > 180) a -= 360;
  if (a <= -180) a += 360;
  return std::nearbyint(a * 100) / 100;
}

void UpdateSegmentDerivedValues() {
  data::Program& p = App();
  Cursor& nodes = p.DP->TrasaPom;
  Cursor& all = p.DP->TrasaAll;

  nodes.Refresh();
  nodes.Last();
  const bool anyNode = !nodes.IsEmpty();
  Carried size = anyNode ? Read(nodes, "_ODn") : Carried{};
  Carried slope = anyNode ? Read(nodes, "_ORC3") : Carried{};
  Carried endLevel = anyNode ? Read(nodes, "_ORC4") : Carried{};
  Carried drop = kZero;
  Carried startLevel = anyNode ? Read(nodes, "RN4") : Carried{};
  Carried segmentSlope = kZero;
  Carried deflection = kZero;
  int nodeCount = 0;

  for (all.Last(); !all.Bof(); all.Prior()) {
    all.Edit();
    try {
      const Carried k4 = Read(all, "K4");
      const double wallSlope = k4.present ? k4.value : p.DP->AuxProfileOrProjectValue(field::K4);
      const bool node = IsNode(all);
      if (node) {
        if (nodeCount == 0) {
          all.FieldByName("OKt").SetFloat(0);
          all.FieldByName("_RW0").Clear();
          all.FieldByName("_D0").Clear();
          all.FieldByName("ORN1").SetFloat(0);
          Write(all, "ORN2", startLevel);
          all.FieldByName("ORN3").SetFloat(0);
        } else {
          Write(all, "OKt", deflection);
          Write(all, "_RW0", startLevel);
          Write(all, "_D0", size);
          Write(all, "ORN1", drop);
          Write(all, "ORN2", startLevel);
          Write(all, "ORN3", segmentSlope);
        }
        // The segment's own slope as the drawing shows it: from levels rounded to centimetres.
        const double length = all.FieldByName("Odl").AsFloat();
        const double rise =
            Centimetres(all.FieldByName("RN4").AsFloat()) - Centimetres(all.FieldByName("RN2").AsFloat());
        const double ownSlope = length > 0 ? rise / 100 / length : 0;
        all.FieldByName("ORN4").SetFloat(ownSlope);
        ++nodeCount;
      } else {
        Write(all, "_ODn", size);
        Write(all, "_ORC3", slope);
        Write(all, "_ORC4", endLevel);
      }

      const Carried entered = Read(all, "OK3");
      all.FieldByName("OK4").SetFloat(SegmentLabelAngle(all.FieldByName("Az").AsFloat(), deflection.Or0(),
                                                        all.FieldByName("Obiekt").AsInteger() == 0, entered.present,
                                                        entered.value));

      const std::string widthEntry = all.FieldByName("ODw").AsString();
      all.FieldByName("_ODw").SetFloat(
          widthEntry.empty()
              ? DefaultTrenchWidth(all.FieldByName("ORodz").AsString(), all.FieldByName("_ODn").AsFloat(), wallSlope)
              : LeadingNumber(widthEntry));
      all.Post();

      if (node) {
        deflection = Read(all, "Kt");
        size = Read(all, "_ODn");
        slope = Read(all, "_ORC3");
        endLevel = Read(all, "_ORC4");
        drop = Read(all, "RN1");
        startLevel = Read(all, "RN2");
        segmentSlope = Read(all, "RN3");
      }
    } catch (...) {
      if (all.State() == tables::DataSetState::Edit) all.Cancel();
      throw;
    }
  }
  nodes.Refresh();
}

}  // namespace compute
