#include "data/TemplateCopies.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Program.h"
#include "platform/files/FileIo.h"
#include "platform/files/FileServices.h"
#include "platform/ui/ShellServices.h"

namespace data {

namespace fs = std::filesystem;

namespace {

// One file of a template set: whether the set is incomplete without it.
struct TemplateFile {
  std::string name;
  bool required;
};

// The lines of the box for the two ways a template copy can fail.
struct CopyTexts {
  const char* prepare;   // the target folder cannot take the new files
  const char* transfer;  // a template cannot be copied
};

class CopyFailure : public std::runtime_error {
 public:
  CopyFailure(bool prepare, const std::string& what) : std::runtime_error(what), prepare(prepare) {}
  bool prepare;
};

std::string TempNameFor(const fs::path& target, const char* role) {
  static unsigned counter = 0;
  // A name IsAtomicTempName recognises, so a copy cut off by a crash is known as litter.
  return "." + target.filename().string() + "." + role + "-" + std::to_string(::getpid()) + "-" +
         std::to_string(counter++) + ".tmp";
}

// Copies `from` to a new file `to`, flushed to disk, writable by its owner whatever the template's
// attributes are.
void CopyToNewFile(const fs::path& from, const fs::path& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) throw CopyFailure(false, from.string() + ": " + std::strerror(errno));
  const int out = files::OpenForWriting(to, files::kCreate | files::kExclusive);
  if (out < 0) {
    const int err = errno;
    ::close(in);
    throw CopyFailure(false, to.string() + ": " + std::strerror(err));
  }
  auto fail = [&](const fs::path& which, int err) {
    ::close(in);
    files::Close(out);
    files::Remove(to);
    throw CopyFailure(false, which.string() + ": " + std::strerror(err));
  };
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(from, errno);
    }
    if (files::Write(out, buf, static_cast<size_t>(n)) != 0) fail(to, errno);
  }
  if (files::Sync(out) != 0) fail(to, errno);
  ::close(in);
  if (files::Close(out) != 0) {
    const int err = errno;
    files::Remove(to);
    throw CopyFailure(false, to.string() + ": " + std::strerror(err));
  }
}

// Replaces the set's files in `to` by the templates in `from`, all or none: every template is first
// copied beside its target, and only when all copies stand are they renamed into place (a rename
// that fails puts back the files already replaced). Tables of `to` held by the session are unloaded
// first, so that nothing older is written over the new files later.
void ReplaceTemplateSet(Program& p, const fs::path& from, const fs::path& to,
                        const std::vector<TemplateFile>& set) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) throw CopyFailure(true, to.string() + ": " + ec.message());
  try {
    p.Session.Open(to).UnloadAll();
  } catch (const std::exception& e) {
    throw CopyFailure(true, e.what());
  }

  struct Staged {
    fs::path temp, target, backup;
    bool hadTarget = false, swapped = false;
  };
  std::vector<Staged> staged;
  auto discardTemps = [&] {
    for (const auto& s : staged) files::Remove(s.temp);
  };
  try {
    for (const auto& f : set) {
      const auto source = files::FindCaseInsensitive(from, f.name);
      if (!source) {
        if (f.required) throw CopyFailure(false, (from / f.name).string() + ": brak pliku");
        continue;
      }
      Staged s;
      const auto existing = files::FindCaseInsensitive(to, f.name);
      s.hadTarget = existing.has_value();
      s.target = existing ? *existing : to / source->filename();
      if (s.hadTarget && files::IsReadOnly(s.target)) {
        try {
          files::SetReadOnly(s.target, false);
        } catch (const files::FileError& e) {
          throw CopyFailure(true, e.what());
        }
      }
      s.temp = to / TempNameFor(s.target, "new");
      CopyToNewFile(*source, s.temp);
      staged.push_back(std::move(s));
    }
  } catch (...) {
    discardTemps();
    throw;
  }

  // Swap: each old file steps aside under a backup name, the new one takes its place.
  for (auto& s : staged) {
    int err = 0;
    if (s.hadTarget) {
      s.backup = to / TempNameFor(s.target, "old");
      if (files::Rename(s.target, s.backup) != 0) err = errno;
    }
    if (err == 0 && files::Rename(s.temp, s.target) != 0) {
      err = errno;
      if (s.hadTarget) files::Rename(s.backup, s.target);
    }
    if (err != 0) {
      const std::string why = s.target.string() + ": " + std::strerror(err);
      for (auto& d : staged) {
        if (!d.swapped) continue;
        if (d.hadTarget) files::Rename(d.backup, d.target);
        else files::Remove(d.target);
      }
      discardTemps();
      throw CopyFailure(true, why);
    }
    s.swapped = true;
  }
  for (const auto& s : staged)
    if (s.hadTarget) files::Remove(s.backup);
  // A journal kept for a table it could not read no longer applies to the new files.
  p.Session.Open(to).DropKeptJournal();
  try {
    files::SyncFolder(to);
  } catch (const files::FileError&) {
    // The files are in place; only their durability across a power cut is in doubt.
  }
}

