#pragma once
// Where the plan's DXF map named in a project file lies: in its folder ("dirprj" the projects
// folder, "dirmap" the maps folder, else the folder as stored). Names stored by older versions
// carry Windows folders ("C:\Mapy"), which do not exist here: the bare file name is then looked
// for in the projects and the maps folder, whatever its case, and the user is told where it was
// found.
#include <filesystem>
#include <string>
#include <string_view>

namespace view {

struct TDxfMapPlace {
  std::filesystem::path Path;  // empty: no such file (nothing is read, nothing said)
  std::string Note;            // set when the map was found elsewhere than its stored folder
};

TDxfMapPlace FindDxfMapFile(std::string_view dir, std::string_view fileName, const std::filesystem::path& projectsFolder,
                            const std::filesystem::path& mapsFolder);

// The map layers chosen for the import kinds: any that names no layer of the map (below 0 or
// not below the layer count) becomes 0.
void ClampMapLayerChoices(int32_t* choices, int count, int32_t layerCount);

}  // namespace view
