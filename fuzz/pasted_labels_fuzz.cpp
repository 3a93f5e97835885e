// libFuzzer target: bytes pasted into the text page as lines of labelled coordinates
// ("X=... Y=... Z=... PZ=name"). The first byte chooses the naming start (a fresh or a connected
// profile) and the drawing scale; the rest is the text. Every line is read alone and the whole text
// into work-sheet rows: no crash, no hang, and every row carries readable finite coordinates.
#include <cstdint>
#include <string_view>

#include "PastedTextChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  pastedfuzz::EachLine(text, [](std::string_view line) { pastedfuzz::CheckParts(sheets::numeric::ParseCoordinateLabels(line), line, true); });
  pastedfuzz::CheckSheet(text, {}, data[0]);
  return 0;
}
