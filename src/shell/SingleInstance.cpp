/*
 * Provides the message text and the lock by which copies of the program on one data folder deal
 * with each other. Claim decides whether this copy may run; what EncodeInstanceMessage writes,
 * DecodeInstanceMessage reads back or refuses as a whole. Lock and socket names both come from
 * ChannelName, so copies agree on them only when they pass the same runtime folder and a data
 * folder that resolves alike.
 */
#include "shell/SingleInstance.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <system_error>

#include "platform/files/FileServices.h"

namespace shell {

namespace fs = std::filesystem;

std::string EncodeInstanceMessage(int message, const std::optional<fs::path>& file) {
  std::string out = std::to_string(message);
  if (file) {
    out += ' ';
    for (char c : file->string()) {
      if (c == '\\') out += "\\\\";
      else if (c == '\n') out += "\\n";
      else if (c == '\r') out += "\\r";
      else out += c;
    }
  }
  return out + "\n";
}

std::optional<InstanceMessage> DecodeInstanceMessage(std::string_view text) {
  // The line end goes; escaped paths hold no raw line-end bytes.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  const size_t space = text.find(' ');
  std::string_view number = text.substr(0, space);
  std::string_view path = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
  // At most 9 digits fit an int, so the parse cannot overflow. The split at the first space keeps
  // later spaces in the path.
  if (number.empty() || number.size() > 9) return std::nullopt;
  InstanceMessage m;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), m.Number);
  // The parse must use up the whole number: "6x" stops at the x and is refused.
  if (ec != std::errc() || end != number.data() + number.size()) return std::nullopt;
  if (path.find_first_not_of(' ') == std::string_view::npos) return m;  // no file
  std::string file;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '\\') {
      file += path[i];
      continue;
    }
    // A backslash at the very end has no character to go with it and spoils the message.
    if (++i == path.size()) return std::nullopt;
    switch (path[i]) {
      case '\\': file += '\\'; break;
      case 'n': file += '\n'; break;
      case 'r': file += '\r'; break;
      default: return std::nullopt;
    }
  }
  m.File = fs::path(file);
  if (!m.File->is_absolute()) return std::nullopt;
  return m;
}

bool IsHandledInstanceMessage(int message) {
  return message == kInstanceBringToFront || message == kInstanceBringToFrontAndClose;
}

namespace {

// The channel's name for a data folder: a hash of its canonical path keeps the socket's path short
// (a local socket's path has room for about a hundred bytes) whatever the folder's length.
std::string ChannelName(const fs::path& dataFolder) {
  std::error_code ec;
  fs::path folder = fs::weakly_canonical(fs::absolute(dataFolder, ec), ec);
  // When the path cannot be resolved, the name is made from the spelling as given, so two
  // spellings may then get two channels.
  if (ec || folder.empty()) folder = dataFolder.lexically_normal();
  uint64_t hash = 14695981039346656037ull;  // FNV-1a: the same name in every process and build
  for (unsigned char c : folder.string()) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string("wodoliniarz-") + hex;
}

}  // namespace

fs::path InstanceLockPath(const fs::path& runtimeFolder, const fs::path& dataFolder) {
  return runtimeFolder / (ChannelName(dataFolder) + ".lock");
}
fs::path InstanceSocketPath(const fs::path& runtimeFolder, const fs::path& dataFolder) {
  return runtimeFolder / (ChannelName(dataFolder) + ".socket");
}

InstanceClaim::InstanceClaim() = default;
InstanceClaim::~InstanceClaim() = default;

bool InstanceClaim::Claim(const fs::path& runtimeFolder, const fs::path& dataFolder) {
  // Any earlier claim goes first, so a call returning false leaves this object holding nothing.
  Release();
  std::error_code ec;
  fs::create_directories(runtimeFolder, ec);
  auto lock = std::make_unique<files::AdvisoryLock>();
  try {
    if (!lock->TryLock(InstanceLockPath(runtimeFolder, dataFolder))) return false;
  } catch (const files::FileError&) {
    // No lock is held in this case; the flag alone makes Held() true until Release().
    unusable_ = true;
    return true;
  }
  lock_ = std::move(lock);
  return true;
}

bool InstanceClaim::Held() const { return unusable_ || (lock_ && lock_->Locked()); }

void InstanceClaim::Release() {
  lock_.reset();
  unusable_ = false;
}

}  // namespace shell
