#pragma once
// Before the work tables are replaced by empty copies of the templates (the repair after a damaged
// table), the work folder as it stands is copied into a folder of its own beside it: the work of an
// interrupted run may exist nowhere else, and a damaged table is often still mostly readable.
#include <filesystem>
#include <optional>

namespace data {

class Program;

// Copies every file of the work folder into DataFolder/"BAZA-<yyyymmdd-hhmmss>" (a number added
// when that exists) and returns that folder; nullopt when the work folder holds no table or the
// copy failed (what was copied is then removed again, and the failure goes to the service log).
std::optional<std::filesystem::path> KeepWorkTablesAside(const Program& p);

}  // namespace data
