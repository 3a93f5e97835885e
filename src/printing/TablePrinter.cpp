/*
 * Lays out printed tables by moving one cursor, s_.X and s_.Y, down the page. Begin measures the
 * page and the job's font, and later sizes derive from those numbers, so it has to run first.
 * TitleBlock writes the project line and Emit puts a table under it, asking a callback for one row
 * at a time and going on in a second column or on a new page when the room runs out. Once the
 * canvas reports an abort, drawing is skipped while the cursor still advances.
 */
#include "printing/TablePrinter.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace printing {

namespace {

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "łą" has four bytes and gives
// 2.
size_t CharCount(std::string_view s) {
  size_t n = 0;
  for (char ch : s)
    if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) ++n;
  return n;
}

// Sets a font for a stretch of drawing and gives the canvas back the one it had.
class FontScope {
 public:
  FontScope(PrintCanvas& c, const TPrintFont& f) : c_(c), was_(c.Font()) { c_.SetFont(f); }
  ~FontScope() { c_.SetFont(was_); }

 private:
  PrintCanvas& c_;
  TPrintFont was_;
};

}  // namespace

int RoundEven(double v) {
  // Converting NaN or an infinity to int is undefined, so these become 0.
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::nearbyint(v));  // the default rounding: to nearest, halves to even
}

// With a font 16 pixels high the row is 16 + 8 = 24, or 16 + 14 = 30 with the wider spacing.
int PrintRowHeight(int fontHeight, bool oneAndHalf) {
  return fontHeight + RoundEven(fontHeight * (oneAndHalf ? 0.875 : 0.5));
}

TablePrinter::TablePrinter(PrintCanvas& canvas, TPageOptions options) : c_(canvas), o_(std::move(options)) {}

void TablePrinter::Begin() {
  s_ = TPrintPageState{};
  base_ = o_.Font;
  // The font has to be set before the text is measured below.
  c_.SetFont(base_);
  s_.LogPixelsX = c_.LogPixelsX();
  s_.LogPixelsY = c_.LogPixelsY();
  s_.Unit = RoundEven(s_.LogPixelsX / 2.54);
  s_.HeadStep = RoundEven(s_.LogPixelsY / 2.54);
  s_.CharWidth = c_.TextWidth("W");
  s_.FontHeight = c_.TextHeight("X");
  s_.X = s_.Unit;
  s_.PageNo = 1;
  s_.RowHeight = PrintRowHeight(s_.FontHeight, o_.OneAndHalfRows);
}

// Five width units make one centimetre: with Unit 236 a column of 10 is 472 pixels, and 378 at a
// scale of 0.8.
int TablePrinter::ColumnPixels(int w) const { return RoundEven(s_.Unit * w * 0.2 * scale_); }

void TablePrinter::FitToPage(const TPrintTableLayout& layout) {
  // A table wider than the page would lose its last columns: its columns are narrowed to fit.
  scale_ = 1;
  long total = 0;
  // Rounded column by column, as ColumnPixels does at full scale. With 5000 pixels wanted and 4000
  // of room, scale_ becomes 0.8.
  for (const TPrintColumn& col : layout.Columns) total += RoundEven(s_.Unit * col.Width * 0.2);
  const long room = c_.PageWidth() - s_.Unit;
  if (total > room && total > 0) {
    scale_ = static_cast<double>(room) / static_cast<double>(total);
    ++narrowed_;
  }
}

std::string TownAndDate(const std::string& town, const std::string& date) {
  return town.empty() ? date : town + ", " + date;
}

void TablePrinter::DrawPageHeader(TPrintTableKind kind) {
  {
    FontScope f(c_, {base_.Family, 8, false, false});
    if (!c_.Aborted()) {
      c_.TextOut(s_.X, 0, o_.Office);
      const std::string date = TownAndDate(o_.Town, o_.Date);
      c_.TextOut(c_.PageWidth() - 50 - c_.TextWidth(date), 0, date);
      std::string topic = "Temat: " + o_.FilePath;
      if (kind >= 0 && kind <= 3)
        topic += o_.ValueKind == 1   ? " (Wartości ekranowe)"
                 : o_.ValueKind == 2 ? " (Wartości użytkownika)"
                                     : " (Wartości bezwzględne)";
      c_.TextOut(s_.X, RoundEven(0.5 * s_.HeadStep), topic);
    }
  }
  s_.Y += RoundEven(1.5 * s_.HeadStep);
}

