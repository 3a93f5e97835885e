// libFuzzer target: bytes pasted into the text page as a CAD program's vertex listing
// ("Vertex #n (m) (x, y, z)"). The first byte chooses the naming start and the drawing scale; the
// rest is the text.
#include <cstdint>
#include <string_view>

#include "PastedTextChecks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  pastedfuzz::EachLine(text, [](std::string_view line) { pastedfuzz::CheckParts(sheets::numeric::ParseVertexLine(line), line, true); });
  pastedfuzz::CheckSheet(text, {}, data[0]);
  return 0;
}
