// libFuzzer target: arbitrary bytes read as a numeric route or terrain file, as a batch template
// and as a pasted line of labelled coordinates. The first 16 bytes choose the twelve column
// widths, the kind of file, the row range and whether a section text (up to the first line end)
// follows; the rest is the file. The file is checked by the fixed-width reader and then imported
// into a one-point profile of a data folder started as the program starts it (FuzzWorld.h), with
// every question answered yes. A bad file must end in the program's message, never in a crash, a
// hang, a huge allocation or a chainage key out of range; whatever the reader accepts must carry
// finite coordinates within their bounds.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzWorld.h"
#include "data/AuxCursorSet.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "data/SettingsModules.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "sheets/NumericRouteFiles.h"
#include "sheets/NumericRouteFilesPaste.h"

namespace {

using namespace sheets::numeric;
namespace field = data::field;

constexpr size_t kHeader = 16;

void Put(tables::Cursor& c, std::initializer_list<std::pair<const char*, tables::Value>> values) {
  c.Append();
  for (const auto& [name, v] : values) c.FieldByName(name).SetValue(v);
  c.Post();
}

// Project 1 with profile 1 holding its first point, made once.
void AddProfile(fuzzworld::World& w) {
  data::Program& p = *w.program;
  tables::Cursor projects("fzProjects"), profiles("fzProfiles"), route("fzRoute");
  projects.SetTable(p.WorkDb(), "Baza1.db");
  profiles.SetTable(p.WorkDb(), "Baza2.db");
  route.SetTable(p.WorkDb(), "Baza3.db");
  for (tables::Cursor* c : {&projects, &profiles, &route}) c->Open();
  data::BusyScope busy(p);
  Put(projects, {{"N0", int64_t(1)}, {"N9", std::string("P1")}});
  Put(profiles, {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)}});
  Put(route, {{"N0", int64_t(1)}, {"N1", int64_t(1)}, {"N2", int64_t(0)}, {"N3", int64_t(0)}, {"N4", int64_t(0)},
              {"N5", int64_t(0)}, {"N6", int64_t(0)}, {"N7", int64_t(0)}, {"N8", 0.0}, {"N9", std::string("PZ")},
              {"N11", std::string("S1")}});
}

// Back to the one first point: every later row of the profile deleted.
void ResetRoute(data::Program& p) {
  data::BusyScope busy(p);
  tables::Cursor route("fzReset");
  route.SetTable(p.WorkDb(), "Baza3.db");
  route.Open();
  route.First();
  bool first = true;
  while (!route.IsEmpty() && !route.Eof()) {
    if (first && route.Fields(field::ID).AsString() == "PZ" && route.Fields(field::Mb).AsFloat() == 0) {
      first = false;
      route.Next();
      continue;
    }
    route.Delete();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return -1;
  std::array<int64_t, kColumnCount> widths{};
  for (size_t i = 0; i < widths.size(); ++i) widths[i] = static_cast<int8_t>(data[i]) % 24;
  const bool terrain = data[12] & 1, sectioned = data[12] & 2;
  const int64_t firstRow = data[13] % 8, lastRow = data[14] % 16;
  std::string_view rest(reinterpret_cast<const char*>(data) + kHeader, size - kHeader);
  std::string section;
  if (sectioned) {
    const size_t end = rest.find('\n');
    section = std::string(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }

  // The reader alone: what it accepts is in range.
  ReadRequest rq{LayoutFor(widths, terrain), terrain, section, firstRow, lastRow};
  const ParsedFile parsed = ParseRouteFile(rest, rq, [&](int64_t row) { return (row + data[15]) % 2 == 0; });
  for (const FilePoint& pt : parsed.Points)
    if (!std::isfinite(pt.X) || !std::isfinite(pt.Y) || std::fabs(pt.X) >= 1e8 || std::fabs(pt.Y) >= 1e8)
      __builtin_trap();
  ParseBatchTemplate(rest);
  ParseCoordinateLabels(rest);

  // The whole import into a profile.
  static fuzzworld::World w("numeric_route_file_fuzz");
  static const bool ready = [] {
    AddProfile(w);
    return true;
  }();
  (void)ready;
  data::Program& p = *w.program;
  ResetRoute(p);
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
  w.WriteInput(terrain ? "TRASY/f.txt" : "TRASY/f.xyz", reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
  FileRequest request;
  request.RoutesFolder = routes;
  (terrain ? request.TerrainName : request.RouteName) = "f";
  request.Section = section;
  FileLinks links;
  links.Clock = [] { return int64_t(0); };
  RunFileCommand(p, request, false, links);
  return 0;
}
