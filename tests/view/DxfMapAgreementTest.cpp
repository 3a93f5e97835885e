// DXF maps written by other programs: ezdxf's files (texts, multiline texts, attributes, a
// polyface mesh, 3D faces, splines, extrusion -1) and every drawing of LibreCAD's part library
// read as maps, with as many entities of each type as ezdxf finds.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "view/DxfMap.h"
#include "view/DxfMapTiles.h"

namespace {

namespace fs = std::filesystem;
const std::string kScripts = FIXTURES_DIR "/../view/";
using Census = std::map<std::string, int64_t>;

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

// Our counts per type against ezdxf's.
void ExpectSameCensus(const view::TDxfMap& m, const Census& want, const std::string& what) {
  Census got;
  for (const auto& [name, c] : m.Census) got[name] = c.Met;
  Census expected;
  for (const auto& [name, n] : want)
    if (!PassedOver(name)) expected[name] = n;
  EXPECT_EQ(got, expected) << what;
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
      ExpectSameCensus(m, want, f.string());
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
      EXPECT_EQ(view::BuildMapTiles(m).Result, view::TMapTiles::Ok) << f;
    }
  }
}

TEST(DxfMapAgreement, LibreCadLibraryReadsWithEzdxfsCounts) {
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
  int compared = 0;
  for (const auto& f : files) {
    const auto r = view::ReadDxfMapFile(f);
    ASSERT_EQ(r.Status, view::TDxfMapStatus::Ok) << f;
    const auto it = census.find(f.string());
    ASSERT_NE(it, census.end()) << f;
    if (it->second.count("ERROR")) continue;
    ExpectSameCensus(r.Map, it->second, f.string());
    view::BuildMapTiles(r.Map);
    ++compared;
  }
  EXPECT_GT(compared, 100);
}

}  // namespace
