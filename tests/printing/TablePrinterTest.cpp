// Tables on pages, drawn on a recording canvas: geometry, header and footer, page breaks, the
// continued title, the node list's two columns, the grid, narrowing of wide tables.
#include <gtest/gtest.h>

#include "RecordingCanvas.h"
#include "printing/TablePrinter.h"

namespace {

using namespace printing;
using printingtest::Drawn;
using printingtest::RecordingCanvas;

TPrintTableLayout Layout(int columns, int width = 10) {
  TPrintTableLayout l;
  l.Title = "TRASA SIECI";
  for (int i = 0; i < columns; ++i) l.Columns.push_back({"H" + std::to_string(i), i == 0 ? "N8" : "N11", width, width});
  return l;
}

TTableEmission Rows(int n, int columns, int width = 10) {
  TTableEmission e;
  e.Kind = 1;
  e.Caption = "Profil nr 1";
  e.RowCount = n;
  e.Row = [=](int row, std::vector<TPrintCell>& cells) {
    for (int i = 0; i < columns; ++i) cells.push_back({"r" + std::to_string(row), width});
    return true;
  };
  return e;
}

TPageOptions Options() {
  TPageOptions o;
  o.Font = {"", 10};
  o.ProjectId = "Osiedle";
  o.FilePath = "/dane/osiedle.pro";
  o.Office = "Biuro";
  o.Town = "Gdańsk";
  o.Date = "2024-3-7";
  return o;
}

TEST(PrintGeometry, UnitsColumnsAndRowHeights) {
  RecordingCanvas c(600, 4800, 6800);
  TablePrinter t(c, Options());
  t.Begin();
  EXPECT_EQ(t.State().Unit, 236);
  EXPECT_EQ(t.State().HeadStep, 236);
  EXPECT_EQ(t.ColumnPixels(10), 472);
  EXPECT_EQ(t.State().X, 236);  // 1 cm from the left
  EXPECT_EQ(PrintRowHeight(10, true), 19);
  EXPECT_EQ(PrintRowHeight(10, false), 15);
  EXPECT_EQ(RoundEven(2.5), 2);
  EXPECT_EQ(RoundEven(3.5), 4);
}

TEST(PrintPages, BreaksFootersAndContinuedTitles) {
  // A short page: 40 rows cannot fit.
  RecordingCanvas c(254, 2000, 1000, 10, 20);  // Unit 100, rows of 30 pixels
  TablePrinter t(c, Options());
  t.Begin();
  const TPrintTableLayout l = Layout(3);
  t.TitleBlock(1, l);
  t.Emit(l, Rows(40, 3));
  const int pages = c.page;
  ASSERT_GE(pages, 2);
  const int rh = t.State().RowHeight;
  ASSERT_EQ(rh, 30);
  for (int p = 1; p <= pages; ++p) {
    SCOPED_TRACE(p);
    const Drawn* footer = c.Find("Strona: " + std::to_string(p), p);
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->rect.Top, 1000 - rh);
    EXPECT_EQ(footer->font.SizePt, 8);
    // Nothing reaches into the footer's row.
    for (const Drawn& d : c.items)
      if (d.page == p && &d != footer && d.kind != Drawn::Text) EXPECT_LE(d.rect.Bottom, 1000 - rh) << d.text;
    // The head row on every page; the title continued from the second.
    EXPECT_TRUE(c.Find("H0", p));
    if (p > 1) EXPECT_TRUE(c.Find("TRASA SIECI c.d.", p));
    EXPECT_TRUE(c.Find("Temat: /dane/osiedle.pro (Wartości bezwzględne)", p));
  }
  // Every row printed once.
  int rows = 0;
  for (const Drawn& d : c.items)
    if (d.kind == Drawn::TextInRect && d.text.rfind("r", 0) == 0 && d.rect.Left < 200) ++rows;
  EXPECT_EQ(rows, 40);
}

