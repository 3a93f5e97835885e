/*
 * Sorts the lines of a written script into commands by matching them against a table of regular
 * expressions chosen by format and variant. Parse has Grammar build the table once per call, then
 * gives a line to the first entry that matches it from end to end, so the order of the entries is
 * part of the result. What it returns are indexes into that table, which mean something only
 * beside a table built for the same format and variant.
 */
#include "ScriptGrammar.h"

#include <gtest/gtest.h>

#include "platform/text/CodePage.h"

namespace cadtest {

using F = cad::TOutputFormat;
using V = cad::TOutputVariant;

// Small fragments are joined into whole-line patterns. They need no anchors, because Parse uses
// regex_match, and blanks at the end of a pattern therefore count too. A format that is neither
// SCR nor MST gets the last table.
std::vector<Command> Grammar(F format, V variant) {
  // A name is one answer: no blank, ";", "," or quote.
  const std::string n = R"([^ ;,"]+)";
  // The leading blank belongs to the fragment, so several can be joined with no separator: "
  // 1.00000000000000E+0000" matches, with exactly 14 decimals and four exponent digits.
  const std::string r23 = R"( -?\d\.\d{14}E[+-]\d{4})";
  if (cad::IsScr(format)) {
    const std::string p = R"(-?\d+\.\d{4},-?\d+\.\d{4})";
    const std::string h = R"(\d+\.\d\d)";
    // A corner of a zoom window: "0" or a number for x, a number or the hatch zoom's "95" for y.
    const std::string z = R"((0|-?\d+\.\d{4}),(-?\d+\.\d{4}|95))";
    // Here layer, style and text answers are split by ";", and a style or an insert takes two
    // lines, each with its own entry.
    if (format == F::Scr2) {
      const std::string pw = variant == V::A ? "_polyline " : "_pline ";
      return {
          {"preamble", std::regex(R"(_filedia 1 _ltscale [0-9.]+ _osmode 0)")},
          {"erase", std::regex("_erase _all  ")},
          {"layer", std::regex("_-layer _new " + n + "(;_color;\\d+;" + n + ")?(;_L;" + n + ";" + n + ")?;;")},
          {"style", std::regex("_-style;" + n + ";" + n + ";")},
          {"style values", std::regex("0;" + h + ";0;N;N(;N)?")},
          {"set layer", std::regex("_layer _set " + n + ";;|_-layer _set 0;;")},
          {"line", std::regex("_line " + p + " " + p + "  ")},
          {"pline", std::regex(pw + p + " _w " + h + " " + h + "( " + p + ")+(  | _close)")},
          {"pline continued", std::regex(p + "( " + p + ")*( _close)?")},
          {"hatch", std::regex("_hatch " + n + r23 + r23 + " _last ")},
          {"circle", std::regex("_Circle " + p + R"( \d+\.\d{4})")},
          {"ellipse", std::regex("_Ellipse " + p + " " + p + " " + p)},
          {"arc", std::regex("_Arc " + p + " " + p + " " + p)},
          {"text", std::regex("_text;_style;" + n + ";(_C;|_Right;)?" + p + ";" + h + R"(;-?\d+;(.*))"), 2},
          {"fitted text", std::regex("_text;_style;" + n + ";_Fit;" + p + ";" + p + ";" + h + ";(.*)"), 1},
          {"insert", std::regex(R"(_-insert [^ ;,"]+ )")},
          {"insert values", std::regex(p + r23 + r23 + r23 + "|" + p + " 1 1 0")},
          {"zoom", std::regex("_zoom _Extents")},
          {"zoom window", std::regex("_zoom " + z + " " + z)},
          {"ucs", std::regex("_UCS _World")},
          {"osmode", std::regex(R"(_osmode \d+)")},
      };
    }
    const std::string layerWord = format == F::Scr3 ? "_-layer" : "_layer";
    // Only this variant ends the style name with ";", as in "_text _style X;_just _C 1.0000,2.0000
    // 2.50 0 abc".
    const std::string afterStyle = (format == F::Scr1 && variant == V::B) ? ";" : " ";
    return {
        {"preamble", std::regex(R"(_filedia 1 _ltscale [0-9.]+ _osmode 0)")},
        {"erase", std::regex("_erase _all ")},
        {"layer", std::regex("_-layer _new " + n + "( _color \\d+ " + n + ")?( _L " + n + " " + n + ")? ")},
        {"style", std::regex("_-style " + n + " " + n + " 0 " + h + " 0 N N( N)?")},
        {"set layer", std::regex(layerWord + " _set " + n + " |_-layer _set 0 ")},
        {"line", std::regex("_line " + p + " " + p + " ")},
        {"pline", std::regex("_pline " + p + " _w " + h + " " + h + "( " + p + ")+( | _close)")},
        {"pline continued", std::regex(p + "( " + p + ")*( _close)?")},
        {"hatch", std::regex("_hatch " + n + r23 + r23 + " _last ")},
        {"circle", std::regex("_Circle " + p + R"( \d+\.\d{4})")},
        {"ellipse", std::regex("_Ellipse " + p + " " + p + " " + p)},
        {"arc", std::regex("_Arc " + p + " " + p + " " + p)},
        {"text", std::regex("_text _style " + n + afterStyle + "(_just _C |_just _Right )?" + p + " " + h + R"( -?\d+ (.*))"),
         2},
        {"fitted text", std::regex("_text _style " + n + afterStyle + "_just _Fit " + p + " " + p + " " + h + " (.*)"), 1},
        {"insert", std::regex("_-insert \"[^\";]+\" " + p + "(" + r23 + r23 + r23 + "| 1 1 0)")},
        {"zoom", std::regex("_zoom _Extents")},
        {"zoom window", std::regex("_zoom " + z + " " + z)},
        {"ucs", std::regex("_UCS _World")},
        {"osmode", std::regex(R"(_osmode \d+)")},
    };
  }
  if (format == F::Mst) {
    const std::string c = R"(-?\d+\.\d{3})";
    const std::string p = variant == V::A ? c + " " + c : c + "," + c;
    const std::string h = R"(\d+\.\d\d)";
    // "line" must stand before "chain": in variant B "L 0 0 0 1.000,2.000 3.000,4.000" fits both,
    // and the first match wins. The chain's raw string opens a group that the final ")+" closes,
    // so one or more points follow its three whole numbers.
    std::vector<Command> g = {
        {"layer", std::regex("_layer " + n + R"( _color -?\d+ _Line )" + n)},
        {"hatch", std::regex(R"(_hatch \d+ )" + n + R"( -?\d+\.\d\d -?\d+\.\d{4})")},
        {"set layer", std::regex(variant == V::A ? R"(V \d+)" : R"(SW \d+)")},
        {"line", std::regex((variant == V::A ? "L " : "L 0 0 0 ") + p + " " + p)},
        {"chain", std::regex((variant == V::A ? "S" : "L") + std::string(R"( \d -?\d+ -?\d+( )") + p + ")+")},
        {"section", std::regex(R"(P \d -?\d+ )" + p + " " + p + " " + c)},
        {"circle", std::regex("O " + p + " " + c)},
        {"ellipse", std::regex("E " + p + " " + p + " " + p)},
        {"title block", std::regex(R"(I -?\d+\.\d{4} -?\d+\.\d{4} 1 1 )" + n)},
    };
    if (variant == V::A) {
      g.push_back({"text", std::regex(R"(T \d+ )" + h + " " + h + " " + p + " " + p + R"( -?\d+ (.*))"), 1});
      g.push_back({"insert", std::regex(R"(I -?\d+\.\d{4} -?\d+\.\d{4} -?\d+\.\d\d -?\d+\.\d\d )" + n)});
    } else {
      // The text stands between the sizes and two points. The greedy group gives back only what
      // the tail needs, so in "T 1 2.50 2.50 a 1.000,2.000 3.000,4.000 5.000,6.000 0" the text is
      // "a 1.000,2.000".
      g.push_back({"text", std::regex(R"(T \d+ )" + h + " " + h + " (.*) " + p + " " + p + R"( -?\d+)"), 1});
      g.push_back({"insert", std::regex("I " + n + R"( -?\d+\.\d{4},-?\d+\.\d{4})" + r23 + r23)});
    }
    return g;
  }
  // The third coordinate is a literal zero, so a point with any other height matches nothing. The
  // text entry below uses [\s\S] because "." would stop at a line break.
  const std::string q = R"(-?\d+\.\d{6}, -?\d+\.\d{6}, 0\.000000)";
  const std::string f6 = R"(-?\d+\.\d{6})";
  return {
      {"position", std::regex("POS     0\\.000000, 0\\.000000, 0\\.000000")},
      {"line", std::regex("LINE    " + q + ", " + q + R"(, 1,-?\d+,\d+,1,\d+,1, 0)")},
      {"circle", std::regex("CIRCLE  " + q + ", " + f6 + R"(, 1,-?\d+,\d+,1,1,1,1, 0)")},
      {"ellipse", std::regex("ELLIPSE " + q + ", " + f6 + ", " + f6 + R"(, 0, 1,-?\d+,\d+,1,1,1,1, 0)")},
      {"font", std::regex(R"(FONT    tfont\d+\.vft,ff,0,1,)")},
      {"attributes", std::regex("ATTRIB  90\\.000000, " + f6 + ", " + f6 + R"(, \d+\.\d\d, 0\.020000,)")},
      // The text behind its length: checked against the length below.
      {"text", std::regex("TEXT    " + q + R"(, #,(\d+),([\s\S]*),1,-?\d+,\d+,1,1,1,1, 0)"), 2},
      {"drawing", std::regex(R"(DRAWING [^,]+\.prt, (\d+\.\d\d|1), 0, )" + q)},
  };
}

