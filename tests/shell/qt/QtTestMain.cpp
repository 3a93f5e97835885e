// The window tests share one application object. They run on the offscreen platform with one
// 1280 x 1024 screen (the program warns below 1000 pixels), unless the environment names another
// platform; programs the tests start inherit the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "shell/qt/Startup.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (!platform || std::string(platform) == "offscreen") {
    const std::filesystem::path config = std::filesystem::path(TEST_OUTPUT_DIR) / "offscreen-screen.json";
    std::filesystem::create_directories(config.parent_path());
    // Test processes run side by side and read this file while another may write it: each writes
    // its own copy and renames it into place, so a reader never sees a half-written file.
    const std::filesystem::path temp = config.string() + "." + std::to_string(getpid());
    std::ofstream(temp) << R"({"screens": [{"name": "s1", "x": 0, "y": 0, "width": 1280, "height": 1024,)"
                        << R"( "logicalDpiX": 96, "logicalDpiY": 96}]})";
    std::filesystem::rename(temp, config);
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str(), 1);
  }
  shell::qt::Application app(argc, argv);
  return RUN_ALL_TESTS();
}
