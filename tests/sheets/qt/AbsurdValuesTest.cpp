// Absurd values typed into the started program's sheets: a level of 1e9 or 100000, a distance of
// 1e7, "nan" and "inf" typed into the level and distance cells of TRASA and the level and slope
// cells of ODCINKI are refused with a box, and nothing changes: neither the row's value nor any
// value the computation keeps, and no action reaches the journal. A sound value typed the same way
// goes in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "RouteSheetFixture.h"
#include "SegmentsSheetFixture.h"
#include "platform/tables/Database.h"
#include "sheets/SegmentsSheetPaint.h"
#include "sheets/qt/SegmentsSheetWindow.h"

namespace {

using sheets::RoutePage;
namespace rf = sheets::rf;
namespace segcol = sheets::segcol;

constexpr const char* kRefused = "Nieodpowiednia wartość!";
// The program's box for a text that is no number of the field's kind.
constexpr const char* kNotANumberBox = "Nieodpowiednia wartość !";
constexpr const char* kNotANumberLine = "Wartość w tym polu posiada określony format zapisu:";
constexpr const char* kLevel = "Podano niewłaściwą rzędną";
constexpr const char* kDistance = "Podano niewłaściwą długość odcinka";
constexpr const char* kSlope = "Podano niewłaściwy spadek";

// Every row of the route table, every field as text: what the user entered and what the
// computation derived from it.
std::vector<std::string> RouteTable(data::Program& p) {
  std::vector<std::string> rows;
  tables::Cursor c("fxAbsurdRows");
  c.SetTable(p.WorkDb(), "Baza3.db");
  c.Open();
  for (c.First(); !c.Eof(); c.Next()) {
    std::string row;
    for (int i = 0; i < c.FieldCount(); ++i) row += c.Fields(i).AsString() + "|";
    rows.push_back(row);
  }
  c.Close();
  return rows;
}

// Types the text into the grid's current cell through its editor, as the user does, and leaves
// the row, so that whatever the edit holds would be posted.
void TypeIntoCurrentCell(QAbstractItemView& g, const std::string& text) {
  g.edit(g.currentIndex());
  QApplication::processEvents();
  // The cell's editor is the one shown (an earlier one may still wait for its deletion).
  QLineEdit* editor = nullptr;
  for (QLineEdit* e : g.findChildren<QLineEdit*>())
    if (e->isVisible()) editor = e;
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QString::fromStdString(text));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  QTest::keyClick(&g, Qt::Key_Up);
  QApplication::processEvents();
}

struct Case {
  int field;
  const char* text;
  const char* box;    // the box's caption
  const char* line1;  // its first line
};

// ---- TRASA

class AbsurdRouteValues : public routeqt::RouteSheetFixture {
 protected:
  // The value in W2's cell of that page and field typed as the user types it; what box came.
  qttest::SeenBox TypeAtW2(RoutePage page, int field, const std::string& text) {
    seen = {};
    qttest::OnNextModal(qttest::Press("B1"), &seen);
    EXPECT_TRUE(GoTo("W2"));
    qtgrid::CursorGridView& g = OnPage(page, field);
    TypeIntoCurrentCell(g, text);
    qttest::WaitUntil([&] { return !seen.title.isEmpty(); }, 3000);
    return seen;
  }
  qttest::SeenBox seen;  // lives as long as a box may still come
};

TEST_F(AbsurdRouteValues, LevelsAndDistancesOutOfRangeAreRefusedAndChangeNothing) {
  const struct : Case {
    RoutePage page;
  } cases[] = {
      {{rf::ORTi, "1e9", kRefused, kLevel}, RoutePage::Course},
      {{rf::ORTi, "100000", kRefused, kLevel}, RoutePage::Course},
      {{rf::ORTi, "-1e9", kRefused, kLevel}, RoutePage::Course},
      {{rf::ORTi, "nan", kNotANumberBox, kNotANumberLine}, RoutePage::Course},
      {{rf::ORTi, "inf", kNotANumberBox, kNotANumberLine}, RoutePage::Course},
      {{rf::ORTp, "1e9", kRefused, kLevel}, RoutePage::Course},
      {{rf::ORTp, "-inf", kNotANumberBox, kNotANumberLine}, RoutePage::Course},
      {{rf::OPZ, "100000", kRefused, kLevel}, RoutePage::Course},
      {{rf::OPZ, "1e9", kNotANumberBox, kNotANumberLine}, RoutePage::Course},  // whole metres
      {{rf::Odl, "1e7", kRefused, kDistance}, RoutePage::Course},
      {{rf::Odl, "1e9", kRefused, kDistance}, RoutePage::Course},
      {{rf::Odl, "-5", kRefused, kDistance}, RoutePage::Course},
      {{rf::Odl, "inf", kNotANumberBox, kNotANumberLine}, RoutePage::Course},
      {{rf::RC1, "1e9", kRefused, kLevel}, RoutePage::Dimensions},  // a well level: read as 1 before
      {{rf::RC1, "nan", kRefused, kLevel}, RoutePage::Dimensions},
      {{rf::RC2, "100000", kRefused, kLevel}, RoutePage::Dimensions},
  };
  const std::vector<std::string> before = RouteTable(P());
  ASSERT_FALSE(before.empty());
  const uint64_t commits = P().WorkDb().Commits();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " \"" + c.text + "\"");
    edits = 0;
    const qttest::SeenBox seen = TypeAtW2(c.page, c.field, c.text);
    EXPECT_EQ(seen.title.toStdString(), c.box);
    EXPECT_EQ(seen.line1.toStdString(), c.line1);
    EXPECT_EQ(Route().State(), tables::DataSetState::Browse);
    EXPECT_EQ(edits, 0) << "no recomputation ran";
    EXPECT_EQ(RouteTable(P()), before) << "a value of the route changed";
    EXPECT_EQ(P().WorkDb().Commits(), commits) << "an action reached the journal";
  }
  // The grid shows W2's level as it was.
  ASSERT_TRUE(GoTo("W2"));
  const qtgrid::CursorTableModel& m = W().Model(RoutePage::Course);
  const QModelIndex cell = m.index(m.CurrentRow(), W().ColumnOfField(RoutePage::Course, rf::ORTi));
  EXPECT_EQ(m.data(cell, Qt::DisplayRole).toString().toStdString(), Route().Fields(rf::ORTi).DisplayText());
  qttest::Screenshot(*W().window(), "absurd-values-trasa.png");

  // A sound level typed the same way goes in and is computed.
  qttest::UnansweredBoxes unanswered;
  ASSERT_TRUE(GoTo("W2"));
  TypeIntoCurrentCell(OnPage(RoutePage::Course, rf::ORTi), "121.5");
  EXPECT_TRUE(unanswered.Left().isEmpty()) << unanswered.Left().join("; ").toStdString();
  ASSERT_TRUE(GoTo("W2"));
  EXPECT_DOUBLE_EQ(Route().Fields(rf::ORTi).AsFloat(), 121.5);
  EXPECT_GE(edits, 1);
  EXPECT_GT(P().WorkDb().Commits(), commits);
}

