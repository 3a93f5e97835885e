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

namespace statements {

namespace {

namespace field = data::field;
namespace derived = data::derived;
using tables::Cursor;
using tables::Value;

constexpr const char* kTable = "ZESTAW6.DB";
constexpr int kKt1 = 122;  // _Kt1.._Kt4 are N122..N125

const std::string& Text(const Value& v) {
  static const std::string empty;
  const std::string* s = std::get_if<std::string>(&v);
  return s ? *s : empty;
}

bool IsNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

double Number(const Value& v) {
  if (const double* d = std::get_if<double>(&v)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  return 0;
}

bool Kept(const TNodeListRow& node, TNodeListScope scope) {
  switch (scope) {
    case TNodeListScope::All: return true;
    case TNodeListScope::Wells: return !Text(node[field::Stat]).empty();
    case TNodeListScope::Inlets: return Text(node[derived::Typ]) == "WPUST";
  }
  return true;
}

}  // namespace

Value ReversedAngle(double angle, bool whole) {
  const double v = 180 - angle;
  if (!std::isfinite(v)) return {};
  // The value its text reads: one decimal, or none.
  const std::string t = FormatFixedDot(v, whole ? 0 : 1);
  double out = v;
  std::from_chars(t.data(), t.data() + t.size(), out);
  return std::isfinite(out) ? Value{out} : Value{};
}

std::vector<TNodeListRow> ComputeNodeListProfile(const TNodeListProfile& profile, const TNodeListOptions& o) {
  std::vector<TNodeListRow> rows;
  rows.reserve(profile.Nodes.size());
  size_t first = 0;
  // The parent lists the connection node, unless only this profile is listed.
  if (o.SkipConnectionNode && profile.HasOutlet) first = 1;
  for (size_t i = first; i < profile.Nodes.size(); ++i) {
    const TNodeListRow& node = profile.Nodes[i];
    if (static_cast<int>(node.size()) != kNodeListFields || !Kept(node, o.Scope)) continue;
    TNodeListRow r = node;
    r[field::ID] = profile.Id;
    r[field::Nr] = Value{};  // the table numbers the rows
    if (Text(r[field::Typ]).empty()) r[field::Typ] = profile.ProjectTyp;
    // The outlet's angle and the connections' angles, measured from the outlet.
    r[field::OtherEnd(field::Kt)] = ReversedAngle(Number(node[field::OtherEnd(field::Kt)]), o.WholeAngles);
    for (int k = kKt1; k < kKt1 + 4; ++k)
      if (!IsNull(node[k])) r[k] = ReversedAngle(Number(node[k]), o.WholeAngles);
    const std::string& stat = Text(node[field::Stat]);
    if (o.Scope == TNodeListScope::Inlets && !stat.empty())
      r[derived::Typ] = profile::FormatSlope(Number(node[field::RN3]), o.SlopeRounded, o.SlopePerMille);
    // The chimney's and the chamber's ring counts and the lower part belong to the catalogue
    // systems; the heights and the steps to the typical well alone.
    const bool catalogue = stat == "Typowy" || stat == "Pref." || stat == "BS" || stat == "BEWA";
    if (!catalogue)
      for (int k : {15, 17, 27}) r[SkField(k)] = Value{};
    if (stat != "Typowy")
      for (int k : {24, 26, 30}) r[SkField(k)] = Value{};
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
  std::vector<tables::Field*> fields;
  fields.reserve(kNodeListFields);
  for (int i = 0; i < kNodeListFields; ++i) fields.push_back(&route.Fields(i));
  for (route.First(); !route.Eof(); route.Next()) {
    TNodeListRow row;
    row.reserve(kNodeListFields);
    for (tables::Field* f : fields) row.push_back(f->AsValue());
    out.Nodes.push_back(std::move(row));
  }
  return out;
}

TNodeListOptions ReadNodeListOptions(data::Program& p) {
  TNodeListOptions o;
  if (StatementState(p).Window(TStatementKind::NodeList).Exists) o.Scope = NodeListState(p).Scope;
  Cursor& config = p.DMC->Config;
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

void WriteNodeListRows(data::Program& p, const std::vector<TNodeListRow>& rows) {
  tables::Table& t = p.StatementsDb().OpenTable(kTable);
  const tables::TableSchema& schema = t.Schema();
  const auto& offsets = t.Offsets();
  const int count = std::min<int>(kNodeListFields, static_cast<int>(schema.fields.size()));
  std::vector<tables::RecordPtr> records;
  records.reserve(rows.size());
  int32_t number = 0;
  for (const TNodeListRow& r : rows) {
    tables::RecordPtr rec(new uint8_t[t.RecordSize()]);
    std::memset(rec.get(), 0, t.RecordSize());
    const int n = std::min<int>(count, static_cast<int>(r.size()));
    for (int i = 0; i < n; ++i) {
      const Value& v = r[static_cast<size_t>(i)];
      // Nothing that is not finite reaches the table: such a value stays empty.
      if (const double* d = std::get_if<double>(&v); d && !std::isfinite(*d)) continue;
      tables::EncodeField(schema.fields[static_cast<size_t>(i)], rec.get() + offsets[i], v);
    }
    tables::EncodeField(schema.fields[field::Nr], rec.get() + offsets[field::Nr], int64_t(++number));
    records.push_back(std::move(rec));
  }
  // Held back, the cursor's notices become one reset once it has read the new rows.
  Cursor& shown = p.DZ->Wykaz;
  shown.DisableControls();
  struct Release {
    Cursor& c;
    ~Release() { c.EnableControls(); }
  } release{shown};
  t.ReplaceContents(std::move(records), number);
  if (shown.Active() && shown.GetTable() == &t) {
    shown.Refresh();
    shown.First();
  }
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

void ClearNodeList(data::Program& p) { WriteNodeListRows(p, {}); }

void RefreshNodeList(data::Program& p) {
  TStatementWindow& window = StatementState(p).Window(TStatementKind::NodeList);
  const bool shown = window.Exists && window.SetCaption;
  if (shown) window.SetCaption(FormatProjectCaption(p, kNodeListBusyTitle) + "     przeliczenie danych...");
  else ui::Shell().ShowWaitNotice("", kNodeListWaitText, "");
  auto finalCaption = [&] {
    ui::Shell().HideWaitNotice();
    if (shown)
      window.SetCaption(FormatProjectCaption(p, NodeListTitle(NodeListState(p).Scope)) + "   " + window.ScopeHeader);
  };
  try {
    const TNodeListOptions options = ReadNodeListOptions(p);
    std::vector<TNodeListRow> rows;
    const bool computed = ComputeStatements(p, TStatementKind::NodeList, [&] {
      std::vector<TNodeListRow> profile = ComputeNodeListProfile(ReadNodeListProfile(p), options);
      rows.insert(rows.end(), std::make_move_iterator(profile.begin()), std::make_move_iterator(profile.end()));
    });
    // Built whole before it replaces the last one; a list that names no profile leaves it empty.
    if (!computed) rows.clear();
    WriteNodeListRows(p, rows);
  } catch (...) {
    finalCaption();
    throw;
  }
  finalCaption();
}

// ---------------------------------------------------------------- print fields

TNodeListPrintFields LoadNodeListPrintFields(data::Program& p) {
  TNodeListPrintFields out{};
  Cursor& config = p.DMC->Config;
  if (!config.Active() || config.IsEmpty()) return out;
  const int32_t mask = config.FieldByName("A9").AsInteger();
  for (size_t i = 0; i < out.size(); ++i) out[i] = (mask >> i) & 1;
  return out;
}

void SaveNodeListPrintFields(data::Program& p, const TNodeListPrintFields& fields) {
  if (p.BusyFlag) return;
  Cursor& config = p.DMC->Config;
  if (!config.Active() || config.IsEmpty()) return;
  tables::Session::ActionScope action(p.Session);
  int32_t mask = 0;
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i]) mask |= int32_t(1) << i;
  if (config.State() != tables::DataSetState::Edit && config.State() != tables::DataSetState::Insert) config.Edit();
  config.FieldByName("A9").SetInteger(mask);
  config.Post();
}

}  // namespace statements
