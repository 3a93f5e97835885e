/*
 * Builds the number and text forms that go into the command-script lines. FormatReal23 and
 * ParseOsMode turn input they cannot use into zero instead of reporting it. The text helpers read
 * the settings and stored style texts of the output object and fall back to the drawing
 * configuration when a stored style text is empty.
 */
#include "cad/ScriptFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cad/CadText.h"
#include "cad/DrawingOutput.h"
#include "cad/SheetScales.h"
#include "data/NumberText.h"
#include "data/DrawingConfig.h"

namespace cad {

std::string FormatReal23(double value) {
  if (!std::isfinite(value) || value == 0) value = 0;  // also turns -0 into 0
  char buf[48];
  // "%.14E" gives d.ddddddddddddddE+xx with at least two exponent digits.
  std::snprintf(buf, sizeof buf, "%.14E", std::fabs(value));
  std::string s(buf);
  const size_t e = s.find('E');
  const char expSign = s[e + 1];
  std::string expDigits = s.substr(e + 2);
  while (expDigits.size() < 4) expDigits.insert(expDigits.begin(), '0');
  // -1234.5 becomes "-1.23450000000000E+0003": one sign place, 16 characters of mantissa, "E", the
  // exponent sign and four digits make up the 23.
  return std::string(value < 0 ? "-" : " ") + s.substr(0, e) + "E" + expSign + expDigits;
}

std::string Real23Field(double value) {
  std::string s = FormatReal23(value);
  if (s[0] == '-') s.insert(s.begin(), ' ');
  return s;
}


long long ParseOsMode(const std::string& text) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return 0;
  const bool negative = text[i] == '-';
  if (negative) ++i;
  const size_t end = text.find_last_not_of(' ') + 1;
  // The limit of nine digits keeps v from overflowing in the loop; a lone "-" ends here too and
  // gives 0.
  if (i >= end || end - i > 9) return 0;
  long long v = 0;
  for (size_t k = i; k < end; ++k) {
    if (text[k] < '0' || text[k] > '9') return 0;
    v = v * 10 + (text[k] - '0');
  }
  return negative ? -v : v;
}

std::vector<std::pair<int, int>> ChainPieces(int n) {
  std::vector<std::pair<int, int>> pieces;
  // For n = 250 the pieces are (0,100), (100,200) and (200,250); n = 0 still gives one piece,
  // (0,0).
  for (int k = 0; k <= n / 100; ++k) pieces.emplace_back(100 * k, std::min(100 * k + 100, n));
  return pieces;
}

std::string TextHeightText(const TDrawingOutput& out, const TSheetScales& view, double height, int style,
                           bool planScaled) {
  if (height > 0) {
    if (planScaled && view.ViewMode == kPlanViewMode && out.Settings.PlanScale != TPlanDrawingScale::AsScreen) {
      height *= view.BaseHorzScale;
    }
    return FormatFixedDot(height, 2);
  }
  // The check comes before the style is used as an index into the stored texts.
  if (style < 1 || style > 56) return "0.00";
  const std::string& text = out.StyleHeightTexts[style];
  // The style texts are built with the definitions; a file written without them still gets one.
  return text.empty() ? FormatFixedDot(out.Config().TextStyles[style].Height, 2) : text;
}

std::string TextWidthText(const TDrawingOutput& out, int style) {
  if (style < 1 || style > 56) return "0.00";
  const std::string& text = out.StyleWidthTexts[style];
  return text.empty() ? FormatFixedDot(out.Config().TextStyles[style].WidthFactor, 2) : text;
}

std::string FileText(const TDrawingOutput& out, std::string_view text, int convert) {
  const auto& s = out.Settings;
  // Escaping comes after the conversion, so it also covers what the conversion puts into the text.
  if (convert != 0) return EscapeCadText(PrepareCadText(text, s.NoPolishLetters, s.Format, s.Variant), s.Format);
  return EscapeCadText(text, s.Format);
}



}  // namespace cad
