#pragma once
#include <filesystem>
#include <fstream>
#include <string>

// Whether this process maps `file` (a large table read in place keeps its rows in a mapping of it;
// a file renamed over since shows as deleted, under the same name).
inline bool MapsFile(const std::filesystem::path& file) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(file.string()) != std::string::npos) return true;
  return false;
}
