/*
 * Lets tests check page layout without a printer. Each drawing call adds one entry to a single
 * list, stamped with the page and font current at that moment, and NewPage only moves the page
 * number on. After the drawing a test searches the list by text or page and compares coordinates.
 * Nothing is clipped or checked against the page size, so output past an edge is recorded as it
 * was asked for. A second, forwarding canvas serves code that takes ownership of its canvas.
 */
#pragma once
// A page canvas that records what is drawn, page by page, with simple font metrics: every
// character is `charWidth` pixels wide (scaled by the font's size against 10 points) and a text is
// `fontHeight` pixels high (scaled the same way).
#include <string>
#include <vector>

#include "printing/PrintCanvas.h"

namespace printingtest {

// The font is a copy taken when the item was drawn, so later font changes do not alter it. The
// alignment carries meaning only for TextInRect; the other kinds record Left.
struct Drawn {
  enum Kind { Text, TextInRect, Line, Box } kind;
  int page = 1;
  printing::TPrintRect rect;  // texts: the point in Left/Top; lines: the two points
  std::string text;
  printing::TTextAlign align = printing::TTextAlign::Left;
  printing::TPrintFont font;
};

class RecordingCanvas : public printing::PrintCanvas {
 public:
  RecordingCanvas(int dpi, int pageWidth, int pageHeight, int charWidth = 10, int fontHeight = 10)
      : dpi_(dpi), w_(pageWidth), h_(pageHeight), cw_(charWidth), fh_(fontHeight) {}

  int LogPixelsX() const override { return dpi_; }
  int LogPixelsY() const override { return dpi_; }
  int PageWidth() const override { return w_; }
  int PageHeight() const override { return h_; }
  void SetFont(const printing::TPrintFont& f) override { font_ = f; }
  printing::TPrintFont Font() const override { return font_; }
  // UTF-8 continuation bytes (10xxxxxx) are skipped, so "ń" counts once. "Gdańsk, 2024-3-7" has 16
  // characters: at 8 points and width 10 that is 16 * 10 * 8 / 10 = 128 pixels. Dividing last
  // keeps rounding to the final step.
  int TextWidth(std::string_view text) override {
    int n = 0;
    for (char ch : text)
      if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
    return static_cast<int>(n * cw_ * font_.SizePt / 10);
  }
  // The text plays no part, so an empty one is as high as any other.
  int TextHeight(std::string_view) override { return static_cast<int>(fh_ * font_.SizePt / 10); }
  void TextOut(int x, int y, std::string_view text) override {
    // The rectangle has no extent: a test that needs the text's size must work it out from the
    // font and the characters.
    items.push_back({Drawn::Text, page, {x, y, x, y}, std::string(text), printing::TTextAlign::Left, font_});
  }
  void TextRect(const printing::TPrintRect& r, std::string_view text, printing::TTextAlign a) override {
    items.push_back({Drawn::TextInRect, page, r, std::string(text), a, font_});
  }
  void Line(int x1, int y1, int x2, int y2) override {
    // The points are stored as given, so Right may be less than Left.
    items.push_back({Drawn::Line, page, {x1, y1, x2, y2}, {}, printing::TTextAlign::Left, font_});
  }
  void Box(const printing::TPrintRect& r) override {
    items.push_back({Drawn::Box, page, r, {}, printing::TTextAlign::Left, font_});
  }
  void NewPage() override { ++page; }
  // Only sets the flag; later drawing calls are still recorded.
  void Abort() override { aborted = true; }
  bool Aborted() const override { return aborted; }
  std::optional<printing::TDocFailure> EndDoc() override {
    ended = true;
    return std::nullopt;
  }

  // Texts drawn on a page, in order.
  std::vector<const Drawn*> TextsOn(int p) const {
    // The pointers lead into items, and the next drawing call may move its storage, so collect
    // them after the drawing is done.
    std::vector<const Drawn*> out;
    for (const Drawn& d : items)
      if (d.page == p && (d.kind == Drawn::Text || d.kind == Drawn::TextInRect)) out.push_back(&d);
    return out;
  }
  // Returns the first exact match in drawing order, on any page when p is 0, or null. The pointer
  // lasts only until the next drawing call.
  const Drawn* Find(const std::string& text, int p = 0) const {
    for (const Drawn& d : items)
      if ((p == 0 || d.page == p) && d.text == text) return &d;
    return nullptr;
  }

  std::vector<Drawn> items;
  int page = 1;
  bool aborted = false, ended = false;

 private:
  int dpi_, w_, h_, cw_, fh_;
  printing::TPrintFont font_;
};

// Hands a canvas that the test keeps to a job that owns what it is given.
class CanvasRef : public printing::PrintCanvas {
 public:
  explicit CanvasRef(printing::PrintCanvas& c) : c_(c) {}
  int LogPixelsX() const override { return c_.LogPixelsX(); }
  int LogPixelsY() const override { return c_.LogPixelsY(); }
  int PageWidth() const override { return c_.PageWidth(); }
  int PageHeight() const override { return c_.PageHeight(); }
  void SetFont(const printing::TPrintFont& f) override { c_.SetFont(f); }
  printing::TPrintFont Font() const override { return c_.Font(); }
  int TextWidth(std::string_view t) override { return c_.TextWidth(t); }
  int TextHeight(std::string_view t) override { return c_.TextHeight(t); }
  void TextOut(int x, int y, std::string_view t) override { c_.TextOut(x, y, t); }
  void TextRect(const printing::TPrintRect& r, std::string_view t, printing::TTextAlign a) override {
    c_.TextRect(r, t, a);
  }
  void Line(int x1, int y1, int x2, int y2) override { c_.Line(x1, y1, x2, y2); }
  void Box(const printing::TPrintRect& r) override { c_.Box(r); }
  void NewPage() override { c_.NewPage(); }
  void Abort() override { c_.Abort(); }
  bool Aborted() const override { return c_.Aborted(); }
  std::optional<printing::TDocFailure> EndDoc() override { return c_.EndDoc(); }

 private:
  // Not owned: the wrapped canvas must outlive this object, and its recorded items remain readable
  // after the job has destroyed the wrapper.
  printing::PrintCanvas& c_;
};

}  // namespace printingtest
