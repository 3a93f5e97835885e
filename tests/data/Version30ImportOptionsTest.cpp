// The option text of a version 3.0 project read into option words, where the map's lines act
// together: the order that lets one position win over another, two positions with one effect,
// axis levels without their position, a '0' that sets a bit, and positions counted in characters.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data/Version30Import.h"
#include "data/DrawingConfig.h"

namespace {

// Every word's value before the options: set bits other lines must keep, and the bit value 8 for the clear.
constexpr int32_t kBefore = 0x308;

TEST(Version3Options, LinesActingTogether) {
  const struct {
    const char* what;
    std::string options;
    double levelReference;
    std::vector<std::pair<int, int32_t>> words;  // the words that change, as they end up
  } cases[] = {
      {"crown joint", std::string(28, '-') + "1-", 0, {{15, 2}}},
      {"axis joint", std::string(29, '-') + "1", 0, {{15, 1}}},
      {"axis joint wins over crown joint", std::string(28, '-') + "11", 0, {{15, 1}}},
      {"either of two positions", std::string(38, '-') + "1", 0, {{10, kBefore | 1}}},
      {"both of two positions", std::string(37, '-') + "11", 0, {{10, kBefore | 1}}},
      {"axis levels without their position", "", 0.6, {{12, kBefore | 1}}},
      {"level reference rounding to 0", "", 0.4, {}},
      {"'0' sets the depth bit", std::string(32, '-') + "0", 0, {{16, kBefore | 2}}},
      {"'1' leaves the depth bit", std::string(32, '-') + "1", 0, {}},
      {"a clear takes one bit", std::string(13, '-') + "1", 0, {{12, kBefore & ~8}}},
      {"a range of words", "--1", 0, {{3, kBefore | 2}, {4, kBefore | 2}, {5, kBefore | 2}, {6, kBefore | 2},
                                       {7, kBefore | 2}, {8, kBefore | 2}, {9, kBefore | 2}, {10, kBefore | 2}}},
      {"a Polish letter is one position", "\xC4\x85" "1", 0, {{4, kBefore | 1}}},
      {"positions past the text's end", "1", 0, {{3, kBefore | 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    data::TDrawingConfig config;
    config.OptionWords.fill(kBefore);
    const auto before = config.OptionWords;
    data::ApplyVersion3Options(config, c.options, c.levelReference);
    auto expected = before;
    for (const auto& [word, value] : c.words) expected[word] = value;
    for (int g = 1; g <= 28; ++g) EXPECT_EQ(config.OptionWords[g], expected[g]) << "word " << g;
  }
}

}  // namespace
