/*
 * Runs the text conversions as plain string functions, with no drawing file open: preparing a text
 * for a format and variant, turning CAD codes back into signs for the preview, escaping texts,
 * names and paths so that each stays one answer, and telling bare block names from paths. The
 * larger tests are tables of input and expected output, so a new rule is one more row, and a
 * failing row prints its input. The tests share no state and can run in any order.
 */
#include "cad/CadText.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/CodePage.h"

namespace {

using cad::TOutputFormat;
using cad::TOutputVariant;

// noPolish folds Polish letters to ASCII, as "kąt" to "kat", and touches nothing else: the degree
// sign becomes "%%D" in SCR-1 A with the switch on or off.
struct PrepareCase {
  TOutputFormat format;
  TOutputVariant variant;
  bool noPolish;
  const char* in;
  const char* out;
};

// The diameter sign shows how far formats differ: "%%C" in SCR and DXF A, "Dw=" in MST A, and
// dropped in DXF B, MST B and CDL. In SCR-1 a semicolon becomes a space, so "45°; łuk" ends up
// with two spaces before the last word.
TEST(CadText, PrepareCadTextPerFormat) {
  const PrepareCase cases[] = {
      {TOutputFormat::Scr1, TOutputVariant::A, false, "DN ¤200", "DN %%C200"},
      {TOutputFormat::Scr2, TOutputVariant::B, false, "DN ¤200", "DN %%C200"},
      {TOutputFormat::Dxf, TOutputVariant::A, false, "DN ¤200", "DN %%C200"},
      {TOutputFormat::Dxf, TOutputVariant::B, false, "DN ¤200", "DN 200"},
      {TOutputFormat::Mst, TOutputVariant::B, false, "DN ¤200", "DN 200"},
      {TOutputFormat::Cdl, TOutputVariant::A, false, "DN ¤200", "DN 200"},
      {TOutputFormat::Mst, TOutputVariant::A, false, "DN ¤200", "DN Dw=200"},
      {TOutputFormat::Scr1, TOutputVariant::A, true, "kąt 45°; łuk", "kat 45%%D  luk"},
      {TOutputFormat::Scr1, TOutputVariant::A, false, "kąt 45°; łuk", "kąt 45%%D  łuk"},
      {TOutputFormat::Dxf, TOutputVariant::A, true, "ŚŹśźŁĄŻłążĆĘŃÓćęńó", "SZszLAZlazCENOceno"},
      // MST A keeps ";" and line breaks and the degree sign.
      {TOutputFormat::Mst, TOutputVariant::A, false, "a;b\r\n45°", "a;b\r\n45°"},
      {TOutputFormat::Scr3, TOutputVariant::A, false, "a\r\nb", "a||b"},
      // The underline mark: its code where the format knows one, nothing where it does not.
      {TOutputFormat::Scr1, TOutputVariant::A, false, "\uE00012.50", "%%U12.50"},
      {TOutputFormat::Scr3, TOutputVariant::B, false, "\uE00012.50", "%%U12.50"},
      {TOutputFormat::Dxf, TOutputVariant::A, false, "\uE00012.50", "%%U12.50"},
      {TOutputFormat::Dxf, TOutputVariant::B, false, "\uE00012.50", "12.50"},
      {TOutputFormat::Mst, TOutputVariant::A, false, "\uE00012.50", "12.50"},
      {TOutputFormat::Mst, TOutputVariant::B, false, "\uE00012.50", "12.50"},
      {TOutputFormat::Cdl, TOutputVariant::A, false, "\uE000¤200", "200"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cad::PrepareCadText(c.in, c.noPolish, c.format, c.variant), c.out) << c.in;
  }
}

TEST(CadText, Cp852OfPolishLettersOnly) {
  // The literal is split before "d" because a hex escape takes every hex digit that follows:
  // "\xa2d" would be one oversized character.
  EXPECT_EQ(cad::ConvertToCp852("Łódź"), std::string("\x9d\xa2""d\xab"));
  // Codes 165 and 164 both give 164, the first by conversion and the second by passing through, so
  // the mapping cannot be reversed from its result alone.
  EXPECT_EQ(cad::Cp1250ToCp852(165), 164);  // Ą
  EXPECT_EQ(cad::Cp1250ToCp852(164), 164);  // "¤" is no Polish letter
  EXPECT_EQ(cad::PolishLetterToAscii(179), 'l');
  EXPECT_EQ(cad::PolishLetterToAscii('x'), 'x');
}

TEST(CadText, PreviewConversion) {
  EXPECT_EQ(cad::PreparePreviewText("%%c160"), "¤160");
  EXPECT_EQ(cad::PreparePreviewText("%%U"), "&");
  EXPECT_EQ(cad::PreparePreviewText(std::string(cad::kUnderlineMark) + "12"), "&12");
  EXPECT_EQ(cad::PreparePreviewText("45%%d"), "45°");
  // A code takes exactly one letter after the two percent signs, so the second "c" stays as text.
  // An unknown code loses its percent signs and keeps its letter, and a single percent sign is
  // dropped.
  EXPECT_EQ(cad::PreparePreviewText("%%cc"), "¤c");
  EXPECT_EQ(cad::PreparePreviewText("%%X"), "X");
  EXPECT_EQ(cad::PreparePreviewText("50% a"), "50 a");
  EXPECT_EQ(cad::PreparePreviewText("%"), "");
  EXPECT_EQ(cad::PreparePreviewText("a\r\nb"), "a\r\nb");
}

TEST(CadText, EscapingKeepsOneCommandPerLine) {
  for (auto f : {TOutputFormat::Scr1, TOutputFormat::Scr2, TOutputFormat::Mst, TOutputFormat::Cdl,
                 TOutputFormat::Dxf}) {
    const std::string t = cad::EscapeCadText("a;b\"c d\re\nf\tg", f);
    EXPECT_EQ(t.find_first_of("\r\n\t"), std::string::npos);
    const std::string n = cad::EscapeCadName("a;b\"c d\re\nf,g", f);
    EXPECT_EQ(n.find_first_of("\r\n\";"), std::string::npos) << n;
    // A DXF value has a line to itself, so a name may keep its spaces, as "TEREN proj." below; in
    // the other formats tested here a name must lose spaces and commas.
    if (f != TOutputFormat::Dxf) {
      EXPECT_EQ(n.find_first_of(" ,"), std::string::npos) << n;
    }
  }
  EXPECT_EQ(cad::EscapeCadText("a;b c", TOutputFormat::Scr1), "a b c");
  EXPECT_EQ(cad::EscapeCadText("a;b c", TOutputFormat::Cdl), "a;b c");
  EXPECT_EQ(cad::EscapeCadName("TEREN proj.", TOutputFormat::Dxf), "TEREN proj.");
  EXPECT_EQ(cad::EscapeCadName("a/b:c", TOutputFormat::Dxf), "a_b_c");
  EXPECT_EQ(cad::EscapeCadName("rzędne", TOutputFormat::Scr1), "rzędne");
  // The length is counted in characters, not bytes; 400 are put in so that the result must be cut
  // to the limit exactly.
  EXPECT_EQ(text::Utf8Length(cad::EscapeCadText(std::string(400, 'x'), TOutputFormat::Dxf)), cad::kMaxCadTextChars);
}

// Block paths by where they stand: inside quotes (SCR-1, SCR-3), bare as one answer (SCR-2), a
// comma-separated field (CDL).
TEST(CadText, PathEscapingByPlace) {
  struct Case {
    TOutputFormat format;
    bool quoted;
    const char* in;
    const char* out;
  };
  // Each replaced character gives one "_", so a CR LF pair gives two. Quotes protect spaces and
  // commas, which a bare SCR-2 answer must lose; CDL keeps spaces and semicolons but not the
  // comma, its field separator.
  const Case cases[] = {
      {TOutputFormat::Scr1, true, "/d/Moje bloki (stare)/a,b", "/d/Moje bloki (stare)/a,b"},
      {TOutputFormat::Scr3, true, "/d/x\"y;z\r\nw", "/d/x_y_z__w"},
      {TOutputFormat::Scr2, false, "/d/Moje bloki/a,b;c\"d", "/d/Moje_bloki/a_b_c_d"},
      {TOutputFormat::Cdl, false, "/d/Moje bloki/a,b;c\"d\te", "/d/Moje bloki/a_b;c_d_e"},
  };
  for (const auto& c : cases) EXPECT_EQ(cad::EscapeCadPath(c.in, c.format, c.quoted), c.out) << c.in;
}

// An answer that begins with "(" would be read as AutoLISP in the AutoCAD family: SCR writes such a
// name or text with brackets; other formats and other texts keep their parentheses.
TEST(CadText, LeadingParenthesisInScr) {
  EXPECT_EQ(cad::EscapeCadText("(command \"_erase\")", TOutputFormat::Scr1), "[command \"_erase\"]");
  // Leading spaces do not hide the parenthesis: the first character that is not a space decides,
  // and the spaces stay.
  EXPECT_EQ(cad::EscapeCadText("  (x)", TOutputFormat::Scr2), "  [x]");
  EXPECT_EQ(cad::EscapeCadText("Rura (istn.)", TOutputFormat::Scr3), "Rura (istn.)");
  EXPECT_EQ(cad::EscapeCadText("(istn.)", TOutputFormat::Mst), "(istn.)");
  EXPECT_EQ(cad::EscapeCadText("(istn.)", TOutputFormat::Dxf), "(istn.)");
  EXPECT_EQ(cad::EscapeCadName("(setq a 1)", TOutputFormat::Scr1), "[setq_a_1]");
  EXPECT_EQ(cad::EscapeCadName("Kanał(1)", TOutputFormat::Scr1), "Kanał(1)");
  EXPECT_EQ(cad::EscapeCadName("(x)", TOutputFormat::Cdl), "(x)");
}

TEST(CadText, BareBlockNames) {
  for (const char* ok : {"hydrant1", "Studnia DN1000", "zasuwa.v2", "łuk"}) EXPECT_TRUE(cad::IsBareBlockName(ok)) << ok;
  // Two dots in a row are refused even inside a name, as "x..y", while a single dot in "zasuwa.v2"
  // passes. Separators of both kinds, a drive colon, a line break and the empty name are refused
  // too.
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "/etc/passwd", "C:x", "a\nb", "x..y"}) {
    EXPECT_FALSE(cad::IsBareBlockName(bad)) << bad;
  }
}

}  // namespace
