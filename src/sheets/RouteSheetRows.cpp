/*
 * Copies the current row of a route cursor into the plain structures the painters use.
 * ReadRouteRow gathers the row's facts and ReadOwnValue the value of one cell; both only read
 * fields, so the caller must have placed the cursor.
 */
#include "sheets/RouteSheetRows.h"

#include "platform/tables/Cursor.h"
#include "sheets/RouteSheetFields.h"

namespace sheets {

namespace {

using tables::Cursor;
using tables::Field;
namespace d = data::derived;

// A null field becomes nullopt, which keeps a stored 0 distinct from an empty value.
std::optional<double> Num(Cursor& c, int f) {
  Field& x = c.Fields(f);
  return x.IsNull() ? std::nullopt : std::optional<double>(x.AsFloat());
}
std::string Text(Cursor& c, int f) { return c.Fields(f).AsString(); }

}  // namespace

RouteRowFacts ReadRouteRow(Cursor& c) {
  RouteRowFacts r;
  r.ID = Text(c, rf::ID);
  r.Stat = Text(c, rf::Stat);
  r.Typ = Text(c, d::Typ);
  r.Rodz = Text(c, d::Rodz);
  r.OwnTyp = Text(c, rf::Typ);
  Field& mb = c.Fields(rf::Mb);
  r.MbText = mb.IsNull() ? "" : mb.DisplayText();
  // A missing chainage also reads as 0; the first-point test in PaintRouteCell tells the two apart
  // by MbText.
  r.Mb = mb.IsNull() ? 0 : mb.AsFloat();
  r.Odl = c.Fields(rf::Odl).AsFloat();
  r.ONr = c.Fields(rf::ONr).AsInteger();
  r.RTi = Num(c, rf::RTi);
  r.RTp = Num(c, rf::RTp);
  r.RN4 = Num(c, rf::RN4);
  r.dRC1 = Num(c, d::RC1);
  r.dRC2 = Num(c, d::RC2);
  r.dRC4 = Num(c, d::RC4);
  r.dDn = Num(c, d::Dn);
  r.OK4 = Num(c, rf::OK4);
  r.SK14 = Num(c, rf::SK14);
  r.SK27 = Num(c, rf::SK27);
  r.OODC = Text(c, rf::OODC);
  r.Index = Text(c, rf::Index);
  r.dText1 = Text(c, d::Text1);
  r.dOzn1 = Text(c, d::Ozn1);
  r.dOpis1 = Text(c, d::Opis1);
  for (int i = 0; i < 10; ++i) r.SKAuto[i] = Num(c, rf::SK11 + i);
  return r;
}

void ReadOwnValue(Cursor& c, int field, RouteCellFacts& cell) {
  // Cleared before the early returns, so a reused cell cannot carry over the previous column's
  // value.
  cell.Field = field;
  cell.OwnText.reset();
  cell.OwnNumber.reset();
  Field& f = c.Fields(field);
  if (f.IsNull()) return;
  const std::string text = f.DisplayText();
  if (text.empty()) return;
  cell.OwnText = text;
  if (f.Type() != tables::FieldType::Alpha) cell.OwnNumber = f.AsFloat();
}

}  // namespace sheets
