#pragma once
#include <filesystem>
#include <fstream>
#include <string>

// Whether this process maps `file` (a file renamed over since shows as deleted, under the same
// name): rows read from a table file must not lie in a mapping of it, where what other programs
// do to the file would reach them.
inline bool MapsFile(const std::filesystem::path& file) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(file.string()) != std::string::npos) return true;
  return false;
}
