// DXF maps written by other programs: ezdxf's files (texts, multiline texts, attributes, a
// polyface mesh, 3D faces, splines, extrusion -1), maps as ezdxf writes a drawing by default (the
// empty blocks of model and paper space before the entities) and every drawing of LibreCAD's part
// library read as maps: each entity ezdxf finds of a kind the map takes is stored and placed in a
// tile to be painted, and the map is accepted.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "map/DxfMap.h"
#include "map/DxfMapTiles.h"

namespace {

namespace fs = std::filesystem;
const std::string kScripts = FIXTURES_DIR "/../map/";
using Census = std::map<std::string, int64_t>;
// The census's key of the entities of a type a map leaves out by its rules (dxf_map_census.py).
const std::string kLeft = "LEFT ";

int RunLogged(const std::string& command, const fs::path& log) {
  const int status = std::system((command + " > '" + log.string() + "' 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ezdxf's counts per file, from the census script's output.
// `name` keeps the output apart from another test's running at the same time.
std::map<std::string, Census> EzdxfCensus(const std::vector<fs::path>& files, const fs::path& work,
                                          const std::string& name) {
  const fs::path list = work / (name + "-census.txt");
  std::string command = "timeout 900 /usr/bin/python3 '" + kScripts + "dxf_map_census.py'";
  for (const auto& f : files) command += " '" + f.string() + "'";
  EXPECT_EQ(RunLogged(command, list), 0);
  std::map<std::string, Census> out;
  std::ifstream in(list);
  std::string line, file;
  while (std::getline(in, line)) {
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    const std::string key = line.substr(0, blank), rest = line.substr(blank + 1);
    if (key == "FILE") {
      file = rest;
      out[file];
    } else if (key == "ERROR") {
      out[file]["ERROR"] = 1;
    } else if (key == "LEFT") {
      const size_t at = rest.find(' ');
      out[file][kLeft + rest.substr(0, at)] = std::stoll(rest.substr(at + 1));
    } else {
      out[file][key] = std::stoll(rest);
    }
  }
  return out;
}

// The types the map reader passes over unread, as the map reading does.
bool PassedOver(const std::string& type) {
  return type == "SEQEND" || type == "VERTEX" || type == "ATTDEF" || type == "TOLERANCE" || type == "VIEWPORT";
}

// The types the map stores; the others are met and counted as unsupported.
bool Stored(const std::string& type) {
  static const std::set<std::string> kinds = {"LINE",  "LWPOLYLINE", "POLYLINE", "SPLINE", "ARC",    "CIRCLE",
                                              "POINT", "TEXT",       "MTEXT",    "INSERT", "ATTRIB", "3DFACE"};
  return kinds.count(type) > 0;
}

int32_t Rejected(const view::TDxfMap& m, const std::string& name) {
  for (int i = 1; i <= 8; ++i)
    if (m.SkippedInEntities[view::kSkipRejected][i].Name == name) return m.SkippedInEntities[view::kSkipRejected][i].Count;
  return 0;
}

// What the map met and stored per type against what ezdxf finds: everything met, every entity of a
// type the map takes stored but those its rules leave out (a line of no length, an arc of no sweep,
// which are told as rejected; an insert of a block that draws nothing). Then drawn: the tiles
// accept the map and file each stored record once; a map of nothing it draws is refused as empty.
// A reader that meets the entities but stores none fails here.
void ExpectStoredAndDrawn(const view::TDxfMap& m, const Census& want, const std::string& what) {
  Census met, stored, wantMet, wantStored;
  for (const auto& [name, c] : m.Census) {
    met[name] = c.Met;
    if (c.Stored != 0) stored[name] = c.Stored;
  }
  for (const auto& [name, n] : want) {
    if (PassedOver(name) || name == "ERROR" || name.starts_with(kLeft)) continue;
    wantMet[name] = n;
    const auto left = want.find(kLeft + name);
    const int64_t kept = n - (left == want.end() ? 0 : left->second);
    if (Stored(name) && kept > 0) wantStored[name] = kept;
    if (left != want.end() && name != "INSERT") EXPECT_EQ(Rejected(m, name), left->second) << what << " " << name;
  }
  EXPECT_EQ(met, wantMet) << what;
  EXPECT_EQ(stored, wantStored) << what;
  const view::TMapTiles t = view::BuildMapTiles(m);
  if (wantStored.empty()) {
    EXPECT_EQ(t.Result, view::TMapTiles::Empty) << what;
    return;
  }
  ASSERT_EQ(t.Result, view::TMapTiles::Ok) << what << ": " << (t.Lines.empty() ? "" : t.Lines[0]);
  size_t records = 0, placed = 0;
  for (const auto& L : m.LayerLists) records += L.Lines.size() + L.Polylines.size() + L.Arcs.size() + L.Texts.size() + L.Inserts.size();
  for (const auto& e : t.Group.Entries)
    for (const auto& L : e.Layers) placed += L.Order.size();
  EXPECT_EQ(placed, records) << what;
}

// The file with bare group codes and CR LF line ends.
std::string BareCrlf(const std::string& text) {
  std::istringstream in(text);
  std::string out, code, value;
  while (std::getline(in, code) && std::getline(in, value)) {
    if (!code.empty() && code.back() == '\r') code.pop_back();
    if (!value.empty() && value.back() == '\r') value.pop_back();
    const size_t first = code.find_first_not_of(' ');
    out += (first == std::string::npos ? code : code.substr(first)) + "\r\n" + value + "\r\n";
  }
  return out;
}

TEST(DxfMapAgreement, EzdxfFilesReadWithEzdxfsCounts) {
  const fs::path work = fs::path(TEST_OUTPUT_DIR) / "maps";
  fs::create_directories(work);
  std::vector<fs::path> files;
  for (const char* version : {"R2000", "R2010", "R2018"}) {
    const fs::path f = work / (std::string("ezdxf-") + version + ".dxf");
    ASSERT_EQ(RunLogged("timeout 120 /usr/bin/python3 '" + kScripts + "dxf_map_sample.py' '" + f.string() + "' " + version,
                  work / "ezdxf-sample.log"),
              0)
        << version;
    files.push_back(f);
  }
  const auto census = EzdxfCensus(files, work, "ezdxf");
  for (const auto& f : files) {
    const Census& want = census.at(f.string());
    ASSERT_FALSE(want.count("ERROR")) << f;
    std::ifstream in(f, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    for (const std::string& bytes : {text.str(), BareCrlf(text.str())}) {
      const auto r = view::ReadDxfMap(bytes, f.string());
      ASSERT_EQ(r.Status, view::TDxfMapStatus::Ok) << f;
      const view::TDxfMap& m = r.Map;
      ExpectStoredAndDrawn(m, want, f.string());
      // Everything in the sample is drawn: each entity stored, none skipped.
      for (const auto& [name, c] : m.Census) EXPECT_EQ(c.Stored, c.Met) << f << " " << name;
      for (const auto& tally : m.SkippedInEntities) EXPECT_EQ(tally[0].Count, 0) << f;
      EXPECT_EQ(m.Counts[view::kFilterText], want.at("TEXT")) << f;
      EXPECT_EQ(m.Counts[view::kFilterMText], want.at("MTEXT")) << f;
      EXPECT_EQ(m.Counts[view::kFilterAttribute], want.at("ATTRIB")) << f;
      EXPECT_EQ(m.Counts[view::kFilterSpline], want.at("SPLINE")) << f;
      EXPECT_EQ(m.Counts[view::kFilterFace], want.at("3DFACE")) << f;
      EXPECT_EQ(m.Counts[view::kFilterInsert], want.at("INSERT")) << f;
      // The polyface mesh drawn as lines: two edges of its square, one of its triangle (the edge to
      // its fourth corner, numbered 0, is left out).
      EXPECT_TRUE(m.PolyFaceMeshFound) << f;
      EXPECT_EQ(m.Counts[view::kFilterLine], want.at("LINE") + 3) << f;
      // Extrusion -1: the circles and arcs were written at negative x in their own plane.
      for (const auto& L : m.LayerLists)
        for (const auto& a : L.Arcs) EXPECT_GT(a.X, 5000000) << f;
    }
  }
}

// A map as ezdxf writes a drawing when asked for nothing more: R2000 and R12, as written (LF) and
// with CR LF, seven entities at small coordinates and 400 on the national grid. Its header names
// ANSI_1252, and the Polish letters that code page lacks come as \U+XXXX: the text reads whole.
TEST(DxfMapAgreement, MapsAsEzdxfWritesThemByDefaultAreStoredWhole) {
  const fs::path work = fs::path(TEST_OUTPUT_DIR) / "maps";
  fs::create_directories(work);
  const struct {
    const char* version;
    int count;
    const char* x0;
    const char* y0;
  } cases[] = {{"R2000", 7, "10", "20"}, {"R2000", 400, "5500000", "6500000"},
               {"R12", 7, "10", "20"},   {"R12", 400, "5500000", "6500000"}};
  std::vector<fs::path> files;
  for (const auto& c : cases) {
    const fs::path f = work / ("ezdxf-default-" + std::string(c.version) + "-" + std::to_string(c.count) + ".dxf");
    ASSERT_EQ(RunLogged("timeout 120 /usr/bin/python3 '" + kScripts + "dxf_map_default.py' '" + f.string() + "' " +
                            c.version + " " + std::to_string(c.count) + " " + c.x0 + " " + c.y0,
                        work / "ezdxf-default.log"),
              0)
        << f;
    files.push_back(f);
  }
  const auto census = EzdxfCensus(files, work, "ezdxf-default");
  for (size_t i = 0; i < files.size(); ++i) {
    const fs::path& f = files[i];
    const Census& want = census.at(f.string());
    ASSERT_FALSE(want.count("ERROR")) << f;
    std::ifstream in(f, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The fault this holds: the empty model space block before the entities.
    ASSERT_NE(text.str().find("_Space"), std::string::npos) << f;
    for (const std::string& bytes : {text.str(), BareCrlf(text.str())}) {
      const std::string what = f.string() + (bytes == text.str() ? "" : " (CR LF)");
      const auto r = view::ReadDxfMap(bytes, f.string());
      ASSERT_EQ(r.Status, view::TDxfMapStatus::Ok) << what;
      const view::TDxfMap& m = r.Map;
      ExpectStoredAndDrawn(m, want, what);
      EXPECT_EQ(m.Read(), cases[i].count) << what;
      EXPECT_EQ(m.EntityTotal, cases[i].count) << what;
      for (const auto& tally : m.SkippedInEntities) EXPECT_EQ(tally[0].Count, 0) << what;
      int polish = 0;
      for (const auto& L : m.LayerLists)
        for (const auto& t : L.Texts) polish += t.Text == "Zażółć gęślą jaźń";
      EXPECT_EQ(polish, cases[i].count / 7) << what;
      EXPECT_GE(m.XMin, std::stod(cases[i].x0)) << what;
    }
  }
}

TEST(DxfMapAgreement, LibreCadLibraryIsStoredAndDrawnAsEzdxfReadsIt) {
  const fs::path library = "/usr/share/librecad/library";
  if (!fs::is_directory(library)) GTEST_SKIP() << "librecad-data is not installed";
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(library)) {
    std::string ext = e.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (e.is_regular_file() && ext == ".dxf") files.push_back(e.path());
  }
  ASSERT_GT(files.size(), 100u);
  const fs::path work = fs::path(TEST_OUTPUT_DIR) / "maps";
  fs::create_directories(work);
  const auto census = EzdxfCensus(files, work, "librecad");
  int compared = 0, accepted = 0;
  for (const auto& f : files) {
    const auto r = view::ReadDxfMapFile(f);
    ASSERT_EQ(r.Status, view::TDxfMapStatus::Ok) << f;
    const auto it = census.find(f.string());
    ASSERT_NE(it, census.end()) << f;
    if (it->second.count("ERROR")) continue;
    ExpectStoredAndDrawn(r.Map, it->second, f.string());
    ++compared;
    accepted += view::BuildMapTiles(r.Map).Result == view::TMapTiles::Ok;
  }
  // Nearly every drawing of the library draws something a map takes.
  EXPECT_GT(compared, 1200);
  EXPECT_GT(accepted, 1200);
}

}  // namespace
