#pragma once
// The message logs in the data folder: a dated copy of every logged box ("Komunikaty.err") and of
// service notes ("Serwis.err"). Entries are appended with CR LF line ends; the file is created when
// missing. A new log is written in UTF-8, which a Linux editor shows as it is; a log an earlier
// version began in code page 1250 goes on in it, so no file mixes the two.
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

namespace ui {

inline constexpr std::string_view kMessageLogName = "Komunikaty.err";
inline constexpr std::string_view kServiceLogName = "Serwis.err";

// Local date and time of an entry.
struct LogTime {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
};

LogTime ToLogTime(std::chrono::system_clock::time_point when);
LogTime CurrentLogTime();

// "2013-2-5   9:7 : 3:45": year-month-day, three blanks, hour:minute : second:millisecond,
// no leading zeros.
std::string FormatLogStamp(const LogTime& t);

// True when text appended to `file` goes in code page 1250: the file exists and its beginning is
// not UTF-8.
bool LogTakesCp1250(const std::filesystem::path& file) noexcept;
// `utf8` in the encoding of the log (above), appended to `out`.
void AppendLogText(std::string_view utf8, bool cp1250, std::string& out);

// Appends one entry (the stamp, the title, the two lines and an empty line) to `file`. Returns
// false when the file cannot be written; never throws, since it runs inside error handling, where
// a log that cannot be written is skipped.
bool AppendLogEntry(const std::filesystem::path& file, std::string_view title, std::string_view line1,
                    std::string_view line2, const LogTime& when) noexcept;

// The entry goes to the log of that name in `dataFolder` (an existing file is found under any
// case of its name). False as above, and for an empty folder.
bool AppendMessageLog(const std::filesystem::path& dataFolder, std::string_view title, std::string_view line1,
                      std::string_view line2) noexcept;
bool AppendServiceLog(const std::filesystem::path& dataFolder, std::string_view title, std::string_view line1,
                      std::string_view line2) noexcept;

}  // namespace ui
