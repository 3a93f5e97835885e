#include "platform/text/PolishOrder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "platform/text/CodePage.h"

namespace text {

namespace {

// The weight of each code page 1250 byte once lower-cased: signs and digits by their byte, the
// Polish alphabet's letters in its order (two steps apart, so that a foreign letter with a mark
// sorts right after its base letter), other bytes after the last letter.
std::array<uint16_t, 256> MakeWeights() {
  std::array<uint16_t, 256> w{};
  for (int b = 0; b < 256; ++b) w[static_cast<size_t>(b)] = static_cast<uint16_t>(b < 0x80 ? b : 0x400 + b);
  // Small letters of the alphabet in order, in code page 1250.
  const std::string alphabet = Utf8ToCp1250("aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż");
  for (size_t i = 0; i < alphabet.size(); ++i)
    w[static_cast<unsigned char>(alphabet[i])] = static_cast<uint16_t>(0x100 + 2 * i);
  // Letters of the neighbours' alphabets that 1250 holds: after their base letter.
  const struct {
    const char* marked;
    char base;
  } foreign[] = {{"áâăä", 'a'}, {"çč", 'c'}, {"ďđ", 'd'}, {"éëě", 'e'}, {"íî", 'i'}, {"ĺľ", 'l'}, {"ň", 'n'},
                 {"ôőö", 'o'}, {"ŕř", 'r'}, {"šş", 's'}, {"ťţ", 't'}, {"úůűü", 'u'}, {"ý", 'y'}, {"ž", 'z'},
                 {"ß", 's'}};
  for (const auto& f : foreign)
    for (char c : Utf8ToCp1250(f.marked)) w[static_cast<unsigned char>(c)] = w[static_cast<unsigned char>(f.base)] + 1;
  return w;
}

}  // namespace

int PolishCompare(std::string_view a, std::string_view b) {
  static const std::array<uint16_t, 256> weights = MakeWeights();
  const std::string x = Utf8ToCp1250(a), y = Utf8ToCp1250(b);
  const size_t n = std::min(x.size(), y.size());
  for (size_t i = 0; i < n; ++i) {
    const uint16_t wx = weights[static_cast<unsigned char>(Cp1250Lower(x[i]))];
    const uint16_t wy = weights[static_cast<unsigned char>(Cp1250Lower(y[i]))];
    if (wx != wy) return wx < wy ? -1 : 1;
  }
  if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
  // Equal but for the case: capitals first, then the bytes, so that the order is total.
  for (size_t i = 0; i < n; ++i)
    if (x[i] != y[i]) {
      const bool capitalX = Cp1250Lower(x[i]) != x[i], capitalY = Cp1250Lower(y[i]) != y[i];
      if (capitalX != capitalY) return capitalX ? -1 : 1;
      return static_cast<unsigned char>(x[i]) < static_cast<unsigned char>(y[i]) ? -1 : 1;
    }
  return 0;
}

}  // namespace text