// Drawn as a page opens and leaves s_.Y alone; the room tests in EnsureRoom and Emit allow for
// this line.
void TablePrinter::DrawPageFooter() {
  FontScope f(c_, {base_.Family, 8, false, false});
  if (c_.Aborted()) return;
  const std::string text = "Strona: " + std::to_string(s_.PageNo);
  c_.TextOut(c_.PageWidth() / 2 - c_.TextWidth(text) / 2, c_.PageHeight() - s_.RowHeight, text);
}

void TablePrinter::DrawTitleLine(int x, int step, const std::string& text) {
  {
    FontScope f(c_, {base_.Family, 12, true, false});
    if (!c_.Aborted()) c_.TextOut(x, s_.Y, text);
  }
  // A step of 0 keeps the cursor on the line, so that another piece can follow beside this one.
  s_.Y += step;
}

void TablePrinter::ProjectTitle(const std::string& title, int step) {
  DrawTitleLine(s_.X, 0, "Projekt: ");
  DrawTitleLine(s_.X + RoundEven(11.0 * s_.CharWidth), 0, o_.ProjectId);
  // Offsets are counted in widths of "W": an id of 6 characters puts the title 6 + 5 + 11 = 22 of
  // them from s_.X.
  const double l = static_cast<double>(CharCount(o_.ProjectId) + 5);
  DrawTitleLine(s_.X + RoundEven((l + 11) * s_.CharWidth), step, title);
}

void TablePrinter::TitleBlock(TPrintTableKind kind, const TPrintTableLayout& layout) {
  const bool first = !s_.AnyTable;
  s_.AnyTable = true;
  // The first page is not opened by StartPage, so its footer is drawn here.
  if (first) DrawPageFooter();
  // The head of a table needs its title, caption, head row and a few rows on the page.
  else EnsureRoom(kind, 2 * s_.HeadStep + 4 * s_.RowHeight);
  if (o_.NoPageHeader) s_.Y += s_.HeadStep;
  else DrawPageHeader(kind);
  title_ = layout.Title;
  // Step 0, because Emit itself moves down by HeadStep before the caption.
  ProjectTitle(layout.Title, 0);
}

void TablePrinter::StartPage(TPrintTableKind kind) {
  s_.X = s_.Unit;
  s_.Y = 0;
  // Raised before the footer, which prints it.
  ++s_.PageNo;
  column_ = 0;
  if (!c_.Aborted()) c_.NewPage();
  DrawPageFooter();
  if (!o_.NoPageHeader) DrawPageHeader(kind);
}

void TablePrinter::EnsureRoom(TPrintTableKind kind, int height) {
  // On a page of 7000 with rows of 100, s_.Y at 6500 and a height of 400 need 7100, so a new page
  // starts.
  if (c_.PageHeight() < s_.Y + height + 2 * s_.RowHeight) StartPage(kind);
}

void TablePrinter::NewPageAfterProfile(TPrintTableKind kind) { StartPage(kind); }

// With Unit 236 and a page of 4800, a table 2200 wide goes to x = 2600, set by the page's edge;
// one 2400 wide would need 2754 + 2400 pixels and gets no second column.
std::optional<int> TablePrinter::SecondColumnX(const TPrintTableLayout& layout) const {
  int width = 0;
  for (const TPrintColumn& col : layout.Columns) width += ColumnPixels(col.Width);
  // At 12 cm, moved left as far as the page's edge needs, but never onto the first column.
  const int x = std::max(s_.Unit + width + s_.Unit / 2, std::min(12 * s_.Unit, c_.PageWidth() - width));
  if (x + width > c_.PageWidth()) return std::nullopt;
  return x;
}

