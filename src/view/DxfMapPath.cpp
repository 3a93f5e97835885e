/*
 * Turns the folder and name stored for a DXF map into the path of an existing file. The stored
 * folder is tried first, then the projects and maps folders, and a hit from that second search
 * carries a note for the user. A separate clamp keeps layer choices inside the map's layer count.
 */
#include "view/DxfMapPath.h"

#include <system_error>

#include "platform/files/FileServices.h"

namespace view {

namespace fs = std::filesystem;

namespace {

// The last part of a name stored with either kind of separator.
std::string_view BareName(std::string_view name) {
  const size_t cut = name.find_last_of("\\/");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

bool IsFile(const fs::path& p) {
  std::error_code ec;
  // With the error_code overload a path that cannot be examined counts as no file instead of
  // throwing.
  return fs::is_regular_file(p, ec);
}

}  // namespace

TDxfMapPlace FindDxfMapFile(std::string_view dir, std::string_view fileName, const fs::path& projectsFolder,
                            const fs::path& mapsFolder) {
  TDxfMapPlace place;
  const std::string_view bare = BareName(fileName);
  // A stored name ending in a separator leaves nothing after the cut, so it finds no map.
  if (bare.empty() || bare == "." || bare == "..") return place;
  fs::path folder;
  if (dir == "dirprj") {
    folder = projectsFolder;
  } else if (dir == "dirmap") {
    folder = mapsFolder;
  } else {
    std::string d(dir);
    for (char& c : d)
      if (c == '\\') c = '/';
    folder = d;
  }
  // Only a bare name inside the folder: a stored name never leads elsewhere.
  if (!folder.empty() && bare == fileName) {
    if (auto found = files::FindCaseInsensitive(folder, bare); found && IsFile(*found)) {
      place.Path = *found;
      return place;
    }
  }
  // A name present in both folders resolves to the projects copy.
  for (const fs::path& f : {projectsFolder, mapsFolder}) {
    if (f.empty()) continue;
    if (auto found = files::FindCaseInsensitive(f, bare); found && IsFile(*found)) {
      place.Path = *found;
      place.Note = "Mapy DXF nie znaleziono w " + std::string(dir) + " - wczytano " + found->string() + ".";
      return place;
    }
  }
  return place;
}

// With a layerCount of 0 every choice becomes 0, so a 0 does not prove that a layer exists.
void ClampMapLayerChoices(int32_t* choices, int count, int32_t layerCount) {
  for (int i = 0; i < count; ++i)
    if (choices[i] < 0 || choices[i] >= layerCount) choices[i] = 0;
}

}  // namespace view
