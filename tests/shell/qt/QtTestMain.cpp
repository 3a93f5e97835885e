// The window tests share one application object; they run on the offscreen platform unless the
// environment asks for another.
#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/qt/Startup.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  shell::qt::Application app(argc, argv);
  return RUN_ALL_TESTS();
}
