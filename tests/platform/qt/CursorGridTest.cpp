// The grid layer over a real small table: the model follows the engine's row notices row by row,
// reading cells never moves the cursor, edits go through field assignment inside one action,
// guards' silent aborts leave everything as it was, and the twin views stand on one row.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/qt/CellPainterDelegate.h"
#include "platform/qt/CursorTableModel.h"
#include "platform/qt/TwinGridView.h"
#include "platform/tables/Cursor.h"
#include "platform/tables/Database.h"
#include "platform/tables/Errors.h"
#include "platform/text/DecimalMark.h"
#include "platform/ui/HeadlessShell.h"
#include "shell/qt/QtTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace tables;
using qtgrid::CursorTableModel;

ui::GridColumn Column(int field, const char* name, const char* title, bool readOnly = false) {
  ui::GridColumn c;
  c.field = field;
  c.fieldName = name;
  c.title = title;
  c.width = 60;
  c.readOnly = readOnly;
  return c;
}

// Key N0 (10, 20, 30, ...), a number N1 = the row's ordinal, a text N2 "a" on even ordinals else "b".
class GridTest : public ::testing::Test {
 public:
  void SetUp() override {
    folder = fs::path(TEST_OUTPUT_DIR) / "grid" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
    session = std::make_unique<Session>();
    db = &session->Open(folder);
    TableSchema s;
    s.fields = {Long("N0"), Number("N1"), Alpha("N2", 10)};
    s.keyFieldCount = 1;
    db->CreateTable("Rows.db", s);
    cur.SetTable(*db, "Rows.db");
    cur.Open();
    other.SetTable(*db, "Rows.db");
    other.Open();
    for (int i = 0; i < kRows; ++i) other.AppendRecord({int64_t(10 * (i + 1)), double(i), std::string(i % 2 ? "b" : "a")});
    cur.First();
    cur.AfterScroll = [this](Cursor&) { ++afterScrolls; };
    cur.AddListener([this](Cursor&, CursorEvent e) {
      if (e == CursorEvent::Scrolled) ++scrollNotices;
    });
  }
  void TearDown() override {
    views.reset();
    model.reset();
    cur.Close();
    other.Close();
    session.reset();
  }

  void MakeModel() {
    model = std::make_unique<CursorTableModel>(
        cur, std::vector<ui::GridColumn>{Column(0, "", "Klucz", true), Column(1, "", "Liczba"), Column(-1, "N2", "Tekst")},
        session.get());
    CountSignals();
  }
  void CountSignals() {
    QObject::connect(model.get(), &QAbstractItemModel::modelReset, [this] { ++resets; });
    QObject::connect(model.get(), &QAbstractItemModel::rowsInserted,
                     [this](const QModelIndex&, int a, int) { inserted.push_back(a); });
    QObject::connect(model.get(), &QAbstractItemModel::rowsRemoved,
                     [this](const QModelIndex&, int a, int) { removed.push_back(a); });
    QObject::connect(model.get(), &QAbstractItemModel::rowsMoved,
                     [this](const QModelIndex&, int a, int, const QModelIndex&, int to) { moved.push_back({a, to}); });
    QObject::connect(model.get(), &QAbstractItemModel::dataChanged, [this](const QModelIndex& a, const QModelIndex& b) {
      for (int r = a.row(); r <= b.row(); ++r) changed.push_back(r);
    });
  }
  void ClearCounts() {
    resets = 0;
    inserted.clear();
    removed.clear();
    moved.clear();
    changed.clear();
  }
  // The grid's keys, row by row, read the way it shows them.
  std::vector<std::string> GridKeys() const {
    std::vector<std::string> keys;
    for (int r = 0; r < model->rowCount(); ++r) keys.push_back(model->data(model->index(r, 0)).toString().toStdString());
    return keys;
  }
  // The keys the cursor's range and filter give, walked on a fresh cursor.
  std::vector<std::string> CursorKeys() {
    Cursor w;
    w.SetTable(*db, "Rows.db");
    if (!cur.FilterText().empty()) w.SetFilter(cur.FilterText());
    w.SetFiltered(cur.Filtered());
    w.Open();
    std::vector<std::string> keys;
    for (w.First(); !w.Eof(); w.Next()) keys.push_back(w["N0"].AsString());
    return keys;
  }
  void SeekOther(int key) { ASSERT_TRUE(other.FindKey({int64_t(key)})); }

  static constexpr int kRows = 40;
  fs::path folder;
  std::unique_ptr<Session> session;
  Database* db = nullptr;
  Cursor cur{"Grid"}, other{"Other"};
  std::unique_ptr<CursorTableModel> model;
  std::unique_ptr<qtgrid::TwinGridView> views;
  int afterScrolls = 0, scrollNotices = 0, resets = 0;
  std::vector<int> inserted, removed, changed;
  std::vector<std::pair<int, int>> moved;
};

