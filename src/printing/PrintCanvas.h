#pragma once
// The page canvas the table printing draws on. The printer (src/printing/qt) and the CAD file of
// tables are two implementations; tests record the calls. Coordinates are device pixels of the
// printable area, y growing downwards from its top; texts are UTF-8.
#include <optional>
#include <string>
#include <string_view>

namespace printing {

enum class TTextAlign { Left, Center, Right };

// A font as the table printing asks for it and as the user chooses it for the printer: a family, a
// size and a style.
struct TPrintFont {
  std::string Family;  // empty: the canvas's default family
  double SizePt = 10;
  bool Bold = false;
  bool Underline = false;
  bool Italic = false;
  friend bool operator==(const TPrintFont&, const TPrintFont&) = default;
};

// Why a document's file is not there, for the user.
struct TDocFailure {
  std::string File;    // the file the document was to be
  std::string Reason;  // what failed ("brak miejsca na dysku")
};

struct TPrintRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  friend bool operator==(const TPrintRect&, const TPrintRect&) = default;
};

class PrintCanvas {
 public:
  virtual ~PrintCanvas() = default;

  // Resolution across and down, dots per inch.
  virtual int LogPixelsX() const = 0;
  virtual int LogPixelsY() const = 0;
  // The printable area in pixels.
  virtual int PageWidth() const = 0;
  virtual int PageHeight() const = 0;

  virtual void SetFont(const TPrintFont& font) = 0;
  virtual TPrintFont Font() const = 0;
  // Extent of a text in the current font.
  virtual int TextWidth(std::string_view text) = 0;
  virtual int TextHeight(std::string_view text) = 0;

  // A text with its top left corner at (x, y).
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // A text inside a rectangle, clipped by it, aligned across; its top at the rectangle's top.
  virtual void TextRect(const TPrintRect& r, std::string_view text, TTextAlign align) = 0;
  virtual void Line(int x1, int y1, int x2, int y2) = 0;
  // The outline of a rectangle.
  virtual void Box(const TPrintRect& r) = 0;

  virtual void NewPage() = 0;
  // The user's "Przerwij...": the document is dropped and further drawing is skipped.
  virtual void Abort() = 0;
  virtual bool Aborted() const = 0;
  // Finishes the document (the printer prints it, the file is written); what failed when its file
  // could not be written, and then the file is as it was before the job.
  virtual std::optional<TDocFailure> EndDoc() = 0;
};

}  // namespace printing
