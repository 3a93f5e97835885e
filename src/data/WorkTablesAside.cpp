/*
 * Lists the work folder's files first and creates the copy's folder only when a table is among
 * them, so a work folder without tables leaves no empty folder behind.
 */
#include "data/WorkTablesAside.h"

#include <ctime>
#include <exception>
#include <string>
#include <system_error>
#include <vector>

#include "data/Program.h"
#include "platform/files/FileServices.h"
#include "platform/ui/MessageLog.h"

namespace data {

namespace fs = std::filesystem;

namespace {

// Local time to the second, 15 characters; two calls within one second give the same text, so the
// caller must still look for a free name.
std::string Stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

std::optional<fs::path> KeepWorkTablesAside(const Program& p) {
  std::error_code ec;
  std::vector<fs::path> files;
  bool anyTable = false;
  for (const auto& e : fs::directory_iterator(p.WorkFolder, ec)) {
    if (!e.is_regular_file(ec) || files::IsAtomicTempName(e.path().filename().string())) continue;
    files.push_back(e.path());
    const std::string ext = e.path().extension().string();
    anyTable = anyTable || ext == ".db" || ext == ".DB";
  }
  // A work folder that cannot be opened sets ec and gives the loop nothing, so it ends here
  // without a log entry.
  if (ec || !anyTable) return std::nullopt;

  const std::string base = "BAZA-" + Stamp();
  fs::path folder = p.DataFolder / base;
  // Numbering starts at 2: base, then base-2, base-3.
  for (int n = 2; fs::exists(folder, ec); ++n) folder = p.DataFolder / (base + "-" + std::to_string(n));
  try {
    if (!fs::create_directory(folder, ec) || ec) throw files::FileError("create " + folder.string() + ": " + ec.message());
    for (const fs::path& f : files) files::CopyFileOverwrite(f, folder / f.filename());
    files::SyncFolder(p.DataFolder);
    return folder;
  } catch (const std::exception& e) {
    // With ec a failed removal is not thrown, so the log entry below is still written.
    fs::remove_all(folder, ec);
    ui::AppendServiceLog(p.DataFolder, "Zachowanie tabel roboczych", "Nie udało się skopiować tabel roboczych.",
                         e.what());
    return std::nullopt;
  }
}

}  // namespace data
