// The program: "wodoliniarz [project file]".
#include "shell/qt/Startup.h"

int main(int argc, char** argv) { return shell::qt::RunProgram(argc, argv); }