void TablePrinter::PageBreak(TPrintTableKind kind, const TPrintTableLayout& layout, bool twoColumns) {
  if (twoColumns && column_ == 0) {
    if (const std::optional<int> x = SecondColumnX(layout)) {
      column_ = 1;
      firstColumnEnd_ = s_.Y;
      s_.X = *x;
      // Level with the first column's head row: above it stand this page's earlier lines.
      s_.Y = headY_;
      DrawHeadRow(layout);
      return;
    }
  }
  StartPage(kind);
  ProjectTitle(layout.Title + " c.d.", s_.HeadStep);
  // Taken below the repeated title, so that a second column on this page starts level with this
  // head row.
  headY_ = s_.Y;
  DrawHeadRow(layout);
}

void TablePrinter::Emit(const TPrintTableLayout& layout, const TTableEmission& e) {
  // Sets scale_, which ColumnPixels needs for the head row, the data rows and the second column's
  // place.
  FitToPage(layout);
  EnsureRoom(e.Kind, s_.HeadStep + 3 * s_.RowHeight);
  s_.Y += s_.HeadStep;
  if (e.Caption) DrawTitleLine(s_.X, s_.RowHeight, *e.Caption);
  s_.X = s_.Unit;
  // An empty table gets neither a head row nor the closing line.
  if (e.RowCount <= 0) {
    DrawTitleLine(s_.X, 0, "brak danych");
    return;
  }
  headY_ = s_.Y;
  DrawHeadRow(layout);
  std::vector<TPrintCell> cells;
  for (int n = 1; n <= e.RowCount; ++n) {
    if (c_.Aborted()) break;
    cells.clear();
    if (!e.Row(n, cells)) break;
    DrawRow(true, cells, layout, e.Kind);
    // Tested after the row and only while more are due, so a table ending at the page's bottom
    // opens no further page.
    if (c_.PageHeight() < s_.Y + 3 * s_.RowHeight && n < e.RowCount) PageBreak(e.Kind, layout, e.TwoColumns);
  }
  if (column_ == 1) {
    // What follows goes under the first column, which reaches lower.
    column_ = 0;
    s_.X = s_.Unit;
    s_.Y = std::max(s_.Y, firstColumnEnd_);
  }
  if (e.Closing && !c_.Aborted()) {
    EnsureRoom(e.Kind, s_.RowHeight);
    DrawTitleLine(s_.X, s_.RowHeight, *e.Closing);
  }
}

void TablePrinter::DrawHeadRow(const TPrintTableLayout& layout) {
  std::vector<TPrintCell> heads;
  heads.reserve(layout.Columns.size());
  for (const TPrintColumn& col : layout.Columns) heads.push_back({col.Head, col.Width});
  FontScope f(c_, {base_.Family, base_.SizePt, true, o_.NoGrid});
  // With isData false the heads are centred without boxes, and the kind -1 is not looked at.
  DrawRow(false, heads, layout, -1);
}

void TablePrinter::DrawRow(bool isData, const std::vector<TPrintCell>& cells, const TPrintTableLayout& layout,
                           TPrintTableKind kind) {
  int x = s_.X;
  for (size_t i = 0; i < cells.size(); ++i) {
    const TPrintCell& cell = cells[i];
    const int width = ColumnPixels(cell.Width);
    const int right = x + width;
    TPrintRect r{x, s_.Y + (s_.RowHeight - s_.FontHeight) / 2, right, s_.Y + s_.RowHeight};
    if (isData) {
      // A cell 500 pixels wide is inset on both sides only if its text is narrower than 400;
      // longer texts get the full width.
      if (RoundEven(width * 0.8) > c_.TextWidth(cell.Text)) {
        r.Left += s_.Unit / 10;
        r.Right -= s_.Unit / 10;
      }
      if (!o_.NoGrid && !c_.Aborted()) c_.Box({x, s_.Y, right, s_.Y + s_.RowHeight});
    }
    const TTextAlign align = !isData || i >= layout.Columns.size() ? TTextAlign::Center
                                                                    : PrintCellAlign(kind, layout.Columns[i].Field);
    if (!c_.Aborted()) c_.TextRect(r, cell.Text, align);
    x = right;
  }
  s_.Y += s_.RowHeight;
}

}  // namespace printing
