#pragma once
// A command of the tests' own tools (pdftotext, the table dumpers, the build tools) run through the
// shell, its standard output read whole.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <utility>

namespace testsupport {

// The command's exit code (-1 when it could not run or did not exit) and its standard output.
inline std::pair<int, std::string> CommandOutput(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, std::string()};
  std::string out;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

}  // namespace testsupport
