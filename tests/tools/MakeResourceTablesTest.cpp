// The build step that turns the fixed tables of resources/dxf and resources/import30 into C++:
// the shipped files pass, and every kind of mistake stops the build with the file and the line and
// writes nothing (a text with a byte that code page 1250 leaves to control characters would reach
// the DXF file as it stands).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "../support/CommandOutput.h"

namespace {

namespace fs = std::filesystem;

// The folder that holds dxf and import30 beside the folder the build names. SETTINGS_RESOURCES_DIR
// must not end in a slash, since parent_path would then take off the slash alone and stay in the
// same folder.
const fs::path kResources = fs::path(SETTINGS_RESOURCES_DIR).parent_path();

// The paths go to the shell in single quotes, so spaces in them are harmless but a single quote
// would end them early. CommandOutput reads standard output only, so 2>&1 is what brings the
// tool's error messages into the returned text.
std::pair<int, std::string> RunTool(const std::string& mode, const fs::path& in, const fs::path& out) {
  return testsupport::CommandOutput(std::string(HELPER_BIN_DIR) + "/make_resource_tables " + mode + " '" +
                                    in.string() + "' '" + out.string() + "' 2>&1");
}

// A file that cannot be opened reads as an empty string, so a search in an output that was never
// written fails its check.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int LineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class ResourceTables : public ::testing::Test {
 protected:
  void SetUp() override {
    base = fs::path(TEST_OUTPUT_DIR) / "files" / "resource-tables" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // What an earlier run left must go first: an old out.inc would fail the checks that nothing
    // was written, and fs::copy throws on a file that already exists.
    fs::remove_all(base);
    fs::create_directories(base);
  }
  fs::path base;
};

TEST_F(ResourceTables, ShippedFilesPass) {
  auto [status, text] = RunTool("dxf", kResources / "dxf", base / "dxf.inc");
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(ReadAll(base / "dxf.inc").find("const LineType kLineTypes[]"), std::string::npos);
  // std::tie assigns the second run's results to the names bound above. This mode takes the
  // options file itself, where dxf takes the whole folder.
  std::tie(status, text) = RunTool("import30", kResources / "import30" / "options.txt", base / "options.inc");
  EXPECT_EQ(status, 0) << text;
  EXPECT_NE(ReadAll(base / "options.inc").find("const OptionRule kVersion3OptionRules[]"), std::string::npos);
}

// Each case puts one mistake into a fresh copy of the shipped files. In the BROKEN line, for
// instance, the lengths give 6.0 + 3.0 = 9.0 against a stated total of 10.0.
TEST_F(ResourceTables, MistakesStopTheBuildAtTheirLine) {
  const struct {
    const char* mode;
    const char* file;  // in the copy of resources/<mode folder>
    const char* line;  // appended, or put first when `first`
    bool first;
    const char* reason;
  } cases[] = {
      {"dxf", "linetypes.txt", "BROKEN 10.0 6.0 -3.0 \"Broken\"", false,
       "BROKEN: the total 10.0 is not the sum of the lengths' absolute values"},
      {"dxf", "linetypes.txt", "ODD 0.0 \"a \xC2\x81 control\"", false,
       "a description holds the control character U+0081"},
      {"dxf", "linetypes.txt", "ARROW 0.0 \"\xE2\x86\x92\"", false,
       "a description holds \xE2\x86\x92 (U+2192), which code page 1250 lacks"},
      {"dxf", "linetypes.txt", "Center 0.0 \"again\"", false, "Center is given twice"},
      {"dxf", "linetypes.txt", "PLAIN 0.0 solid", false, "PLAIN: the description, in double quotes, ends the line"},
      {"dxf", "linetypes.txt", "SHORT 1,5 1,5 \"comma\"", false, "the total length \"1,5\" is no decimal number"},
      {"dxf", "header.txt", "$TEXT 1 za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87", false, "other than printable ASCII"},
      {"dxf", "header.txt", "$POINT 10 0.0 20", false, "group codes and values must come in pairs"},
      {"dxf", "header.txt", "$NAME 1 \"open", false, "a text in double quotes has no closing quote"},
      {"dxf", "header.txt", "$ORTHOMODE 70 1", false, "$ORTHOMODE is given twice"},
      {"dxf", "header.txt", "[2004]", false, "a section names the versions of its lines: [2000] or [2000 R12]"},
      {"dxf", "header.txt", "$FIRST 70 0", true, "a line before the first [2000] or [2000 R12] section"},
      {"dxf", "dimstyles.txt", "[STANDARD]\n41 1.0", false, "style STANDARD is given twice"},
      {"dxf", "dimstyles.txt", "[EMPTY]", false, "[EMPTY] holds no values"},
      {"dxf", "vport.txt", "10 1.0", false, "group code 10 is given twice"},
      {"dxf", "classes.txt", "LAYOUT AcDbLayout \"ObjectDBX Classes\"", false, "a class takes four values"},
      {"import30", "options.txt", "41=1 29 set 0x01", false, "the option group 29 lies outside 1..28"},
      {"import30", "options.txt", "41=1 10..3 set 0x01", false, "the groups 10..3 run backwards"},
      {"import30", "options.txt", "41=1 10 toggle 0x01", false, "the change \"toggle\" is none of set, clear, assign"},
      {"import30", "options.txt", "41 10 set 0x01", false,
       "\"41\" is neither P=C (position P holds character C) nor axis"},
      {"import30", "options.txt", "41=1 10 set 0", false, "the value 0 lies outside 1..2147483647"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string mode = c.mode;
    const fs::path folder = base / mode;
    // Copied anew for each case, so that the tool never meets the mistake of an earlier one.
    fs::remove_all(folder);
    fs::copy(kResources / mode, folder);
    const fs::path file = folder / c.file;
    const std::string old = ReadAll(file);
    // `old` was read before this, as opening the stream empties the file. The temporary stream
    // closes at the end of the statement, so the bytes are written before the tool runs.
    std::ofstream(file, std::ios::binary) << (c.first ? c.line + ("\n" + old) : old + c.line + "\n");
    // An appended line gets its own number only if the shipped file ends in a newline. Where a
    // case adds two lines, as [STANDARD] does, the error is expected at the first.
    const int line = c.first ? 1 : LineCount(old) + 1;
    const fs::path out = base / "out.inc";
    const auto [status, text] = RunTool(mode, mode == "dxf" ? folder : file, out);
    // Exactly 1, not just any failure: a shell that cannot find the tool returns 127.
    EXPECT_EQ(status, 1);
    // rfind from position 0 matches only at the start, so the error must come before any other
    // output.
    EXPECT_EQ(text.rfind(file.string() + ":" + std::to_string(line) + ": error: ", 0), 0u) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    // Nothing removes `out` between cases, so a case that writes it fails the later ones too.
    EXPECT_FALSE(fs::exists(out));
  }
}

// An unknown .txt file stops the build, while the .md file beside it is ignored. The fault is the
// file itself, so the message carries its path and no line number.
TEST_F(ResourceTables, AFileTheToolDoesNotKnowIsAMistake) {
  fs::copy(kResources / "dxf", base / "dxf");
  std::ofstream(base / "dxf" / "layers.txt") << "0\n";
  std::ofstream(base / "dxf" / "notes.md") << "notes are passed over\n";
  const auto [status, text] = RunTool("dxf", base / "dxf", base / "out.inc");
  EXPECT_EQ(status, 1);
  EXPECT_NE(text.find((base / "dxf" / "layers.txt").string() + ": error: not one of the DXF table files"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("notes.md"), std::string::npos) << text;
}

}  // namespace