// Each change of the table reaches the grid as the rows it touched, never as a reset; the grid's
// rows stay those of the cursor after every step.
TEST_F(GridTest, ChangeNoticesTouchOnlyTheirRows) {
  struct Case {
    const char* what;
    std::function<void(GridTest&)> act;
    std::vector<int> inserted, removed, changed;
    std::vector<std::pair<int, int>> moved;
  };
  const std::vector<Case> cases = {
      {"another cursor posts a value",
       [](GridTest& t) {
         t.SeekOther(50);
         t.other.Edit();
         t.other["N1"].SetFloat(7.5);
         t.other.Post();
       },
       {}, {}, {4}, {}},
      {"the grid's own cursor posts a value",
       [](GridTest& t) {
         t.cur.FindKey({int64_t(100)});
         t.cur.Edit();
         t.cur["N2"].SetString("z");
         t.cur.Post();
       },
       {}, {}, {9}, {}},
      {"a row comes between others", [](GridTest& t) { t.other.AppendRecord({int64_t(35), 1.0, std::string("a")}); },
       {3}, {}, {}, {}},
      {"a row goes",
       [](GridTest& t) {
         t.SeekOther(20);
         t.other.Delete();
       },
       {}, {1}, {}, {}},
      {"a key changes: the row moves down",
       [](GridTest& t) {
         t.SeekOther(10);
         t.other.Edit();
         t.other["N0"].SetInteger(65);
         t.other.Post();
       },
       {}, {}, {}, {{0, 6}}},
  };
  MakeModel();
  for (const Case& c : cases) {
    ClearCounts();
    c.act(*this);
    SCOPED_TRACE(c.what);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(inserted, c.inserted);
    EXPECT_EQ(removed, c.removed);
    EXPECT_EQ(moved, c.moved);
    for (int r : c.changed) EXPECT_NE(std::find(changed.begin(), changed.end(), r), changed.end()) << r;
    // No other row was told to repaint (a moved row repaints where it lands).
    for (int r : changed) {
      const bool expected = std::find(c.changed.begin(), c.changed.end(), r) != c.changed.end() ||
                            (!c.moved.empty() && r == 5) || r == model->CurrentRow();
      EXPECT_TRUE(expected) << "row " << r << " repainted";
    }
    EXPECT_EQ(GridKeys(), CursorKeys());
  }
}

// A key changed without leaving its neighbours (a run of keys shifted in order) is a change of that
// row, not a move.
TEST_F(GridTest, AKeyChangedInPlaceIsARowChange) {
  MakeModel();
  ClearCounts();
  SeekOther(50);
  other.Edit();
  other["N0"].SetInteger(55);
  other.Post();
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(changed, std::vector<int>{4});
  EXPECT_EQ(GridKeys(), CursorKeys());
}

