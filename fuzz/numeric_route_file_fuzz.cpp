// libFuzzer target: arbitrary bytes read as a numeric route or terrain file, as a batch template
// and as a pasted line of labelled coordinates. The first 16 bytes choose the twelve column
// widths, the kind of file, the row range, whether a section text (up to the first line end)
// follows, whether the bytes are a batch template (up to the first NUL byte, the route file after
// it), the route the import starts from and the answers to the questions; the rest is the file.
// The file is checked by the fixed-width reader and then imported into a profile of a data folder
// started as the program starts it (FuzzWorld.h). Every input starts from the same project: one
// profile holding either its first point only or a route of three nodes with a bend, connected
// or not. A bad file must end in the program's message, never in a crash, a hang, a huge
// allocation or a chainage key out of range; whatever the reader accepts must carry finite
// coordinates within their bounds, and no import may give two nodes of the project one name.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "FuzzWorld.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "sheets/NetworkSheet.h"
#include "sheets/NumericRouteFiles.h"
#include "sheets/NumericRouteFilesPaste.h"

namespace {

using namespace sheets::numeric;
namespace field = data::field;

constexpr size_t kHeader = 16;
// A template names at most this many profiles: each costs a profile and two imports.
constexpr size_t kTemplateLines = 6;

// Header byte 12.
enum Flags : uint8_t {
  kTerrain = 1,
  kSectioned = 2,
  kTemplate = 4,
  kThreeNodes = 8,  // the route starts with three nodes (else its first point only)
  kConnected = 16,  // the profile has a connection point (its first node's name)
};

void PutRow(tables::Cursor& c, std::initializer_list<std::pair<int, tables::Value>> values) {
  c.Append();
  for (const auto& [f, v] : values) c.Fields(f).SetValue(v);
  c.Post();
}

void Clear(tables::Cursor& c) {
  for (c.First(); !c.IsEmpty();) c.Delete();
}

// The same start for every input: project 1 with profile 1, whatever the last input left.
void ResetProject(data::Program& p, uint8_t flags) {
  tables::Cursor projects("fzProjects"), profiles("fzProfiles"), route("fzRoute");
  projects.SetTable(p.WorkDb(), "Baza1.db");
  profiles.SetTable(p.WorkDb(), "Baza2.db");
  route.SetTable(p.WorkDb(), "Baza3.db");
  for (tables::Cursor* c : {&projects, &profiles, &route}) c->Open();
  data::BusyScope busy(p);
  for (tables::Cursor* c : {&route, &profiles, &projects}) Clear(*c);
  PutRow(projects, {{field::Projekt, int64_t(1)}, {field::ID, std::string("P1")}});
  PutRow(profiles, {{field::Projekt, int64_t(1)}, {field::Kolektor, int64_t(1)}, {field::Profil, int64_t(0)},
                    {field::Trasa, int64_t(0)}, {field::PZ, int64_t(0)}, {field::ODC, int64_t(0)},
                    {field::ID, std::string("K1")},
                    {field::Pkt, std::string(flags & kConnected ? "S1" : "")}});
  // S1 - S2 east, then S3 south: a bend at S2.
  struct Node {
    const char* name;
    double mb, x, y;
  };
  const Node three[] = {{"S1", 0, 5500000, 7400000}, {"S2", 10, 5500010, 7400000}, {"S3", 20, 5500010, 7399990}};
  const size_t count = flags & kThreeNodes ? 3 : 1;
  for (size_t i = 0; i < count; ++i) {
    const Node& n = three[i];
    const Node& before = three[i == 0 ? 0 : i - 1];
    PutRow(route, {{field::Projekt, int64_t(1)}, {field::Kolektor, int64_t(1)}, {field::Profil, int64_t(0)},
                   {field::Trasa, int64_t(0)}, {field::Wersja, int64_t(i == 0 ? 0 : 1)},
                   {field::Obiekt, int64_t(i == 0 ? 0 : 1)}, {field::PZ, int64_t(std::llround(n.mb * 100))},
                   {field::ODC, int64_t(std::llround(before.mb * 100))}, {field::Mb, n.mb},
                   {field::ID, std::string("PZ")}, {field::Pkt, std::string(n.name)}, {field::X, n.x},
                   {field::Y, n.y}, {field::Odl, n.mb - before.mb}, {field::OtherEnd(field::X), before.x},
                   {field::OtherEnd(field::Y), before.y}});
  }
}

// No two nodes past their profile's first share a name: only imports make them. (A first node
// may carry its connection point's name, and every new profile starts at a node named "S1".)
void CheckNodeNamesUnique(data::Program& p) {
  tables::Cursor route("fzCheckRoute");
  route.SetTable(p.WorkDb(), "Baza3.db");
  route.Open();
  using Key = std::tuple<int64_t, int64_t, int64_t>;
  std::map<Key, std::vector<std::pair<double, std::string>>> nodes;  // by profile
  for (route.First(); !route.IsEmpty() && !route.Eof(); route.Next()) {
    const std::string kind = route.Fields(field::ID).AsString();
    if (kind != "PZ" && kind != "PW") continue;
    nodes[{route.Fields(field::Kolektor).AsInteger(), route.Fields(field::Profil).AsInteger(),
           route.Fields(field::Trasa).AsInteger()}]
        .emplace_back(route.Fields(field::Mb).AsFloat(), route.Fields(field::Pkt).AsString());
  }
  std::set<std::string> names;
  for (auto& [profile, list] : nodes) {
    std::sort(list.begin(), list.end());
    for (size_t i = 1; i < list.size(); ++i)
      if (!names.insert(list[i].second).second) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return -1;
  std::array<int64_t, kColumnCount> widths{};
  for (size_t i = 0; i < widths.size(); ++i) widths[i] = static_cast<int8_t>(data[i]) % 24;
  const uint8_t flags = data[12];
  const bool terrain = flags & kTerrain, sectioned = flags & kSectioned, batch = flags & kTemplate;
  const int64_t firstRow = data[13] % 8, lastRow = data[14] % 16;
  std::string_view rest(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);
  std::string section;
  if (sectioned) {
    const size_t end = rest.find('\n');
    section = std::string(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
  std::string_view templateText;
  if (batch) {
    const size_t end = rest.find('\0');
    templateText = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    size_t cut = 0;
    for (size_t n = 0; n <= kTemplateLines && cut != std::string_view::npos; ++n) {
      cut = templateText.find('\n', cut);
      if (cut != std::string_view::npos) ++cut;
    }
    if (cut != std::string_view::npos) templateText = templateText.substr(0, cut);
  }

  // The reader alone: what it accepts is in range.
  ReadRequest rq{LayoutFor(widths, terrain), terrain, section, firstRow, lastRow};
  const ParsedFile parsed = ParseRouteFile(rest, rq, [&](int64_t row) { return (row + data[15]) % 2 == 0; });
  for (const FilePoint& pt : parsed.Points)
    if (!std::isfinite(pt.X) || !std::isfinite(pt.Y) || std::fabs(pt.X) >= 1e8 || std::fabs(pt.Y) >= 1e8)
      __builtin_trap();
  ParseBatchTemplate(batch ? templateText : rest);
  ParseCoordinateLabels(rest);

  // The whole import into the profile.
  static fuzzworld::World w("numeric_route_file_fuzz");
  data::Program& p = *w.program;
  ResetProject(p, flags);
  {
    tables::Cursor& c = p.DMC->Config;
    static const char* names[] = {"X1", "X2", "X3", "X4", "X5", "X6", "X7", "X8", "X9", "X10", "G1", "G2"};
    c.Edit();
    for (size_t i = 0; i < widths.size(); ++i) c.FieldByName(names[i]).SetFloat(double(widths[i]));
    c.FieldByName("B9").SetFloat(double(firstRow));
    c.FieldByName("B10").SetFloat(double(lastRow));
    c.Post();
  }
  p.DM->FirstAllProjectTables();
  p.DP->RefreshAuxTables();
  p.DP->SelectProject(1);
  data::SelectProfile(1, 0, 0);
  const std::filesystem::path routes = w.folder / "TRASY";
  std::filesystem::create_directories(routes);
  // The questions: adding to a route, skipping a line of the wrong length, and whatever the
  // profile's own events ask.
  w.sh.SetDefaultExit(static_cast<ui::BoxExit>(data[15] & 1 ? ui::TModalAnswer::Yes : ui::TModalAnswer::No));
  FileRequest request;
  request.RoutesFolder = routes;
  request.Section = section;
  request.DeleteTerrain = !(data[15] & 2);
  FileLinks links;
  links.Clock = [] { return int64_t(0); };
  if (batch) {
    w.WriteInput("TRASY/f.str", reinterpret_cast<const uint8_t*>(templateText.data()), templateText.size());
    w.WriteInput("TRASY/f.xyz", reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    w.WriteInput("TRASY/f.txt", reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    request.RouteName = "f";
    if (terrain) request.TerrainName = "f";
    links.AppendProfile = [&p](std::string_view id, std::string_view pkt) {
      return sheets::network::AppendProfile(p, id, pkt);
    };
    RunBatchTemplate(p, request, links);
  } else {
    w.WriteInput(terrain ? "TRASY/f.txt" : "TRASY/f.xyz", reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    (terrain ? request.TerrainName : request.RouteName) = "f";
    RunFileCommand(p, request, false, links);
  }
  CheckNodeNamesUnique(p);
  return 0;
}