// ---- ODCINKI

class AbsurdSegmentValues : public segqt::SegmentsSheetFixture {
 protected:
  void SetUp() override {
    SegmentsSheetFixture::SetUp();
    if (HasFatalFailure()) return;
    shell::qt::GroupWindow& w = Main().CreateGroupWindow(4);
    sheet = w.findChild<sheets::qt::SegmentsSheetWindow*>();
    ASSERT_NE(sheet, nullptr);
    Main().GroupButtonClick(4);
    ASSERT_TRUE(qttest::WaitUntil([&] { return w.isVisible(); }, 3000));
    w.activateWindow();
    qttest::WaitUntil([&] { return QApplication::activeWindow() == &w; }, 3000);
    QApplication::processEvents();
  }
  void TearDown() override {
    // The closing question is answered no: nothing of the test is saved.
    ui::HeadlessShell quiet;
    quiet.SetDataFolder(dataFolder);
    quiet.QueueAnswer(ui::TModalAnswer::No);
    ui::ScopedShell scoped(quiet);
    SegmentsSheetFixture::TearDown();
  }
  qtgrid::CursorGridView& Grid() { return sheet->EditGrid(sheet->Form().Page()); }
  // The cell of S3 in that field, clicked as the user clicks it.
  void ClickS3(int field) {
    qtgrid::CursorTableModel& m = sheet->Model();
    int column = -1;
    for (int c : Grid().ShownColumns())
      if (m.FieldOf(c) == field) column = c;
    ASSERT_GE(column, 0);
    for (int r = 0; r < m.rowCount(); ++r)
      if (m.RowAt(r).Text(data::field::Pkt) == "S3") {
        const QModelIndex i = m.index(r, column);
        Grid().scrollTo(i);
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {}, Grid().visualRect(i).center());
        QApplication::processEvents();
        return;
      }
    ADD_FAILURE() << "no row S3";
  }

  sheets::qt::SegmentsSheetWindow* sheet = nullptr;
  qttest::SeenBox seen;  // lives as long as a box may still come
};

TEST_F(AbsurdSegmentValues, LevelsAndSlopesOutOfRangeAreRefusedAndChangeNothing) {
  const Case cases[] = {
      {segcol::ORC2, "1e9", kRefused, kLevel},  // the start level: read as 1 (and so relative) before
      {segcol::ORC2, "nan", kRefused, kLevel},
      {segcol::ORC4, "100000", kRefused, kLevel},
      {segcol::ORC4, "-inf", kRefused, kLevel},
      {segcol::ORC1, "1e9", kRefused, kLevel},
      {segcol::ORC3, "1e9", kRefused, kSlope},
      {segcol::ORC3, "5000", kRefused, kSlope},
  };
  const std::vector<std::string> before = RouteTable(P());
  const uint64_t commits = P().WorkDb().Commits();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " \"" + c.text + "\"");
    seen = {};
    qttest::OnNextModal(qttest::Press("B1"), &seen);
    ClickS3(c.field);
    TypeIntoCurrentCell(Grid(), c.text);
    qttest::WaitUntil([&] { return !seen.title.isEmpty(); }, 3000);
    EXPECT_EQ(seen.title.toStdString(), c.box);
    EXPECT_EQ(seen.line1.toStdString(), c.line1);
    EXPECT_EQ(P().DM->Wykopy.State(), tables::DataSetState::Browse);
    EXPECT_EQ(RouteTable(P()), before) << "a value of the route changed";
    EXPECT_EQ(P().WorkDb().Commits(), commits) << "an action reached the journal";
  }
  qttest::Screenshot(*sheet->window(), "absurd-values-odcinki.png");

  // A sound end level goes in.
  qttest::UnansweredBoxes unanswered;
  ClickS3(segcol::ORC4);
  TypeIntoCurrentCell(Grid(), "95.5");
  EXPECT_TRUE(unanswered.Left().isEmpty()) << unanswered.Left().join("; ").toStdString();
  EXPECT_EQ(RouteText("S3", segcol::ORC4), "95.5");
}

}  // namespace