// While a user's command runs, the rows it changes in place are told to the views once, when it
// ends (nested commands: when the outer one ends); rows that come or go meanwhile first get the
// changes gathered so far told where those rows still are.
TEST_F(GridTest, RowsChangedDuringACommandAreToldOnceWhenItEnds) {
  MakeModel();
  std::vector<std::string> order;  // the model's signals, in turn
  QObject::connect(model.get(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& a, const QModelIndex& b) {
    order.push_back("changed " + std::to_string(a.row()) + "-" + std::to_string(b.row()));
  });
  QObject::connect(model.get(), &QAbstractItemModel::rowsAboutToBeInserted,
                   [&](const QModelIndex&, int a, int) { order.push_back("inserting " + std::to_string(a)); });
  auto post = [this](int key, double value) {
    SeekOther(key);
    other.Edit();
    other["N1"].SetFloat(value);
    other.Post();
  };
  struct Case {
    const char* what;
    std::function<void()> inside;
    std::vector<std::string> whileRunning, atTheEnd;
  };
  const std::vector<Case> cases = {
      {"rows posted while the grid's cursor holds its controls back, which it lets go",
       [&] {
         cur.DisableControls();
         post(90, 1.5);
         cur.EnableControls();
         post(120, 2.5);
       },
       {}, {"changed 0-" + std::to_string(model->rowCount() - 1)}},
      {"three rows posted", [&] { post(50, 1.5); post(150, 2.5); post(100, 3.5); }, {}, {"changed 4-14"}},
      {"a row posted, then a row comes before it",
       [&] {
         post(60, 4.5);
         other.AppendRecord({int64_t(35), 1.0, std::string("a")});
         post(200, 5.5);
       },
       {"changed 5-5", "inserting 3"}, {"changed 20-20"}},
      {"a nested command", [&] { model->RunUserCommand([&] { post(70, 6.5); }); post(80, 7.5); }, {}, {"changed 7-8"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    order.clear();
    std::vector<std::string> whileRunning;
    ASSERT_TRUE(model->RunUserCommand([&] {
      c.inside();
      whileRunning = order;
    }));
    EXPECT_EQ(whileRunning, c.whileRunning);
    std::vector<std::string> atTheEnd(order.begin() + static_cast<std::ptrdiff_t>(whileRunning.size()), order.end());
    EXPECT_EQ(atTheEnd, c.atTheEnd);
    EXPECT_EQ(GridKeys(), CursorKeys());
  }
  // Outside a command each row is told at once.
  order.clear();
  post(20, 8.5);
  EXPECT_EQ(order, std::vector<std::string>{"changed 1-1"});

  // The grid's own row under edit shows its buffer: each value set is told at once outside a
  // command, and within one the edit, the values and the post are told once when it ends.
  ASSERT_TRUE(cur.FindKey({int64_t(90)}));
  const int row = model->CurrentRow();
  const std::string told = "changed " + std::to_string(row) + "-" + std::to_string(row);
  auto shown = [&] { return model->data(model->index(row, 1)).toDouble(); };
  order.clear();
  cur.Edit();
  cur["N1"].SetFloat(9.5);
  EXPECT_FALSE(order.empty());
  EXPECT_EQ(order.back(), told);
  EXPECT_EQ(shown(), 9.5);
  cur.Post();
  order.clear();
  std::vector<std::string> whileRunning;
  ASSERT_TRUE(model->RunUserCommand([&] {
    cur.Edit();
    cur["N1"].SetFloat(10.5);
    cur["N2"].SetString("b");
    cur.Post();
    whileRunning = order;
  }));
  EXPECT_TRUE(whileRunning.empty());
  EXPECT_EQ(order, std::vector<std::string>{told});
  EXPECT_EQ(shown(), 10.5);
}

// Rows that move while a user's command runs are told when it ends, as one change of the layout,
// or as nothing but changed rows when they are back in their places (a recomputation moves a row
// past its neighbour and back). Anything told meanwhile comes after the moves. The grid's
// current row, the views' and every kept index stay on their rows.
TEST_F(GridTest, RowsMovedDuringACommandAreToldWhenItEnds) {
  MakeModel();
  views = std::make_unique<qtgrid::TwinGridView>(*model, std::vector<int>{0}, std::vector<int>{1, 2}, nullptr, nullptr);
  views->resize(400, 300);
  views->show();
  QApplication::processEvents();
  std::vector<std::string> order;  // the model's signals, in turn
  QObject::connect(model.get(), &QAbstractItemModel::layoutChanged, [&] { order.push_back("layout"); });
  QObject::connect(model.get(), &QAbstractItemModel::rowsMoved,
                   [&](const QModelIndex&, int a, int, const QModelIndex&, int) { order.push_back("moved " + std::to_string(a)); });
  QObject::connect(model.get(), &QAbstractItemModel::rowsAboutToBeInserted,
                   [&](const QModelIndex&, int a, int) { order.push_back("inserting " + std::to_string(a)); });
  QObject::connect(model.get(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& a, const QModelIndex& b) {
    order.push_back("changed " + std::to_string(a.row()) + "-" + std::to_string(b.row()));
  });
  auto rekey = [this](int from, int to) {
    SeekOther(from);
    other.Edit();
    other["N0"].SetInteger(to);
    other.Post();
  };
  struct Case {
    const char* what;
    int key;  // of the cursor's row, the row that moves
    std::function<void()> inside;
    std::vector<std::string> told;
    int current;  // the grid row of the cursor's row after the command
  };
  const std::vector<Case> cases = {
      {"a row moved past its neighbour and back", 50, [&] { rekey(50, 65); rekey(65, 55); }, {"changed 4-5"}, 4},
      {"a row moved for good", 55, [&] { rekey(55, 65); }, {"layout", "changed 4-5"}, 5},
      {"a row moved, then a row comes before it", 65,
       [&] {
         rekey(65, 45);
         other.AppendRecord({int64_t(35), 1.0, std::string("a")});
       },
       {"layout", "changed 4-5", "inserting 3"}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(cur.FindKey({int64_t(c.key)}));
    QApplication::processEvents();
    const int before = model->CurrentRow();
    ASSERT_EQ(views->Editable().currentIndex().row(), before);
    const QPersistentModelIndex kept(model->index(before, 1));
    const QPersistentModelIndex neighbour(model->index(before + 1, 1));
    const std::string neighbourKey = model->data(model->index(before + 1, 0)).toString().toStdString();
    order.clear();
    ASSERT_TRUE(model->RunUserCommand(c.inside));
    EXPECT_EQ(order, c.told);
    EXPECT_EQ(GridKeys(), CursorKeys());
    EXPECT_EQ(model->CurrentRow(), c.current);
    EXPECT_EQ(views->Editable().currentIndex().row(), c.current) << "the view stays on the cursor's row";
    EXPECT_EQ(kept.row(), c.current) << "a kept index follows its row";
    EXPECT_EQ(model->data(model->index(neighbour.row(), 0)).toString().toStdString(), neighbourKey);
    QApplication::processEvents();
  }
}

// Rows moved far and near, up and down, past rows the grid shows and rows its filter hides, one
// move at a time or many in one command (as an edit's recomputation moves the rows after a node):
// after each the grid shows the cursor's rows in their order, and its current row stays on the
// cursor's row.
TEST_F(GridTest, MovedRowsLandWhereTheCursorSeesThem) {
  struct Move {
    int from, to;  // keys
  };
  const std::vector<Move> moves = {
      {10, 15},   {15, 395},  {395, 5},   {5, 12},    {200, 205}, {205, 31},  {31, 200}, {120, 121},
      {121, 119}, {119, 120}, {400, 1},   {1, 400},   {60, 255},  {255, 61},  {61, 60},  {340, 345},
      {345, 335}, {335, 340}, {20, 393},  {393, 20},
  };
  for (const char* filter : {"", "N2 = 'a'"}) {
    for (const bool inOneCommand : {false, true}) {
      SCOPED_TRACE(std::string("filter '") + filter + "'" + (inOneCommand ? ", in one command" : ", one by one"));
      TearDown();
      SetUp();
      if (*filter) {
        cur.SetFilter(filter);
        cur.SetFiltered(true);
      }
      MakeModel();
      ASSERT_TRUE(cur.FindKey({int64_t(210)}));  // shown under both filters
      auto move = [this](const Move& m) {
        SeekOther(m.from);
        other.Edit();
        other["N0"].SetInteger(m.to);
        other.Post();
      };
      auto check = [this](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(GridKeys(), CursorKeys());
        const int current = model->CurrentRow();
        ASSERT_GE(current, 0);
        EXPECT_EQ(model->data(model->index(current, 0)).toString().toStdString(), cur["N0"].AsString());
      };
      if (inOneCommand) {
        ASSERT_TRUE(model->RunUserCommand([&] {
          for (const Move& m : moves) move(m);
        }));
        check("after the command");
      } else {
        for (const Move& m : moves) {
          move(m);
          check(("after " + std::to_string(m.from) + " -> " + std::to_string(m.to)).c_str());
        }
      }
      EXPECT_EQ(resets, 0);
    }
  }
}

// Under a filter a change can bring a row in or take it out; a new filter is the one reset; an
// emptied table takes every row out at once.
TEST_F(GridTest, FilterChangesAndEmptying) {
  cur.SetFilter("N2 = 'a'");
  cur.SetFiltered(true);
  MakeModel();
  ASSERT_EQ(model->rowCount(), kRows / 2);

  SeekOther(30);  // shown ("a")
  other.Edit();
  other["N2"].SetString("b");
  other.Post();
  EXPECT_EQ(removed, std::vector<int>{1});
  SeekOther(40);  // hidden ("b")
  other.Edit();
  other["N2"].SetString("a");
  other.Post();
  EXPECT_EQ(inserted, std::vector<int>{1});
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(GridKeys(), CursorKeys());

  cur.SetFilter("N2 = 'b'");
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(GridKeys(), CursorKeys());

  ClearCounts();
  cur.DisableControls();
  for (int k : {50, 70, 90}) {
    SeekOther(k);
    other.Delete();
  }
  EXPECT_TRUE(removed.empty()) << "held back while controls are disabled";
  cur.EnableControls();
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(GridKeys(), CursorKeys());

  ClearCounts();
  other.EmptyTable();
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(model->rowCount(), 0);
  EXPECT_EQ(removed.size(), 1u);
}

// A table rewritten whole (a restore point read back) is told as an emptying; the refresh that
// follows brings the new rows back into the grid, also when there are as many as before, so that
// the cursor's range comes out the same.
TEST_F(GridTest, ARewrittenTableShowsItsNewRowsAfterARefresh) {
  double raiseBy = 0;
  for (const char* filter : {"", "N2 = 'a'"}) {
    SCOPED_TRACE(std::string("filter: ") + filter);
    raiseBy += 100;
    cur.SetFilter(filter);
    cur.SetFiltered(*filter != 0);
    MakeModel();
    const int shown = model->rowCount();
    ASSERT_GT(shown, 0);
    Table& t = *cur.GetTable();
    std::vector<RecordPtr> rows;
    for (size_t i = 0; i < t.RowCount(); ++i) {
      rows.emplace_back(new uint8_t[t.RecordSize()]);
      std::memcpy(rows.back().get(), t.Row(i), t.RecordSize());
    }
    // The same keys, each row's number raised.
    for (int i = 0; i < kRows; ++i) {
      SeekOther(10 * (i + 1));
      other.Edit();
      other["N1"].SetFloat(raiseBy + i);
      other.Post();
    }
    auto firstNumber = [&] { return model->data(model->index(0, 1)).toString(); };
    const QString raised = firstNumber();
    std::vector<RecordPtr> rewritten;
    for (size_t i = 0; i < t.RowCount(); ++i) {
      rewritten.emplace_back(new uint8_t[t.RecordSize()]);
      std::memcpy(rewritten.back().get(), t.Row(i), t.RecordSize());
    }
    t.ReplaceContents(std::move(rows), 0);
    EXPECT_EQ(model->rowCount(), 0) << "the emptying is told at once";
    cur.Refresh();
    ASSERT_EQ(model->rowCount(), shown);
    EXPECT_EQ(GridKeys(), CursorKeys());
    EXPECT_NE(firstNumber(), raised) << "the rows read back, not the ones shown before";
    EXPECT_EQ(model->CurrentRow(), 0) << "the grid stands on the cursor's row";
    t.ReplaceContents(std::move(rewritten), 0);
    cur.Refresh();
    ASSERT_EQ(model->rowCount(), shown);
    EXPECT_EQ(firstNumber(), raised);
    model.reset();
  }
}

// A refresh that leaves the rows where they were (a recomputation's, after rows changed while the
// controls were held back) tells them all as changed: no reset, the views keep where the user
// scrolled them and show the new values. One that changes the rows resets the grid as before.
TEST_F(GridTest, ARefreshOverTheSameRowsIsAChangeNotAReset) {
  MakeModel();
  views = std::make_unique<qtgrid::TwinGridView>(*model, std::vector<int>{0}, std::vector<int>{1, 2}, nullptr, nullptr);
  views->resize(400, 200);
  views->show();
  QApplication::processEvents();
  struct Case {
    const char* what;
    std::function<void()> change;
    int resets;
  };
  // Rows changed while the controls are held back reach the grid as a refresh when they are let go.
  auto held = [&](const std::function<void()>& f) {
    return [&, f] {
      cur.DisableControls();
      f();
      cur.EnableControls();
    };
  };
  const std::vector<Case> cases = {
      {"values changed", held([&] { SeekOther(20); other.Edit(); other["N1"].SetFloat(77.25); other.Post(); }), 0},
      {"a row deleted", held([&] { SeekOther(90); other.Delete(); }), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cur.First();
    views->Editable().verticalScrollBar()->setValue(views->Editable().verticalScrollBar()->maximum());
    QApplication::processEvents();
    const int scrolled = views->Editable().verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0) << "the cursor's row is out of sight";
    ClearCounts();
    c.change();
    QApplication::processEvents();
    EXPECT_EQ(resets, c.resets);
    EXPECT_EQ(GridKeys(), CursorKeys());
    EXPECT_EQ(model->CurrentRow(), 0);
    if (c.resets == 0) {
      EXPECT_EQ(changed.size(), size_t(model->rowCount())) << "every row told as changed";
      EXPECT_EQ(views->Editable().verticalScrollBar()->value(), scrolled) << "the view stays where it was";
    }
  }
  EXPECT_EQ(model->data(model->index(1, 1)).toString(), QString("77.25"));
}

// Reading every cell and painting a view read the rows where they lie: the cursor stays and no
// scroll event fires.
TEST_F(GridTest, ReadingAndPaintingNeverMoveTheCursor) {
  cur.FindKey({int64_t(120)});
  const size_t at = cur.RowIndex();
  MakeModel();
  const int scrolls = afterScrolls, notices = scrollNotices;
  for (int r = 0; r < model->rowCount(); ++r)
    for (int c = 0; c < model->columnCount(); ++c) {
      (void)model->data(model->index(r, c), Qt::DisplayRole);
      (void)model->data(model->index(r, c), Qt::EditRole);
    }
  EXPECT_EQ(model->data(model->index(3, 2)).toString(), "b");
  EXPECT_EQ(model->data(model->index(3, 0)).toString(), "40");
  int painted = 0;
  views = std::make_unique<qtgrid::TwinGridView>(
      *model, std::vector<int>{0}, std::vector<int>{1, 2}, nullptr,
      [&](const ui::GridRow& row, int column, const ui::CellState&, ui::CellLook& look) {
        ++painted;
        // A painter reads other fields of the row it paints, not the cursor's row.
        if (column == 1 && row.Text(2) == "a") look.background = ui::RgbOf(255, 255, 0);
      });
  views->resize(400, 300);
  views->show();
  QApplication::processEvents();
  const QImage shot = views->Editable().viewport()->grab().toImage();
  EXPECT_GT(painted, 0);
  // The painter's look reaches the pixels: yellow on the "a" rows only.
  auto colourAt = [&](int row) {
    const QRect r = views->Editable().visualRect(model->index(row, 1));
    return shot.pixelColor(r.center().x() + r.width() / 4, r.top() + 3);
  };
  // (The grid has scrolled to the cursor's row, 11, at the top.)
  EXPECT_EQ(colourAt(12), QColor(255, 255, 0));
  EXPECT_EQ(colourAt(13), QColor(255, 255, 255));
  EXPECT_EQ(colourAt(14), QColor(255, 255, 0));
  EXPECT_EQ(cur.RowIndex(), at);
  EXPECT_EQ(afterScrolls, scrolls);
  EXPECT_EQ(scrollNotices, notices);
}

// A cell committed through the delegate is a field assignment: the field's change handler runs
// inside one journal action, and the row is posted when the grid leaves it.
TEST_F(GridTest, DelegateEditAssignsTheField) {
  MakeModel();
  views = std::make_unique<qtgrid::TwinGridView>(*model, std::vector<int>{0}, std::vector<int>{1, 2}, nullptr, nullptr);
  views->resize(400, 300);
  views->show();
  int changes = 0, depth = -1;
  cur["N1"].OnChange = [&](Field& f) {
    ++changes;
    depth = session->ActionDepth();
    f.Owner()["N2"].SetString("wyl");  // a computed value, shown at once
  };
  auto& grid = views->Editable();
  const QModelIndex cell = model->index(2, 1);
  grid.setCurrentIndex(cell);
  ASSERT_EQ(cur["N0"].AsInteger(), 30);
  grid.edit(cell);
  auto* editor = grid.findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  const QString twelveAndHalf = QString("12") + QChar(text::DecimalSeparator) + "5";
  editor->setText(twelveAndHalf);
  grid.itemDelegate()->setModelData(editor, model.get(), cell);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(cur.State(), DataSetState::Edit) << "posted when the row is left";
  EXPECT_EQ(model->data(model->index(2, 2)).toString(), "wyl");
  EXPECT_EQ(model->data(model->index(2, 1)).toString(), twelveAndHalf);
  grid.setCurrentIndex(model->index(3, 1));
  EXPECT_EQ(cur.State(), DataSetState::Browse);
  EXPECT_EQ(cur["N0"].AsInteger(), 40);
  SeekOther(30);
  EXPECT_DOUBLE_EQ(other["N1"].AsFloat(), 12.5);
  EXPECT_EQ(other["N2"].AsString(), "wyl");

  // Posting at once: the table has the value when the cell is committed.
  model->PostAtOnce = true;
  EXPECT_TRUE(model->setData(model->index(5, 2), "q"));
  EXPECT_EQ(cur.State(), DataSetState::Browse);
  SeekOther(60);
  EXPECT_EQ(other["N2"].AsString(), "q");
  // A read-only column takes nothing.
  EXPECT_FALSE(model->setData(model->index(5, 0), "99"));
}

// A guard's silent abort, in a field's change handler, before a post or before a move, stops at the
// grid: the table, the cursor and the views stay as they were, and no box shows. Any other error
// is shown in a box and goes no further.
TEST_F(GridTest, RefusalsLeaveTableAndGridAsTheyWere) {
  ui::HeadlessShell shell;
  ui::ScopedShell scoped(shell);
  MakeModel();
  views = std::make_unique<qtgrid::TwinGridView>(*model, std::vector<int>{0}, std::vector<int>{1, 2}, nullptr, nullptr);
  views->show();
  cur["N1"].OnChange = [](Field& f) {
    if (f.AsFloat() == 13) throw SilentAbort();
    if (f.AsFloat() == 666) throw std::runtime_error("Zła wartość");
  };
  struct Case {
    const char* what;
    std::function<bool(GridTest&)> act;
    size_t boxes;
  };
  const std::vector<Case> cases = {
      {"a change handler aborts", [](GridTest& t) { return t.model->setData(t.model->index(4, 1), "13"); }, 0},
      {"a change handler raises", [](GridTest& t) { return t.model->setData(t.model->index(4, 1), "666"); }, 1},
      {"a post guard aborts the move that posts",
       [](GridTest& t) {
         t.cur.BeforePost = [](Cursor&) { throw SilentAbort(); };
         t.model->setData(t.model->index(4, 2), "x");
         t.views->Editable().setCurrentIndex(t.model->index(9, 1));
         const bool stayed = t.views->Editable().currentIndex().row() == 4 && t.views->Fixed().currentIndex().row() == 4;
         t.cur.BeforePost = nullptr;
         t.cur.Cancel();
         return !stayed;
       },
       0},
      {"a scroll guard aborts a key move",
       [](GridTest& t) {
         t.cur.BeforeScroll = [](Cursor&) { throw SilentAbort(); };
         QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
         QApplication::sendEvent(&t.views->Editable(), &down);
         t.cur.BeforeScroll = nullptr;
         return t.views->Editable().currentIndex().row() != 4;
       },
       0},
  };
  cur.FindKey({int64_t(50)});
  QApplication::processEvents();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell.ClearCalls();
    ClearCounts();
    EXPECT_FALSE(c.act(*this));
    EXPECT_EQ(shell.Calls().size(), c.boxes);
    EXPECT_EQ(cur.State(), DataSetState::Browse);
    EXPECT_EQ(cur["N0"].AsInteger(), 50);
    EXPECT_EQ(model->CurrentRow(), 4);
    EXPECT_EQ(views->Editable().currentIndex().row(), 4);
    EXPECT_EQ(model->data(model->index(4, 1)).toString(), "4");
    EXPECT_EQ(model->data(model->index(4, 2)).toString(), "a");
    EXPECT_EQ(GridKeys(), CursorKeys());
  }
}

// A pending insert shows as a row of its own where the cursor stands, becomes a table row when
// posted (no reset), and is dropped when the grid is left.
TEST_F(GridTest, PendingInsertShowsAndIsDroppedWhenTheGridIsLeft) {
  MakeModel();
  views = std::make_unique<qtgrid::TwinGridView>(*model, std::vector<int>{0}, std::vector<int>{1, 2}, nullptr, nullptr);
  views->Editable().CancelInsertOnExit = true;
  auto* elsewhere = new QLineEdit(views.get());
  views->layout()->addWidget(elsewhere);
  views->show();
  views->activateWindow();
  ASSERT_TRUE(qttest::WaitUntil([&] { return views->isActiveWindow(); }));
  cur.FindKey({int64_t(30)});
  cur.Insert();
  EXPECT_EQ(model->rowCount(), kRows + 1);
  EXPECT_EQ(inserted, std::vector<int>{2});
  EXPECT_EQ(model->CurrentRow(), 2);
  EXPECT_EQ(views->Fixed().currentIndex().row(), 2);
  cur["N0"].SetInteger(25);
  EXPECT_EQ(model->data(model->index(2, 0)).toString(), "25");
  ClearCounts();
  cur.Post();
  EXPECT_EQ(resets, 0);
  EXPECT_EQ(model->rowCount(), kRows + 1);
  EXPECT_EQ(GridKeys(), CursorKeys());

  views->Editable().setFocus();
  ASSERT_TRUE(qttest::WaitUntil([&] { return views->Editable().hasFocus(); }));
  cur.Insert();
  ASSERT_EQ(model->rowCount(), kRows + 2);
  elsewhere->setFocus();
  ASSERT_TRUE(qttest::WaitUntil([&] { return elsewhere->hasFocus(); }));
  EXPECT_EQ(cur.State(), DataSetState::Browse);
  EXPECT_EQ(model->rowCount(), kRows + 1);
}

// The fixed and the editable grid stand on the cursor's row, whoever moves it, and scroll together.
TEST_F(GridTest, TwinViewsShareTheRowAndTheScrolling) {
  MakeModel();
  views = std::make_unique<qtgrid::TwinGridView>(*model, std::vector<int>{0}, std::vector<int>{1, 2}, nullptr, nullptr);
  views->resize(400, 200);
  views->show();
  views->Editable().setFocus();
  QApplication::processEvents();
  auto rows = [&] {
    return std::vector<int>{model->CurrentRow(), views->Fixed().currentIndex().row(),
                            views->Editable().currentIndex().row()};
  };
  cur.FindKey({int64_t(170)});  // code moves the cursor
  EXPECT_EQ(rows(), (std::vector<int>{16, 16, 16}));
  const int scrolls = afterScrolls;
  QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
  QApplication::sendEvent(&views->Editable(), &end);
  EXPECT_EQ(rows(), (std::vector<int>{kRows - 1, kRows - 1, kRows - 1}));
  EXPECT_EQ(cur["N0"].AsInteger(), 10 * kRows);
  EXPECT_EQ(afterScrolls, scrolls + 1) << "one user move, one scroll event";
  QApplication::processEvents();
  EXPECT_GT(views->Editable().verticalScrollBar()->value(), 0);
  EXPECT_EQ(views->Fixed().verticalScrollBar()->value(), views->Editable().verticalScrollBar()->value());
  views->Editable().verticalScrollBar()->setValue(3);
  EXPECT_EQ(views->Fixed().verticalScrollBar()->value(), 3);
  // Tab goes from cell to cell, on the same row.
  views->Editable().setCurrentIndex(model->index(5, 1));
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(&views->Editable(), &tab);
  EXPECT_EQ(views->Editable().currentIndex(), model->index(5, 2));
  EXPECT_EQ(cur["N0"].AsInteger(), 60);
  // The sheet's key hook comes first.
  int hooked = 0;
  views->Editable().KeyHandler = [&](QKeyEvent& e) { return e.key() == Qt::Key_Down && ++hooked; };
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(&views->Editable(), &down);
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(model->CurrentRow(), 5);
}

// The keyboard going to the grid and back to its cell editor repaints the grid's cells and its
// frame: the widgets under the grid are painted over the frame alone, and the headers and scroll
// bars not at all.
TEST_F(GridTest, AFocusChangeRepaintsTheCellsAndTheFrameOnly) {
  MakeModel();
  QWidget window;
  auto* twin = new qtgrid::TwinGridView(*model, std::vector<int>{0}, std::vector<int>{1, 2}, nullptr, nullptr, &window);
  auto* elsewhere = new QLineEdit(&window);
  twin->setGeometry(0, 0, 400, 200);
  elsewhere->setGeometry(0, 210, 100, 20);
  window.resize(400, 240);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  qtgrid::CursorGridView& grid = twin->Editable();
  // Painted area per widget, by the name of its class.
  struct Painted : QObject {
    std::map<std::string, long long> area;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint)
        for (const QRect& r : static_cast<QPaintEvent*>(e)->region())
          area[o == qApp->activeWindow() ? "window" : o->metaObject()->className()] += 1LL * r.width() * r.height();
      return false;
    }
  } painted;
  for (const std::function<void()>& move : std::vector<std::function<void()>>{
           [&] { elsewhere->setFocus(); }, [&] { grid.setFocus(); }}) {
    QApplication::processEvents();
    qApp->installEventFilter(&painted);
    painted.area.clear();
    move();
    QApplication::processEvents();
    qApp->removeEventFilter(&painted);
    const QRect inside = grid.contentsRect();
    const long long frame = 1LL * grid.width() * grid.height() - 1LL * inside.width() * inside.height();
    EXPECT_GT(painted.area["QWidget"], 0) << "the cells";
    EXPECT_LE(painted.area["window"], frame + 100 * 20) << "under the grid: its frame (and the line edit)";
    EXPECT_LE(painted.area["qtgrid::CursorGridView"], frame);
    EXPECT_EQ(painted.area["QHeaderView"], 0);
    EXPECT_EQ(painted.area["QScrollBar"], 0);
  }
}

