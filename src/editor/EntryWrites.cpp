// The on-sheet editor's confirmations and delete commands: what reaches the tables.
#include "editor/EntryWrites.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <utility>

#include "compute/CrossingObjects.h"
#include "compute/ElementObjects.h"
#include "compute/InsertedRoutePoints.h"
#include "compute/NodeTypes.h"
#include "compute/ObjectAnchoring.h"
#include "compute/RouteGeometry.h"
#include "data/AuxCursorSet.h"
#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/RouteEditState.h"
#include "edit/DrawingViews.h"
#include "edit/EditDispatcher.h"
#include "edit/FieldEdit.h"
#include "edit/ProfileRecalculation.h"
#include "edit/SegmentEvents.h"
#include "edit/TableEventSupport.h"
#include "edit/TerrainPointEdits.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Errors.h"
#include "platform/tables/RowChangeLog.h"
#include "platform/text/CodePage.h"
#include "platform/text/DecimalMark.h"
#include "platform/ui/ShellServices.h"

namespace editor {

namespace {

namespace f = data::field;
namespace d = data::derived;
using tables::Cursor;

constexpr int kORTi = f::OtherEnd(f::RTi), kORTp = f::OtherEnd(f::RTp);
constexpr int kOK3 = f::OtherEnd(f::K3), kOK4 = f::OtherEnd(f::K4), kOAz = f::OtherEnd(f::Az);
constexpr int kOPkt = f::OtherEnd(f::Pkt), kORC2 = f::OtherEnd(f::RC2), kORC3 = f::OtherEnd(f::RC3);
constexpr int kODn = f::OtherEnd(f::Dn), kORN1 = f::OtherEnd(f::RN1), kORN3 = f::OtherEnd(f::RN3),
              kORN4 = f::OtherEnd(f::RN4);
constexpr double kOnNode = 0.01;

// ---- reading what the user gave

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

// A refusal that ends the confirmation; nothing it wrote stays.
struct Refused {
  std::string Hint;
  std::optional<edit::ValueRefusal> Box;
};

[[noreturn]] void RefuseHint(std::string hint) { throw Refused{std::move(hint), std::nullopt}; }
[[noreturn]] void RefuseBox(edit::ValueRefusal box) { throw Refused{{}, std::move(box)}; }

// A typed number, refused when it is no number or out of the field's bounds.
TTypedNumber Typed(std::string_view typed, edit::EntryRule rule = edit::EntryRule::None) {
  const TTypedNumber t = ReadTypedNumber(typed);
  if (t.Bad()) RefuseHint(NotANumberHint(typed));
  if (t.Value)
    if (auto box = edit::CheckEnteredNumber(rule, *t.Value)) RefuseBox(*box);
  return t;
}

// A grid cell's number: the placements write numbers; a cell the user typed into is read as
// strictly as the entry. Empty cells read as 0.
double Cell(const std::string& cell, edit::EntryRule rule = edit::EntryRule::None) {
  return Typed(cell, rule).Or0();
}

// A grid cell or a typed text holds something (the placement's cells are emptied after a
// confirmation: Enter again has nothing to write).
bool Filled(std::string_view s) { return !Trim(s).empty(); }

// The readers of level and offset texts take the first ten characters of their number.
constexpr size_t kParserNumberChars = 10;

// A number read by the editor's reader written back as the text readers of stored texts read it:
// the shortest fixed form in the program's decimal mark ("1e3" as "1000", "0000000000123.5" as
// "123.5"); refused when that form is longer than those readers read.
std::string ParserNumber(double v, const char* what) {
  if (v == 0) v = 0;  // no "-0"
  char buf[400];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  std::string out = ec == std::errc() ? std::string(buf, end) : std::string();
  if (out.empty() || out.size() > kParserNumberChars)
    RefuseBox({what, "Wartość może mieć najwyżej 10 znaków, np. 123" + std::string(1, text::DecimalSeparator) + "45"});
  for (char& c : out)
    if (c == '.') c = text::DecimalSeparator;
  return out;
}

const char* RefusalLine(edit::EntryRule rule) {
  return rule == edit::EntryRule::SlopeText ? "Podano niewłaściwy spadek" : "Podano niewłaściwą rzędną";
}

// A level (or slope) text typed for the level parser: its marks ("L"/"P", "@", "$", "#", "~", "^")
// as typed and its number read by the editor's reader, then written as the parser reads it; a word
// ("Dno") and a run marker ("->", "<-") go as typed. Refused as the route sheet refuses them: no
// number, out of bounds.
std::string LevelText(std::string_view text, edit::EntryRule rule = edit::EntryRule::LevelText) {
  std::string t = Trim(text);
  if (t.empty()) return t;
  if (rule == edit::EntryRule::SlopeText && (t.starts_with("->") || t.starts_with("<-"))) return t;
  size_t marks = 0;
  if (rule == edit::EntryRule::LevelText) {
    if (std::string_view("LlPp").find(t[0]) != std::string_view::npos) marks = 1;
    while (marks < t.size() && std::string_view("@$#~^").find(t[marks]) != std::string_view::npos) ++marks;
    // "L" or "P" beginning a word is the word's.
    if (marks == 1 && std::string_view("LlPp").find(t[0]) != std::string_view::npos &&
        (t.size() == 1 || !(std::isdigit(static_cast<unsigned char>(t[1])) || t[1] == '-' || t[1] == '+' ||
                            t[1] == '.' || t[1] == ',' || t[1] == ' ')))
      marks = 0;
  }
  const std::string rest = Trim(std::string_view(t).substr(marks));
  const bool number = rest.empty() || std::isdigit(static_cast<unsigned char>(rest[0])) || rest[0] == '-' ||
                      rest[0] == '+' || rest[0] == '.' || rest[0] == ',' || rest[0] == text::DecimalSeparator;
  if (!number) {
    if (auto box = edit::CheckEnteredText(rule, t)) RefuseBox(*box);
    return t;
  }
  const std::optional<double> v = ReadTypedNumber(rest).Value;
  if (!v) RefuseHint(NotANumberHint(text));
  if (auto box = edit::CheckEnteredNumber(rule, *v)) RefuseBox(*box);
  return t.substr(0, marks) + ParserNumber(*v, RefusalLine(rule));
}

// A description's distance or offset on the paper, in centimetres: no description stands a metre
// of paper away from what it describes.
constexpr double kPaperOffsetLimitCm = 100;
double PaperOffset(double cm) {
  if (std::fabs(cm) > kPaperOffsetLimitCm)
    RefuseBox({"Podano niewłaściwą odległość opisu", "Odległość opisu nie może być większa od 100 cm"});
  return cm;
}

// A pointed level as the level parser's absolute level: "$" and two decimals.
std::string AbsoluteLevel(double level) { return "$" + FormatFixed8(level, 2); }

// ---- cursors

data::TDM& DM(data::Program& p) { return *p.DM; }
data::TDP& DP(data::Program& p) { return *p.DP; }

int32_t CurrentProject(data::Program& p) { return DM(p).Projekty.Fields(f::Projekt).AsInteger(); }

// The auxiliary set on the main set's project and profile.
void LocateCurrent(data::Program& p) {
  DP(p).LocateProject(0);
  DP(p).LocateProfile(0, 0, 0);
}

// The main route cursor shows every row of the profile, terrain points included.
void ShowAllRouteRows(data::Program& p) {
  Cursor& route = DM(p).Trasa;
  if (route.Filtered()) route.SetFiltered(false);
  p.Controls.SetChecked(ctl::FormTrasa.CBTeren, true);
}

// TrasaPom on the node numbered nr and the main route cursor on the same row; false when the
// profile has no such node.
bool OnNode(data::Program& p, int32_t nr) {
  data::TDP& dp = DP(p);
  if (nr <= 0) return false;
  dp.LocateTrasaPomByNr(nr);
  if (dp.TrasaPom.IsEmpty() || dp.TrasaPom.Fields(f::Nr).AsInteger() != nr) return false;
  DM(p).Trasa.GotoCurrent(dp.TrasaPom);
  return DM(p).Trasa.Fields(f::Nr).AsInteger() == nr;
}

// TrasaAll on the route row numbered nr and the main route cursor on it.
bool OnRouteRow(data::Program& p, int32_t nr) {
  data::TDP& dp = DP(p);
  if (nr <= 0) return false;
  ShowAllRouteRows(p);
  dp.TrasaAll.Refresh();
  dp.LocateTrasaAllByNr(nr);
  if (dp.TrasaAll.IsEmpty() || dp.TrasaAll.Fields(f::Nr).AsInteger() != nr) return false;
  DM(p).Trasa.GotoCurrent(dp.TrasaAll);
  return DM(p).Trasa.Fields(f::Nr).AsInteger() == nr;
}

// The main object cursor on the object numbered nr.
bool OnObject(data::Program& p, int32_t nr) {
  data::TDP& dp = DP(p);
  Cursor& objects = DM(p).Obiekty;
  if (nr <= 0 || objects.IsEmpty()) return false;
  dp.ObiektyPom.Refresh();
  dp.LocateObiektyPomByNr(nr);
  if (dp.ObiektyPom.IsEmpty() || dp.ObiektyPom.Fields(f::Nr).AsInteger() != nr) return false;
  objects.GotoCurrent(dp.ObiektyPom);
  return objects.Fields(f::Nr).AsInteger() == nr;
}

// One field of the current route row written as a cell of the route sheet is: its change runs the
// edit road (the guards, the dispatcher), the row is posted.
void RouteCell(data::Program& p, int field, const std::function<void(Cursor&)>& write) {
  edit::EditRouteCell(p, ui::Shell(), edit::TFieldEdit{field, -1, 1}, write);
  edit::PostWhenEditing(DM(p).Trasa);
}

void RouteText(data::Program& p, int field, const std::string& value) {
  RouteCell(p, field, [&](Cursor& c) { c.Fields(field).SetString(value); });
}

void RouteNumber(data::Program& p, int field, double value) {
  RouteCell(p, field, [&](Cursor& c) { c.Fields(field).SetFloat(value); });
}

void RouteClear(data::Program& p, int field) {
  RouteCell(p, field, [&](Cursor& c) { c.Fields(field).Clear(); });
}

// The node numbers of the current profile.
std::set<int32_t> NodeNumbers(data::Program& p) {
  std::set<int32_t> out;
  Cursor& nodes = DP(p).TrasaPom;
  nodes.Refresh();
  for (nodes.First(); !nodes.Eof(); nodes.Next()) out.insert(nodes.Fields(f::Nr).AsInteger());
  return out;
}

// The chainage where the segment keyed `tag` starts: the node whose key it is.
double SegmentStart(data::Program& p, int32_t tag) {
  Cursor& nodes = DP(p).TrasaPom;
  for (nodes.First(); !nodes.Eof(); nodes.Next())
    if (nodes.Fields(f::PZ).AsInteger() == tag) return nodes.Fields(f::Mb).AsFloat();
  return tag / 100.0;
}

// ---- one action per confirmation

// Runs one confirmation as one action of the tables. The body returns whether it wrote anything;
// a refusal (its own or a guard's silent abort) takes back every row it changed.
template <class Result>
void RunConfirmation(data::Program& p, Result& r, const std::function<bool()>& body) {
  tables::Session::ActionScope action(p.Session);
  tables::RowChangeLog log(p.Session);
  bool stands = false;
  try {
    stands = body();
  } catch (const Refused& refused) {
    r.Hint = refused.Hint;
    r.Box = refused.Box;
  } catch (const tables::SilentAbort&) {
  } catch (...) {
    // An error of the tables: what the confirmation wrote goes, the error is reported above.
    for (Cursor* c : {&DM(p).Trasa, &DM(p).Wykopy, &DM(p).Obiekty})
      if (c->Active() && c->State() != tables::DataSetState::Browse) c->Cancel();
    {
      data::BusyScope busy(p);
      log.Undo();
    }
    p.BusyFlag = false;
    throw;
  }
  for (Cursor* c : {&DM(p).Trasa, &DM(p).Wykopy, &DM(p).Obiekty})
    if (c->Active() && c->State() != tables::DataSetState::Browse) c->Cancel();
  p.BusyFlag = false;
  if (stands) {
    log.Keep();
    r.Written = true;
    return;
  }
  if (log.Size() == 0) return;
  {
    data::BusyScope busy(p);
    log.Undo();
    DM(p).RefreshProjectTables();
    DP(p).RefreshAuxTables();
    LocateCurrent(p);
  }
  // The views showed what the refused edit computed on its way.
  edit::RegenerateProfileView(p, ui::Shell());
  edit::RegeneratePlanView(p, ui::Shell(), CurrentProject(p), false);
}

// ---- route nodes

// Writes what an added node takes from the grid: name, terrain levels, type, kind, size. A name
// another node holds is refused by the name check; the confirmation then ends.
void WriteAddedNodeData(data::Program& p, const TEditorState& state, const TRouteGrid& grid) {
  Cursor& route = DM(p).Trasa;
  const std::string name = Trim(grid.Values[3]);
  if (!name.empty()) {
    RouteText(p, f::Pkt, name);
    if (route.Fields(f::Pkt).AsString() != text::Utf8Truncate(name, 8)) throw tables::SilentAbort();
  }
  if (!state.LevelFromPointer) {
    for (const auto& [column, field] : {std::pair{4, kORTi}, std::pair{5, kORTp}}) {
      const std::string cell = Trim(grid.Values[column]);
      if (!cell.empty()) RouteNumber(p, field, Cell(cell, edit::EntryRule::Level));
    }
  }
  std::string type = Trim(grid.Values[6]);
  Cursor& project = DM(p).Projekty;
  if (type.empty() && std::nearbyint(project.Fields(f::Mb).AsFloat()) == 0 && project.Fields(f::Typ).AsString().empty())
    type = "Studnia";
  if (!type.empty()) RouteText(p, f::Typ, type);
  if (const std::string kind = Trim(grid.Values[7]); !kind.empty()) RouteText(p, f::Rodz, kind);
  if (const std::string size = Trim(grid.Values[8]); !size.empty()) RouteText(p, f::Dn, size);
}

// A new node after the route's last one, or inside the route after the picked node.
bool AddRouteNode(data::Program& p, const TEditorState& state, TPicks& picks, const TRouteGrid& grid,
                  std::string_view entryText, const TEntryContext& ctx, TRouteEntryResult& r) {
  data::TDM& dm = DM(p);
  data::TDP& dp = DP(p);
  Cursor& route = dm.Trasa;
  Cursor& nodes = dp.TrasaPom;
  const bool plan = state.Plan;
  const TTypedNumber typed = Typed(entryText, edit::EntryRule::Distance);
  const bool distanceTyped = typed.Or0() > kOnNode;
  // Nothing placed and nothing typed: no node at 0 (Enter again after an addition).
  if (!distanceTyped && !(plan ? Filled(grid.Values[1]) && Filled(grid.Values[2]) : Filled(grid.Values[1])))
    return false;
  if (!plan && state.LevelFromPointer && !Filled(grid.Values[2])) return false;

  // The placed values first, so that a refused one writes nothing.
  double x = 0, y = 0, distance = 0, level = 0;
  if (plan && !distanceTyped) {
    x = Cell(grid.Values[1]);
    y = Cell(grid.Values[2]);
  } else {
    distance = plan || distanceTyped ? typed.Or0() : Cell(grid.Values[1]);
    if (auto line2 = compute::InsertedDistanceRefusal(distance))
      RefuseBox({"Podano niewłaściwą długość odcinka", *line2});
  }
  if (!plan && state.LevelFromPointer) level = Cell(grid.Values[2], edit::EntryRule::Level);

  // The first node on the plan: the route's only point takes the clicked position.
  if (plan && dm.Profile.Fields(f::Pkt).AsString().empty() && route.RecordCount() == 1 &&
      route.Fields(kOPkt).AsString().empty()) {
    route.First();
    {
      data::BusyScope busy(p);
      route.Edit();
      route.Fields(kOPkt).SetString("Plan");
      if (route.Fields(f::Pkt).AsString().empty()) route.Fields(f::Pkt).SetString("S1");
      route.Fields(f::X).SetFloat(x);
      route.Fields(f::Y).SetFloat(y);
      route.Post();
    }
    dp.SyncAuxCursor(nodes, route);
    dm.SnapshotRoutePoint(1);
    data::TRouteEdit routeEdit;  // an entry of the editor is an edit of its own, with no commit
    edit::RecomputeAfterNodeEdit(p, routeEdit, ui::Shell(), f::Y, "Trasa", true);
    WriteAddedNodeData(p, state, grid);
  } else {
    // Where the node goes: after the last node, or between the picked node and the next one.
    const std::set<int32_t> before = NodeNumbers(p);
    bool atEnd = picks.PickAfterLastRow;
    if (!atEnd) {
      dp.LocateTrasaPomByNr(picks.PickedRouteNr);
      if (nodes.IsEmpty() || nodes.Fields(f::Nr).AsInteger() != picks.PickedRouteNr) return false;
      nodes.Next();
      atEnd = nodes.Eof();
    }
    if (atEnd) {
      nodes.Last();
      dm.SnapshotRoutePoint(1);
      nodes.Prior();
      if (nodes.Bof()) p.CarryOver.RouteSlots[0] = p.CarryOver.RouteSlots[1];
      else dm.SnapshotRoutePoint(0);
      nodes.Last();
    } else {
      // Slot 1 the node the new one goes before, slot 0 the picked node.
      dm.SnapshotRoutePoint(1);
      nodes.Prior();
      dm.SnapshotRoutePoint(0);
      nodes.Next();
    }
    data::TRouteEdit routeEdit;  // an entry of the editor is an edit of its own, with no commit
    routeEdit.RouteLastKey = [&] {
      Cursor& n = dp.TrasaSpr;
      n.Refresh();
      n.Last();
      return n.Fields(f::PZ).AsInteger();
    }();
    route.GotoCurrent(nodes);
    p.CarryOver.AppendAtEnd = atEnd ? 1 : 0;
    // An insertion splits a segment: the following nodes keep their positions.
    p.CarryOver.RouteModelSpatial = 1;
    const int field = plan && !distanceTyped ? int(f::Y) : int(f::Odl);
    {
      data::BusyScope busy(p);
      route.Insert();
      route.Fields(f::Projekt).SetInteger(CurrentProject(p));
      for (int k : {int(f::Kolektor), int(f::Profil), int(f::Trasa)})
        route.Fields(k).SetInteger(dm.Profile.Fields(k).AsInteger());
      route.Fields(f::ID).SetString("PZ");
      route.Fields(f::Pkt).SetString("???");
      if (field == f::Odl) route.Fields(f::Odl).SetFloat(distance);
      else route.Fields(f::Y).SetFloat(static_cast<double>(p.CarryOver.RouteSlots[1].Y));
    }
    edit::RecomputeAfterNodeEdit(p, routeEdit, ui::Shell(), field, "Trasa", false);

    // The new row: the node of the profile that was not there before.
    int32_t added = 0;
    for (int32_t nr : NodeNumbers(p))
      if (!before.contains(nr)) added = nr;
    if (added == 0 || !OnNode(p, added)) throw tables::SilentAbort();

    if (plan && !distanceTyped) {
      // The placed coordinates, as the route sheet's numeric placement writes them.
      dp.SyncAuxCursor(nodes, route);
      dm.SnapshotRoutePoint(1);
      data::TRouteEdit placing;  // the placement is a second edit, after the insertion's
      dm.SaveRouteEditOrigin(placing.Origin, f::X);
      p.CarryOver.RouteModelSpatial = 1;
      {
        data::BusyScope busy(p);
        route.Edit();
        route.Fields(f::X).SetFloat(x);
        route.Fields(f::Y).SetFloat(y);
        route.Post();
      }
      edit::RecomputeAfterNodeEdit(p, placing, ui::Shell(), f::Y, "Trasa", true);
      if (!OnNode(p, added)) throw tables::SilentAbort();
    } else if (plan && picks.PickAfterLastRow) {
      RouteNumber(p, f::Kt, ctx.PlacedAngle);
      if (!OnNode(p, added)) throw tables::SilentAbort();
    }
    if (!plan && state.LevelFromPointer) {
      RouteNumber(p, state.TerrainLevel == 0 ? kORTi : kORTp, level);
      if (!OnNode(p, added)) throw tables::SilentAbort();
    }
    WriteAddedNodeData(p, state, grid);
  }

  // The next node follows the route's end with the next name.
  r.NodeAdded = true;
  for (int c = 0; c <= 2; ++c) r.Grid.Values[static_cast<size_t>(c)].clear();
  if (const std::string name = Trim(grid.Values[3]); !name.empty()) r.Grid.Values[3] = StepLabel(name, 9, true);
  Cursor& last = dp.TrasaSpr;
  last.Refresh();
  last.Last();
  picks.PickedRouteNr = last.Fields(f::Nr).AsInteger();
  picks.PickAfterLastRow = true;
  return true;
}

// Dostosowanie: the node's description leader (plan) or its segment's slope (profile).
bool AdjustNode(data::Program& p, const TEditorState& state, const TPicks& picks, const TRouteGrid& grid,
                std::string_view entryText) {
  if (state.Plan) {
    const TTypedNumber typed = Typed(entryText);
    if (!Filled(grid.Values[1]) || (typed.Or0() <= 0 && !Filled(grid.Values[2]))) return false;
    const double direction = Cell(grid.Values[1]);
    const double length = PaperOffset(typed.Or0() > 0 ? typed.Or0() : Cell(grid.Values[2]));
    if (!OnNode(p, picks.PickedRouteNr)) return false;
    DM(p).SnapshotRoutePoint(1);
    Cursor& route = DM(p).Trasa;
    {
      data::BusyScope busy(p);
      route.Edit();
      route.Fields(kOK3).SetFloat(direction);
      route.Fields(kOK4).SetFloat(direction);
      route.Fields(kOAz).SetFloat(length);
      route.Post();
    }
    data::TDP& dp = DP(p);
    for (Cursor* c : {&dp.TrasaPom, &dp.TrasaAll, &dp.TrasaSpr, &dp.TerenPom}) edit::RefreshWhenOpen(*c);
    // Only the plan draws the leader.
    edit::RegeneratePlanView(p, ui::Shell(), CurrentProject(p), false);
    return true;
  }
  if (picks.LevelSource != TLevelSource::SegmentStart) return false;
  const std::string typed = Trim(entryText);
  if (typed.empty() && !Filled(grid.Values[1])) return false;
  const std::string slope = LevelText(typed.empty() ? grid.Values[1] : typed, edit::EntryRule::SlopeText);
  if (!OnNode(p, picks.PickedRouteNr)) return false;
  RouteText(p, edit::kEntrySlope, slope);
  return true;
}

// Rzędna (profile): the node's upper or lower level, or its segment's start level.
bool ChangeNodeLevel(data::Program& p, const TPicks& picks, const TRouteGrid& grid, std::string_view entryText) {
  const std::string typed = Trim(entryText);
  int field = f::RC2;
  int column = 2;
  if (picks.LevelSource == TLevelSource::UpperLevel) field = f::RC1;
  if (picks.LevelSource == TLevelSource::PipeAtPointer) {
    field = kORC2;
    column = 1;
  }
  // Nothing typed and nothing pointed (Enter again after a confirmation): no level to write, not 0.
  const std::string& pointed = grid.Values[static_cast<size_t>(column)];
  if (typed.empty() && Trim(pointed).empty()) return false;
  // A pointed level is absolute, also at or below 10 m, which the parser would take as relative.
  const std::string value = typed.empty() ? AbsoluteLevel(Cell(pointed, edit::EntryRule::Level))
                                          : LevelText(typed);
  if (!OnNode(p, picks.PickedRouteNr)) return false;
  RouteText(p, field, value);
  return true;
}

// The direction in degrees, from +X towards +Y, in (-180, 180]; 0 for points closer than 1 mm.
double DirectionDeg(double dx, double dy) {
  if (std::hypot(dx, dy) < 0.001) return 0;
  double a = std::atan2(dy, dx) * 180 / std::numbers::pi;
  if (a <= -180) a += 360;
  return a;
}

// The length of the segment ending at the current node: its stored length, or, for a route kept
// as coordinates only (no length stored), the chainage step from the node before it.
double SegmentLength(data::Program& p, Cursor& route) {
  if (!route.Fields(f::Odl).IsNull()) return route.Fields(f::Odl).AsFloat();
  const double mb = route.Fields(f::Mb).AsFloat();
  Cursor& nodes = DP(p).TrasaPom;
  const int32_t nr = nodes.Fields(f::Nr).AsInteger();
  nodes.Prior();
  const double previous = nodes.Bof() ? mb : nodes.Fields(f::Mb).AsFloat();
  DP(p).LocateTrasaPomByNr(nr);
  return mb - previous;
}

// Lokalizacja: the node moved on the plan or along the profile.
bool MoveNode(data::Program& p, const TEditorState& state, const TPicks& picks, const TRouteGrid& grid,
              std::string_view entryText, const TEntryContext& ctx, TRouteEntryResult& r) {
  const TTypedNumber typed = Typed(entryText, edit::EntryRule::Distance);
  // The plan's move needs the placed point (a typed length keeps its direction); the profile's a
  // placed shift or a typed length.
  if (state.Plan ? !Filled(grid.Values[1]) || !Filled(grid.Values[2])
                 : typed.Or0() <= kOnNode && !Filled(grid.Values[1]))
    return false;
  if (!OnNode(p, picks.PickedRouteNr)) return false;
  data::TDM& dm = DM(p);
  data::TDP& dp = DP(p);
  Cursor& route = dm.Trasa;
  const bool first = route.Fields(f::Obiekt).AsInteger() < 1;
  // "Przesuń pozostałe" stands on the profile only: the plan's never chosen switch leaves the
  // following nodes where they are, as typing the node's coordinates in the route sheet does.
  const uint8_t keepFollowing = state.Plan || !ctx.MoveFollowing ? 1 : 0;
  if (state.Plan) {
    // A branch's first node lies on its parent.
    if (first && !dm.Profile.Fields(f::Pkt).AsString().empty()) return false;
    if (typed.Or0() <= kOnNode) {
      const double x = Cell(grid.Values[1]), y = Cell(grid.Values[2]);
      dp.SyncAuxCursor(dp.TrasaPom, route);
      dm.SnapshotRoutePoint(1);
      data::TRouteEdit routeEdit;  // an entry of the editor is an edit of its own, with no commit
      dm.SaveRouteEditOrigin(routeEdit.Origin, f::X);
      {
        data::BusyScope busy(p);
        route.Edit();
        route.Fields(f::X).SetFloat(x);
        route.Fields(f::Y).SetFloat(y);
        route.Post();
      }
      p.CarryOver.RouteModelSpatial = keepFollowing;
      edit::RecomputeAfterNodeEdit(p, routeEdit, ui::Shell(), f::Y, "Trasa", false);
      return true;
    }
    // A typed length keeps the clicked direction: the angle from the previous segment's.
    const double dir = DirectionDeg(Cell(grid.Values[1]) - route.Fields(f::OtherEnd(f::X)).AsFloat(),
                                    Cell(grid.Values[2]) - route.Fields(f::OtherEnd(f::Y)).AsFloat());
    const double angle = dir - (route.Fields(f::Az).AsFloat() - route.Fields(f::Kt).AsFloat());
    dp.SyncAuxCursor(dp.TrasaPom, route);
    dm.SnapshotRoutePoint(1);
    data::TRouteEdit routeEdit;  // an entry of the editor is an edit of its own, with no commit
    dm.SaveRouteEditOrigin(routeEdit.Origin, f::Kt);
    {
      data::BusyScope busy(p);
      route.Edit();
      route.Fields(f::Odl).SetFloat(*typed.Value);
      route.Fields(f::Kt).SetFloat(angle);
      route.Post();
    }
    p.CarryOver.RouteModelSpatial = keepFollowing;
    edit::RecomputeAfterNodeEdit(p, routeEdit, ui::Shell(), f::Kt, "Trasa", false);
    return true;
  }
  if (first) {
    // The profile's first node does not move; its type is taken again.
    RouteCell(p, f::Typ, [](Cursor&) {});
    data::TRouteEdit routeEdit;  // an entry of the editor is an edit of its own, with no commit
    edit::RecomputeAfterNodeEdit(p, routeEdit, ui::Shell(), f::Typ, "Trasa", false);
    return true;
  }
  double length;
  if (typed.Or0() <= kOnNode) {
    length = SegmentLength(p, route) + Cell(grid.Values[1]);
    if (auto box = edit::CheckEnteredNumber(edit::EntryRule::Distance, length)) RefuseBox(*box);
  } else {
    length = *typed.Value;
    if (keepFollowing) {
      const double mb = route.Fields(f::Mb).AsFloat(), odl = SegmentLength(p, route);
      Cursor& nodes = dp.TrasaPom;
      nodes.Next();
      if (!nodes.Eof() && mb - odl + length > nodes.Fields(f::Mb).AsFloat()) {
        r.Box = edit::ValueRefusal{"Długość odcinka nie może być większa od",
                                   "sumy długoości dotychczasowego i następnego odcinka."};
        return false;
      }
      dp.LocateTrasaPomByNr(picks.PickedRouteNr);
    }
  }
  p.CarryOver.RouteModelSpatial = keepFollowing;
  RouteNumber(p, f::Odl, length);
  return true;
}

// Dane (&i) of a node: the chosen field of the node or of the segment that ends at it.
bool WriteNodeData(data::Program& p, const TEditorState& state, std::string_view entryText) {
  Cursor& route = DM(p).Trasa;
  if (route.State() != tables::DataSetState::Browse || route.IsEmpty()) return false;
  const std::string typed(entryText);
  static constexpr int kFields[] = {f::Pkt, f::Dw, f::Dn, kODn, f::Ozn1, f::Ozn2};
  if (state.DataField < 0 || state.DataField > 5) return false;
  const int field = kFields[state.DataField];
  if (state.DataField == 3 || state.DataField == 5) {
    edit::SeekWykopyRow(p, route.Fields(f::ODC).AsInteger());
    edit::EditSegmentCell(p, ui::Shell(), edit::TFieldEdit{field, -1, 1}, [&](Cursor& c) { c.Fields(field).SetString(typed); });
    edit::PostWhenEditing(DM(p).Wykopy);
  } else {
    RouteText(p, field, typed);
    if (field == f::Pkt && route.Fields(f::Pkt).AsString() != text::Utf8Truncate(typed, 8)) throw tables::SilentAbort();
  }
  DP(p).RefreshAuxTables();
  return true;
}

bool ConfirmRouteNode(data::Program& p, const TEditorState& state, TPicks& picks, const TRouteGrid& grid,
                      std::string_view entryText, const TEntryContext& ctx, TRouteEntryResult& r) {
  LocateCurrent(p);
  if (state.DataMode()) return WriteNodeData(p, state, entryText);
  // On the profile a pointer on the node itself adds nothing: the change operation runs.
  const bool onNode = !state.Plan && Cell(grid.Values[1]) <= kOnNode;
  if (state.Adding && !onNode) return AddRouteNode(p, state, picks, grid, entryText, ctx, r);
  auto chosen = [&](TEditOperation op) { return state.Down(op) && state.Enabled(op); };
  if (chosen(TEditOperation::Adjust)) return AdjustNode(p, state, picks, grid, entryText);
  if (chosen(TEditOperation::Level) && !state.Plan) return ChangeNodeLevel(p, picks, grid, entryText);
  // The profile's node move ("Przesuń pozostałe" beside it) counts while its button is down, though
  // the panel greys "&Lokalizacja" for the route table there.
  if (!state.Adding && state.Down(TEditOperation::Location) && (state.Plan ? chosen(TEditOperation::Location) : true))
    return MoveNode(p, state, picks, grid, entryText, ctx, r);
  return false;
}

// ---- terrain points

bool IsTerrainPoint(Cursor& c) { return c.Fields(f::ID).AsString() == "punkt"; }

bool ConfirmTerrainPoint(data::Program& p, const TEditorState& state, TPicks& picks, const TRouteGrid& grid,
                         std::string_view entryText, TRouteEntryResult& r) {
  data::TDM& dm = DM(p);
  data::TDP& dp = DP(p);
  Cursor& route = dm.Trasa;
  LocateCurrent(p);
  if (state.DataMode()) {
    if (dp.TerenSpr.RecordCount() == 0 || !OnRouteRow(p, picks.TerrainPointNr)) return false;
    RouteText(p, f::Dw, std::string(entryText));
    DP(p).RefreshAuxTables();
    return true;
  }
  const bool plan = state.Plan;
  const bool levelOperation = state.Editing() && state.Chosen(TEditOperation::Level);
  const bool adjusting = plan && state.Editing() && state.Chosen(TEditOperation::Adjust);
  // Typed: a level in the level operation, a leader's length in centimetres of paper in the
  // adjustment, else a distance from the segment's start.
  const TTypedNumber typed = Typed(entryText, levelOperation ? edit::EntryRule::Level
                                              : adjusting    ? edit::EntryRule::None
                                                             : edit::EntryRule::Distance);
  const bool onNode = !plan && Cell(grid.Values[1]) <= kOnNode;
  const int levelField = state.TerrainLevel == 0 ? kORTi : kORTp;

  // The terrain level the point takes: typed in the level operation, else the pointed one (none
  // when nothing is pointed).
  std::optional<double> level;
  if (!plan && (state.Adding || levelOperation)) {
    if (levelOperation && typed.Value) level = *typed.Value;
    else if ((state.LevelFromPointer || levelOperation) && Filled(grid.Values[2]))
      level = Cell(grid.Values[2], edit::EntryRule::Level);
  }
  std::optional<double> gridLevels[2];
  if (state.Adding && !state.LevelFromPointer)
    for (int i = 0; i < 2; ++i)
      if (const std::string cell = Trim(grid.Values[static_cast<size_t>(4 + i)]); !cell.empty())
        gridLevels[i] = Cell(cell, edit::EntryRule::Level);

  if (state.Adding && !onNode) {
    // Nothing placed and nothing typed: no point at the segment's start (Enter again).
    if (typed.Empty && !Filled(grid.Values[0])) return false;
    if (state.LevelFromPointer && !level) return false;
    if (!state.LevelFromPointer && !gridLevels[0] && !gridLevels[1] && state.Searching()) {
      r.Hint = "Wymagane jest określenie rzędnej terenu.";
      return false;
    }
    // The chainage: a typed distance from the segment's start, or the placed position.
    const double start = SegmentStart(p, grid.Tag);
    const double s = !typed.Empty ? start + typed.Or0() : plan ? start + Cell(grid.Values[0]) : Cell(grid.Values[0]);
    ShowAllRouteRows(p);
    {
      data::BusyScope busy(p);
      route.Append();
      route.Fields(f::Projekt).SetInteger(CurrentProject(p));
      for (int k : {int(f::Kolektor), int(f::Profil), int(f::Trasa)})
        route.Fields(k).SetInteger(dm.Profile.Fields(k).AsInteger());
      route.Fields(f::Wersja).SetInteger(1);
      route.Fields(f::Obiekt).SetInteger(1);
      route.Fields(f::PZ).SetInteger(grid.Tag);
      route.Fields(f::ODC).SetInteger(grid.Tag);
      route.Fields(f::Mb).SetFloat(s);
      route.Fields(f::ID).SetString("punkt");
      if (const std::string name = Trim(grid.Values[3]); !name.empty()) route.Fields(f::Pkt).SetString(name);
      if (level) route.Fields(levelField).SetFloat(*level);
      if (gridLevels[0]) route.Fields(kORTi).SetFloat(*gridLevels[0]);
      if (gridLevels[1]) route.Fields(kORTp).SetFloat(*gridLevels[1]);
      route.Post();
    }
    data::TRouteEdit routeEdit;  // an entry of the editor is an edit of its own, with no commit
    edit::RecomputeAfterTerrainPointEdit(p, routeEdit, ui::Shell(), f::Mb);
    picks.TerrainPointNr = route.Fields(f::Nr).AsInteger();
  } else {
    // The point picked, or on the profile the node under the pointer.
    const int32_t nr = state.Adding ? picks.PickedRouteNr : picks.TerrainPointNr;
    if (!OnRouteRow(p, nr)) return false;
    const bool point = IsTerrainPoint(route);
    if (!point) {
      // A node's terrain level takes the node's road.
      if (!level) return false;
      if (!OnNode(p, nr)) return false;
      RouteNumber(p, levelField, *level);
      return true;
    }
    // What the operation writes must have been placed or typed (Enter again writes nothing).
    const bool moving = state.Editing() && state.Chosen(TEditOperation::Location);
    if (moving && ((typed.Or0() > 0 || plan) ? typed.Or0() <= 0 && !Filled(grid.Values[0])
                                             : !Filled(grid.Values[0]) || !Filled(grid.Values[1])))
      return false;
    if (!moving && adjusting && (!Filled(grid.Values[1]) || (typed.Or0() <= 0 && !Filled(grid.Values[2]))))
      return false;
    int field = 0;
    {
      data::BusyScope busy(p);
      route.Edit();
      if (moving) {
        const double mb = route.Fields(f::Mb).AsFloat(), odl = route.Fields(f::Odl).AsFloat();
        if (typed.Or0() > 0 || plan) {
          const double distance = typed.Or0() > 0 ? typed.Or0() : Cell(grid.Values[0]);
          route.Fields(f::Mb).SetFloat(mb - odl + distance);
          route.Fields(f::Odl).SetFloat(distance);
          field = f::Odl;
        } else {
          route.Fields(f::Mb).SetFloat(Cell(grid.Values[0]));
          route.Fields(f::Odl).SetFloat(Cell(grid.Values[1]));
          field = f::Mb;
        }
      } else if (adjusting) {
        const double direction = Cell(grid.Values[1]);
        route.Fields(kOK3).SetFloat(direction);
        route.Fields(kOK4).SetFloat(direction);
        route.Fields(kOAz).SetFloat(PaperOffset(typed.Or0() > 0 ? typed.Or0() : Cell(grid.Values[2])));
        field = kOAz;
      } else if (level) {
        route.Fields(levelField).SetFloat(*level);
        route.Fields(levelField == kORTi ? f::RTi : f::RTp).SetFloat(*level);
        field = levelField;
      }
      if (field == 0) {
        route.Cancel();
        return false;
      }
      route.Post();
    }
    data::TRouteEdit routeEdit;  // an entry of the editor is an edit of its own, with no commit
    edit::RecomputeAfterTerrainPointEdit(p, routeEdit, ui::Shell(), field);
  }
  r.Grid.Values[0].clear();
  r.Grid.Values[1].clear();
  r.Grid.Values[2].clear();
  return true;
}

// ---- objects

std::string ObjectKind(TEditTable t) {
  switch (t) {
    case TEditTable::Fittings: return "arm";
    case TEditTable::Elements: return "elem";
    default: return "uzbr";
  }
}

std::string FullType(TEditTable t, std::string_view typ) {
  switch (t) {
    case TEditTable::Fittings: return compute::ExpandNodeType(typ);
    case TEditTable::Elements: return compute::ExpandPipeObjectType(typ);
    default: return compute::ExpandCrossingType(typ);
  }
}

// The object placed again from its fields: keys, position, levels, texts; then both views.
void PlaceObjectRow(data::Program& p) {
  data::TDP& dp = DP(p);
  Cursor& objects = DM(p).Obiekty;
  const int n = dp.TerenSpr.RecordCount();
  data::BusyScope busy(p);
  dp.ObiektyPom.Refresh();
  dp.SyncAuxCursor(dp.ObiektyPom, objects);
  compute::PlaceItemOnRoute(p, n, dp.ObiektyPom, ' ');
  compute::UpdateObjectDescription(p, n);
  objects.Refresh();
}

void PlaceObject(data::Program& p, TEditTable table) {
  PlaceObjectRow(p);
  // The plan shows the table's objects while its display switch is on; the editor turns it on.
  const ui::ControlId shown = table == TEditTable::Utilities ? ctl::PlanView.CBoxObiekt1
                              : table == TEditTable::Fittings ? ctl::PlanView.CBoxObiekt2
                                                              : ctl::PlanView.CBoxObiekt3;
  p.Controls.SetChecked(shown, true);
  edit::RegeneratePlanView(p, ui::Shell(), CurrentProject(p), false);
  edit::RegenerateProfileView(p, ui::Shell());
}

bool WriteObjectData(data::Program& p, const TEditorState& state, const TPicks& picks, std::string_view entryText) {
  Cursor& objects = DM(p).Obiekty;
  if (objects.IsEmpty() || state.DataField < 0 || state.DataField > 5) return false;
  if (picks.ObjectPointNr > 0 && !OnObject(p, picks.ObjectPointNr)) return false;
  const bool element = state.Table == TEditTable::Elements;
  const int fields[] = {f::Stat, f::Mat, f::Dn, element ? int(f::RC2) : int(f::Dw), f::Ozn1, f::Ozn2};
  const int field = fields[state.DataField];
  std::string value(entryText);
  if (field == f::RC2) value = LevelText(value);
  // The objects' own change handlers anchor and describe the object, as after a cell of the sheet.
  objects.Edit();
  objects.Fields(field).SetString(value);
  edit::PostWhenEditing(objects);
  DP(p).ObiektyPom.Refresh();
  return true;
}

bool ConfirmObject(data::Program& p, const TEditorState& state, TPicks& picks, const TItemGrid& grid,
                   std::string_view entryText, const TEntryContext& ctx, TItemEntryResult& r) {
  data::TDM& dm = DM(p);
  Cursor& objects = dm.Obiekty;
  LocateCurrent(p);
  if (state.DataMode()) return WriteObjectData(p, state, picks, entryText);
  const TEditTable table = state.Table;
  const bool plan = state.Plan;
  const std::string fullType = FullType(table, Trim(grid.Values[4]));

  if (state.Adding) {
    // A typed distance from the segment's start, or the placed chainage; with neither (Enter again
    // after an addition) nothing is added.
    const TTypedNumber typed = Typed(entryText, edit::EntryRule::Distance);
    if (typed.Empty && !Filled(grid.Values[0])) return false;
    if (Trim(grid.Values[4]).empty() && state.Searching()) {
      r.Hint = "Wymagane jest określenie typu obiektu.";
      return false;
    }
    // The levels first: a refused one writes nothing.
    std::string levels[2] = {Trim(grid.Values[7]), Trim(grid.Values[8])};
    for (std::string& l : levels)
      if (!l.empty()) l = LevelText(l);
    const bool pointedLevel = !plan && state.LevelFromPointer &&
                              (table == TEditTable::Utilities ||
                               (table == TEditTable::Elements &&
                                (fullType == "ODNOSNIK" || fullType == "TEKST" || fullType == "WYMIAR"))) &&
                              fullType != "DROGA" && fullType != "CHODNIK" && fullType != "TORY";
    if (pointedLevel)
      if (auto box = edit::CheckEnteredNumber(edit::EntryRule::Level, ctx.ClickedLevel)) RefuseBox(*box);
    const double start = SegmentStart(p, grid.Tag);
    const double s = typed.Empty ? Cell(grid.Values[0]) : start + typed.Or0();
    {
      data::BusyScope busy(p);
      objects.Append();
      objects.Fields(f::Projekt).SetInteger(CurrentProject(p));
      for (int k : {int(f::Kolektor), int(f::Profil), int(f::Trasa)})
        objects.Fields(k).SetInteger(dm.Profile.Fields(k).AsInteger());
      objects.Fields(f::PZ).SetInteger(grid.Tag);
      objects.Fields(f::ODC).SetInteger(grid.Tag);
      objects.Fields(f::Mb).SetFloat(s);
      objects.Fields(f::ID).SetString(ObjectKind(table));
      // Anchored by its chainage: the segment's keys, the node's name, the kind; posted.
      if (compute::AnchorObjectToRoute(p, ui::Shell(), f::Mb, state.TableIndex() - 2)) DP(p).ObiektyPom.Refresh();
      if (objects.State() == tables::DataSetState::Browse) objects.Edit();
      for (int c = 3; c <= 6; ++c) {
        const std::string cell = Trim(grid.Values[static_cast<size_t>(c)]);
        static constexpr int kTargets[] = {f::Stat, f::Typ, f::Rodz, f::Mat};
        if (!cell.empty()) objects.Fields(kTargets[c - 3]).SetString(cell);
      }
      if (!state.LevelFromPointer) {
        if (!levels[0].empty()) objects.Fields(f::RC1).SetString(levels[0]);
        if (!levels[1].empty()) objects.Fields(f::RC2).SetString(levels[1]);
      } else if (pointedLevel) {
        const double h = ctx.ClickedLevel;
        const std::string text = h >= 10 ? FormatFixed8(h, 2) : AbsoluteLevel(h);
        const bool sewer = fullType == "KAN.";
        objects.Fields(sewer ? f::RC2 : f::RC1).SetString(text);
        r.Grid.Values[sewer ? 8 : 7] = text;
      }
      if (const std::string size = Trim(grid.Values[9]); !size.empty()) objects.Fields(f::Dn).SetString(size);
      if (objects.State() != tables::DataSetState::Browse) objects.Post();
    }
    picks.ObjectPointNr = objects.Fields(f::Nr).AsInteger();
  } else {
    if (objects.IsEmpty() || !OnObject(p, picks.ObjectPointNr)) return false;
    const std::string type = objects.Fields(d::Typ).AsString();
    data::BusyScope busy(p);
    if (state.Chosen(TEditOperation::Adjust)) {
      const TTypedNumber typed = Typed(entryText);
      // The description's place must have been pointed (Enter again writes nothing).
      if (!Filled(grid.Values[1]) || (plan ? typed.Empty && !Filled(grid.Values[2]) : !Filled(grid.Values[2])))
        return false;
      constexpr const char* kOffset = "Podano niewłaściwą odległość opisu";
      objects.Edit();
      if (plan) {
        objects.Fields(kORN1).SetFloat(Cell(grid.Values[1]));
        objects.Fields(kORN3).SetFloat(PaperOffset(typed.Empty ? Cell(grid.Values[2]) : typed.Or0()));
      } else if (objects.Fields(f::ID).AsString() == "elem") {
        // Offsets in centimetres of paper, written as their text readers read them.
        const double dx = PaperOffset(Cell(grid.Values[1])), dy = PaperOffset(Cell(grid.Values[2]));
        const auto offset = [&](double cm) { return ParserNumber(PaperOffset(cm), kOffset); };
        if (type != "WYMIAR") {
          objects.Fields(f::RC3).SetString(offset(typed.Empty ? dx : typed.Or0()));
          objects.Fields(f::RC4).SetString(offset(dy));
        } else if (text::PolishUpper(objects.Fields(d::Rodz).AsString()) != "POZIOMY") {
          // A vertical dimension moves along the chainage by centimetres of paper.
          objects.Fields(f::Mb).SetFloat(objects.Fields(f::Mb).AsFloat() + dx * 10 * ctx.HorzScale);
          objects.Fields(f::RC3).SetString(
              typed.Empty ? FormatFixed8(ParseLeadingFloat(objects.Fields(f::RC3).AsString()) + dx, 2) : offset(typed.Or0()));
          objects.Fields(f::RC4).SetString(FormatFixed8(dy, 2));
        } else {
          objects.Fields(f::RC1).SetString(AbsoluteLevel(objects.Fields(d::RC1).AsFloat() + dy));
          objects.Fields(f::RC3).SetString(offset(typed.Empty ? dx : typed.Or0()));
          objects.Fields(f::RC4).SetString(FormatFixed8(ParseLeadingFloat(objects.Fields(f::RC4).AsString()) + dy, 2));
        }
      } else {
        objects.Cancel();
        return false;
      }
      objects.Post();
    } else if (state.Chosen(TEditOperation::Level)) {
      const TTypedNumber typed = Typed(entryText, edit::EntryRule::Level);
      if (typed.Empty && !Filled(grid.Values[2])) return false;
      const double level = typed.Empty ? Cell(grid.Values[2], edit::EntryRule::Level) : *typed.Value;
      objects.Edit();
      objects.Fields(type == "KAN." ? f::RC2 : f::RC1)
          .SetString(typed.Empty ? AbsoluteLevel(level) : "$" + ParserNumber(level, "Podano niewłaściwą rzędną"));
      objects.Post();
    } else if (state.Chosen(TEditOperation::Location)) {
      const TTypedNumber typed = Typed(entryText, edit::EntryRule::Distance);
      if (typed.Or0() <= 0 && !Filled(grid.Values[0])) return false;
      objects.Edit();
      if (typed.Or0() > 0) {
        objects.Fields(f::Mb).SetFloat(objects.Fields(f::Mb).AsFloat() - objects.Fields(f::Odl).AsFloat() + *typed.Value);
        objects.Fields(f::Odl).SetFloat(*typed.Value);
      } else {
        objects.Fields(f::Mb).SetFloat(Cell(grid.Values[0]));
      }
      objects.Post();
    } else {
      return false;
    }
  }
  PlaceObject(p, table);
  return true;
}

// ---- the map-layer import

// A grid's segment key, or none for a text that is not a whole number.
std::optional<int32_t> SegmentKey(const std::string& cell) {
  const std::string t = Trim(cell);
  int32_t v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

// A terrain point appended at the crossing and placed by the terrain-point road.
bool ImportTerrainRow(data::Program& p, const TImportRow& row) {
  const std::optional<int32_t> key = SegmentKey(row[kImportKeyColumn]);
  if (!key) return false;
  std::optional<double> levels[2];
  for (int i = 0; i < 2; ++i)
    if (const std::string cell = Trim(row[size_t(6 + i)]); !cell.empty()) levels[i] = Cell(cell, edit::EntryRule::Level);
  const double mb = Cell(row[2]), odl = Cell(row[4]);
  data::TDM& dm = DM(p);
  Cursor& route = dm.Trasa;
  LocateCurrent(p);
  ShowAllRouteRows(p);
  {
    data::BusyScope busy(p);
    route.Append();
    route.Fields(f::Projekt).SetInteger(CurrentProject(p));
    for (int k : {int(f::Kolektor), int(f::Profil), int(f::Trasa)})
      route.Fields(k).SetInteger(dm.Profile.Fields(k).AsInteger());
    route.Fields(f::Wersja).SetInteger(1);
    route.Fields(f::Obiekt).SetInteger(1);
    route.Fields(f::PZ).SetInteger(*key);
    route.Fields(f::ODC).SetInteger(*key);
    route.Fields(f::Mb).SetFloat(mb);
    route.Fields(f::ID).SetString("punkt");
    route.Fields(f::Odl).SetFloat(odl);
    if (const std::string name = Trim(row[5]); !name.empty()) route.Fields(f::Pkt).SetString(name);
    if (levels[0]) {
      route.Fields(kORTi).SetFloat(*levels[0]);
      route.Fields(f::RTi).SetFloat(*levels[0]);
    }
    if (levels[1]) {
      route.Fields(kORTp).SetFloat(*levels[1]);
      route.Fields(f::RTp).SetFloat(*levels[1]);
    }
    route.Post();
  }
  data::TRouteEdit routeEdit;  // an entry of the editor is an edit of its own, with no commit
  edit::RecomputeAfterTerrainPointEdit(p, routeEdit, ui::Shell(), f::Mb);
  return true;
}

// A utility appended at the crossing, anchored by its chainage and placed on the route.
bool ImportUtilityRow(data::Program& p, const TImportRow& row) {
  const std::optional<int32_t> key = SegmentKey(row[kImportKeyColumn]);
  if (!key) return false;
  std::string levels[2] = {Trim(row[9]), Trim(row[10])};
  for (std::string& l : levels)
    if (!l.empty()) l = LevelText(l);
  data::TDM& dm = DM(p);
  Cursor& objects = dm.Obiekty;
  LocateCurrent(p);
  {
    data::BusyScope busy(p);
    objects.Append();
    objects.Fields(f::Projekt).SetInteger(CurrentProject(p));
    for (int k : {int(f::Kolektor), int(f::Profil), int(f::Trasa)})
      objects.Fields(k).SetInteger(dm.Profile.Fields(k).AsInteger());
    objects.Fields(f::PZ).SetInteger(*key);
    objects.Fields(f::ODC).SetInteger(*key);
    objects.Fields(f::Mb).SetFloat(Cell(row[2]));
    objects.Fields(f::ID).SetString("uzbr");
    if (compute::AnchorObjectToRoute(p, ui::Shell(), f::Mb, 0)) DP(p).ObiektyPom.Refresh();
    if (objects.State() == tables::DataSetState::Browse) objects.Edit();
    static constexpr struct {
      int column, field;
    } kTexts[] = {{5, f::Stat}, {6, f::Typ}, {7, f::Rodz}, {8, f::Mat}, {11, f::Dn}};
    for (const auto& t : kTexts)
      if (const std::string cell = Trim(row[size_t(t.column)]); !cell.empty()) objects.Fields(t.field).SetString(cell);
    if (!levels[0].empty()) objects.Fields(f::RC1).SetString(levels[0]);
    if (!levels[1].empty()) objects.Fields(f::RC2).SetString(levels[1]);
    if (objects.State() != tables::DataSetState::Browse) objects.Post();
  }
  PlaceObjectRow(p);
  return true;
}

int64_t Centimetres(double mb) {
  const double c = std::nearbyint(mb * 100);
  return std::isfinite(c) && std::fabs(c) < 9e15 ? static_cast<int64_t>(c) : INT64_MIN;
}

}  // namespace

// ---- reading

TTypedNumber ReadTypedNumber(std::string_view typed) {
  TTypedNumber t;
  const std::string s = Trim(typed);
  t.Empty = s.empty();
  if (!t.Empty) t.Value = text::ReadDecimalNumber(s);
  return t;
}

std::string NotANumberHint(std::string_view typed) {
  return "Podana wartość \"" + Trim(typed) + "\" nie jest liczbą. Wartość należy podać liczbą dziesiętną, np. 123" +
         text::DecimalSeparator + "45";
}

// ---- confirmations

TRouteEntryResult ConfirmRouteEntry(data::Program& p, const TEditorState& state, TPicks& picks,
                                    const TRouteGrid& grid, std::string_view entryText, const TEntryContext& ctx) {
  TRouteEntryResult r;
  r.Grid = grid;
  if (state.Table != TEditTable::Route && state.Table != TEditTable::Terrain) return r;
  const TPicks before = picks;
  RunConfirmation(p, r, [&] {
    if (state.Table == TEditTable::Route) return ConfirmRouteNode(p, state, picks, grid, entryText, ctx, r);
    return ConfirmTerrainPoint(p, state, picks, grid, entryText, r);
  });
  if (!r.Written) {
    picks = before;
    r.Grid = grid;
    r.NodeAdded = false;
  }
  return r;
}

TItemEntryResult ConfirmItemEntry(data::Program& p, const TEditorState& state, TPicks& picks, const TItemGrid& grid,
                                  std::string_view entryText, const TEntryContext& ctx) {
  TItemEntryResult r;
  r.Grid = grid;
  if (state.TableIndex() < 2) return r;
  const TPicks before = picks;
  RunConfirmation(p, r, [&] { return ConfirmObject(p, state, picks, grid, entryText, ctx, r); });
  if (!r.Written) {
    picks = before;
    r.Grid = grid;
  }
  return r;
}

// ---- deleting

TEntryResult DeleteCurrentValue(data::Program& p, const TEditorState& state, const TPicks& picks) {
  TEntryResult r;
  if (state.Adding || state.Chosen(TEditOperation::Location)) return r;
  RunConfirmation(p, r, [&] {
    LocateCurrent(p);
    const bool data = state.DataMode();
    auto chosen = [&](TEditOperation op) { return state.Down(op) && state.Enabled(op); };
    switch (state.Table) {
      case TEditTable::Route: {
        if (!OnNode(p, picks.PickedRouteNr)) return false;
        if (data) {
          // The node's name is never emptied.
          static constexpr int kFields[] = {0, f::Dw, f::Dn, kODn, f::Ozn1, f::Ozn2};
          if (state.DataField < 1 || state.DataField > 5) return false;
          RouteClear(p, kFields[state.DataField]);
        } else if (chosen(TEditOperation::Adjust) && state.Plan) {
          {
            data::BusyScope busy(p);
            DM(p).Trasa.Edit();
            DM(p).Trasa.Fields(kOK3).Clear();
            DM(p).Trasa.Post();
          }
          RouteClear(p, kOAz);
        } else if (chosen(TEditOperation::Adjust)) {
          if (picks.LevelSource != TLevelSource::SegmentStart) return false;
          RouteClear(p, edit::kEntrySlope);
        } else if (chosen(TEditOperation::Level)) {
          const int field = picks.LevelSource == TLevelSource::UpperLevel     ? int(f::RC1)
                            : picks.LevelSource == TLevelSource::PipeAtPointer ? kORC2
                                                                               : int(f::RC2);
          RouteClear(p, field);
        } else {
          return false;
        }
        return true;
      }
      case TEditTable::Terrain: {
        // Only a terrain point's values: a node's are the route table's.
        if (!OnRouteRow(p, picks.TerrainPointNr) || !IsTerrainPoint(DM(p).Trasa)) return false;
        if (data) {
          RouteClear(p, f::Dw);
        } else if (chosen(TEditOperation::Adjust) && state.Plan) {
          {
            data::BusyScope busy(p);
            DM(p).Trasa.Edit();
            DM(p).Trasa.Fields(kOK3).Clear();
            DM(p).Trasa.Post();
          }
          RouteClear(p, kOAz);
        } else if (chosen(TEditOperation::Level)) {
          RouteClear(p, state.TerrainLevel == 0 ? kORTi : kORTp);
        } else {
          return false;
        }
        return true;
      }
      default: {
        Cursor& objects = DM(p).Obiekty;
        if (!OnObject(p, picks.ObjectPointNr)) return false;
        const bool element = objects.Fields(f::ID).AsString() == "elem";
        auto clearPair = [&](std::initializer_list<int> quiet, int last) {
          objects.Edit();
          {
            data::BusyScope busy(p);
            for (int k : quiet) objects.Fields(k).Clear();
          }
          // Only the last empty field sets off the recomputation.
          objects.Fields(last).Clear();
          edit::PostWhenEditing(objects);
        };
        if (data) {
          const int fields[] = {f::Stat, f::Mat, f::Dn, state.Table == TEditTable::Elements ? int(f::RC2) : int(f::Dw),
                                f::Ozn1, f::Ozn2};
          if (state.DataField < 0 || state.DataField > 5) return false;
          clearPair({}, fields[state.DataField]);
        } else if (chosen(TEditOperation::Adjust)) {
          if (state.Plan) clearPair({kORN3, kORN4}, kORN1);
          else if (element) clearPair({f::RC3}, f::RC4);
          else clearPair({f::RC1}, f::RC2);
        } else if (chosen(TEditOperation::Level)) {
          clearPair({}, objects.Fields(d::Typ).AsString() == "KAN." ? f::RC2 : f::RC1);
        } else {
          return false;
        }
        return true;
      }
    }
  });
  return r;
}

TEntryResult DeleteWholeRecord(data::Program& p, const TEditorState& state, const TPicks& picks) {
  TEntryResult r;
  RunConfirmation(p, r, [&] {
    LocateCurrent(p);
    Cursor& route = DM(p).Trasa;
    switch (state.Table) {
      case TEditTable::Route:
        if (route.RecordCount() <= 1 || !OnNode(p, picks.PickedRouteNr)) return false;
        route.Delete();
        return true;
      case TEditTable::Terrain:
        // Only a terrain point goes: the current route row may be a node.
        if (!OnRouteRow(p, picks.TerrainPointNr) || route.RecordCount() <= 1 || !IsTerrainPoint(route)) return false;
        route.Delete();
        return true;
      default: {
        Cursor& objects = DM(p).Obiekty;
        if (objects.IsEmpty() || !OnObject(p, picks.ObjectPointNr)) return false;
        objects.Delete();
        return true;
      }
    }
  });
  return r;
}

TMapImportResult ImportMapRows(data::Program& p, TImportKind kind, const std::vector<TImportRow>& rows,
                               const TImportFilters& filters) {
  TMapImportResult r;
  const std::vector<size_t> chosen = RowsToImport(rows, kind, filters);
  RunConfirmation(p, r, [&] {
    // Every level read first: a refused one writes nothing.
    for (size_t i : chosen) {
      const TImportRow& row = rows[i];
      for (int c : TerrainKind(kind) ? std::vector<int>{6, 7} : std::vector<int>{})
        if (!Trim(row[size_t(c)]).empty()) Cell(row[size_t(c)], edit::EntryRule::Level);
      for (int c : TerrainKind(kind) ? std::vector<int>{} : std::vector<int>{9, 10})
        if (!Trim(row[size_t(c)]).empty()) LevelText(row[size_t(c)]);
      Cell(row[2]);
      Cell(row[4]);
    }
    // The notice stays while the rows are written and the views follow them.
    struct HideAtEnd {
      ~HideAtEnd() { ui::Shell().HideWaitNotice(); }
    } hide;
    if (TerrainKind(kind)) ui::Shell().ShowWaitNotice("", "Import punktów terenu", "");
    for (size_t i : chosen)
      if (TerrainKind(kind) ? ImportTerrainRow(p, rows[i]) : ImportUtilityRow(p, rows[i])) ++r.Count;
    if (r.Count == 0) return false;
    ui::Controls& ui = p.Controls;
    if (kind == TImportKind::Design) ui.SetChecked(ctl::PlanView.CBoxTeren, true);
    // Utilities and plot boundaries are object rows: the plan shows them.
    if (!TerrainKind(kind)) ui.SetChecked(ctl::PlanView.CBoxObiekt1, true);
    LocateCurrent(p);
    edit::RegeneratePlanView(p, ui::Shell(), CurrentProject(p), false);
    ui::Shell().ShowWaitNotice("", "Aktualizacja danych", "");
    edit::RegenerateProfileView(p, ui::Shell());
    return true;
  });
  if (!r.Written) r.Count = 0;
  if (r.Count == 0 && r.Hint.empty() && !r.Box)
    r.Hint = TerrainKind(kind) ? "Polecenie obejmuje tylko obiekty z wypełnionym polem rzędna terenu (jeszcze nie "
                                 "wstawione do arkusza danych)."
                               : "Polecenie obejmuje tylko obiekty z wypełnionym polem Typ (jeszcze nie wstawione do "
                                 "arkusza danych).";
  return r;
}

TMapImportResult DeleteImportedRows(data::Program& p, TImportKind kind, const std::vector<TImportCrossing>& crossings,
                                    std::string_view caption) {
  TMapImportResult r;
  // Plot boundaries are refreshed, never deleted here.
  if (kind == TImportKind::PlotBoundaries) return r;
  std::set<int64_t> at;
  for (const TImportCrossing& c : crossings)
    if (c.Exists) at.insert(Centimetres(c.Mb));
  // The records standing at the crossings: what an import of this kind wrote there.
  std::vector<int32_t> numbers;
  LocateCurrent(p);
  data::TDP& dp = DP(p);
  Cursor& source = TerrainKind(kind) ? dp.TerenPom : dp.ObiektyPom;
  source.Refresh();
  for (source.First(); !source.Eof(); source.Next()) {
    const std::string id = source.Fields(f::ID).AsString();
    if (id != (TerrainKind(kind) ? "punkt" : "uzbr") || !at.count(Centimetres(source.Fields(f::Mb).AsFloat()))) continue;
    if (kind == TImportKind::Design && source.Fields(kORTp).IsNull()) continue;
    numbers.push_back(source.Fields(f::Nr).AsInteger());
  }
  if (numbers.empty()) {
    r.Hint = "Brak zaimportowanych obiektów z bieżącej warstwy mapy DXF.";
    return r;
  }
  const std::string what = kind == TImportKind::Design    ? "Rzędne terenu proj. do skasowania: "
                           : kind == TImportKind::Existing ? "Punkty terenu do skasowania: "
                                                          : "Uzbrojenie do skasowania: ";
  if (ui::Shell().AskYesNo(caption, what + std::to_string(numbers.size()), "Czy kontynuować ?") != ui::TModalAnswer::Yes)
    return r;
  RunConfirmation(p, r, [&] {
    Cursor& route = DM(p).Trasa;
    for (int32_t nr : numbers) {
      if (TerrainKind(kind)) {
        if (!OnRouteRow(p, nr) || !IsTerrainPoint(route)) continue;
        if (kind == TImportKind::Design) {
          RouteClear(p, kORTp);
          if (!OnRouteRow(p, nr) || !route.Fields(kORTi).IsNull()) {
            ++r.Count;
            continue;
          }
        }
        route.Delete();
      } else {
        if (!OnObject(p, nr)) continue;
        DM(p).Obiekty.Delete();
      }
      ++r.Count;
    }
    if (r.Count == 0) return false;
    LocateCurrent(p);
    DP(p).RefreshAuxTables();
    edit::RegeneratePlanView(p, ui::Shell(), CurrentProject(p), false);
    edit::RegenerateProfileView(p, ui::Shell());
    return true;
  });
  if (!r.Written) r.Count = 0;
  return r;
}

TMapImportResult RefreshPlotBoundaries(data::Program& p) {
  TMapImportResult r;
  RunConfirmation(p, r, [&] {
    LocateCurrent(p);
    compute::LinkRouteSegments(p);
    edit::RecalculateAfterSettingChange(p, ui::Shell());
    LocateCurrent(p);
    DP(p).RefreshAuxTables();
    edit::RegenerateProfileView(p, ui::Shell());
    return true;
  });
  return r;
}

}  // namespace editor
