#pragma once
// One running copy per user and data folder: the copy that takes the data folder's instance lock
// runs; any other copy on that folder hands the running one a message and ends. Copies on
// different data folders (each with its own work tables) run side by side. The lock is an advisory lock on a file in the user's private
// runtime folder, so taking it is atomic and it is free again as soon as its holder ends (a socket
// left by a crashed copy then belongs to nobody and may be removed). The message travels over a
// local socket in the same folder, which only the same user can reach.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace files {
class AdvisoryLock;
}

namespace shell {

// Messages to a running copy: 6 restores it and brings it to the front, 16 also closes its main
// window (with the usual shutdown and its questions). Any other number is ignored.
inline constexpr int kInstanceBringToFront = 6;
inline constexpr int kInstanceBringToFrontAndClose = 16;

struct InstanceMessage {
  int Number = 0;
  // The file named on the second start's command line, as a full path: the running copy opens it
  // as a file named on its own command line.
  std::optional<std::filesystem::path> File;
};

// The longest message a running copy reads (a path of the system's longest, every byte escaped).
inline constexpr size_t kMaxInstanceMessageBytes = 16384;

// The message on the wire: its number as text; with a file, a space and the path with "\" and
// the line ends escaped ("\\", "\n", "\r"); then a line end.
std::string EncodeInstanceMessage(int message, const std::optional<std::filesystem::path>& file = std::nullopt);
// A received message; nullopt for anything else: a number that is not whole, a bad escape, a
// relative path (a running copy cannot know the folder it was meant from).
std::optional<InstanceMessage> DecodeInstanceMessage(std::string_view text);
// Whether a running copy acts on the message.
bool IsHandledInstanceMessage(int message);

// The lock and socket of the copy working on `dataFolder`, in the user's `runtimeFolder`. One data
// folder reached by two spellings (a link, "..") has one channel.
std::filesystem::path InstanceLockPath(const std::filesystem::path& runtimeFolder,
                                       const std::filesystem::path& dataFolder);
std::filesystem::path InstanceSocketPath(const std::filesystem::path& runtimeFolder,
                                         const std::filesystem::path& dataFolder);

class InstanceClaim {
 public:
  InstanceClaim();
  ~InstanceClaim();
  InstanceClaim(const InstanceClaim&) = delete;
  InstanceClaim& operator=(const InstanceClaim&) = delete;

  // Takes the lock of `dataFolder` in `runtimeFolder` (created when missing). True: this is the
  // data folder's running copy until the claim is released or the process ends. False: another
  // copy holds it. A folder or lock file that cannot be used counts as a claim, so that the program
  // still starts.
  bool Claim(const std::filesystem::path& runtimeFolder, const std::filesystem::path& dataFolder);
  bool Held() const;
  void Release();

 private:
  std::unique_ptr<files::AdvisoryLock> lock_;
  bool unusable_ = false;
};

}  // namespace shell
