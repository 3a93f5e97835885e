// Unit GeoXY (the file page): the commands over the program's tables. A file is read and checked
// whole first; only a good file changes the profile, and the profile is recomputed once at the
// end, also when the reading stops half way.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <system_error>

#include "compute/ComparisonLevel.h"
#include "compute/ItemMover.h"
#include "compute/LabelDictionary.h"
#include "compute/NodeTypes.h"
#include "compute/PipeSizes.h"
#include "compute/RouteGeometry.h"
#include "compute/RouteLevels.h"
#include "compute/TerrainLevels.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/NumberText.h"
#include "data/Program.h"
#include "edit/DrawingViews.h"
#include "platform/ui/WindowHooks.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/files/FileServices.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/ui/ShellServices.h"
#include "sheets/NumericRouteFiles.h"
#include "sheets/NumericRouteNames.h"

namespace sheets::numeric {

namespace field = data::field;
using tables::Cursor;

namespace {

// A file larger than this is no route file; it is refused before it is read.
constexpr uintmax_t kMaxFileBytes = 256u << 20;
// The first line of the wait notice for file rows, and for the recomputation after a file or a
// paste alike.
constexpr const char* kReadNotice = "Odczyt pliku tekstowego";
constexpr int kSizeDecimals = 3;

std::string Ext(bool terrain) { return terrain ? ".txt" : ".xyz"; }

// Reads the width settings in the order of the Column enum. The values are not judged here:
// callers pass them to WidthRefusal before they build a layout.
std::array<int64_t, kColumnCount> ConfiguredWidths(data::Program& p) {
  static constexpr const char* kNames[kColumnCount] = {"X1", "X2", "X3", "X4",  "X5", "X6",
                                                       "X7", "X8", "X9", "X10", "G1", "G2"};
  std::array<int64_t, kColumnCount> w{};
  Cursor& c = p.DMC->Config;
  for (size_t i = 0; i < w.size(); ++i) {
    const double v = c.FieldByName(kNames[i]).AsFloat();
    // The clamp keeps the cast defined for huge settings, and the fraction is cut: 7.9 becomes 7.
    // A value that is not finite becomes 1,000,000, far beyond kMaxColumnWidth, so that
    // WidthRefusal names the column.
    w[i] = std::isfinite(v) ? static_cast<int64_t>(std::clamp(v, -1e6, 1e6)) : 1'000'000;
  }
  return w;
}

// A missing file, a bad name: the hint of kind 2; the name is the user's.
void MissingFileHint(std::string_view name, std::string_view ext) {
  ui::Shell().ShowHintStrip(ui::kHintAdvice,
                            "Brak pliku \"" + std::string(name) + std::string(ext) + "\" w katalogu roboczym.");
}
// Shows its own hint when the name is refused, so callers just return. It has to come before the
// name is joined to the folder, or a typed "..\x" would lead out of it.
bool CheckName(std::string_view name) {
  if (IsBareFileName(name)) return true;
  ui::Shell().ShowHintStrip(ui::kHintAdvice, "Nieodpowiednie polecenie: Nazwa pliku \"" + std::string(name) +
                                                 "\" nie może zawierać katalogu.");
  return false;
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  // nullopt stands for a file that cannot be measured, is too large or does not open. An empty
  // file is no failure and gives an empty text.
  if (ec || size > kMaxFileBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes(static_cast<size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  // Cut to what was really read, in case the file became shorter after it was measured; otherwise
  // zero bytes would trail the text.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

// A missing level is written as an empty text, not as 0, because 0 is a real level here.
void SetLevel(Cursor& c, int f, const std::optional<double>& v) {
  if (v) c.Fields(f).SetFloat(*v);
  else c.Fields(f).SetString("");
}

int32_t ChainageKey(double chainage) {
  // Hundredths, rounded: 12.34 gives 1234. The clamp keeps the cast defined. Route imports stop
  // below kMaxChainage, whose key would be 2,000,000,000, still under the 32-bit limit of
  // 2,147,483,647, so their keys are not distorted by it.
  const double k = std::round(chainage * 100);
  return static_cast<int32_t>(std::clamp(k, double(std::numeric_limits<int32_t>::min()),
                                         double(std::numeric_limits<int32_t>::max())));
}

std::string NumberText(Cursor& c, int f, int decimals) {
  tables::Field& v = c.Fields(f);
  if (v.IsNull()) return {};
  if (v.Type() == tables::FieldType::Alpha) return v.AsString();
  // Four decimals need the formatter with twelve digits: a coordinate may have eight digits before
  // the mark. Levels and sizes have fewer and use the shorter one. Null gives an empty text, and a
  // text field is passed on unchanged.
  return decimals >= 4 ? FormatFixed12(v.AsFloat(), decimals) : FormatFixed8(v.AsFloat(), decimals);
}
std::string NumberText(Cursor& c, std::string_view name, int decimals) {
  tables::Field& v = c.FieldByName(name);
  if (v.IsNull()) return {};
  if (v.Type() == tables::FieldType::Alpha) return v.AsString();
  return FormatFixed8(v.AsFloat(), decimals);
}

// The profile recomputed from its rows after an import: node values, terrain, segments, levels.
// Pasted points: no descriptions refresh, and terrain points leave the nodes' values alone.
struct RecomputeSteps {
  // Files use the defaults. InsertPastedPoints turns the descriptions off, and the nodes too when
  // it pasted terrain.
  bool Nodes = true, Descriptions = true;
};
void RecomputeProfile(data::Program& p, NoticeThrottle& notices, int levelsTag, RecomputeSteps steps = {}) {
  data::TDP& dp = *p.DP;
  notices.Now(kReadNotice, "Przeliczenie nowej trasy");
  // The import wrote through other cursors than the ones read below, so all of them are brought up
  // to date before anything is computed.
  for (Cursor* c : {&dp.TrasaPom, &dp.TrasaSpr, &dp.TerenSpr, &dp.TrasaAll}) c->Refresh();
  Cursor& nodes = dp.TrasaPom;
  nodes.Last();
  // The key of the last node is taken before the loop, since ComputeNodeDimensions needs it for
  // each node while the cursor moves through the rows.
  const int32_t lastKey = nodes.IsEmpty() ? 0 : nodes.Fields(field::PZ).AsInteger();
  // Node types come first, then pipe sizes, the catalogue entry and the dimensions, each working
  // on the row the cursor stands on. With Nodes off the condition fails at once and no row is
  // touched.
  for (nodes.First(); steps.Nodes && !nodes.IsEmpty() && !nodes.Eof(); nodes.Next()) {
    compute::NormaliseNodeType(p, compute::kRouteSource);
    compute::ResolvePipeDimensions(p);
    compute::LookUpFittingCatalogue(p, nodes.Fields(field::Typ).AsString(), nodes.Fields(field::Rodz).AsString());
    compute::ComputeNodeDimensions(p, compute::kRouteSource, lastKey);
    // The steps above may leave the row open for editing. It is posted before Next so that their
    // values are stored with the row they belong to.
    if (nodes.State() == tables::DataSetState::Edit || nodes.State() == tables::DataSetState::Insert) nodes.Post();
  }
  if (steps.Descriptions) compute::RefreshPointDescriptions(p);
  dp.TerenSpr.Refresh();
  int count = dp.TerenSpr.RecordCount();
  compute::UpdateRouteTerrainLevels(p, ui::Shell(), count, false);
  p.DM->Trasa.Refresh();
  compute::UpdateRouteTerrainLevels(p, ui::Shell(), count, false);
  // Segments are linked and levels recalculated only after the terrain levels of the route are up
  // to date; the comparison level comes last, followed by a refresh of the cursors other code
  // looks at.
  compute::LinkRouteSegments(p);
  compute::RecalculateRouteLevels(p, ui::Shell(), levelsTag);
  compute::UpdateComparisonLevel(p);
  p.DM->Profile.Refresh();
  p.DM->Trasa.Refresh();
}

// The start of an import: the profile and the point the next one follows.
struct ImportState {
  std::string ProfilePkt;
  // The number of the node reached so far. At 1 a route import treats its first point as the
  // route's first node; from 2 on points are appended.
  int64_t Count = 1;
  double X = 0, Y = 0, Chainage = 0;
  double Az = 0;  // the direction of the segment ending at the previous node
  std::string Name;
};

// Where the points continue the route: its first node for terrain points, else its last (with
// its name, direction and chainage) once the route has two. The chainages route points will get
// must fit their keys, and adding to a route asks first: both before anything changes. Empty
// when the import stops.
std::optional<ImportState> StartImport(data::Program& p, Cursor& nodes, bool terrain,
                                       const std::vector<FilePoint>& points) {
  ui::ShellServices& sh = ui::Shell();
  ImportState s;
  s.ProfilePkt = p.DM->Profile.Fields(field::Pkt).AsString();
  nodes.First();
  // Terrain is measured from the first node, so chainage stays 0 and neither the range check nor
  // the question below applies.
  if (terrain) {
    s.X = nodes.Fields(field::X).AsFloat();
    s.Y = nodes.Fields(field::Y).AsFloat();
    return s;
  }
  // With a single node the defaults stay: count 1 and chainage 0. The import loop then reads that
  // node itself when it meets the first point.
  if (nodes.RecordCount() >= 2) {
    nodes.Last();
    s.X = nodes.Fields(field::X).AsFloat();
    s.Y = nodes.Fields(field::Y).AsFloat();
    s.Name = nodes.Fields(field::Pkt).AsString();
    s.Az = nodes.Fields(field::Az).AsFloat();
    s.Chainage = nodes.Fields(field::Mb).AsFloat();
    s.Count = nodes.RecordCount();
  }
  // A trial run on copies with the same steps the import will take, so that a chainage out of
  // range is found before the first row is written.
  double x = s.X, y = s.Y, chainage = s.Chainage;
  int64_t count = s.Count;
  for (const FilePoint& pt : points) {
    // The first point of a new route adds no distance, as it stands for the node at 0. Further
    // points 30 and then 40 away bring the chainage to 30 and 70.
    if (count > 1) chainage += RouteStep(x, y, pt.X, pt.Y);
    if (chainage >= kMaxChainage) {
      sh.ShowMessageBox("Uwaga !", "Nieodpowiedni format danych:",
                        "Wiersz nr " + std::to_string(pt.Row) + ", kilometraż trasy poza zakresem.", false);
      return std::nullopt;
    }
    x = pt.X;
    y = pt.Y;
    ++count;
  }
  // The question comes after the range check, so the user is not asked about an import that would
  // be refused anyway.
  if (s.Count > 1 &&
      sh.AskYesNo("Uwaga!", "Dostawienie kolejnych punktów do istniejącej trasy", "Czy kontynuować?") !=
          ui::TModalAnswer::Yes)
    return std::nullopt;
  return s;
}

// The node names the points of a route import give, checked as stored against each other and the
// project before anything changes. Empty when a name is refused (its box shown).
std::optional<std::vector<std::optional<std::string>>> CheckedNodeNames(data::Program& p,
                                                                        const std::vector<FilePoint>& points,
                                                                        bool named) {
  std::vector<std::string> given;
  given.reserve(points.size());
  for (const FilePoint& pt : points) given.push_back(pt.Name);
  ImportNames names = CheckImportNames(p, given, named);
  if (const auto bad = names.FirstFault()) {
    const NameVerdict& v = names.Verdicts[*bad];
    // The row of the earlier point is looked up for every kind of fault, so Earlier has to be a
    // valid index even when the fault concerns the project and not another row.
    const NameBox box = NameRefusal(v, points[*bad].Row, points[v.Earlier].Row);
    ui::Shell().ShowMessageBox(box.Caption, box.Line1, box.Line2, false);
    return std::nullopt;
  }
  // One entry per point, in the same order: the import loops index this list with the number of
  // the point. An empty entry leaves the first node's name as it is and gives an appended node an
  // empty one.
  return std::move(names.Planned);
}

// Where a terrain point falls: on the segment that ends past the chainage it would have straight
// from the previous point, at its distance from that segment's start node. Leaves the helper
// route cursor on the segment's end node.
struct TerrainPlace {
  double Chainage = 0, Step = 0, NodeMb = 0;
  bool OnNode = false;  // within a centimetre of a node: its levels, not a point of its own
  bool OnFoundNode = false;  // the node is the segment's end (the cursor's), else its start
};

// Expects the previous point's chainage plus the straight distance. That only chooses the segment;
// the returned chainage is measured anew along it, so that errors from bends do not add up from
// point to point.
TerrainPlace PlaceTerrainPoint(data::TDP& dp, double chainage, const FilePoint& pt) {
  Cursor& spr = dp.TrasaSpr;
  dp.SeekTrasaSprAfter(ChainageKey(chainage));
  TerrainPlace at;
  at.Step = std::hypot(pt.X - spr.Fields(field::OtherEnd(field::X)).AsFloat(),
                       pt.Y - spr.Fields(field::OtherEnd(field::Y)).AsFloat());
  at.NodeMb = spr.Fields(field::Mb).AsFloat();
  // The end node's chainage less the segment's length is the start node's chainage. With the end
  // at 150, a length of 50 and the point 20 from the start, the result is 150 - 50 + 20 = 120.
  at.Chainage = at.NodeMb - spr.Fields(field::Odl).AsFloat() + at.Step;
  // In the same segment a point 49.995 from the start lands at 149.995, less than 0.01 before the
  // end node, and counts as lying on it.
  at.OnFoundNode = std::fabs(at.NodeMb - at.Chainage) < 0.01;
  at.OnNode = at.Step < 0.01 || at.OnFoundNode;
  return at;
}

struct RowKeys {
  int32_t Project = 0, Collector = 0, Branch = 0, Connection = 0;
};

// Writes one complete row, for a route node or a terrain point, and posts it once. For a node,
// prev must still describe the node before: its name, position and direction go into the row, so
// callers update their state only afterwards.
void AppendRouteRow(Cursor& rows, const RowKeys& k, const FilePoint& pt, bool terrain, const std::string& name,
                    const ImportState& prev, double chainage, double step, const std::string& typ,
                    const std::string& rodz, const std::string& odn) {
  rows.Append();
  rows.Fields(field::Projekt).SetInteger(k.Project);
  rows.Fields(field::Kolektor).SetInteger(k.Collector);
  rows.Fields(field::Profil).SetInteger(k.Branch);
  rows.Fields(field::Trasa).SetInteger(k.Connection);
  rows.Fields(field::Wersja).SetInteger(1);
  rows.Fields(field::Obiekt).SetInteger(1);
  rows.Fields(field::PZ).SetInteger(ChainageKey(chainage));
  // The key of the point the step was measured from: chainage 70 with a step of 40 gives PZ 7000
  // and ODC 3000.
  rows.Fields(field::ODC).SetInteger(ChainageKey(chainage - step));
  rows.Fields(field::Mb).SetFloat(chainage);
  // The ID tells the two kinds of row apart, as both are appended to the same table.
  rows.Fields(field::ID).SetString(terrain ? "punkt" : "PZ");
  rows.Fields(field::Odl).SetFloat(step);
  if (!terrain) {
    // The segment's direction and deflection, as ComputeSegmentAzimuth and ComputeDeflectionAngle
    // give them from the node before: set with the row, not by two more posts after a seek.
    const double az = compute::SegmentAzimuth(pt.X - prev.X, pt.Y - prev.Y, step, prev.Az);
    rows.Fields(field::Az).SetFloat(az);
    rows.Fields(field::Kt).SetFloat(compute::DeflectionAngle(az, prev.Az));
  }
  rows.Fields(field::OtherEnd(field::Mb)).SetFloat(step);
  rows.Fields(field::OtherEnd(field::Odl)).SetFloat(step);
  rows.Fields(field::X).SetFloat(pt.X);
  rows.Fields(field::Y).SetFloat(pt.Y);
  // The levels are stored twice: as numbers here, and as formatted texts in the paired fields a
  // few lines below.
  SetLevel(rows, field::RTi, pt.Level1);
  SetLevel(rows, field::RTp, pt.Level2);
  rows.Fields(field::OtherEnd(field::X)).SetFloat(prev.X);
  rows.Fields(field::OtherEnd(field::Y)).SetFloat(prev.Y);
  rows.Fields(field::OtherEnd(field::RTi)).SetString(pt.Level1Text);
  rows.Fields(field::OtherEnd(field::RTp)).SetString(pt.Level2Text);
  if (!terrain) {
    rows.Fields(field::Pkt).SetString(name);
    // The segment is named after its two nodes: "S1" followed by "S2" gives "S1-S2".
    rows.Fields(field::OtherEnd(field::ID)).SetString(prev.Name + "-" + name);
    rows.Fields(field::OtherEnd(field::Pkt)).SetString(prev.Name);
    rows.Fields(field::Typ).SetString(typ);
    rows.Fields(field::Rodz).SetString(rodz);
    rows.Fields(field::Dn).SetString(pt.Dn);
    rows.Fields(field::OtherEnd(field::RC2)).SetString(pt.StartLevel);
    rows.Fields(field::OtherEnd(field::RC4)).SetString(pt.EndLevel);
    rows.Fields(field::OtherEnd(field::Dn)).SetString(odn);
  }
  rows.Post();
}

}  // namespace

// ---- writing ------------------------------------------------------------------------------------

void WriteRoutePointFile(data::Program& p, const FileRequest& request, bool terrain, const FileLinks& links) {
  ui::ShellServices& sh = ui::Shell();
  const std::string& name = terrain ? request.TerrainName : request.RouteName;
  if (name.empty()) {
    sh.ShowMessageBox("Uwaga !", "Nieodpowiednie polecenie:", "Brak nazwy pliku.", false);
    return;
  }
  if (!CheckName(name)) return;
  const auto widths = ConfiguredWidths(p);
  // Checked before the question about overwriting, so that bad settings are reported without
  // asking the user anything first.
  if (const auto bad = WidthRefusal(widths)) {
    sh.ShowMessageBox("Uwaga !", "Nieodpowiedni format danych:", *bad, false);
    return;
  }
  const Layout format = LayoutFor(widths, terrain);
  const std::filesystem::path path = request.RoutesFolder / (name + Ext(terrain));
  std::error_code ec;
  if (std::filesystem::exists(path, ec) &&
      sh.AskYesNo("Uwaga !", "Plik " + path.string() + " istnieje.", "Kontynuować ?") != ui::TModalAnswer::Yes)
    return;

  data::TDP& dp = *p.DP;
  dp.LocateProfile(0, 0, 0);
  Cursor& rows = terrain ? dp.TerenPom : dp.TrasaPom;
  rows.Refresh();
  std::vector<LineTexts> lines;
  for (rows.First(); !rows.IsEmpty() && !rows.Eof(); rows.Next()) {
    LineTexts t;
    // Numbered from 1 in the order of the rows; the reader does not use this column, so the
    // numbers are for people and other tools.
    t[kId] = std::to_string(lines.size() + 1);
    // Terrain points have no names; the dot keeps the column from being blank.
    t[kPkt] = terrain ? "." : rows.Fields(field::Pkt).AsString();
    t[kX] = NumberText(rows, field::X, 4);
    t[kY] = NumberText(rows, field::Y, 4);
    t[kRTi] = NumberText(rows, field::RTi, 2);
    t[kRTp] = NumberText(rows, field::RTp, 2);
    if (!terrain) {
      t[kTyp] = rows.Fields(field::Typ).AsString();
      t[kRodz] = rows.Fields(field::Rodz).AsString();
      // Sizes in metres to the millimetre, as the sheets show them: without decimals a 0.3 m
      // pipe would read back as 0.
      t[kDn] = NumberText(rows, "_Dn", kSizeDecimals);
      t[kDk] = NumberText(rows, "_ODn", kSizeDecimals);
      t[kStartLevel] = NumberText(rows, field::RN2, 2);
      t[kEndLevel] = NumberText(rows, field::RN4, 2);
    }
    lines.push_back(std::move(t));
  }
  // The whole text is composed in memory before the disk is touched, so a value that does not fit
  // leaves an existing file as it was.
  const ComposedFile file = ComposeRouteFile(format, lines);
  if (file.Refusal) {
    sh.ShowMessageBox("Uwaga !", file.Refusal->Line1, file.Refusal->Line2, false);
    return;
  }
  // Written beside, flushed and renamed over, so that a failed write leaves the old file and an
  // interrupted one leaves only a temporary file the program knows as such.
  std::filesystem::create_directories(request.RoutesFolder, ec);
  files::AtomicWriteFile(path, file.Bytes);
  if (links.SetInfo) links.SetInfo("Zapisano: " + path.string());
}

// ---- reading ------------------------------------------------------------------------------------

bool ReadRoutePointFile(data::Program& p, const FileRequest& request, bool terrain, int64_t firstRow,
                        int64_t lastRow, const FileLinks& links, NoticeThrottle* outerNotices) {
  ui::ShellServices& sh = ui::Shell();
  const std::string& name = terrain ? request.TerrainName : request.RouteName;
  // An empty name returns quietly, as the callers decide whether a name is needed; a bad one gets
  // its hint from CheckName.
  if (name.empty() || !CheckName(name)) return false;
  const std::filesystem::path path = request.RoutesFolder / (name + Ext(terrain));

  data::TDP& dp = *p.DP;
  dp.LocateProfile(0, 0, 0);
  Cursor& nodes = dp.TrasaPom;
  nodes.Refresh();
  // Both kinds of import need the first node: route points begin at it, and terrain points are
  // measured from it.
  if (nodes.IsEmpty()) {
    sh.ShowHintStrip(ui::kHintAdvice, "Nieodpowiednie polecenie: Brak pierwszego punktu trasy.");
    return false;
  }
  std::error_code ec;
  // A folder that happens to bear the name counts as a missing file.
  if (!std::filesystem::is_regular_file(path, ec)) {
    MissingFileHint(name, Ext(terrain));
    return false;
  }
  const auto widths = ConfiguredWidths(p);
  if (const auto bad = WidthRefusal(widths)) {
    sh.ShowMessageBox("Uwaga !", "Nieodpowiedni format danych:", *bad, false);
    return false;
  }
  const std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) {
    sh.ShowMessageBox("Uwaga !", "Nie można odczytać pliku:", path.string(), false);
    return false;
  }

  // The whole file is checked before anything changes.
  ReadRequest rq;
  rq.Format = LayoutFor(widths, terrain);
  rq.Terrain = terrain;
  rq.Section = request.Section;
  // The sign of a row number is dropped; 0 keeps its meaning of no limit.
  rq.FirstRow = firstRow < 0 ? -firstRow : firstRow;
  rq.LastRow = lastRow < 0 ? -lastRow : lastRow;
  // Asked only when no section is given. Each line of the wrong length brings its own question,
  // and a single "no" ends the import with nothing changed.
  const ParsedFile parsed = ParseRouteFile(*bytes, rq, [&](int64_t row) {
    return sh.AskYesNo("Uwaga !", "Nieodpowiedni format danych:",
                       "Wiersz nr " + std::to_string(row) + ", błędna suma znaków. Kontynuować ?") ==
           ui::TModalAnswer::Yes;
  });
  if (parsed.Cancelled) return false;
  if (parsed.Refusal) {
    // A missing section blames no row and leaves Line2 empty, so the box names the file instead.
    if (parsed.Refusal->Row == 0 && !request.Section.empty())
      sh.ShowMessageBox("Uwaga!", parsed.Refusal->Line1, "w pliku: " + path.string(), false);
    else
      sh.ShowMessageBox("Uwaga !", parsed.Refusal->Line1, parsed.Refusal->Line2, false);
    return false;
  }

  const bool hasName = rq.Format.Has(kPkt);
  // Terrain points keep these empty entries; for a route the list is replaced by the checked
  // names. Either way its length equals the number of points, which the loop relies on.
  std::vector<std::optional<std::string>> names(parsed.Points.size());
  if (!terrain) {
    auto checked = CheckedNodeNames(p, parsed.Points, hasName);
    if (!checked) return false;
    names = std::move(*checked);
  }
  Cursor& profile = p.DM->Profile;
  // The last step that can stop the import. Up to here nothing has been written, so each return
  // above leaves the tables untouched.
  const std::optional<ImportState> start = StartImport(p, nodes, terrain, parsed.Points);
  if (!start) return false;
  ImportState s = *start;

  NoticeThrottle ownNotices(links);
  // A caller that reads two files, or many from a template, passes its own throttle, so that the
  // interval and the count run on across all of them.
  NoticeThrottle& notices = outerNotices ? *outerNotices : ownNotices;
  const RowKeys keys{profile.Fields(field::Projekt).AsInteger(), profile.Fields(field::Kolektor).AsInteger(),
                     profile.Fields(field::Profil).AsInteger(), profile.Fields(field::Trasa).AsInteger()};
  data::BusyScope busy(p);
  bool changed = false;
  auto finish = [&] {
    RecomputeProfile(p, notices, 6);
  };
  try {
    Cursor& rows = dp.TrasaAll;
    rows.Refresh();
    if (terrain && request.DeleteTerrain) {
      Cursor& old = dp.TerenPom;
      old.Refresh();
      old.First();
      // There is no Next in this loop: it relies on Delete to leave the cursor on the following
      // row.
      while (!old.IsEmpty() && !old.Eof()) {
        old.Delete();
        changed = true;
      }
      // The points were deleted through another cursor, so this one is refreshed before rows are
      // appended.
      rows.Refresh();
    }
    std::string typ, rodz, odn;  // what columns left out take from the first point
    for (size_t i = 0; i < parsed.Points.size(); ++i) {
      const FilePoint& pt = parsed.Points[i];
      notices.Row(kReadNotice, pt.Row);
      std::string pointName;
      // The file's first point stands for the node the route already has. It is either written
      // onto that node or passed over, but not appended; the count then becomes 2 and later points
      // take the other path.
      if (!terrain && s.Count == 1) {
        nodes.First();
        // A profile without a name still has an unfilled first node, which takes the values of the
        // file. Otherwise the node keeps its own, and the next step is measured from where it
        // stands.
        if (s.ProfilePkt.empty()) {
          nodes.Edit();
          nodes.Fields(field::Mb).SetFloat(0);
          if (names[i]) nodes.Fields(field::Pkt).SetString(*names[i]);
          nodes.Fields(field::Odl).SetFloat(0);
          nodes.Fields(field::X).SetFloat(pt.X);
          // No segment leads to the first node, so both ends get the same position and the length
          // above is 0.
          nodes.Fields(field::OtherEnd(field::X)).SetFloat(pt.X);
          nodes.Fields(field::Y).SetFloat(pt.Y);
          nodes.Fields(field::OtherEnd(field::Y)).SetFloat(pt.Y);
          SetLevel(nodes, field::RTi, pt.Level1);
          SetLevel(nodes, field::RTp, pt.Level2);
          nodes.Fields(field::OtherEnd(field::RTi)).SetString(pt.Level1Text);
          nodes.Fields(field::OtherEnd(field::RTp)).SetString(pt.Level2Text);
          // Only columns present in the layout are written; for the others the node keeps the
          // value it had.
          if (rq.Format.Has(kTyp)) nodes.Fields(field::Typ).SetString(pt.Typ);
          if (rq.Format.Has(kRodz)) nodes.Fields(field::Rodz).SetString(pt.Rodz);
          if (rq.Format.Has(kDn)) nodes.Fields(field::Dn).SetString(pt.Dn);
          if (rq.Format.Has(kDk)) nodes.Fields(field::OtherEnd(field::Dn)).SetString(pt.Dk);
          if (rq.Format.Has(kEndLevel)) nodes.Fields(field::OtherEnd(field::RC4)).SetString(pt.EndLevel);
          nodes.Post();
          changed = true;
          s.X = pt.X;
          s.Y = pt.Y;
        } else {
          s.X = nodes.Fields(field::X).AsFloat();
          s.Y = nodes.Fields(field::Y).AsFloat();
        }
        // Read back from the row, so the state is right whether the node was just filled or left
        // alone.
        s.Name = nodes.Fields(field::Pkt).AsString();
        s.Az = nodes.Fields(field::Az).AsFloat();
        // The default is filled only for a column left out. With the column present, a blank field
        // in the file stays blank.
        typ = rq.Format.Has(kTyp) ? "" : nodes.Fields(field::Typ).AsString();
        rodz = rq.Format.Has(kRodz) ? "" : nodes.Fields(field::Rodz).AsString();
        odn = rq.Format.Has(kDk) ? "" : nodes.Fields(field::OtherEnd(field::Dn)).AsString();
        ++s.Count;
        continue;
      }

      double step = RouteStep(s.X, s.Y, pt.X, pt.Y);
      double chainage = s.Chainage + step;
      if (terrain) {
        const TerrainPlace at = PlaceTerrainPoint(dp, chainage, pt);
        Cursor& spr = dp.TrasaSpr;
        // The chainage along the route replaces the straight estimate, and the step now runs from
        // the segment's start node instead of the previous point.
        chainage = at.Chainage;
        step = at.Step;
        if (at.OnNode) {
          // On a node: its levels, not a point of its own. The node is the one it lies on: the
          // segment's end (also the last node, and a node after a bend, where the straight
          // chainage falls short of it) or the segment's start.
          if (s.Count > 1 || s.ProfilePkt.empty()) {
            bool target = true;
            if (!at.OnFoundNode) {
              // The cursor stands on the segment's end node, so the start node is one row back. If
              // there is none, Bof is set and nothing is written.
              spr.Prior();
              target = !spr.Bof();
            }
            if (target) {
              spr.Edit();
              SetLevel(spr, field::RTi, pt.Level1);
              SetLevel(spr, field::RTp, pt.Level2);
              spr.Fields(field::OtherEnd(field::RTi)).SetString(pt.Level1Text);
              spr.Fields(field::OtherEnd(field::RTp)).SetString(pt.Level2Text);
              spr.Post();
              changed = true;
            }
          }
        } else {
          AppendRouteRow(rows, keys, pt, true, "", s, chainage, step, "", "", "");
          changed = true;
        }
      } else {
        pointName = names[i].value_or(std::string());
        AppendRouteRow(rows, keys, pt, false, pointName, s, chainage, step, rq.Format.Has(kTyp) ? pt.Typ : typ,
                       rq.Format.Has(kRodz) ? pt.Rodz : rodz, rq.Format.Has(kDk) ? pt.Dk : odn);
        changed = true;
        // The direction computed for this row is taken back from it, as the next node's deflection
        // is measured against it. The name is read back too, in the form the table stores.
        s.Az = rows.Fields(field::Az).AsFloat();
        pointName = rows.Fields(field::Pkt).AsString();
      }
      s.X = pt.X;
      s.Y = pt.Y;
      // For terrain this is the chainage along the route: after a point placed at 120, one lying
      // 15 further is looked up at 135.
      s.Chainage = chainage;
      s.Name = pointName;
      ++s.Count;
    }
  } catch (...) {
    // Rows already written stay; the profile must not be left half computed.
    if (changed) finish();
    throw;
  }
  // Runs even when no row changed. It stands outside the try, so an error in the recomputation
  // does not start it a second time.
  finish();
  if (links.SetInfo) links.SetInfo("Odczytano: " + path.string());
  return true;
}

// ---- the commands -------------------------------------------------------------------------------

namespace {

// After a reading: the views of the project and the profile.
void RegenerateViews(data::Program& p) {
  ui::WindowHooks& h = p.Hooks;
  edit::RegeneratePlanView(p, ui::Shell(), p.CurrentProject, true);
  edit::RegenerateProfileView(p, ui::Shell(), {.UpdateCrossings = true, .FitX = true, .FitY = true});
  data::TDP& dp = *p.DP;
  dp.ProfilePom.Refresh();
  // Only for a project with a single profile, and only when the window has supplied the hook.
  if (dp.ProfilePom.RecordCount() == 1 && h.RestoreViewState)
    h.RestoreViewState(1, ui::TFileViewState{}, ui::Shell());
}

std::pair<int64_t, int64_t> ConfiguredRows(data::Program& p) {
  Cursor& c = p.DMC->Config;
  auto row = [&](const char* n) {
    const double v = std::fabs(c.FieldByName(n).AsFloat());
    // The limit of 9e15 keeps the cast within int64_t. A setting that is not finite gives 0, which
    // reads as no limit.
    return std::isfinite(v) ? static_cast<int64_t>(std::min(v, 9e15)) : int64_t(0);
  };
  return {row("B9"), row("B10")};
}

}  // namespace

void RunFileCommand(data::Program& p, const FileRequest& request, bool write, const FileLinks& links) {
  if (links.SetInfo) links.SetInfo("");
  // One scope around both files, so that route and terrain form a single action in the journal;
  // the functions called below open none themselves.
  tables::Session::ActionScope action(p.Session);
  if (write) {
    // The two files are written independently: a refusal of the route file does not keep the
    // terrain file from being written.
    if (!request.RouteName.empty()) WriteRoutePointFile(p, request, false, links);
    if (!request.TerrainName.empty()) WriteRoutePointFile(p, request, true, links);
    return;
  }
  if (request.RouteName.empty() && request.TerrainName.empty()) {
    ui::Shell().ShowHintStrip(ui::kHintAdvice, "Nieodpowiednie polecenie: Brak nazwy pliku punktów trasy lub terenu.");
    return;
  }
  const auto [first, last] = ConfiguredRows(p);
  NoticeThrottle notices(links);
  bool read = false;
  try {
    // The route goes first, because terrain points are placed on its segments. The refresh that
    // follows lets the second reading see the new nodes.
    if (!request.RouteName.empty()) read |= ReadRoutePointFile(p, request, false, first, last, links, &notices);
    p.DP->TrasaPom.Refresh();
    p.DP->TrasaSpr.Refresh();
    if (!request.TerrainName.empty()) read |= ReadRoutePointFile(p, request, true, first, last, links, &notices);
  } catch (...) {
    ui::Shell().HideWaitNotice();
    throw;
  }
  if (read) RegenerateViews(p);
  // The notice is hidden only if one was shown, and after the views are redrawn, so it covers that
  // work too.
  if (notices.Updates() > 0) ui::Shell().HideWaitNotice();
}

void RunBatchTemplate(data::Program& p, const FileRequest& request, const FileLinks& links) {
  if (links.SetInfo) links.SetInfo("");
  ui::ShellServices& sh = ui::Shell();
  if (request.RouteName.empty()) {
    sh.ShowHintStrip(ui::kHintAdvice, "Nieodpowiednie polecenie: Brak nazwy pliku punktów trasy.");
    return;
  }
  if (!CheckName(request.RouteName)) return;
  // The template shares the name of the route file and differs only in its extension.
  const std::filesystem::path path = request.RoutesFolder / (request.RouteName + ".str");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    MissingFileHint(request.RouteName, ".str");
    return;
  }
  const std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) {
    sh.ShowMessageBox("Uwaga !", "Nie można odczytać pliku:", path.string(), false);
    return;
  }
  const ParsedTemplate parsed = ParseBatchTemplate(*bytes);
  if (parsed.Refusal) {
    sh.ShowMessageBox("Uwaga !", parsed.Refusal->Line1, parsed.Refusal->Line2, false);
    return;
  }
  tables::Session::ActionScope action(p.Session);
  data::TDP& dp = *p.DP;
  dp.LocateProject(0);
  dp.ProfilePom.Refresh();
  // With one profile in the project the first template line fills it and k becomes 2, so the
  // second and later lines append their own. With five profiles even the first line appends.
  int64_t k = dp.ProfilePom.RecordCount();
  NoticeThrottle notices(links);
  bool read = false;
  try {
    for (const TemplateLine& line : parsed.Lines) {
      if (k < 2) {
        data::BusyScope busy(p);
        Cursor& profile = p.DM->Profile;
        profile.Edit();
        profile.Fields(field::ID).SetString(line.Id);
        // Only the identifier is set here. The profile's Pkt is left as it is, and
        // ReadRoutePointFile looks at it to decide whether the first node may be filled.
        profile.Post();
      } else if (!links.AppendProfile || !links.AppendProfile(line.Id, line.Pkt)) {
        // A profile that cannot be appended ends the batch, as the next points would otherwise go
        // into the profile before. What has been read so far stays.
        break;
      }
      FileRequest one = request;
      one.TerrainName.clear();
      // Each line reads the same file again, limited to its own rows.
      read |= ReadRoutePointFile(p, one, false, line.RouteFirst, line.RouteLast, links, &notices);
      dp.TrasaPom.Refresh();
      dp.TrasaSpr.Refresh();
      if (!request.TerrainName.empty()) {
        one = request;
        read |= ReadRoutePointFile(p, one, true, line.TerrainFirst, line.TerrainLast, links, &notices);
      }
      // Counted even when nothing was read, so that the next line gets a profile of its own.
      ++k;
    }
  } catch (...) {
    sh.HideWaitNotice();
    throw;
  }
  if (read) RegenerateViews(p);
  if (notices.Updates() > 0) sh.HideWaitNotice();
}

// ---- pasted points -------------------------------------------------------------------------------

bool InsertPastedPoints(data::Program& p, const std::vector<SheetCells>& rows, int item, const FileRequest& request,
                        const FileLinks& links) {
  ui::ShellServices& sh = ui::Shell();
  // Any other item means the route.
  const bool terrain = item == 1 || item == 2;
  data::TDP& dp = *p.DP;
  dp.LocateProfile(0, 0, 0);
  Cursor& nodes = dp.TrasaPom;
  nodes.Refresh();
  if (nodes.IsEmpty()) {
    sh.ShowHintStrip(ui::kHintAdvice, "Nieodpowiednie polecenie: Brak pierwszego punktu trasy.");
    return false;
  }
  if (rows.empty()) {
    sh.ShowHintStrip(ui::kHintAdvice, "Brak punktów w arkuszu roboczym.");
    return false;
  }
  ParsedFile sheet = ParseWorkSheet(rows);
  if (sheet.Refusal) {
    sh.ShowMessageBox("Uwaga !", sheet.Refusal->Line1, sheet.Refusal->Line2, false);
    return false;
  }
  std::vector<FilePoint>& points = sheet.Points;
  // Two points, the second at the first to the centimetre: one place, kept in order by the
  // smallest step.
  if (points.size() == 2 && std::llround(points[0].X * 100) == std::llround(points[1].X * 100) &&
      std::llround(points[0].Y * 100) == std::llround(points[1].Y * 100)) {
    // X values of 10.001 and 10.004 both round to 1000 hundredths. If Y agrees as well, the
    // coordinates are made equal, and RouteStep then returns 0.0001 instead of 0.003.
    points[1].X = points[0].X;
    points[1].Y = points[0].Y;
  }
  for (FilePoint& pt : points) {
    // The work sheet fills only the first text. After the swap the text stands under RTp, while
    // both numeric levels keep the same value.
    if (item == 2) std::swap(pt.Level1Text, pt.Level2Text);  // the design level's text
    if (terrain) pt.Name.clear();
  }
  // The window inserts route points only after their names passed; checked again here, as nothing
  // may bring a name twice.
  std::vector<std::optional<std::string>> names(points.size());
  if (!terrain) {
    auto checked = CheckedNodeNames(p, points, true);
    if (!checked) return false;
    names = std::move(*checked);
  }

  Cursor& profile = p.DM->Profile;
  const std::optional<ImportState> start = StartImport(p, nodes, terrain, points);
  if (!start) return false;
  ImportState s = *start;

  // Opened only after the last question, so a declined insertion leaves no action behind.
  tables::Session::ActionScope action(p.Session);
  NoticeThrottle notices(links);
  constexpr const char* kSheetNotice = "Odczyt danych z arkusza roboczego";
  const RowKeys keys{profile.Fields(field::Projekt).AsInteger(), profile.Fields(field::Kolektor).AsInteger(),
                     profile.Fields(field::Profil).AsInteger(), profile.Fields(field::Trasa).AsInteger()};
  // Terrain points change no node, so the node loop is left out for them.
  const RecomputeSteps steps{!terrain, false};
  bool changed = false;
  // The inner handler recomputes while the busy scope still holds; the outer one hides the notice
  // once that scope has ended. Both throw on, so the caller learns of the error.
  try {
    data::BusyScope busy(p);
    try {
      Cursor& table = dp.TrasaAll;
      table.Refresh();
      for (size_t i = 0; i < points.size(); ++i) {
        const FilePoint& pt = points[i];
        notices.Row(kSheetNotice, pt.Row);
        if (!terrain && s.Count == 1) {
          nodes.First();
          // As in a file import, a named profile keeps its first node, and the first pasted point
          // is then used up without being written.
          if (s.ProfilePkt.empty()) {
            nodes.Edit();
            nodes.Fields(field::Mb).SetFloat(0);
            if (names[i]) nodes.Fields(field::Pkt).SetString(*names[i]);
            nodes.Fields(field::Odl).SetFloat(0);
            for (int f : {int(field::X), int(field::OtherEnd(field::X))}) nodes.Fields(f).SetFloat(pt.X);
            for (int f : {int(field::Y), int(field::OtherEnd(field::Y))}) nodes.Fields(f).SetFloat(pt.Y);
            SetLevel(nodes, field::RTi, pt.Level1);
            SetLevel(nodes, field::RTp, pt.Level2);
            nodes.Fields(field::OtherEnd(field::RTi)).SetString(pt.Level1Text);
            nodes.Fields(field::OtherEnd(field::RTp)).SetString(pt.Level2Text);
            nodes.Post();
            changed = true;
          }
          s.X = nodes.Fields(field::X).AsFloat();
          s.Y = nodes.Fields(field::Y).AsFloat();
          s.Name = nodes.Fields(field::Pkt).AsString();
          s.Az = nodes.Fields(field::Az).AsFloat();
          ++s.Count;
          continue;
        }
        double step = RouteStep(s.X, s.Y, pt.X, pt.Y);
        double chainage = s.Chainage + step;
        if (terrain) {
          const TerrainPlace at = PlaceTerrainPoint(dp, chainage, pt);
          chainage = at.Chainage;
          step = at.Step;
          // A point on a node is no terrain point of its own.
          if (!at.OnNode) {
            AppendRouteRow(table, keys, pt, true, "", s, chainage, step, "", "", "");
            changed = true;
          }
        } else {
          // The work sheet has no columns for type or size, so these stay empty, and no defaults
          // are taken from the first node.
          AppendRouteRow(table, keys, pt, false, names[i].value_or(std::string()), s, chainage, step, "", "", "");
          changed = true;
          s.Az = table.Fields(field::Az).AsFloat();
        }
        s.X = pt.X;
        s.Y = pt.Y;
        s.Chainage = chainage;
        s.Name = names[i].value_or(std::string());
        ++s.Count;
      }
    } catch (...) {
      if (changed) RecomputeProfile(p, notices, 7, steps);
      throw;
    }
    RecomputeProfile(p, notices, 7, steps);
    if (links.SetInfo) links.SetInfo("Odczytano: " + (request.RoutesFolder / (request.RouteName + ".xyz")).string());
  } catch (...) {
    sh.HideWaitNotice();
    throw;
  }
  // Reached only when the points went in; the busy scope has ended by now, and the profile is
  // already recomputed.
  RegenerateViews(p);
  if (notices.Updates() > 0) sh.HideWaitNotice();
  return true;
}

}  // namespace sheets::numeric
