#pragma once
// The start of a Qt benchmark process and the peer its pane frames are set beside: one offscreen screen of the given width (1024 pixels high),
// unless the caller chose a platform, and the benchmarks run under the program's application object.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "shell/qt/Startup.h"

namespace bench {

inline void UseOffscreenScreen(const std::string& name, int width) {
  const std::filesystem::path screen = std::filesystem::temp_directory_path() / (name + "-screen.json");
  std::ofstream(screen) << R"({"screens": [{"name": "s1", "x": 0, "y": 0, "width": )" << width
                        << R"(, "height": 1024}]})";
  setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen.string()).c_str(), 0);
}

// The peer of a pane's frame: one blit of a whole picture of the pane's size.
inline void PeerBlit(benchmark::State& state, int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32), screen(width, height, QImage::Format_RGB32);
  picture.fill(Qt::white);
  for (auto _ : state) {
    QPainter painter(&screen);
    painter.drawImage(0, 0, picture);
  }
}

// `atEnd` runs while the application still stands (a started program closed there).
inline int RunQtBenchmarks(int argc, char** argv, const std::string& name, int width,
                           const std::function<void()>& atEnd = {}) {
  UseOffscreenScreen(name, width);
  shell::qt::Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (atEnd) atEnd();
  return 0;
}

}  // namespace bench
