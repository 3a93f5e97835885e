#pragma once
// What a power cut may leave of a folder. The recorder follows the file steps that a test's
// operations take in the folder (files::StepProbe::Watch), looking at the folder before each, and
// gives every folder that a cut before one of those steps (or at the end) may leave on disk:
//
// - a name made, renamed or removed reaches the disk with the folder's next flush; before it each
//   such step may have reached it or not, whatever the others did (a rename whole or not at all);
// - a file's bytes reach the disk with the file's flush (fsync, fdatasync); before it the file may
//   hold what it held at its last flush or at any step since;
// - a flush that failed made nothing durable.
//
// The folder as it stands when the recorder starts is taken as on disk. Each state carries the
// actions that the test's series may have committed when the cut came (Allow), so that the test
// opens it and checks for one of them, whole. The steps are taken on one thread at a time.
//
//   testsupport::PowerCuts cuts(folder);
//   cuts.Allow(0, 1);  // the first action under way
//   ... the action ...
//   cuts.Allow(1, 1);  // committed
//   for (const auto& state : cuts.States()) { state.Lay(at); ... open `at` and check ... }
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/FileIo.h"
#include "platform/files/FileServices.h"
#include "platform/files/StepProbe.h"

namespace testsupport {

class PowerCuts {
 public:
  struct State {
    std::map<std::string, std::string> files;  // by name, the bytes
    int least = 0, most = 0;                   // how many actions of the series it may hold
    std::string how;                           // where the cut came and what it kept

    // Writes the state into an empty folder as the next start finds it: the temporary files of
    // atomic replacements are gone (the start removes those of a process no longer alive).
    void Lay(const std::filesystem::path& to) const {
      std::filesystem::remove_all(to);
      std::filesystem::create_directories(to);
      for (const auto& [name, bytes] : files) {
        if (files::IsAtomicTempName(name)) continue;
        std::ofstream(to / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
      }
    }
  };

  explicit PowerCuts(const std::filesystem::path& folder) {
    folder_ = std::filesystem::weakly_canonical(folder);
    struct stat st {};
    if (::stat(folder_.c_str(), &st) == 0) folderId_ = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
    Look();
    for (const auto& [name, entry] : current_) durableDir_[name] = entry.file;
    for (Kept& k : files_) {
      k.durable = k.now;
      k.since.clear();
    }
    changes_.clear();
    probe_.emplace();
    probe_->Watch([this](files::Step kind, const std::string& what, int fd, int err) { Step(kind, what, fd, err); });
  }
  PowerCuts(const PowerCuts&) = delete;
  PowerCuts& operator=(const PowerCuts&) = delete;

  // The probe that watches: a test makes a step fail through it (only one probe lives at a time).
  files::StepProbe& Probe() { return *probe_; }

  // From here on a cut may leave from `least` to `most` actions of the series.
  void Allow(int least, int most) {
    Look();
    least_ = least;
    most_ = most;
    Cut("as the actions that may stand became " + std::to_string(least) + ".." + std::to_string(most));
  }

  // Ends the recording (a cut at the end included): every distinct folder a cut may have left.
  std::vector<State> States() {
    if (probe_) {
      probe_->Watch(nullptr);
      Look();
      Cut("at the end");
      probe_.reset();
    }
    return states_;
  }

 private:
  struct Entry {
    uint64_t inode = 0;
    int file = -1;
  };
  // A file as the recorder knows it: its bytes now, at its last flush, and at each step since.
  struct Kept {
    int now = -1, durable = -1;
    std::vector<std::pair<int, size_t>> since;  // bytes, and the cut that first saw them
  };
  using Change = std::vector<std::pair<std::string, std::optional<int>>>;  // name -> file, or gone

  int Bytes(std::string bytes) {
    const auto [it, added] = byteIds_.emplace(std::move(bytes), int(bytes_.size()));
    if (added) bytes_.push_back(&it->first);
    return it->second;
  }

