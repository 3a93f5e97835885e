#include "platform/text/DecimalMark.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#ifndef TEST_OUTPUT_DIR
#define TEST_OUTPUT_DIR "/tmp"
#endif

namespace {

namespace fs = std::filesystem;

// Builds a Polish locale into a private folder (LOCPATH), so the test does not depend on which
// locales the machine has generated.
class DecimalMark : public ::testing::Test {
 protected:
  static void TearDownTestSuite() {
    if (localeDir_) {
      std::error_code ec;
      fs::remove_all(*localeDir_, ec);
    }
  }

  void SetUp() override {
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"}) {
      const char* v = std::getenv(name);
      saved_[name] = v ? std::optional<std::string>(v) : std::nullopt;
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  // Skips the test (returning false) when the locale cannot be built.
  bool UsePolishLocale() {
    if (!localeDir_) {
      const fs::path dir = fs::path(TEST_OUTPUT_DIR) / "locale" / std::to_string(::getpid());
      fs::create_directories(dir);
      const std::string cmd =
          "localedef -i pl_PL -f UTF-8 '" + (dir / "pl_PL.UTF-8").string() + "' >/dev/null 2>&1";
      if (std::system(cmd.c_str()) != 0) return false;
      localeDir_ = dir;
    }
    ::setenv("LOCPATH", localeDir_->c_str(), 1);
    return true;
  }

  static inline std::optional<fs::path> localeDir_;
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(DecimalMark, FollowsTheNumericLocaleOfTheEnvironment) {
  if (!UsePolishLocale()) GTEST_SKIP() << "localedef cannot build pl_PL here";
  struct Case {
    const char *all, *numeric, *lang;
    char mark;
  };
  const Case cases[] = {
      {nullptr, nullptr, "pl_PL.UTF-8", ','},
      {nullptr, "pl_PL.UTF-8", "C", ','},
      {nullptr, "C", "pl_PL.UTF-8", '.'},           // LC_NUMERIC decides over LANG
      {"C", "pl_PL.UTF-8", "pl_PL.UTF-8", '.'},     // LC_ALL over both
      {"pl_PL.UTF-8", "C", nullptr, ','},
  };
  for (const auto& c : cases) {
    for (auto [name, value] : {std::pair{"LC_ALL", c.all}, std::pair{"LC_NUMERIC", c.numeric},
                               std::pair{"LANG", c.lang}}) {
      if (value)
        ::setenv(name, value, 1);
      else
        ::unsetenv(name);
    }
    EXPECT_EQ(text::LocaleDecimalSeparator(), c.mark)
        << (c.all ? c.all : "-") << " " << (c.numeric ? c.numeric : "-") << " " << (c.lang ? c.lang : "-");
  }
}

TEST_F(DecimalMark, PointWithoutAUsableLocale) {
  EXPECT_EQ(text::LocaleDecimalSeparator(), '.');
  ::setenv("LC_ALL", "C", 1);
  EXPECT_EQ(text::LocaleDecimalSeparator(), '.');
  ::setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);  // not installed
  EXPECT_EQ(text::LocaleDecimalSeparator(), '.');
}

// The one reading of a typed number (grid cells of number fields, the on-sheet editor, the map
// import's cells): either mark whatever the locale's is, once; an exponent is a number's own
// notation and reads as the number it writes; anything else around the number refuses it.
TEST(TypedNumber, EitherMarkOnceAndNothingElse) {
  struct Case {
    const char* typed;
    std::optional<double> value;
  } cases[] = {
      {"12,5", 12.5},       {"12.5", 12.5},      {"98,25", 98.25},     {"-0,5", -0.5},
      {",5", 0.5},          {"5,", 5},           {"+4", 4},            {" 7 ", 7},
      {"\t12,5\t", 12.5},  {"1e3", 1000},       {"1,5e2", 150},       {"2E-2", 0.02},
      {"1.234,5", {}},      {"1,234.5", {}},     {"1,2,3", {}},        {"12 5", {}},
      {"12,5 m", {}},       {"12a", {}},         {",", {}},            {"--5", {}},
      {"+-5", {}},          {"1e", {}},          {"nan", {}},          {"inf", {}},
      {"1e999", {}},        {"0x10", {}},        {"", {}},             {"   ", {}},
  };
  const char before = text::DecimalSeparator;
  for (const char mark : {'.', ','}) {
    text::DecimalSeparator = mark;
    for (const Case& c : cases) EXPECT_EQ(text::ReadDecimalNumber(c.typed), c.value) << c.typed << " with " << mark;
  }
  text::DecimalSeparator = before;
}

}  // namespace
