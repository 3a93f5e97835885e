// The window tests share one application object. They run on the offscreen platform with one
// 1280 x 1024 screen (the program warns below 1000 pixels), unless the environment names another
// platform; programs the tests start inherit the same. Qt's warnings of an object used from another
// thread fail the test that runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "CrossThreadWarnings.h"
#include "shell/qt/Startup.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qttest::FailTestsOnCrossThreadWarnings();
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  std::filesystem::path screenFile;
  if (!platform || std::string(platform) == "offscreen") {
    // Test processes run side by side: each has a screen file of its own, which the programs it
    // starts read too, so no process ever reads a file another is replacing.
    const std::filesystem::path config =
        std::filesystem::path(TEST_OUTPUT_DIR) / "screens-config" / (std::to_string(getpid()) + ".json");
    std::filesystem::create_directories(config.parent_path());
    std::ofstream(config) << R"({"screens": [{"name": "s1", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                          << R"( "logicalDpiX": 96, "logicalDpiY": 96}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
    screenFile = config;
  }
  shell::qt::Application app(argc, argv);
  // A modal box nobody answers would stop the run for good (ctest kills it later with nothing
  // said): after two minutes the test fails with the box's texts and the box is closed.
  QTimer watchdog;
  QPointer<QWidget> seen;
  QElapsedTimer since;
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != seen) {
      seen = modal;
      since.start();
      return;
    }
    if (!modal || since.elapsed() < 120'000) return;
    QString texts = modal->windowTitle();
    for (const QLabel* l : modal->findChildren<QLabel*>())
      if (!l->text().isEmpty()) texts += " | " + l->text();
    ADD_FAILURE() << "a modal box stayed open for two minutes: " << texts.toStdString();
    if (auto* box = qobject_cast<QDialog*>(modal)) box->reject();
    else modal->close();
    seen = nullptr;
  });
  watchdog.start(1000);
  const int result = RUN_ALL_TESTS();
  // The programs the tests started have ended: the screen file goes with this process.
  std::error_code ec;
  if (!screenFile.empty()) std::filesystem::remove(screenFile, ec);
  return result;
}
