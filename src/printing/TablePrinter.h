#pragma once
// Tables on printed pages: the page geometry from the printer's resolution and the job's font, the
// page header and footer, title and caption lines, the head row and the data rows with their grid,
// and the page breaks. Draws on any PrintCanvas.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "printing/CellValues.h"
#include "printing/PrintCanvas.h"
#include "printing/PrintLayouts.h"

namespace printing {

struct TPrintPageState {
  int LogPixelsX = 0, LogPixelsY = 0;
  int Unit = 0;      // pixels per centimetre across: the left margin, 5 units of column width
  int HeadStep = 0;  // pixels per centimetre down: the step of headers and title lines
  int CharWidth = 0, FontHeight = 0, RowHeight = 0;
  int Y = 0, X = 0;
  int PageNo = 1;
  bool AnyTable = false;
};

struct TPageOptions {
  bool NoPageHeader = false;  // A1
  bool NoGrid = false;        // A2
  bool OneAndHalfRows = false;// A4
  int ValueKind = 0;          // A7
  TPrintFont Font;            // the job's font
  std::string FilePath;       // "Temat: "
  std::string Office, Town;   // CONFIG Txt7, Txt10
  std::string Date;           // year-month-day without leading zeros
  std::string ProjectId;      // N9 of the auxiliary project
};

// The header's place and date: "town, date", the date alone while no town is set.
std::string TownAndDate(const std::string& town, const std::string& date);
// Rounded to the nearest integer, halves to the even one.
int RoundEven(double v);
// "1.5 wiersza": the font height and 7/8 of it, else and half of it.
int PrintRowHeight(int fontHeight, bool oneAndHalf);

// One emission of a table: its caption, its rows as cells, the closing line.
struct TTableEmission {
  TPrintTableKind Kind = 0;
  std::optional<std::string> Caption;
  int RowCount = 0;
  // Fills the cells of row n (from 1); false ends the rows early.
  std::function<bool(int rowNo, std::vector<TPrintCell>& cells)> Row;
  std::optional<std::string> Closing;  // the segments' "DLc = ...m"
  bool TwoColumns = false;             // the node list of selected fields: two columns a page
};

class TablePrinter {
 public:
  TablePrinter(PrintCanvas& canvas, TPageOptions options);

  // The geometry of the job, before the first table.
  void Begin();
  const TPrintPageState& State() const { return s_; }

  // The title block of a table kind and bit, before its profiles.
  void TitleBlock(TPrintTableKind kind, const TPrintTableLayout& layout);
  // One table for a profile (or the whole scope).
  void Emit(const TPrintTableLayout& layout, const TTableEmission& e);
  // "osobne strony": a new page after a profile's table.
  void NewPageAfterProfile(TPrintTableKind kind);

  // Pixel width of a column of w width units; Scale() narrows a table wider than the page.
  int ColumnPixels(int w) const;
  // How much the current table's columns are narrowed to fit the page (1: not at all).
  double Scale() const { return scale_; }
  // Tables that had to be narrowed in this job.
  int NarrowedTables() const { return narrowed_; }

  void DrawPageHeader(TPrintTableKind kind);
  void DrawPageFooter();
  void DrawTitleLine(int x, int step, const std::string& text);
  void DrawHeadRow(const TPrintTableLayout& layout);
  void DrawRow(bool isData, const std::vector<TPrintCell>& cells, const TPrintTableLayout& layout, TPrintTableKind kind);

 private:
  void PageBreak(TPrintTableKind kind, const TPrintTableLayout& layout, bool twoColumns);
  // The left edge of a second column beside the table, or none when two do not fit the page.
  std::optional<int> SecondColumnX(const TPrintTableLayout& layout) const;
  void StartPage(TPrintTableKind kind);
  void FitToPage(const TPrintTableLayout& layout);
  // A new page when less than `height` and the footer's room is left.
  void EnsureRoom(TPrintTableKind kind, int height);
  void ProjectTitle(const std::string& title, int step);

  PrintCanvas& c_;
  TPageOptions o_;
  TPrintPageState s_;
  TPrintFont base_;
  double scale_ = 1;
  int narrowed_ = 0;
  int column_ = 0;          // 0 first, 1 second column of a two-column page
  int headY_ = 0;           // where the current table's head row stands on this page
  int firstColumnEnd_ = 0;  // the bottom of the first column's last row
  std::string title_;
};

}  // namespace printing