  // The folder as it stands: which file each name is (a name whose file was named before keeps it)
  // and what it holds; the names changed since the last look are one change of the folder.
  void Look() {
    std::map<std::string, Entry> now;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder_, ec)) {
      struct stat st {};
      if (::stat(e.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      const std::string name = e.path().filename().string();
      Entry entry{uint64_t(st.st_ino), -1};
      for (const auto& [old, was] : current_)
        if (was.inode == entry.inode) entry.file = was.file;
      if (entry.file < 0) {
        entry.file = int(files_.size());
        files_.push_back(Kept{-1, Bytes(""), {}});
      }
      std::string bytes;
      try {
        bytes = files::ReadFile(e.path());
      } catch (const files::FileError&) {
        continue;
      }
      Kept& k = files_[size_t(entry.file)];
      const int id = Bytes(std::move(bytes));
      if (id != k.now) {
        k.now = id;
        if (id != k.durable && std::none_of(k.since.begin(), k.since.end(), [&](const auto& s) { return s.first == id; }))
          k.since.emplace_back(id, cuts_);
      }
      now[name] = entry;
    }
    Change change;
    for (const auto& [name, entry] : now) {
      const auto was = current_.find(name);
      if (was == current_.end() || was->second.file != entry.file) change.emplace_back(name, entry.file);
    }
    for (const auto& [name, entry] : current_)
      if (!now.count(name)) change.emplace_back(name, std::nullopt);
    if (!change.empty()) changes_.emplace_back(std::move(change), cuts_);
    current_ = std::move(now);
  }

  void Step(files::Step kind, const std::string& what, int fd, int err) {
    const std::string root = folder_.string();
    bool here = what == root || what.rfind(root + "/", 0) == 0;
    struct stat st {};
    const bool known = fd >= 0 && ::fstat(fd, &st) == 0;
    const bool folder = known && S_ISDIR(st.st_mode) && std::make_pair(uint64_t(st.st_dev), uint64_t(st.st_ino)) == folderId_;
    if (!here && !folder) return;
    Look();
    Cut("before step " + std::to_string(probe_->Total()) + " (" + files::StepName(kind) + " " + what + ")");
    if (kind != files::Step::Flush || err != 0 || !known) return;
    if (folder) {
      durableDir_.clear();
      for (const auto& [name, entry] : current_) durableDir_[name] = entry.file;
      changes_.clear();
      return;
    }
    for (const auto& [name, entry] : current_) {
      if (entry.inode != uint64_t(st.st_ino)) continue;
      Kept& k = files_[size_t(entry.file)];
      k.durable = k.now;
      k.since.clear();
      break;
    }
  }

  // Every folder a cut now may leave, added to the states (one state per distinct folder, which
  // then may hold only what every cut that leaves it allows).
  void Cut(const std::string& where) {
    const size_t cut = cuts_++;
    const size_t n = changes_.size();
    if (n > 14) {
      ADD_FAILURE() << "too many name changes since the folder's last flush to try each: " << n;
      return;
    }
    for (uint32_t mask = 0; mask < (1u << n); ++mask) {
      std::map<std::string, int> dir = durableDir_;
      std::string kept;
      for (size_t j = 0; j < n; ++j) {
        if (!(mask >> j & 1)) continue;
        for (const auto& [name, file] : changes_[j].first) {
          if (file) dir[name] = *file;
          else dir.erase(name);
        }
        kept += (kept.empty() ? "" : ", ") + std::to_string(changes_[j].second);
      }
      // Each file's choices: its bytes at its last flush, or at a look since.
      std::vector<std::pair<std::string, std::vector<std::pair<int, size_t>>>> choices;
      for (const auto& [name, file] : dir) {
        const Kept& k = files_[size_t(file)];
        std::vector<std::pair<int, size_t>> options{{k.durable, SIZE_MAX}};
        for (const auto& s : k.since)
          if (s.first != k.durable) options.push_back(s);
        choices.emplace_back(name, std::move(options));
      }
      std::vector<size_t> pick(choices.size(), 0);
      for (;;) {
        State s;
        std::string bytesAt;
        std::vector<std::pair<std::string, int>> key;
        for (size_t i = 0; i < choices.size(); ++i) {
          const auto& [id, seen] = choices[i].second[pick[i]];
          key.emplace_back(choices[i].first, id);
          if (seen != SIZE_MAX) bytesAt += " " + choices[i].first + " as at cut " + std::to_string(seen) + ";";
          else if (choices[i].second.size() > 1) bytesAt += " " + choices[i].first + " as last flushed;";
        }
        const auto [it, added] = seen_.emplace(key, states_.size());
        if (added) {
          for (const auto& [name, id] : key) s.files[name] = *bytes_[size_t(id)];
          s.least = least_;
          s.most = most_;
          s.how = "cut " + std::to_string(cut) + " " + where + "; name changes kept: [" + kept +
                  "] (by the cut that saw them);" + bytesAt;
          states_.push_back(std::move(s));
        } else {
          State& same = states_[it->second];
          same.least = std::max(same.least, least_);
          same.most = std::min(same.most, most_);
        }
        size_t i = 0;
        while (i < pick.size() && ++pick[i] == choices[i].second.size()) pick[i++] = 0;
        if (i == pick.size()) break;
      }
    }
  }

  std::filesystem::path folder_;
  std::pair<uint64_t, uint64_t> folderId_{};
  std::optional<files::StepProbe> probe_;
  std::map<std::string, int> byteIds_;
  std::vector<const std::string*> bytes_;
  std::vector<Kept> files_;
  std::map<std::string, Entry> current_;
  std::map<std::string, int> durableDir_;
  std::vector<std::pair<Change, size_t>> changes_;  // since the folder's last flush, and the cut that saw each
  int least_ = 0, most_ = 0;
  size_t cuts_ = 0;
  std::map<std::vector<std::pair<std::string, int>>, size_t> seen_;
  std::vector<State> states_;
};

}  // namespace testsupport
