// libFuzzer target: arbitrary bytes read as a DXF background map of the plan, its tile grid built.
// A bad file must end in a clear status with a message and no map, never in a crash, a hang or an
// allocation sized by a number in the file; every reading is held to dxf_map_check.h (the map tests
// hold the seeds to it too). A block reference in the bytes names a drawing made of the same bytes,
// which joins the map.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "dxf_map_check.h"
#include "map/DxfMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  view::TDxfMapReadOptions options;
  options.MemoryBudget = 256u << 20;
  if (bytes.find("BlockReference") != std::string_view::npos) {
    // The copy goes with the process; fuzz/run.sh removes what a crashed worker left.
    static const struct Copy {
      std::filesystem::path Path =
          std::filesystem::temp_directory_path() / ("dxf_map_fuzz_" + std::to_string(::getpid()));
      ~Copy() {
        std::error_code ec;
        std::filesystem::remove(Path, ec);
      }
    } copyFile;
    static const std::filesystem::path& copy = copyFile.Path;
    std::ofstream(copy, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    options.FindReference = [](std::string_view) { return copy; };
  }
  const auto r = view::ReadDxfMap(bytes, "fuzz.dxf", options);
  if (const char* fault = dxfmapcheck::Fault(r)) {
    std::fprintf(stderr, "dxf_map_fuzz: %s fails\n", fault);
    std::abort();
  }
  return 0;
}
