/*
 * Turns a broken parsing rule into a trap, which ends the process so that the fuzzer notices the
 * input. CheckSheet parses a whole paste and tests its rows through Read; CheckParts tests one
 * point already parsed from a line.
 */
#pragma once
// What every paste parser must hold, whatever the text: each part is a piece of its line, the
// values are trimmed, and a work-sheet row has readable finite coordinates and a name.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/NumberText.h"
#include "sheets/NumericRouteFilesPaste.h"

namespace pastedfuzz {

// A final newline adds no empty line, but inner ones count: "a\n\nb\n" gives "a", "" and "b".
template <typename F>
void EachLine(std::string_view text, F&& f) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    f(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
}

inline bool Trimmed(const std::string& s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  return s.empty() || (!blank(s.front()) && !blank(s.back()));
}

inline void CheckParts(const sheets::numeric::PastedPoint& p, std::string_view line, bool nameTrimmed) {
  for (const std::string* s : {&p.Name, &p.X, &p.Y, &p.Z}) {
    // An empty part passes, because an empty string is found at position 0.
    if (s->size() > line.size() || line.find(*s) == std::string_view::npos) __builtin_trap();
    if ((s != &p.Name || nameTrimmed) && !Trimmed(*s)) __builtin_trap();
  }
}

inline double Read(const std::string& t) {
  try {
    return ::ParseFloatLoose(t);
  } catch (...) {
    __builtin_trap();
  }
}

inline void CheckSheet(std::string_view text, const sheets::numeric::PasteSettings& settings, uint8_t choice) {
  // Bits 0 to 2 of choice vary the parse: 5 gives a seed of 3 and false, with true as the last
  // argument.
  const sheets::numeric::NameSeed seed{choice & 1 ? 3 : 1, "W1", "S9", (choice & 2) != 0};
  const auto sheet = sheets::numeric::ReadPastedText(text, settings, seed, (choice & 4) != 0);
  // Newlines plus one, so "a\nb\n" allows three rows and problems together.
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  if (sheet.Rows.size() + sheet.Problems.size() > lines) __builtin_trap();
  for (const auto& r : sheet.Rows) {
    if (r.X.empty() || r.Y.empty() || r.Name.empty()) __builtin_trap();
    for (const std::string* s : {&r.X, &r.Y}) {
      const double v = Read(*s);
      if (!std::isfinite(v) || std::fabs(v) >= 1e8) __builtin_trap();
    }
    // Z may be empty and, unlike X and Y, has no size limit.
    if (!r.Z.empty() && !std::isfinite(Read(r.Z))) __builtin_trap();
  }
}

}  // namespace pastedfuzz