// There is one command index per line, in order, but texts grow only for text commands, so the two
// lists do not run in parallel: a line, a text and a line give three commands and one text.
Parsed Parse(const std::vector<std::string>& lines, F format, V variant) {
  const auto grammar = Grammar(format, variant);
  Parsed out;
  for (const auto& line : lines) {
    int found = -1;
    std::smatch m;
    for (size_t i = 0; i < grammar.size(); ++i) {
      if (std::regex_match(line, m, grammar[i].line)) {
        found = static_cast<int>(i);
        // Leaving at once also keeps the groups of this match in m; a later failed attempt would
        // clear them.
        break;
      }
    }
    // A non-fatal check lets the loop go on and report every unmatched line.
    EXPECT_GE(found, 0) << "not a command: [" << line << "]";
    out.commands.push_back(found);
    // The test for -1 must come first, since the cast would turn it into a huge index.
    if (found < 0 || grammar[static_cast<size_t>(found)].textGroup == 0) continue;
    std::string text = m[grammar[static_cast<size_t>(found)].textGroup].str();
    if (format == F::Cdl) {
      // The length prefix must cover exactly the text up to the record's tail.
      EXPECT_EQ(std::to_string(text.size()), m[1].str()) << line;
      // Converted only after the length check, which counts the file's bytes: "ł" is one byte in
      // code page 852 but two in UTF-8.
      text = text::Cp852ToUtf8(text);
    }
    out.texts.push_back(text);
  }
  return out;
}

}  // namespace cadtest
