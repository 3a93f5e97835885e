// The order of the Polish alphabet for dictionary words and other lists a user reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/PolishOrder.h"

namespace {

TEST(PolishOrder, WordsSortInTheAlphabetsOrderWhateverTheirCase) {
  // Each list is in the order a Polish reader expects; shuffled and sorted, it comes back so.
  const std::vector<std::vector<std::string>> lists = {
      // The letters with marks follow their base letter, never before A or after Z.
      {"Armatura", "ąbc", "Beton", "cokół", "Ćwiek", "dno", "ekran", "Ęa", "Lina", "łuk", "Łz", "mur", "Sito", "sztolnia",
       "Ślad", "Śluza", "środek", "Tama", "Zasuwa", "źródło", "Żeliwo", "żwir"},
      // Inside a word too: "ą" after "a" and before "b", "ł" after "l".
      {"kla", "klz", "kła", "Saa", "Sąd", "Sb"},
      // Signs and digits before letters; a shorter word before a longer one it begins.
      {"-", "1.5", "2", "A", "Ab", "Abc"},
      // Only the case differs: capitals first.
      {"Rz.d.=", "rz.d.=", "RZ.O.=", "rz.o.="},
      // Letters of the neighbours' alphabets next to their base letter.
      {"Ozn", "Ozz", "Öl", "Pa"},
  };
  for (const auto& expected : lists) {
    std::vector<std::string> words(expected.rbegin(), expected.rend());
    std::rotate(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(words.size() / 2), words.end());
    std::stable_sort(words.begin(), words.end(), [](const std::string& a, const std::string& b) { return text::PolishLess(a, b); });
    EXPECT_EQ(words, expected);
  }
  EXPECT_EQ(text::PolishCompare("żwir", "żwir"), 0);
  EXPECT_EQ(text::PolishCompare("", ""), 0);
  EXPECT_LT(text::PolishCompare("", "a"), 0);
}

}  // namespace
