#pragma once
// The check for a newer version of the program: at most once a day a short text file is fetched
// from the version server (a host set in CONFIG Txt9; empty turns the check off) and compared with
// the running version; the notice of a newer version comes at most once a month. The fetches run
// in the background; nothing here waits for them.
#include <optional>
#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view kDailyVersionPath = "/pomoc/wersja.txt";
inline constexpr std::string_view kMonthlyVersionPath = "/pomoc/wersja733.txt";

// What one start does, decided from the stored day (CONFIG A5) and month (A6) of the last checks
// and today's date, before either is rewritten.
struct VersionCheckPlan {
  bool FetchDaily = false;    // day differs: A5 := day, fetch the daily file
  bool FetchMonthly = false;  // month differs: A6 := month, fetch the monthly file
  bool NoticeAllowed = false; // the daily reply may give the notice (first check of the month)
};
VersionCheckPlan PlanVersionCheck(int storedDay, int storedMonth, int day, int month);

// "http://<host><path>" for a host such as "example.org" or "127.0.0.1:8080"; nullopt for an
// empty host or one holding anything but letters, digits, '.', '-', ':' and '[' ']'.
std::optional<std::string> VersionUrl(std::string_view host, std::string_view path);

// Whether `reply` names a version newer than `running` ("7.33c"): both read as major.minor
// numbers; letters after them do not count, so replies of the same release line ("7.33d") and
// anything that is no version give no notice.
bool IsNewerVersion(std::string_view reply, std::string_view running);

// The reply text as it is compared and shown: blanks and line ends around it taken off, cut to
// one short line.
std::string CleanVersionReply(std::string_view reply);

// The texts of the two notices.
std::string NewerVersionText(std::string_view reply);  // "Aktualna wersja programu powinna mieć numer: " + reply
std::string MonthlyVersionText(std::string_view reply, std::string_view webAddress);
// The monthly reply gives its hint when it starts with "8".
bool MonthlyReplyWorthTelling(std::string_view reply);

}  // namespace shell
