// libFuzzer target: bytes pasted into the text page with "Z separatorem" checked: separated
// values and, for lines with three blanks in a row, fixed columns with a name. The first byte
// chooses the separator (a blank, ";", a tab, ",") and the naming start; the rest is the text.
#include <cstdint>
#include <string>
#include <string_view>

#include "PastedTextChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const separators[] = {"", ";", "\t", ","};
  const sheets::numeric::PasteSettings settings{true, separators[data[0] & 3]};
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  pastedfuzz::EachLine(text, [&](std::string_view line) {
    pastedfuzz::CheckParts(sheets::numeric::ParseSeparatedValues(line, settings.Separator), line, true);
    // The name column keeps its blanks; only the values are trimmed.
    pastedfuzz::CheckParts(sheets::numeric::ParseFixedColumns(line), line, false);
  });
  pastedfuzz::CheckSheet(text, settings, data[0] >> 2);
  return 0;
}
