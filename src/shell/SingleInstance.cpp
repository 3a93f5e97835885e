#include "shell/SingleInstance.h"

#include <charconv>
#include <system_error>

#include "platform/files/FileServices.h"

namespace shell {

namespace fs = std::filesystem;

std::string EncodeInstanceMessage(int message) { return std::to_string(message) + "\n"; }

std::optional<int> DecodeInstanceMessage(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool IsHandledInstanceMessage(int message) {
  return message == kInstanceBringToFront || message == kInstanceBringToFrontAndClose;
}

fs::path InstanceLockPath(const fs::path& runtimeFolder) { return runtimeFolder / "wodoliniarz.lock"; }
fs::path InstanceSocketPath(const fs::path& runtimeFolder) { return runtimeFolder / "wodoliniarz.socket"; }

InstanceClaim::InstanceClaim() = default;
InstanceClaim::~InstanceClaim() = default;

bool InstanceClaim::Claim(const fs::path& runtimeFolder) {
  Release();
  std::error_code ec;
  fs::create_directories(runtimeFolder, ec);
  auto lock = std::make_unique<files::AdvisoryLock>();
  try {
    if (!lock->TryLock(InstanceLockPath(runtimeFolder))) return false;
  } catch (const files::FileError&) {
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
