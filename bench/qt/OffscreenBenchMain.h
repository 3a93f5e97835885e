#pragma once
// The start of a Qt benchmark process: one offscreen screen of the given width (1024 pixels high),
// unless the caller chose a platform, and the benchmarks run under the program's application object.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/qt/Startup.h"

namespace bench {

inline void UseOffscreenScreen(const std::string& name, int width) {
  const std::filesystem::path screen = std::filesystem::temp_directory_path() / (name + "-screen.json");
  std::ofstream(screen) << R"({"screens": [{"name": "s1", "x": 0, "y": 0, "width": )" << width
                        << R"(, "height": 1024}]})";
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str(), 0);
}

inline int RunQtBenchmarks(int argc, char** argv, const std::string& name, int width) {
  UseOffscreenScreen(name, width);
  shell::qt::Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