// A text on a box of its own colour, a cell split into a right part with its own fill and text,
// and a column with a pick list editing in a combo box that still takes typed text.
TEST_F(GridTest, TextBoxRightPartAndPickList) {
  std::vector<ui::GridColumn> columns{Column(0, "", "Klucz", true), Column(1, "", "Liczba"), Column(-1, "N2", "Tekst")};
  columns[1].width = 120;
  columns[2].pickList = {"Dno", "Oś"};
  model = std::make_unique<CursorTableModel>(cur, columns, session.get());
  const ui::Rgb red = ui::RgbOf(255, 0, 0), green = ui::RgbOf(0, 128, 0), white = ui::RgbOf(255, 255, 255);
  views = std::make_unique<qtgrid::TwinGridView>(
      *model, std::vector<int>{0}, std::vector<int>{1, 2}, nullptr,
      [&](const ui::GridRow& row, int column, const ui::CellState&, ui::CellLook& look) {
        if (column != 1) return;
        look.background = white;
        look.text = "12.5";
        look.textBackground = red;
        if (row.row == 1) look.rightPart = ui::CellLook::RightPart{5, green, "7", white, 2};
      });
  views->resize(400, 300);
  views->show();
  QApplication::processEvents();
  const QImage shot = views->Editable().viewport()->grab().toImage();
  auto count = [&](int row, QColor c, int from, int to) {
    const QRect r = views->Editable().visualRect(model->index(row, 1));
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left() + from; x < r.left() + to; ++x) n += shot.pixelColor(x, y) == c;
    return n;
  };
  const int w = views->Editable().columnWidth(1), h = views->Editable().rowHeight(0);
  const int split = w / 2 + 5;
  // The box stands just behind the text at the left: red there, the cell's white beyond it.
  EXPECT_GT(count(0, QColor(255, 0, 0), 0, split), 0);
  EXPECT_GT(count(0, QColor(255, 255, 255), split, w), (w - split) * h / 2);
  EXPECT_EQ(count(0, QColor(0, 128, 0), 0, w), 0);
  // The right part from 5 pixels past the middle.
  EXPECT_GT(count(1, QColor(0, 128, 0), split, w), (w - split) * h / 2);
  EXPECT_EQ(count(1, QColor(0, 128, 0), 0, split - 1), 0);

  auto& grid = views->Editable();
  const QModelIndex cell = model->index(2, 2);
  grid.setCurrentIndex(cell);
  grid.edit(cell);
  auto* box = grid.findChild<QComboBox*>();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->count(), 2);
  EXPECT_EQ(box->itemText(1), "Oś");
  box->setCurrentText("Strop");  // not on the list: typed
  grid.itemDelegate()->setModelData(box, model.get(), cell);
  EXPECT_EQ(model->data(cell).toString(), "Strop");
  // A column without a pick list keeps the line editor.
  emit grid.itemDelegate()->closeEditor(box, QAbstractItemDelegate::NoHint);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  grid.edit(model->index(2, 1));
  bool lineEditor = false;
  for (QLineEdit* e : grid.findChildren<QLineEdit*>()) lineEditor |= !qobject_cast<QComboBox*>(e->parentWidget());
  EXPECT_TRUE(lineEditor);
}

