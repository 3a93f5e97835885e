// Tables on pages, drawn on a recording canvas: geometry, header and footer, page breaks, the
// continued title, the node list's two columns, the grid, narrowing of wide tables.
#include <gtest/gtest.h>

#include <algorithm>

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

// The date line stands at the right of the page's top, after the town when one is set.
TEST(PrintPages, TheHeadersDateLineLeavesNoCommaWithoutATown) {
  const struct {
    const char* town;
    const char* line;
  } cases[] = {{"Gdańsk", "Gdańsk, 2024-3-7"}, {"", "2024-3-7"}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.town);
    RecordingCanvas c(600, 4800, 6800);
    TPageOptions o = Options();
    o.Town = k.town;
    TablePrinter t(c, o);
    t.Begin();
    t.TitleBlock(1, Layout(3));
    const Drawn* date = c.Find(k.line, 1);
    ASSERT_TRUE(date);
    EXPECT_EQ(date->rect.Top, 0);
    for (const Drawn& d : c.items) EXPECT_NE(d.text.rfind(",", 0), 0u) << d.text;
  }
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
    // A page goes on while three row heights are left under a row: its last row ends with less
    // than three, but never less than two (a free row over the footer's).
    if (p == pages) continue;
    int last = 0;
    for (const Drawn& d : c.items)
      if (d.page == p && d.kind == Drawn::Box) last = std::max(last, d.rect.Bottom);
    EXPECT_GT(last, 1000 - 3 * rh);
    EXPECT_LE(last, 1000 - 2 * rh);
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

// What a page shows: cell boxes, head cells and the extent of the lines of text. Data texts stand
// in their boxes.
std::vector<std::pair<const Drawn*, TPrintRect>> Marks(const RecordingCanvas& c, int page) {
  std::vector<std::pair<const Drawn*, TPrintRect>> out;
  for (const Drawn& d : c.items) {
    if (d.page != page) continue;
    if (d.kind == Drawn::Box || (d.kind == Drawn::TextInRect && d.font.Bold)) out.push_back({&d, d.rect});
    if (d.kind == Drawn::Text) {
      const int size = d.font.SizePt > 0 ? d.font.SizePt : 10;
      const int chars = static_cast<int>(std::count_if(d.text.begin(), d.text.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
      }));
      out.push_back({&d, {d.rect.Left, d.rect.Top, d.rect.Left + chars * size, d.rect.Top + 2 * size}});
    }
  }
  return out;
}

void ExpectNothingOverprinted(const RecordingCanvas& c, int pageWidth) {
  for (int p = 1; p <= c.page; ++p) {
    const auto marks = Marks(c, p);
    for (size_t i = 0; i < marks.size(); ++i) {
      const TPrintRect& a = marks[i].second;
      EXPECT_LE(a.Right, pageWidth) << "page " << p << ": " << marks[i].first->text;
      for (size_t k = i + 1; k < marks.size(); ++k) {
        const TPrintRect& b = marks[k].second;
        // A later table on the page draws the header's lines again in place.
        const std::string &s = marks[i].first->text, &t = marks[k].first->text;
        if (a.Left == b.Left && a.Top == b.Top && a.Top < 100 && (s.rfind(t, 0) == 0 || t.rfind(s, 0) == 0)) continue;
        const bool overlap = a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
        EXPECT_FALSE(overlap) << "page " << p << ": \"" << marks[i].first->text << "\" at " << a.Left << "," << a.Top
                              << " and \"" << marks[k].first->text << "\" at " << b.Left << "," << b.Top;
      }
    }
  }
}

// The node list of selected fields goes on in a second column at 12 units, moved left to end on
// the page but never onto the first column, or in one column when two do not fit; its head row
// stands level with the first column's, also when the list starts under another table, and what
// follows it starts under the first column.
TEST(PrintPages, NodeListOfSelectedFieldsFillsTwoColumnsWithoutOverprinting) {
  struct Case {
    const char* name;
    int pageWidth, columns, width;
    int second;  // the second column's left edge; 0: one column
  } cases[] = {
      {"narrow: at 12 units", 3000, 2, 5, 1200},
      {"wider than 11 units: after the first", 3000, 7, 10, 1550},
      {"at 12 units past the edge: moved left", 2000, 9, 5, 1100},
      {"two do not fit: one column", 2000, 10, 5, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    RecordingCanvas c(254, k.pageWidth, 1000, 10, 20);  // Unit 100, rows of 30 pixels
    TablePrinter t(c, Options());
    t.Begin();
    // A wide table first: the list starts under it.
    const TPrintTableLayout before = Layout(7);
    t.TitleBlock(1, before);
    t.Emit(before, Rows(4, 7));
    TPrintTableLayout l = Layout(k.columns, k.width);
    l.Title = "LISTA WĘZŁÓW";
    for (size_t i = 0; i < l.Columns.size(); ++i) l.Columns[i].Head = "L" + std::to_string(i);
    t.TitleBlock(6, l);
    // 12 rows on the first page, 44 on the next ones: the list ends in the third page's second column.
    TTableEmission e = Rows(83, k.columns, k.width);
    e.Kind = 6;
    e.TwoColumns = true;
    t.Emit(l, e);
    const int listEnd = c.page;
    t.TitleBlock(1, before);
    t.Emit(before, Rows(3, 7));

    ExpectNothingOverprinted(c, k.pageWidth);
    int rows = 0;
    for (const Drawn& d : c.items) rows += d.kind == Drawn::TextInRect && !d.font.Bold && d.text.rfind("r", 0) == 0;
    EXPECT_EQ(rows, 4 * 7 + 83 * k.columns + 3 * 7);  // every row once
    for (int p = 1; p <= listEnd; ++p) {
      SCOPED_TRACE(p);
      std::vector<const Drawn*> heads;
      for (const Drawn* d : c.TextsOn(p))
        if (d->text == "L0") heads.push_back(d);
      EXPECT_EQ(heads.size(), k.second ? 2u : 1u);
      if (heads.size() != (k.second ? 2u : 1u)) continue;
      EXPECT_EQ(heads[0]->rect.Left, 100);
      if (!k.second) continue;
      EXPECT_EQ(heads[1]->rect.Left, k.second);
      EXPECT_EQ(heads[1]->rect.Top, heads[0]->rect.Top);
    }
    // After a list ending in its second column, what follows starts under the first: on a new page.
    if (k.second) EXPECT_TRUE(c.Find("TRASA SIECI", listEnd + 1));
  }
}

TEST(PrintPages, WideTablesAreNarrowedToThePage) {
  // Columns of 200 pixels on a 2000-pixel page starting at 100.
  struct Case {
    int columns;
    bool narrowed;
    int right;  // the right edge of the widest row, at least
  } cases[] = {{9, false, 1900}, {10, true, 1990}, {20, true, 1950}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.columns);
    RecordingCanvas c(254, 2000, 3000);
    TablePrinter t(c, Options());
    t.Begin();
    const TPrintTableLayout l = Layout(k.columns, 10);
    t.TitleBlock(1, l);
    t.Emit(l, Rows(2, k.columns));
    EXPECT_EQ(t.NarrowedTables(), k.narrowed ? 1 : 0);
    int right = 0;
    for (const Drawn& d : c.items)
      if (d.kind == Drawn::Box) right = std::max(right, d.rect.Right);
    EXPECT_LE(right, 2000);
    EXPECT_GE(right, k.right);
  }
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
