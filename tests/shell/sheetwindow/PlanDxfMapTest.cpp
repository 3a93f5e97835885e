// The status line with the pointer over "Plik": the file the plan's DXF map was read from, found
// as the map is found (a key's folder, its own folder, or by name where maps are kept), or where it
// was read from once it is gone; "---" while the plan has no DXF map.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../../data/DataFixture.h"
#include "shell/sheetwindow/PlanDxfMap.h"

namespace {

namespace fs = std::filesystem;

TEST(PlanDxfMapTest, PlikNamesTheFileThePlansMapWasReadFrom) {
  const fs::path folder = datatest::FreshTestFolder("plan-dxf-map");
  const view::TMapFolders folders{folder / "PROJEKTY", folder / "MAPY"};
  const fs::path own = folder / "inne";
  for (const fs::path& f : {folders.Projects, folders.Maps, own}) fs::create_directories(f);
  std::ofstream(folders.Projects / "ulice.dxf") << "0\nEOF\n";
  std::ofstream(folders.Maps / "Sieci.DXF") << "0\nEOF\n";
  std::ofstream(own / "rzeka.dxf") << "0\nEOF\n";
  const struct {
    const char* what;
    data::TRecordDXF ref;
    bool loaded;
    std::string main;
  } cases[] = {
      {"the projects folder's key", {"dirprj", "ulice.dxf"}, true, (folders.Projects / "ulice.dxf").string()},
      {"the maps folder's key, the name in other letters", {"dirmap", "sieci.dxf"}, true,
       (folders.Maps / "Sieci.DXF").string()},
      {"a folder of its own", {own.string(), "rzeka.dxf"}, true, (own / "rzeka.dxf").string()},
      {"a Windows folder: found by name where maps are kept", {"C:\\MAPY", "ulice.dxf"}, true,
       (folders.Projects / "ulice.dxf").string()},
      {"read, and gone from its folder since", {"dirmap", "stara.dxf"}, true, (folders.Maps / "stara.dxf").string()},
      {"named, but the plan has no map", {"dirprj", "ulice.dxf"}, false, "---"},
      {"none named", {"", ""}, true, "---"},
  };
  for (const auto& c : cases) {
    const view::TStatusTexts t = shell::DxfMapFileStatus(c.ref, c.loaded, folders);
    EXPECT_EQ(t.Main, c.main) << c.what;
    EXPECT_EQ(t.Detail, "---") << c.what;
  }
}

}  // namespace