// A frame round the background, and a cross hatch in place of the single diagonal.
TEST_F(GridTest, FrameAndCrossHatch) {
  model = std::make_unique<CursorTableModel>(cur, std::vector<ui::GridColumn>{Column(0, "", "Klucz", true), Column(1, "", "Liczba")},
                                             session.get());
  const ui::Rgb silver = ui::RgbOf(192, 192, 192), white = ui::RgbOf(255, 255, 255), red = ui::RgbOf(255, 0, 0);
  views = std::make_unique<qtgrid::TwinGridView>(
      *model, std::vector<int>{0}, std::vector<int>{1}, nullptr,
      [&](const ui::GridRow& row, int column, const ui::CellState&, ui::CellLook& look) {
        // Row 0 holds the current cell, framed by the focus.
        if (column != 1 || row.row < 1 || row.row > 2) return;
        look.background = silver;
        look.text = "";
        look.hatch = true;
        look.hatchColour = red;
        look.crossHatch = row.row == 1;
        if (row.row == 1) look.frame = white;
      });
  views->resize(400, 300);
  views->show();
  QApplication::processEvents();
  const QImage shot = views->Editable().viewport()->grab().toImage();
  struct Count {
    int edge = 0, edgeWhite = 0, inner = 0, innerRed = 0;
  };
  auto count = [&](int row) {
    const QRect r = views->Editable().visualRect(model->index(row, 1));
    Count c;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        const bool edge = x == r.left() || x == r.right() || y == r.top() || y == r.bottom();
        const QColor p = shot.pixelColor(x, y);
        (edge ? c.edge : c.inner) += 1;
        if (edge) c.edgeWhite += p == QColor(255, 255, 255);
        else c.innerRed += p == QColor(255, 0, 0);
      }
    return c;
  };
  const Count framed = count(1), plain = count(2);
  EXPECT_GT(framed.edgeWhite, framed.edge / 2);
  EXPECT_LT(plain.edgeWhite, plain.edge / 4);
  ASSERT_GT(plain.innerRed, 0);
  // Both diagonals: about twice the single one's pixels.
  EXPECT_GT(framed.innerRed * 2, plain.innerRed * 3);
}

}  // namespace
