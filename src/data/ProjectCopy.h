#pragma once
// Unit DataCopy.
// Copying a whole project of the open file into a new project, and one profile into a collector
// of a project. The copies are written through the data modules' cursors; nothing is recomputed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// Copies the main set's current project with its drawing and text configuration and all its
// profiles into a new project after the last one. The main set stays on the source project.
void CopyProject();

// Copies the profile at the auxiliary profile cursor, with its route, terrain and trench rows and
// its object, borehole and layer rows, into collector `collector` of project `project`, keeping
// its branch and connection numbers. Without `keepNames` the outlet name gets "'" appended; point
// names get it within the source's own project. Every copied row gets a fresh record number.
void CopyProfile(int32_t project, int32_t collector, bool keepNames);

// The identifier of a project's copy: the first eight characters of `id`, " (", n, ")" with the
// smallest n from 1 that no identifier in `taken` has (exact comparison, as stored: cut to the
// field's width).
std::string CopyIdentifier(std::string_view id, const std::vector<std::string>& taken);

}  // namespace data
