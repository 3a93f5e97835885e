/*
 * Decides which version files to fetch, builds their address and judges the replies; it does no
 * fetching and stores nothing. Replies are untidy text, so comparison goes through
 * CleanVersionReply and MajorMinor, and whatever cannot be read as a version counts as not newer.
 */
#include "shell/VersionCheck.h"

#include <cctype>

namespace shell {

// Tests for a difference, not for a later date, so month 12 followed by 1 counts as a new month.
VersionCheckPlan PlanVersionCheck(int storedDay, int storedMonth, int day, int month) {
  VersionCheckPlan plan;
  plan.FetchDaily = storedDay != day;
  plan.FetchMonthly = storedMonth != month;
  plan.NoticeAllowed = plan.FetchMonthly;
  return plan;
}

std::optional<std::string> VersionUrl(std::string_view host, std::string_view path) {
  if (host.empty() || host.size() > 255) return std::nullopt;
  for (char c : host) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Leaving out '/', '?', '@' and blanks keeps the text within the host part of the address.
    if (!(std::isalnum(u) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']')) return std::nullopt;
  }
  return "http://" + std::string(host) + std::string(path);
}

namespace {

// Leading "major.minor" of a version text; nullopt when it does not start with one.
std::optional<std::pair<long, long>> MajorMinor(std::string_view s) {
  size_t i = 0;
  // Reads at most six digits, so the value cannot overflow. A seventh digit stays unread and makes
  // the checks below reject the text.
  auto number = [&](long& out) {
    const size_t start = i;
    out = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && i - start < 6) out = out * 10 + (s[i++] - '0');
    return i > start;
  };
  long major = 0, minor = 0;
  if (!number(major)) return std::nullopt;
  if (i >= s.size() || s[i] != '.') return std::nullopt;
  ++i;
  if (!number(minor)) return std::nullopt;
  if (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) return std::nullopt;
  return std::make_pair(major, minor);
}

}  // namespace

// Leading line ends go first; otherwise a reply starting with one would be cut to nothing.
std::string CleanVersionReply(std::string_view reply) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!reply.empty() && blank(reply.front())) reply.remove_prefix(1);
  const size_t eol = reply.find_first_of("\r\n");
  if (eol != std::string_view::npos) reply = reply.substr(0, eol);
  while (!reply.empty() && blank(reply.back())) reply.remove_suffix(1);
  std::string out;
  for (char c : reply.substr(0, 40))
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  return out;
}

// Compares major, then minor, as numbers: 7.100 is newer than 7.33, while "7.33d" equals "7.33c".
bool IsNewerVersion(std::string_view reply, std::string_view running) {
  const auto r = MajorMinor(CleanVersionReply(reply));
  const auto mine = MajorMinor(running);
  return r && mine && *r > *mine;
}

std::string NewerVersionText(std::string_view reply) {
  return "Aktualna wersja programu powinna mieć numer: " + std::string(reply);
}

std::string MonthlyVersionText(std::string_view reply, std::string_view webAddress) {
  return "Wersja " + std::string(reply) + ". Więcej informacji na stronie " + std::string(webAddress);
}

bool MonthlyReplyWorthTelling(std::string_view reply) { return !reply.empty() && reply.front() == '8'; }

}  // namespace shell