bool CopyTemplateSet(Program& p, const fs::path& from, const fs::path& to,
                     const std::vector<TemplateFile>& set, const CopyTexts& texts) {
  try {
    ReplaceTemplateSet(p, from, to, set);
    return true;
  } catch (const CopyFailure& e) {
    ui::Shell().ShowMessageBox("Problem zewnętrzny!", e.prepare ? texts.prepare : texts.transfer,
                                  "Program należy uruchomić ponownie.", true);
    p.FatalCloseArmed = true;
    p.BusyFlag = false;
    return false;
  }
}

std::vector<TemplateFile> StatementFiles() {
  std::vector<TemplateFile> v;
  for (int i = 1; i <= 6; ++i) v.push_back({"zestaw" + std::to_string(i) + ".db", false});
  for (const char* px : {"zestaw1.px", "zestaw2.px", "zestaw5.px"}) v.push_back({px, false});
  return v;
}

// The work tables the program opens must come from the templates; index and value files of the
// original format and the tables the program never opens are copied when the template folder has
// them.
std::vector<TemplateFile> ProjectTableFiles() {
  std::vector<TemplateFile> v;
  for (const char* t : {"baza1", "baza2", "baza3", "baza4", "baza5", "baza11", "baza12"}) {
    v.push_back({std::string(t) + ".db", true});
    v.push_back({std::string(t) + ".px", false});
  }
  for (const char* t : {"baza2.val", "baza3.val", "baza4.val"}) v.push_back({t, false});
  v.push_back({"baza31.db", true});
  for (const char* t : {"baza41.db", "baza42.db", "baza41.px", "baza42.px"}) v.push_back({t, false});
  return v;
}

std::vector<TemplateFile> ConfigFiles() {
  std::vector<std::string> tables = {"config", "config1", "config2", "config3", "config4"};
  for (int i = 21; i <= 26; ++i) tables.push_back("config" + std::to_string(i));
  for (int i = 31; i <= 36; ++i) tables.push_back("config" + std::to_string(i));
  std::vector<TemplateFile> v;
  for (const auto& t : tables)
    for (const char* ext : {".db", ".px", ".val"}) v.push_back({t + ext, false});
  return v;
}

}  // namespace

bool CopyReportTemplates(Program& p, const fs::path& from, const fs::path& to) {
  return CopyTemplateSet(p, from, to, StatementFiles(),
                         {"Niemożliwe przygotowanie bazy na przyjęcie zestawień",
                          "Niemożliwe przekazanie zestawień do bazy tymczasowej"});
}

bool CopyProjectTableFiles(Program& p, const fs::path& from, const fs::path& to) {
  return CopyTemplateSet(p, from, to, ProjectTableFiles(),
                         {"Niemożliwe przygotowanie bazy na przyjęcie danych",
                          "Niemożliwe przekazanie danych do bazy tymczasowej"});
}

bool CopyConfigTemplates(Program& p, const fs::path& from, const fs::path& to) {
  return CopyTemplateSet(p, from, to, ConfigFiles(),
                         {"Niemożliwe przygotowanie bazy Cfg na przyjęcie danych",
                          "Niemożliwe przekazanie danych do bazy Cfg"});
}

}  // namespace data
