/*
 * Builds the rows of ZESTAW6.DB out of raw copies of route records and installs them in a single
 * step. RefreshNodeList fixes the options and the route layout first, then, inside the
 * ComputeStatements callback, reads a profile, turns its nodes into rows and gathers them, and
 * calls the writer once at the end. A row carries the bytes of its route record next to a few
 * replacement values, which the writer lays over the bytes. Those bytes mean nothing without the
 * TRouteLayout of the table they came from, so the two have to travel together. The print-field
 * functions stand apart and keep their choice as bits of CONFIG A9.
 */
#include "statements/NodeList.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "data/AuxCursorSet.h"
#include "data/DrawingConfig.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "data/StatementCursors.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Table.h"
#include "platform/ui/ShellServices.h"
#include "profile/SegmentLabels.h"
#include "statements/StatementDriver.h"
#include "statements/StatementTable.h"

namespace statements {

namespace {

namespace field = data::field;
namespace derived = data::derived;
using tables::Cursor;
using tables::Value;

constexpr const char* kTable = "ZESTAW6.DB";
constexpr int kKt1 = 122;  // _Kt1.._Kt4 are N122..N125

// Wells tests only that Stat is filled, whatever the system; Inlets compares the derived type, not
// Typ.
bool Kept(const TNodeListNode& node, TNodeListScope scope) {
  switch (scope) {
    case TNodeListScope::All: return true;
    case TNodeListScope::Wells: return !node.Stat.empty();
    case TNodeListScope::Inlets: return node.DerivedType == "WPUST";
  }
  // Reached only by a scope value outside the enumeration, which then lists every node.
  return true;
}

}  // namespace

Value ReversedAngle(double angle, bool whole) {
  const double v = 180 - angle;
  if (!std::isfinite(v)) return {};
  // Beyond any angle a drawing shows, and beyond the digits of the text: the value itself.
  if (std::fabs(v) >= 1e9) return v;
  // The value its text reads: one decimal, or none.
  const std::string t = FormatFixedDot(v, whole ? 0 : 1);
  // Starts as the unrounded value because from_chars leaves its target alone when it can't parse
  // the text.
  double out = v;
  std::from_chars(t.data(), t.data() + t.size(), out);
  return std::isfinite(out) ? Value{out} : Value{};
}

// Takes the profile by value because the nodes' record buffers are moved out of it into the rows.
std::vector<TNodeListRow> ComputeNodeListProfile(TNodeListProfile profile, const TNodeListOptions& o) {
  std::vector<TNodeListRow> rows;
  rows.reserve(profile.Nodes.size());
  size_t first = 0;
  // The parent lists the connection node, unless only this profile is listed.
  if (o.SkipConnectionNode && profile.HasOutlet) first = 1;
  // With no nodes at all, a start index of 1 is already past the end and the result is empty.
  for (size_t i = first; i < profile.Nodes.size(); ++i) {
    TNodeListNode& n = profile.Nodes[i];
    if (!Kept(n, o.Scope)) continue;
    TNodeListRow r;
    // Only the record buffer is moved; the node's texts and angles are still read below.
    r.Row = std::move(n.Row);
    r.Profile = profile.Id;
    r.Typ = n.Typ.empty() ? profile.ProjectTyp : n.Typ;
    // The outlet's angle and the connections' angles, measured from the outlet.
    r.OutletAngle = ReversedAngle(n.OutletAngle.value_or(0), o.WholeAngles);
    // A connection without a stored angle stays empty, whereas a missing outlet angle counts as 0
    // and is listed as 180.
    for (size_t k = 0; k < 4; ++k)
      if (n.ConnectionAngles[k]) r.ConnectionAngles[k] = ReversedAngle(*n.ConnectionAngles[k], o.WholeAngles);
    // Left unset in the other scopes, or for an inlet without a system, so the writer keeps the
    // derived type copied from the route row.
    if (o.Scope == TNodeListScope::Inlets && !n.Stat.empty())
      r.DerivedType = profile::FormatSlope(n.Slope, o.SlopeRounded, o.SlopePerMille);
    // The chimney's and the chamber's ring counts and the lower part belong to the catalogue
    // systems; the heights and the steps to the typical well alone.
    r.CatalogueParts = n.Stat == "Typowy" || n.Stat == "Pref." || n.Stat == "BS" || n.Stat == "BEWA";
    // "Typowy" satisfies both tests, so such a well keeps all six SK fields; "Pref.", "BS" and
    // "BEWA" keep only the first three.
    r.TypicalParts = n.Stat == "Typowy";
    rows.push_back(std::move(r));
  }
  return rows;
}

// ---------------------------------------------------------------- reader

TNodeListProfile ReadNodeListProfile(data::Program& p) {
  data::TDP& dp = *p.DP;
  TNodeListProfile out;
  Cursor& profile = dp.ProfilePom;
  const std::string id = profile.Fields(field::ID).AsString();
  out.Id = id.empty() ? dp.AuxProfileId() : id;
  out.HasOutlet = !profile.Fields(field::Pkt).AsString().empty();
  out.ProjectTyp = dp.ProjektyPom.Fields(field::Typ).AsString();
  Cursor& route = dp.TrasaPom;
  route.First();  // raises when the cursor is closed
  // Dereferenced without a test: First above has already raised if the cursor is closed.
  const tables::Table& table = *route.GetTable();
  const uint32_t size = table.RecordSize();
  tables::Field& stat = route.Fields(field::Stat);
  tables::Field& typ = route.Fields(field::Typ);
  tables::Field& derivedTyp = route.Fields(derived::Typ);
  tables::Field& okt = route.Fields(field::OtherEnd(field::Kt));
  tables::Field& rn3 = route.Fields(field::RN3);
  std::array<tables::Field*, 4> kt{};
  for (int k = 0; k < 4; ++k) kt[static_cast<size_t>(k)] = &route.Fields(kKt1 + k);
  // Keeps an empty field apart from a stored 0, which the connection angles depend on.
  auto number = [](tables::Field& f) { return f.IsNull() ? std::nullopt : std::optional<double>(f.AsFloat()); };
  for (; !route.Eof(); route.Next()) {
    TNodeListNode n;
    n.Stat = stat.AsString();
    n.Typ = typ.AsString();
    n.DerivedType = derivedTyp.AsString();
    n.OutletAngle = number(okt);
    for (size_t k = 0; k < 4; ++k) n.ConnectionAngles[k] = number(*kt[k]);
    n.Slope = rn3.AsFloat();
    // The bytes are copied because the row must outlive the cursor's move to the next record and
    // to the next profile.
    n.Row.Bytes.reset(new uint8_t[size]);
    std::memcpy(n.Row.Bytes.get(), table.Row(route.RowIndex()), size);
    out.Nodes.push_back(std::move(n));
  }
  return out;
}

// Without a table the layout keeps no fields, and the writer then finds nothing to decode from a
// row's bytes.
TRouteLayout ReadRouteLayout(data::Program& p) {
  TRouteLayout l;
  if (const tables::Table* t = p.DP->TrasaPom.GetTable()) {
    l.Schema = t->Schema();
    l.Offsets = t->Offsets();
    l.CodePage = t->CodePage();
  }
  return l;
}

TNodeListOptions ReadNodeListOptions(data::Program& p) {
  TNodeListOptions o;
  // The stored choice of nodes counts only while the window exists; otherwise every node is
  // listed.
  if (StatementState(p).Window(TStatementKind::NodeList).Exists) o.Scope = NodeListState(p).Scope;
  Cursor& config = p.DMC->Config;
  // A closed or empty CONFIG reads as 0, which is below 3 and so skips the connection node.
  const int scope = config.Active() && !config.IsEmpty() ? config.FieldByName("D8").AsInteger() : 0;
  o.SkipConnectionNode = scope < 3;
  if (const data::TDrawingConfig* dc = p.DrawingConfig.get()) {
    o.WholeAngles = dc->Option(12, 14);
    o.SlopeRounded = dc->OptionWords[1] & 0x80;
    o.SlopePerMille = dc->OptionWords[1] & 0x1;
  }
  return o;
}

// ---------------------------------------------------------------- writer

void WriteNodeListRows(data::Program& p, std::vector<TNodeListRow> rows, const TRouteLayout& source) {
  tables::Table& t = p.StatementsDb().OpenTable(kTable);
  const tables::TableSchema& schema = t.Schema();
  const auto& offsets = t.Offsets();
  const uint32_t size = t.RecordSize();
  // Bounds the copy by the fields ZESTAW6 really has, so a shorter table isn't written past its
  // end.
  const int copied = std::min<int>(kNodeListFields, static_cast<int>(schema.fields.size()));
  // The copied fields lie alike in both tables, in one code page: the stored bytes are the values.
  bool alike = source.CodePage == t.CodePage() && static_cast<int>(source.Schema.fields.size()) >= copied &&
               source.Offsets.size() >= static_cast<size_t>(copied);
  for (int i = 0; alike && i < copied; ++i) {
    const tables::FieldDef &a = source.Schema.fields[static_cast<size_t>(i)], &b = schema.fields[static_cast<size_t>(i)];
    alike = a.type == b.type && a.size == b.size && source.Offsets[static_cast<size_t>(i)] == offsets[i];
  }
  // Where the copied part ends in a record: the offset of the first field after it, or the whole
  // record when nothing follows.
  const uint32_t copiedEnd = copied < static_cast<int>(offsets.size()) ? offsets[copied] : size;
  std::vector<int> numbers;
  for (int i = 0; i < copied; ++i)
    if (schema.fields[static_cast<size_t>(i)].type == tables::FieldType::Number) numbers.push_back(i);
  auto slot = [&](std::string_view name) { return schema.FieldIndex(name); };
  // The order matters: the first three are emptied by CatalogueParts and the last three by
  // TypicalParts below.
  const int sk[] = {slot("SK15"), slot("SK17"), slot("SK27"), slot("SK24"), slot("SK26"), slot("SK30")};

  std::vector<tables::RecordPtr> records;
  records.reserve(rows.size());
  int32_t number = 0;
  for (TNodeListRow& r : rows) {
    tables::RecordPtr rec;
    // The alike test covers only the copied fields, so taking the buffer over whole also asks for
    // equal field counts.
    if (alike && r.Row.Bytes && source.Schema.fields.size() == schema.fields.size()) {
      rec = std::move(r.Row.Bytes);  // the same layout whole: the copy is the record
    } else {
      // A new array holds indeterminate bytes; zeroing it first covers whatever the copy below
      // doesn't fill.
      rec.reset(new uint8_t[size]);
      std::memset(rec.get(), 0, size);
      if (r.Row.Bytes) {
        if (alike) {
          std::memcpy(rec.get(), r.Row.Bytes.get(), copiedEnd);
        } else {
          // The layouts differ, so each value is decoded with the source's type, offset and code
          // page and encoded again for this table. The loop stops at the shorter field list.
          for (int i = 0; i < copied && static_cast<size_t>(i) < source.Schema.fields.size(); ++i)
            tables::EncodeField(schema.fields[static_cast<size_t>(i)], rec.get() + offsets[i],
                                tables::DecodeField(source.Schema.fields[static_cast<size_t>(i)],
                                                    r.Row.Bytes.get() + source.Offsets[static_cast<size_t>(i)],
                                                    source.CodePage));
        }
      }
    }
    // The fields after the copied ones stay empty.
    if (copiedEnd < size) std::memset(rec.get() + copiedEnd, 0, size - copiedEnd);
    // Writes one field of the current record by its position and ignores a position outside the
    // schema, so a field the table lacks is passed over.
    auto put = [&](int f, const Value& v) {
      if (f < 0 || f >= static_cast<int>(schema.fields.size())) return;
      // Nothing that is not finite reaches the table: such a value stays empty.
      const double* d = std::get_if<double>(&v);
      tables::EncodeField(schema.fields[static_cast<size_t>(f)], rec.get() + offsets[f],
                          d && !std::isfinite(*d) ? Value{} : v);
    };
    // The byte copy bypasses put, so non-finite numbers that came with the route row are looked
    // for here and emptied.
    for (int f : numbers) {
      const Value v = tables::DecodeField(schema.fields[static_cast<size_t>(f)], rec.get() + offsets[f]);
      if (const double* d = std::get_if<double>(&v); d && !std::isfinite(*d)) put(f, Value{});
    }
    put(field::ID, r.Profile);
    // Counts through all profiles without restarting, and after the loop holds the number of rows
    // passed to the installer.
    put(field::Nr, int64_t(++number));
    put(field::Typ, r.Typ);
    put(field::OtherEnd(field::Kt), r.OutletAngle);
    // An empty value is written too, so the field never keeps the angle copied from the route row.
    for (int k = 0; k < 4; ++k) put(kKt1 + k, r.ConnectionAngles[static_cast<size_t>(k)]);
    if (r.DerivedType) put(derived::Typ, *r.DerivedType);
    if (!r.CatalogueParts)
      for (int i = 0; i < 3; ++i) put(sk[i], Value{});
    if (!r.TypicalParts)
      for (int i = 3; i < 6; ++i) put(sk[i], Value{});
    records.push_back(std::move(rec));
  }
  InstallStatementRows(t, std::move(records), {&p.DZ->Wykaz}, number);
}

// ---------------------------------------------------------------- refresh

TNodeListState& NodeListState(data::Program& p) { return p.LayerState<TNodeListState>(); }

std::string NodeListTitle(TNodeListScope scope) {
  switch (scope) {
    case TNodeListScope::Wells: return "ZESTAWIENIE STUDNI";
    case TNodeListScope::Inlets: return "ZESTAWIENIE WPUSTÓW";
    default: return "ZESTAWIENIE PUNKTÓW WĘZŁOWYCH";
  }
}

// With no rows there are no bytes to interpret, so a default layout is enough.
void ClearNodeList(data::Program& p) { WriteNodeListRows(p, {}, {}); }

void RefreshNodeList(data::Program& p) {
  TStatementBusy busy(p, TStatementKind::NodeList, kNodeListBusyTitle, kNodeListWaitText,
                      NodeListTitle(NodeListState(p).Scope));
  const TNodeListOptions options = ReadNodeListOptions(p);
  const TRouteLayout layout = ReadRouteLayout(p);
  std::vector<TNodeListRow> rows;
  // Rows are moved into the common list because each owns its record buffer. Options and layout
  // were read before the loop and apply to every profile.
  const bool computed = ComputeStatements(p, TStatementKind::NodeList, [&] {
    std::vector<TNodeListRow> profile = ComputeNodeListProfile(ReadNodeListProfile(p), options);
    rows.insert(rows.end(), std::make_move_iterator(profile.begin()), std::make_move_iterator(profile.end()));
  });
  // Built whole before it replaces the last one; a list that names no profile leaves it empty.
  if (!computed) rows.clear();
  WriteNodeListRows(p, std::move(rows), layout);
}

// ---------------------------------------------------------------- print fields

TNodeListPrintFields LoadNodeListPrintFields(data::Program& p) {
  // Starts with every box false, which is also the answer when CONFIG is closed or empty.
  TNodeListPrintFields out{};
  Cursor& config = p.DMC->Config;
  if (!config.Active() || config.IsEmpty()) return out;
  const int32_t mask = config.FieldByName("A9").AsInteger();
  // Bit i belongs to element i: a mask of 5 sets [0] and [2].
  for (size_t i = 0; i < out.size(); ++i) out[i] = (mask >> i) & 1;
  return out;
}

void SaveNodeListPrintFields(data::Program& p, const TNodeListPrintFields& fields) {
  if (p.BusyFlag) return;
  Cursor& config = p.DMC->Config;
  if (!config.Active() || config.IsEmpty()) return;
  tables::Session::ActionScope action(p.Session);
  // Built from nothing, not from the stored value, so A9 ends up with no bits beyond the ten
  // boxes. Boxes [0] and [3] give 1 + 8 = 9.
  int32_t mask = 0;
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i]) mask |= int32_t(1) << i;
  // An edit or insert already under way is continued instead of being started again; Post below
  // ends it either way.
  if (config.State() != tables::DataSetState::Edit && config.State() != tables::DataSetState::Insert) config.Edit();
  config.FieldByName("A9").SetInteger(mask);
  config.Post();
}

}  // namespace statements
