#pragma once
// Copies of the template tables into the statements, work and configuration folders. Each returns
// false after reporting a failure (the box, the fatal-close timer); the caller then stops
// silently. The cursors on the target folder's tables must be closed: a copy unloads those tables
// from the session and replaces the files all together or not at all.
#include <filesystem>

namespace data {

class Program;

bool CopyReportTemplates(Program& p, const std::filesystem::path& from, const std::filesystem::path& to);
bool CopyProjectTableFiles(Program& p, const std::filesystem::path& from, const std::filesystem::path& to);
bool CopyConfigTemplates(Program& p, const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace data
