#pragma once
// The command grammar of each script format (SCR, MST, CDL): every line a file of the format may
// hold, with the group that holds a text. A line that matches no command is a fault: project data
// that reached a script as anything but data.
#include <regex>
#include <string>
#include <vector>

#include "cad/OutputFormat.h"

namespace cadtest {

// One command of a format: a name for messages, the whole line, and the group that holds a text
// (0 when the command has none).
struct Command {
  const char* name;
  std::regex line;
  int textGroup = 0;
};

std::vector<Command> Grammar(cad::TOutputFormat format, cad::TOutputVariant variant);

// The command each line is, by its index in the grammar (-1: none, which fails the test); the
// texts of the text commands.
struct Parsed {
  std::vector<int> commands;
  std::vector<std::string> texts;
};
Parsed Parse(const std::vector<std::string>& lines, cad::TOutputFormat format, cad::TOutputVariant variant);

}  // namespace cadtest
