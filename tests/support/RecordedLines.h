#pragma once
// Text records of stored bytes kept under tests/fixtures: compared line by line, so that a
// difference names its stage, table and row; UPDATE_GOLDEN=1 in the environment rewrites the record
// (review the change before committing it).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

// 64-bit FNV-1a of a row's bytes.
inline uint64_t RowDigest(const uint8_t* row, size_t size) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < size; ++i) h = (h ^ row[i]) * 1099511628211ull;
  return h;
}

inline void ExpectRecordedLines(const std::string& got, const std::filesystem::path& golden) {
  const char* update = std::getenv("UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(golden.parent_path());
    std::ofstream(golden, std::ios::binary) << got;
  }
  std::ifstream in(golden, std::ios::binary);
  ASSERT_TRUE(in) << golden << " is missing; UPDATE_GOLDEN=1 writes it";
  std::stringstream expected;
  expected << in.rdbuf();
  std::istringstream a(expected.str()), b(got);
  std::string la, lb;
  int line = 0, differing = 0;
  for (;;) {
    const bool more = static_cast<bool>(std::getline(a, la));
    if (!static_cast<bool>(std::getline(b, lb)) && !more) break;
    ++line;
    if (la != lb && ++differing <= 20) ADD_FAILURE() << "line " << line << ": recorded '" << la << "', now '" << lb << "'";
    la.clear();
    lb.clear();
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace testsupport