TEST(PrintPages, HeaderLinesAndTitleBlock) {
  RecordingCanvas c(254, 2000, 3000);
  TablePrinter t(c, Options());
  t.Begin();
  t.TitleBlock(1, Layout(2));
  const Drawn* date = c.Find("Gdańsk, 2024-3-7");
  ASSERT_TRUE(date);
  EXPECT_EQ(date->rect.Left + 16 * 8, 2000 - 50);  // right-aligned 50 pixels before the edge
  EXPECT_TRUE(c.Find("Biuro"));
  const Drawn* project = c.Find("Projekt: ");
  const Drawn* id = c.Find("Osiedle");
  const Drawn* title = c.Find("TRASA SIECI");
  ASSERT_TRUE(project && id && title);
  const int cw = t.State().CharWidth;
  EXPECT_EQ(id->rect.Left, project->rect.Left + 11 * cw);
  EXPECT_EQ(title->rect.Left, project->rect.Left + (7 + 5 + 11) * cw);
  EXPECT_TRUE(title->font.Bold);
  EXPECT_EQ(title->font.SizePt, 12);
}

TEST(PrintPages, GridInsetAndNoGrid) {
  RecordingCanvas c(254, 3000, 3000);
  TPageOptions o = Options();
  TablePrinter t(c, o);
  t.Begin();
  TPrintTableLayout l = Layout(2);
  t.TitleBlock(1, l);
  TTableEmission e = Rows(1, 2);
  e.Row = [](int, std::vector<TPrintCell>& cells) {
    cells = {{"ab", 10}, {"abcdefghijklmnopq", 10}};  // 20 and 170 pixels in a 200-pixel column
    return true;
  };
  t.Emit(l, e);
  const Drawn* narrow = c.Find("ab");
  const Drawn* wide = c.Find("abcdefghijklmnopq");
  ASSERT_TRUE(narrow && wide);
  EXPECT_EQ(narrow->rect.Left, 100 + 10);  // inset by Unit / 10
  EXPECT_EQ(wide->rect.Left, 300);         // wider than 80 %: from the column's edge
  EXPECT_EQ(narrow->align, TTextAlign::Right);
  int boxes = 0;
  for (const Drawn& d : c.items) boxes += d.kind == Drawn::Box;
  EXPECT_EQ(boxes, 2);

  RecordingCanvas bare(254, 3000, 3000);
  o.NoGrid = true;
  TablePrinter t2(bare, o);
  t2.Begin();
  t2.TitleBlock(1, l);
  t2.Emit(l, e);
  for (const Drawn& d : bare.items) EXPECT_NE(d.kind, Drawn::Box);
  EXPECT_TRUE(bare.Find("H0")->font.Underline);
}

TEST(PrintPages, NodeListOfSelectedFieldsFillsTwoColumns) {
  RecordingCanvas c(254, 3000, 1000, 10, 20);
  TablePrinter t(c, Options());
  t.Begin();
  TPrintTableLayout l = Layout(2, 5);
  l.Title = "LISTA WĘZŁÓW";
  t.TitleBlock(6, l);
  TTableEmission e = Rows(30, 2, 5);
  e.Kind = 6;
  e.TwoColumns = true;
  t.Emit(l, e);
  // Page 1 holds the head row twice: at the left and in the second column at 12 units.
  int heads = 0;
  bool second = false;
  for (const Drawn* d : c.TextsOn(1))
    if (d->text == "H0") {
      ++heads;
      second |= d->rect.Left == 1200;
    }
  EXPECT_EQ(heads, 2);
  EXPECT_TRUE(second);
}

TEST(PrintPages, WideTablesAreNarrowedToThePage) {
  RecordingCanvas c(254, 2000, 3000);
  TablePrinter t(c, Options());
  t.Begin();
  const TPrintTableLayout l = Layout(20, 10);  // 20 × 200 pixels on a 2000-pixel page
  t.TitleBlock(1, l);
  t.Emit(l, Rows(2, 20));
  EXPECT_EQ(t.NarrowedTables(), 1);
  int right = 0;
  for (const Drawn& d : c.items)
    if (d.kind == Drawn::Box) right = std::max(right, d.rect.Right);
  EXPECT_LE(right, 2000);
  EXPECT_GE(right, 1950);
}

TEST(PrintPages, NoRowsAndClosingLine) {
  RecordingCanvas c(254, 2000, 3000);
  TablePrinter t(c, Options());
  t.Begin();
  const TPrintTableLayout l = Layout(2);
  t.TitleBlock(2, l);
  TTableEmission e = Rows(0, 2);
  t.Emit(l, e);
  EXPECT_TRUE(c.Find("brak danych"));
  EXPECT_FALSE(c.Find("H0"));
  e = Rows(2, 2);
  e.Closing = "DLc = 35,00m";
  t.Emit(l, e);
  EXPECT_TRUE(c.Find("DLc = 35,00m"));
}

}  // namespace
