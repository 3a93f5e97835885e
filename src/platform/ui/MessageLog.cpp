/*
 * Writes dated entries to the two logs of the data folder. AppendMessageLog and AppendServiceLog
 * differ only in the file name they pass to AppendToLog, which finds the file and takes the time.
 * AppendLogEntry then picks the encoding, builds the whole entry in memory and appends it. The
 * encoding is worked out from the file again for each entry, so no state is kept between calls.
 * Failures, exceptions included, come back as false.
 */
#include "platform/ui/MessageLog.h"

#include <cstdio>
#include <ctime>
#include <fstream>

#include "platform/files/FileIo.h"
#include "platform/files/FileServices.h"
#include "platform/text/CodePage.h"

namespace ui {

LogTime ToLogTime(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceEpoch = when.time_since_epoch();
  // floor rounds towards minus infinity, so the remainder stays within 0 to 999 even before 1970:
  // -0.25 s floors to -1 s and leaves 750 ms.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - std::chrono::floor<std::chrono::seconds>(sinceEpoch));
  LogTime t;
  // std::tm counts years from 1900 and months from 0, so 113 and 1 become 2013 and 2.
  t.Year = local.tm_year + 1900;
  t.Month = local.tm_mon + 1;
  t.Day = local.tm_mday;
  t.Hour = local.tm_hour;
  t.Minute = local.tm_min;
  t.Second = local.tm_sec;
  t.Millisecond = static_cast<int>(millis.count());
  return t;
}

LogTime CurrentLogTime() { return ToLogTime(std::chrono::system_clock::now()); }

std::string FormatLogStamp(const LogTime& t) {
  return std::to_string(t.Year) + "-" + std::to_string(t.Month) + "-" + std::to_string(t.Day) + "   " +
         std::to_string(t.Hour) + ":" + std::to_string(t.Minute) + " : " + std::to_string(t.Second) + ":" +
         std::to_string(t.Millisecond);
}

bool LogTakesCp1250(const std::filesystem::path& file) noexcept {
  try {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    // The beginning decides: a log is written in one encoding from its first entry.
    std::string head(64 * 1024, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    // A read that fills all 64 KiB may stop inside a multi-byte character, so a cut end is
    // accepted then. In a shorter file the end is the real one, and a cut character there counts
    // as not UTF-8.
    return !text::IsWellFormedUtf8(head, /*cutAllowed=*/head.size() == 64 * 1024);
  } catch (...) {
    return false;
  }
}

void AppendLogText(std::string_view utf8, bool cp1250, std::string& out) {
  if (cp1250)
    text::AppendUtf8ToCp1250(utf8, out);
  else
    out += utf8;
}

bool AppendLogEntry(const std::filesystem::path& file, std::string_view title, std::string_view line1,
                    std::string_view line2, const LogTime& when) noexcept {
  try {
    // A line break inside a text would split the entry; the log keeps one line per text.
    const auto oneLine = [](std::string_view s) {
      std::string out(s);
      // Each character is replaced on its own, so a CR LF pair becomes two blanks.
      for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
      return out;
    };
    const bool cp1250 = LogTakesCp1250(file);
    std::string entry;
    // The empty fifth string yields a bare CR LF, the blank line that separates this entry from
    // the next.
    for (const std::string& line : {FormatLogStamp(when), oneLine(title), oneLine(line1), oneLine(line2), std::string()}) {
      AppendLogText(line, cp1250, entry);
      entry += "\r\n";
    }
    // One write for the whole entry, so a failure does not leave half an entry behind.
    return files::AppendToFile(file, entry) == 0;
  } catch (...) {
    return false;
  }
}

namespace {

bool AppendToLog(const std::filesystem::path& dataFolder, std::string_view name, std::string_view title,
                 std::string_view line1, std::string_view line2) noexcept {
  if (dataFolder.empty()) return false;
  // The function is noexcept, so an exception from the path lookup would end the program if it
  // were not caught here.
  try {
    return AppendLogEntry(files::ResolveCaseInsensitive(dataFolder, name), title, line1, line2, CurrentLogTime());
  } catch (...) {
    return false;
  }
}

}  // namespace

bool AppendMessageLog(const std::filesystem::path& dataFolder, std::string_view title, std::string_view line1,
                      std::string_view line2) noexcept {
  return AppendToLog(dataFolder, kMessageLogName, title, line1, line2);
}

bool AppendServiceLog(const std::filesystem::path& dataFolder, std::string_view title, std::string_view line1,
                      std::string_view line2) noexcept {
  return AppendToLog(dataFolder, kServiceLogName, title, line1, line2);
}

}  // namespace ui
