#include "cad/FiniteTarget.h"

#include <cmath>
#include <optional>

#include "cad/DrawingOutput.h"
#include "data/AuxCursorSet.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"
#include "platform/ui/MessageLog.h"

namespace cad {
namespace {

namespace field = data::field;

// The meaning of a field of the common row (N0..N40) and of the other end's copy (N41..N75).
std::string Meaning(int index) {
#define DATA_FIELD_MEANING(name, type, width) #name,
  static constexpr const char* kCommon[] = {DATA_COMMON_ROW_FIELDS(DATA_FIELD_MEANING)};
#undef DATA_FIELD_MEANING
  if (index >= 0 && index < field::kCommonRowCount) return kCommon[index];
  if (index >= field::OtherEnd(field::PZ) && index <= field::OtherEnd(field::kCommonRowCount - 1))
    return std::string("O") + kCommon[index - field::OtherEnd(0)];
  return {};
}

// The first number of the cursor's current row that is not finite; nullptr when none.
tables::Field* NonFiniteField(tables::Cursor& c) {
  if (!c.Active()) return nullptr;
  for (int i = 0; i < c.FieldCount(); ++i) {
    tables::Field& f = c.Fields(i);
    if (f.Type() != tables::FieldType::Number || f.IsNull()) continue;
    if (!std::isfinite(f.AsFloat())) return &f;
  }
  return nullptr;
}

std::string ProjectAndProfile(tables::Cursor& row, bool withProfile) {
  std::string s = "projekt " + std::to_string(row.Fields(field::Projekt).AsInteger());
  if (withProfile) s += ", profil " + data::TDP::ProfileIdOfRow(row);
  return s;
}

}  // namespace

bool HoldsNonFiniteWord(std::string_view text) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  for (size_t i = 0; i < text.size();) {
    if (!letter(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && letter(text[end])) ++end;
    std::string word(text.substr(i, end - i));
    for (char& c : word) c = static_cast<char>(c | 0x20);
    if (word == "nan" || word == "inf" || word == "infinity") return true;
    i = end;
  }
  return false;
}

std::optional<std::string> NonFiniteRow() {
  if (!data::HasApp() || !data::App().DP) return std::nullopt;
  data::TDP& dp = *data::App().DP;
  // Rows of points and objects first: the profile and project rows stand under every one of them.
  for (tables::Cursor* c : {&dp.TrasaPom, &dp.TrasaAll, &dp.TrasaPlan2, &dp.TrasaSpr, &dp.TerenPom, &dp.TerenOdl,
                            &dp.TerenSpr, &dp.ObiektyPom, &dp.ObiektyOdl, &dp.WykopyPom, &dp.WykopyAll,
                            &dp.WarstwyPom, &dp.OdwiertyPom, &dp.OpisyPom, &dp.ProfilePom, &dp.ProjektyPom}) {
    tables::Field* f = NonFiniteField(*c);
    if (!f) continue;
    std::string s = ProjectAndProfile(*c, c != &dp.ProjektyPom);
    if (c != &dp.ProjektyPom && c != &dp.ProfilePom) {
      const std::string point = c->Fields(field::Pkt).AsString();
      if (!point.empty()) s += ", punkt " + point;
      s += " (wiersz nr " + std::to_string(c->Fields(field::Nr).AsInteger()) + ")";
    }
    const std::string meaning = Meaning(f->Index());
    s += ", pole " + (meaning.empty() ? f->Name() : meaning + " (" + f->Name() + ")");
    return s;
  }
  return std::nullopt;
}

std::string DescribeNonFiniteRow() {
  if (auto row = NonFiniteRow()) return *row;
  // A number grown out of range on the way: the profile drawn.
  if (data::HasApp() && data::App().DP) {
    tables::Cursor& profile = data::App().DP->ProfilePom;
    if (profile.Active() && !profile.IsEmpty()) return ProjectAndProfile(profile, true);
  }
  return "(nieznany)";
}

void FiniteTarget::LeftOut() {
  TDrawingOutput& out = out_;
  const std::string row = DescribeNonFiniteRow();
  if (out.LeftOutEntities++ == 0) out.LeftOutRow = row;
  // Each row once: a preview regenerated at every edit would fill the log with it.
  if (out.LoggedRows.size() >= 1000 || !out.LoggedRows.insert(row).second) return;
  out.Found.push_back(
      ui::Message::Log("Pominięty element rysunku", "Liczba nieokreślona lub nieskończona w danych:", row));
  out.Found.push_back(ui::Message::Hint(ui::kHintWarning, "Pominięto element rysunku z nieprawidłową liczbą: " + row +
                                                              " (zob. plik " + std::string(ui::kMessageLogName) +
                                                              ")."));
}

void FiniteTarget::Line3D(const DrawCtx& c, double x1, double y1, double z1, double x2, double y2, double z2,
                          double width, int colour) {
  if (Finite(x1, y1, z1, x2, y2, z2, width)) inner_->Line3D(c, x1, y1, z1, x2, y2, z2, width, colour);
}

void FiniteTarget::RouteLine(const DrawCtx& c, double x1, double y1, double x2, double y2, double width, int colour,
                             long double z1, long double z2) {
  if (Finite(x1, y1, x2, y2, width, z1, z2)) inner_->RouteLine(c, x1, y1, x2, y2, width, colour, z1, z2);
}

void FiniteTarget::Polyline(const DrawCtx& c, int hatch, int closed, std::span<const TTaggedPoint> vertices,
                            const TPolylineExtremes& extremes, int colour, double width) {
  if (!Finite(width)) return;
  for (const auto& v : vertices)
    if (!Finite(v.X, v.Y)) return;
  inner_->Polyline(c, hatch, closed, vertices, extremes, colour, width);
}

void FiniteTarget::SectionRectangle(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2,
                                    double y2) {
  if (Finite(x1, y1, x2, y2)) inner_->SectionRectangle(c, hatch, kind, x1, y1, x2, y2);
}

void FiniteTarget::Bar(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2,
                       double thickness, double step) {
  if (Finite(x1, y1, x2, y2, thickness, step)) inner_->Bar(c, hatch, kind, x1, y1, x2, y2, thickness, step);
}

void FiniteTarget::SlantedBand(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2,
                               double width) {
  if (Finite(x1, y1, x2, y2, width)) inner_->SlantedBand(c, hatch, kind, x1, y1, x2, y2, width);
}

void FiniteTarget::Circle(const DrawCtx& c, double x, double y, double z, double radius, int scaleMode) {
  if (Finite(x, y, z, radius)) inner_->Circle(c, x, y, z, radius, scaleMode);
}

void FiniteTarget::Arc(const DrawCtx& c, double x, double y, double z, double radius, double startAngle,
                       double endAngle, int colour, double width, uint8_t scaleMode) {
  if (Finite(x, y, z, radius, startAngle, endAngle, width))
    inner_->Arc(c, x, y, z, radius, startAngle, endAngle, colour, width, scaleMode);
}

void FiniteTarget::ScaledArc(const DrawCtx& c, double startAngle, double x, double y, double radius, double step,
                             double divisorX, double divisorY, int sign) {
  if (Finite(startAngle, x, y, radius, step, divisorX, divisorY))
    inner_->ScaledArc(c, startAngle, x, y, radius, step, divisorX, divisorY, sign);
}

void FiniteTarget::StepArc(const DrawCtx& c, double startAngle, double x, double y, double radius, double limit,
                           double step, double enable, double divisorX, double divisorY, int sign) {
  if (Finite(startAngle, x, y, radius, limit, step, enable, divisorX, divisorY))
    inner_->StepArc(c, startAngle, x, y, radius, limit, step, enable, divisorX, divisorY, sign);
}

bool FiniteTarget::FiniteText(std::string_view text) {
  // A number written as a text ("X=NAN") is no name as long as a row of the data holds one.
  if (!HoldsNonFiniteWord(text) || !NonFiniteRow()) return true;
  LeftOut();
  return false;
}

void FiniteTarget::Text(const DrawCtx& c, const TTextArgs& t) {
  if (Finite(t.X, t.Y, t.Height) && FiniteText(t.Text)) inner_->Text(c, t);
}

void FiniteTarget::FittedText(const DrawCtx& c, int convert, std::string_view text, double x1, double y1, double x2,
                              double y2, double height, int style) {
  if (Finite(x1, y1, x2, y2, height) && FiniteText(text))
    inner_->FittedText(c, convert, text, x1, y1, x2, y2, height, style);
}

void FiniteTarget::UtilitySymbol(const DrawCtx& c, std::string_view kind, std::string_view text, double x, double y,
                                 double angle, double lengthAfter, double lengthBefore, int justification, int style) {
  if (Finite(x, y, angle, lengthAfter, lengthBefore) && FiniteText(text))
    inner_->UtilitySymbol(c, kind, text, x, y, angle, lengthAfter, lengthBefore, justification, style);
}

void FiniteTarget::InsertBlock(const DrawCtx& c, int scaleKind, std::string_view name, double x, double y, double sx,
                               double sy) {
  if (Finite(x, y, sx, sy)) inner_->InsertBlock(c, scaleKind, name, x, y, sx, sy);
}

void FiniteTarget::InsertTitleBlock(const DrawCtx& c, std::string_view name, double x, double y) {
  if (Finite(x, y)) inner_->InsertTitleBlock(c, name, x, y);
}

}  // namespace cad
