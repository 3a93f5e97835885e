// The sheet windows' marks and tools on a started program over the small sample network, at
// 1280 x 1024 and 1024 x 768: the plan's frame around its grid range and its coordinate origin
// marker, the profile's dashed frame around the current profile and its grid over the frame values;
// the hints of a pointer release with the editor on; "Warstwa" listing a DXF map's layers for the
// import kind, "bieżąca" painting that layer alone; the panes' "Redraw" and "Generator"; the wheel
// over the small grids; the navigation panel giving way to the import grid and the plan's "Z
// przyłączami" label.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "data/ControlNames.h"
#include "data/MainCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "edit/CurrentProfile.h"
#include "editor/MapImport.h"
#include "platform/ui/HeadlessShell.h"
#include "profile/ProfileSheet.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/QtTestSupport.h"
#include "view/FormView.h"
#include "view/SheetGrid.h"
#include "view/qt/SheetPane.h"
#include "SampleNetworkRun.h"
#include "platform/ui/ShellServices.h"

namespace {

using qttest::WaitUntil;
namespace fs = std::filesystem;

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);

struct ScreenSize {
  int Width, Height;
  const char* Name;
};
constexpr ScreenSize kSizes[] = {{1280, 1024, "1280x1024"}, {1024, 768, "1024x768"}};

// A drawing of LibreCAD's part library: five layers ("0", "Contour", "Valve-Base", "Valve-Text",
// "Valve-Tube"), lines, arcs, circles and texts, written by another program.
const fs::path kLibraryMap = "/usr/share/librecad/library/elektro/electro-vacuum-iso/Valve-ECF80.dxf";

class SheetToolsWindowTest : public qttest::SampleNetworkRun {
 protected:
  SheetToolsWindowTest() : SampleNetworkRun("qt-sheet-tools") {}
  void TearDown() override {
    if (run && run->Main()) P().SetDataModified(false);
    SampleNetworkRun::TearDown();
  }

  // The window of the plan (7) or the profile (8) as large as a screen of `size` lets it be.
  view::qt::SheetPane* OpenAt(const char* button, int number, const ScreenSize& size) {
    view::qt::SheetPane* pane = OpenSheetPane(button, number);
    if (!pane) return nullptr;
    window = pane->window();
    window->resize(size.Width, size.Height - 60);
    Settle(*pane);
    return pane;
  }
  // The pane settles at its size and view (a drawing taken after an event fits it again), and its
  // picture is painted.
  static void Settle(view::qt::SheetPane& pane) { qttest::WaitForPaneToSettle(pane); }
  template <class T>
  T* Find(const char* name) {
    return window->findChild<T*>(name);
  }
  static QImage Picture(view::qt::SheetPane& pane) { return pane.grab().toImage().convertToFormat(QImage::Format_RGB32); }
  // Pixels of `colour` in a rectangle of the picture (cut to it).
  static int Count(const QImage& image, QRect r, QRgb colour) {
    r &= image.rect();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += (image.pixel(x, y) | 0xFF000000) == colour;
    return n;
  }
  // The pixel rectangle of a sheet box in pane 1.
  static QRect PixelRect(const view::TSheetTransform& t, double left, double bottom, double right, double top) {
    return QRect(QPoint(view::ToPixel(t.SheetToPixelX(left)), view::ToPixel(t.SheetToPixelY(top, t.PanY))),
                 QPoint(view::ToPixel(t.SheetToPixelX(right)), view::ToPixel(t.SheetToPixelY(bottom, t.PanY))));
  }
  // A click on a check box's square (the box may be wider than its caption).
  static void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
  // Text typed into an edit as the user types it, then Enter.
  static void Type(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // "Plik" with "DXF" chosen, the file given to its dialog.
  bool ReadDxfMap(const fs::path& file) {
    if (auto* dxf = Find<QRadioButton>("RGMapa0"); dxf && !dxf->isChecked()) QTest::mouseClick(dxf, Qt::LeftButton);
    auto* button = Find<QPushButton>("SBMapa");
    if (!button || !button->isEnabled()) return false;
    quiet.QueueFileAnswer(file);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    return !pane->Sheet().MapLayers.empty();
  }
  // The pane's menu opened by the right button, as the window system makes it of the press.
  QMenu* OpenPaneMenu(QPoint at) {
    auto* menu = Find<QMenu>("PopupMenu1");
    if (!menu) return nullptr;
    Press(pane, at, Qt::RightButton);
    QContextMenuEvent asked(QContextMenuEvent::Mouse, at, pane->mapToGlobal(at));
    QApplication::sendEvent(pane, &asked);
    Release(pane, at, Qt::RightButton);
    return WaitUntil([&] { return menu->isVisible(); }, 3000) ? menu : nullptr;
  }
  // The wheel turned one notch over a widget (down: towards the user).
  static void Wheel(QWidget* w, QPoint at, bool down, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QWheelEvent e(QPointF(at), w->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton, keys,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
  }
  bool HintShown(const std::string& text) {
    return std::any_of(quiet.Calls().begin(), quiet.Calls().end(), [&](const ui::ShellCall& c) {
      return c.kind == ui::ShellCall::Kind::ShowHintStrip && c.line1 == text;
    });
  }

  QWidget* window = nullptr;
  view::qt::SheetPane* pane = nullptr;
};

// The plan's frame stands around the grid range whether or not the grid is on; "Układ
// współrzędnych" draws the origin marker at the typed origin with its arrows and labels.
TEST_F(SheetToolsWindowTest, ThePlansFrameAndOriginMarkerArePainted) {
  for (const ScreenSize& size : kSizes) {
    SCOPED_TRACE(size.Name);
    pane = OpenAt("SBPlan", 7, size);
    ASSERT_NE(pane, nullptr);
    pane->setFocus();
    // Zoomed out until the whole frame shows.
    QRect frame;
    for (int i = 0; i < 8; ++i) {
      const view::TSheetTransform& t = pane->Transform();
      const view::TGridRange r = view::PlanGridRange(t.SheetXMin, t.SheetYMin, t.SheetXMax, t.SheetYMax);
      frame = PixelRect(t, r.Left, r.Bottom, r.Right, r.Top);
      if (pane->rect().adjusted(2, 2, -2, -2).contains(frame)) break;
      QTest::keyClick(pane, Qt::Key_PageDown);
    }
    ASSERT_TRUE(pane->rect().contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width();
    ASSERT_FALSE(Find<QCheckBox>("CBSiatka")->isChecked());
    Settle(*pane);
    // An edge of the frame: the line of pixels it is drawn on, one beyond the rectangle's right and
    // bottom pixel as the painter strokes them.
    auto edge = [&](const QImage& image, bool vertical, int at, int from, int length) {
      int best = 0;
      for (int d : {0, 1})
        best = std::max(best, Count(image, vertical ? QRect(at + d, from, 1, length) : QRect(from, at + d, length, 1),
                                    kBlack));
      return best;
    };
    ASSERT_TRUE(WaitUntil([&] {
      const QImage image = Picture(*pane);
      // The frame's four edges are black lines, the grid off (a route crossing an edge may take a
      // few of its pixels).
      const int w = frame.width() - 6, h = frame.height() - 6;
      return edge(image, false, frame.top(), frame.left() + 3, w) >= w - 12 &&
             edge(image, false, frame.bottom(), frame.left() + 3, w) >= w - 12 &&
             edge(image, true, frame.left(), frame.top() + 3, h) >= h - 12 &&
             edge(image, true, frame.right(), frame.top() + 3, h) >= h - 12;
    }, 3000));
    qttest::Screenshot(*window, std::string("plan-frame-") + size.Name + ".png");

    // The origin at a world point in the middle of the pane, whole metres, typed into the edits.
    auto* ucs = Find<QCheckBox>("CBUCS2");
    ASSERT_NE(ucs, nullptr);
    EXPECT_EQ(ucs->text(), "Układ współrzędnych");
    if (!ucs->isChecked()) Tick(ucs);
    ASSERT_TRUE(ucs->isChecked());
    const view::TSheetTransform& t = pane->Transform();
    const view::TSheetPoint mid = t.PixelToWorld(pane->width() / 2, pane->height() / 2, t.PanX, t.PanY);
    const long x = std::lround(mid.WorldX), y = std::lround(mid.WorldY);
    Type(Find<QLineEdit>("EditWX"), QString::number(x));
    Type(Find<QLineEdit>("EditWY"), QString::number(y));
    ASSERT_EQ(pane->Sheet().OriginX, x);
    ASSERT_EQ(pane->Sheet().OriginY, y);
    // The plan drawn again from the new origin, and taken by the pane.
    ASSERT_TRUE(WaitUntil([&] { return pane->Transform().OriginX == x && pane->Transform().OriginY == y; }, 3000));
    Settle(*pane);
    view::TPaintSettings s;
    pane->FillSettings(s);
    EXPECT_TRUE(s.OriginMarker);
    EXPECT_EQ(s.OriginUpLabel, "Y=" + std::to_string(y));
    EXPECT_EQ(s.OriginRightLabel, "X=" + std::to_string(x));
    // The marker's point: sheet (0, 0), the typed world point.
    const int u = view::ToPixel(pane->Transform().SheetToPixelX(0));
    const int v = view::ToPixel(pane->Transform().SheetToPixelY(0, pane->Transform().PanY));
    ASSERT_TRUE(pane->rect().adjusted(160, 110, -110, -30).contains(QPoint(u, v))) << u << "," << v;
    const QRect upArrow(u - 1, v - 95, 3, 85), rightArrow(u + 10, v - 1, 85, 3);
    const QRect upLabel(u - 160, v - 25, 155, 20), rightLabel(u + 10, v + 5, 150, 20);
    auto marks = [&](const QImage& image) {
      return std::array<int, 4>{Count(image, upArrow, kBlack), Count(image, rightArrow, kBlack),
                                Count(image, upLabel, kBlack), Count(image, rightLabel, kBlack)};
    };
    std::array<int, 4> on{};
    ASSERT_TRUE(WaitUntil([&] {
      on = marks(Picture(*pane));
      // Dotted 3 px arrows: a third of their pixels; the labels some strokes of text.
      return on[0] > 60 && on[1] > 60 && on[2] > 30 && on[3] > 30;
    }, 3000)) << on[0] << " " << on[1] << " " << on[2] << " " << on[3];
    qttest::Screenshot(*window, std::string("plan-origin-marker-") + size.Name + ".png");

    // The geodetic axes exchange the labels' names.
    auto* geo = Main().findChild<QCheckBox*>("CBGeoXY");
    ASSERT_NE(geo, nullptr);
    geo->click();
    pane->FillSettings(s);
    EXPECT_EQ(s.OriginUpLabel, "X=" + std::to_string(y));
    EXPECT_EQ(s.OriginRightLabel, "Y=" + std::to_string(x));
    geo->click();

    // Off: the marker goes, the frame stays.
    Tick(ucs);
    std::array<int, 4> off{};
    ASSERT_TRUE(WaitUntil([&] {
      off = marks(Picture(*pane));
      return off[0] < on[0] / 3 && off[2] < on[2] / 3 && off[3] < on[3] / 3;
    }, 3000)) << off[0] << " " << off[2] << " " << off[3];
    window->close();
    ASSERT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
  }
}

// The profile over the whole project ("Projekt") frames the current profile dashed, 10 mm around
// its drawing; "Siatka co 1m" spans the frame values' range.
TEST_F(SheetToolsWindowTest, TheProfileFramesTheCurrentProfileAndItsGridSpansTheFrameValues) {
  for (const ScreenSize& size : kSizes) {
    SCOPED_TRACE(size.Name);
    pane = OpenAt("SBProfil", 8, size);
    ASSERT_NE(pane, nullptr);
    view::TPaintSettings s;
    pane->FillSettings(s);
    EXPECT_EQ(s.FramedEntry, -1) << "one profile: no frame";
    Find<QAbstractButton>("RGTrasa2")->click();
    ASSERT_TRUE(WaitUntil([&] {
      pane->FillSettings(s);
      return s.FramedEntry > 0;
    }, 3000));
    const view::TFormView& sheet = pane->Sheet();
    ASSERT_GE(sheet.DisplayList.at(0).HighestEntry, 2) << "several profiles on the sheet";
    // The whole sheet in the pane ("Całość").
    Settle(*pane);
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_Return, Qt::ShiftModifier | Qt::ControlModifier);
    const cad::EntycjeProfilu& e = sheet.DisplayList[0].Entries.at(size_t(s.FramedEntry));
    EXPECT_EQ(e.Kolektor, P().DM->Profile.Fields(data::field::Kolektor).AsInteger());
    EXPECT_EQ(e.Profil, P().DM->Profile.Fields(data::field::Profil).AsInteger());
    Settle(*pane);
    const QRect frame =
        PixelRect(pane->Transform(), double(e.XMin) - 10, double(e.YMin) - 10, double(e.XMax) + 10, double(e.YMax) + 10);
    // Its left and right edges dashed: about two thirds of each edge inked where it shows.
    // Its right and bottom edges are dashed, about two thirds inked (the first profile drawn owns
    // the header column from the sheet's left edge, where its frame lies outside the pane).
    const QRect right = QRect(frame.right(), frame.top() + 2, 2, frame.height() - 4) & pane->rect();
    const QRect bottom = QRect(frame.left() + 2, frame.bottom(), frame.width() - 4, 2) & pane->rect();
    qttest::Screenshot(*window, std::string("profile-current-framed-") + size.Name + ".png");
    ASSERT_GT(right.height(), 100);
    ASSERT_GT(bottom.width(), 40);
    ASSERT_TRUE(WaitUntil([&] {
      const QImage image = Picture(*pane);
      const int r = Count(image, right, kBlack), b = Count(image, bottom, kBlack);
      return r > right.height() / 2 && r < right.height() * 9 / 10 && b > bottom.width() / 2 &&
             b < bottom.width() * 9 / 10;
    }, 3000));
    qttest::Screenshot(*window, std::string("profile-current-framed-") + size.Name + ".png");

    // Another current profile, as the data sheets choose one: the frame goes to its drawing, whose
    // left edge now shows beside the first profile's.
    const int other = s.FramedEntry == 2 ? 3 : 2;
    ASSERT_LE(other, int(sheet.DisplayList[0].HighestEntry));
    const cad::EntycjeProfilu& next = sheet.DisplayList[0].Entries.at(size_t(other));
    data::SelectProfile(next.Kolektor, next.Profil, next.Trasa);
    edit::ApplyCurrentProfile(P(), ui::Shell());
    ASSERT_TRUE(WaitUntil([&] {
      pane->FillSettings(s);
      return s.FramedEntry == other;
    }, 3000));
    const QRect moved = PixelRect(pane->Transform(), double(next.XMin) - 10, double(next.YMin) - 10,
                                  double(next.XMax) + 10, double(next.YMax) + 10);
    const QRect movedLeft = QRect(moved.left(), moved.top() + 2, 2, moved.height() - 4) & pane->rect();
    ASSERT_GT(movedLeft.height(), 100);
    ASSERT_TRUE(WaitUntil([&] {
      const QImage image = Picture(*pane);
      const int l = Count(image, movedLeft, kBlack);
      // The old frame's bottom edge is gone beside the new frame (whose left edge stands where the
      // old one's right edge stood: one profile starts 20 mm after the other ends).
      const QRect oldBottom = QRect(bottom.left(), bottom.top(), moved.left() - 5 - bottom.left(), 2) & pane->rect();
      return l > movedLeft.height() / 2 && l < movedLeft.height() * 9 / 10 && oldBottom.width() > 50 &&
             Count(image, oldBottom, kBlack) < oldBottom.width() / 4;
    }, 3000));
    qttest::Screenshot(*window, std::string("profile-other-framed-") + size.Name + ".png");
    // "Wariantowo" draws the variants in one frame of their own: no frame.
    Find<QCheckBox>("CBTrasa")->click();
    pane->FillSettings(s);
    EXPECT_EQ(s.FramedEntry, -1);
    Find<QCheckBox>("CBTrasa")->click();

    // The grid's range: from the profile's start one sheet width on, from the comparison line up to
    // the frame's top, by the frame values of the project's drawing configuration.
    Find<QAbstractButton>("RGTrasa0")->click();
    ASSERT_TRUE(WaitUntil([&] { return sheet.DisplayList.at(0).HighestEntry <= 1; }, 3000));
    pane->FillSettings(s);
    ASSERT_TRUE(s.ProfileGridRange.has_value());
    const auto& fv = profile::Sheet().Config().FrameValues;
    const auto want = view::ProfileGridRangeOf(sheet.ProfileOriginX, profile::Sheet().State.FrameBottomY, fv[1], fv[2],
                                               fv[7]);
    ASSERT_TRUE(want.has_value());
    EXPECT_EQ(*s.ProfileGridRange, *want);
    // The range is not the extents: from the profile's start, up to the frame's top.
    EXPECT_GT((*want)[0], sheet.SheetXMin);
    EXPECT_NE((*want)[2], sheet.SheetXMax);
    // Zoomed in until the metre lines stand apart; the blue lines stand within the range: seen at
    // its top left corner, then at its right end.
    Tick(Find<QCheckBox>("CBSiatka"));
    const QRgb blue = qRgb(0, 0, 255);
    for (bool rightEnd : {false, true}) {
      SCOPED_TRACE(rightEnd ? "right end" : "top left");
      pane->MoveView([&](view::TSheetTransform& t) {
        // Metre lines 1 / HorzScale mm apart, the lines up 10 mm: both over 20 px.
        const double zoom = std::max(3.0, 30 * t.HorzScale);
        t.DrawingWidthPx = (t.SheetXMax - t.SheetXMin) * zoom;
        t.ApplyZoom();
        const double x = rightEnd ? (*want)[2] : (*want)[0];
        t.PanX = (rightEnd ? pane->width() - 200 : 40) - (x - t.SheetXMin) * t.Zoom;
        t.PanY = 40 - (t.SheetYMax - (*want)[3]) * t.Zoom;
      });
      Settle(*pane);
      const QRect range = PixelRect(pane->Transform(), (*want)[0], (*want)[1], (*want)[2], (*want)[3]);
      ASSERT_TRUE(WaitUntil([&] {
        const QImage image = Picture(*pane);
        const QRect inside = range.adjusted(2, 2, -2, -2) & pane->rect();
        return Count(image, inside, blue) > 200 && Count(image, QRect(0, 0, range.left() - 1, pane->height()), blue) == 0 &&
               Count(image, QRect(0, 0, pane->width(), range.top() - 1), blue) == 0 &&
               Count(image, QRect(range.right() + 2, 0, pane->width(), pane->height()), blue) == 0;
      }, 3000));
      qttest::Screenshot(*window, std::string("profile-grid-frame-values-") + (rightEnd ? "right-" : "left-") +
                                      size.Name + ".png");
    }
    Tick(Find<QCheckBox>("CBSiatka"));
    window->close();
    ASSERT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
  }
}

// A release over the sheet with the editor on says how to confirm or move the view; the feedback
// follows the released position.
TEST_F(SheetToolsWindowTest, APointerReleaseWithTheEditorOnShowsItsHint) {
  pane = OpenAt("SBProfil", 8, kSizes[0]);
  ASSERT_NE(pane, nullptr);
  QTest::mouseClick(Find<QPushButton>("SBVodura"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return Find<QWidget>("PanelEdycja")->isVisible(); }, 3000));
  Settle(*pane);
  const std::string move = "Widok można przesunąć bez wyłączania \"Voduraa\" poprzez kombinację:  <Shift + Mouse Left>.";
  const std::string hold = "Potwierdzenie poprzez przytrzymanie lewego klawisza myszki przez 1s.";
  const std::string enterOrMove =
      "Potwierdzenie klawiszem <Enter>.  Widok można przesunąć poprzez kombinację:  <Shift + Mouse Left>.";

  // Zoomed in to 5 px per mm or more. A press places the node where it is: its one-second hold
  // runs and the entry field has the keyboard. A press with Shift pans: no hold.
  pane->setFocus();
  for (int i = 0; i < 20 && pane->Transform().Zoom < 5; ++i) QTest::keyClick(pane, Qt::Key_PageUp);
  ASSERT_GE(pane->Transform().Zoom, 5);
  const QPoint at(pane->width() - 40, 30);
  const struct {
    bool zoomedIn;
    Qt::KeyboardModifiers keys;
    std::string want;  // empty: none of the hints
  } cases[] = {
      {true, Qt::NoModifier, enterOrMove},
      {true, Qt::ShiftModifier, move},
      {false, Qt::NoModifier, "Potwierdzenie klawiszem <Enter>."},
      {false, Qt::ShiftModifier, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "zoomed in " << c.zoomedIn << " shift " << (c.keys == Qt::ShiftModifier));
    if (!c.zoomedIn && pane->Transform().Zoom >= 5) pane->Whole();
    ASSERT_EQ(pane->Transform().Zoom >= 5, c.zoomedIn);
    Move(pane, at);
    quiet.ClearCalls();
    Press(pane, at, Qt::LeftButton, c.keys);
    Release(pane, at, Qt::LeftButton);
    for (const std::string& hint : {move, enterOrMove, hold, std::string("Potwierdzenie klawiszem <Enter>.")})
      EXPECT_EQ(HintShown(hint), hint == c.want) << hint;
    // Tracked again a pixel further right and down.
    const view::TSheetTransform& t = pane->PointerTransform();
    const view::TSheetPoint further = t.PixelToWorld(at.x() + 1, at.y() + 1, t.PanX, t.PanY);
    EXPECT_DOUBLE_EQ(pane->Points().Cursor.SheetX, further.SheetX);
    EXPECT_DOUBLE_EQ(pane->Points().Cursor.SheetY, further.SheetY);
  }

  // A node picked for moving and pressed where it goes: released before the second is up, the hold
  // is let go and the hint says how to confirm.
  QTest::mouseClick(Find<QAbstractButton>("SBEdycja"), Qt::LeftButton);
  window->findChild<QAction*>("Lokalizacja1")->trigger();
  namespace f = data::field;
  const double level = P().DM->Profile.Fields(f::RTp).AsFloat() + 1;
  auto pixel = [&](double chainage) {
    const view::TSheetTransform& pt = pane->PointerTransform();
    return QPoint(view::ToPixel(pt.SheetToPixelX(pt.SheetXOfChainage(chainage))),
                  view::ToPixel(pt.SheetToPixelY(pt.SheetYOfLevel(level), pt.PanY)));
  };
  const QPoint w2 = pixel(20.3);
  Move(pane, w2 - QPoint(3, 2));
  Move(pane, w2);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(w2), pane->mapToGlobal(QPointF(w2)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(pane, &dbl);
  const QPoint to = pixel(24);
  Move(pane, to);
  quiet.ClearCalls();
  Press(pane, to, Qt::LeftButton);
  QTest::qWait(200);
  pane->setFocus();
  Release(pane, to, Qt::LeftButton);
  EXPECT_TRUE(HintShown(hold)) << quiet.HintStripText();
  qttest::Screenshot(*window, "profile-release-hint.png");
}

// "Warstwa" lists the DXF map's layers over the sheet; a layer picked there is the import kind's,
// named in the status line, except while the editor works on fittings or elements; the editor
// going off takes the list with it; "bieżąca" paints that layer alone. The map controls are enabled only
// with "DXF" and a map; Escape lets the list go before the window's tool panels.
TEST_F(SheetToolsWindowTest, TheLayerButtonListsTheMapsLayersForTheImport) {
  if (!fs::exists(kLibraryMap)) GTEST_SKIP() << "librecad's part library is not installed";
  for (const ScreenSize& size : kSizes) {
    SCOPED_TRACE(size.Name);
    pane = OpenAt("SBPlan", 7, size);
    ASSERT_NE(pane, nullptr);
    const char* const controls[] = {"CBKolor", "BBMapaOff", "SBFiltr", "SBWarstwy", "CBWarstwa", "SBImport"};
    auto* layersButton = Find<QPushButton>("SBWarstwy");
    ASSERT_NE(layersButton, nullptr);
    EXPECT_EQ(layersButton->text(), "Warstwa");
    if (pane->Sheet().MapLayers.empty()) {
      for (const char* name : controls) EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << name;
      ASSERT_TRUE(ReadDxfMap(kLibraryMap));
    }
    for (const char* name : controls) EXPECT_TRUE(Find<QWidget>(name)->isEnabled()) << name;
    const auto& layers = pane->Sheet().MapLayers;
    ASSERT_EQ(layers.size(), 5u);

    // The pointer over the button names the import kind's layer.
    const int kind = std::clamp(P().Controls.ItemIndex(editor::kImportKindSwitch), 0, 2);
    const int32_t before = P().PlanMaps.MapLayerChoice[size_t(kind)];
    ASSERT_GE(before, 0);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), layersButton->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(layersButton, &enter);
    EXPECT_EQ(Find<QLabel>("STView1")->text().toStdString(),
              "Bieżąca warstwa: " + layers[size_t(before)].Name + " (" + std::to_string(before) + ")   ");

    QTest::mouseClick(layersButton, Qt::LeftButton);
    auto* list = Find<QListWidget>("LBoxWarstwy");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->isVisible());
    ASSERT_EQ(list->count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list->item(i)->text().toStdString(), layers[size_t(i)].Name);
    EXPECT_EQ(list->currentRow(), before);
    // Over the sheet, at its top right.
    const QRect sheetArea(pane->mapTo(list->parentWidget(), QPoint(0, 0)), pane->size());
    EXPECT_TRUE(sheetArea.contains(list->geometry())) << size.Name;
    qttest::Screenshot(*window, std::string("plan-layer-list-") + size.Name + ".png");

    // Another layer picked ("Valve-Tube", or "Valve-Base" when that one is the kind's already): the
    // import kind's layer, in the status line.
    auto layerNamed = [&](const char* name) {
      return int(std::find_if(layers.begin(), layers.end(), [&](const auto& l) { return l.Name == name; }) -
                 layers.begin());
    };
    const char* pickedName = layerNamed("Valve-Tube") == before ? "Valve-Base" : "Valve-Tube";
    const int tube = layerNamed(pickedName);
    ASSERT_LT(tube, 5);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(tube)).center());
    EXPECT_EQ(P().PlanMaps.MapLayerChoice[size_t(kind)], tube);
    EXPECT_EQ(Find<QLabel>("STView1")->text().toStdString(),
              std::string("Bieżąca warstwa: ") + pickedName + " (" + std::to_string(tube) + ")   ");

    // Over "Armatura" the editor reads no map layer: a layer picked then changes nothing. The editor
    // switched off takes the list with it.
    QTest::mouseClick(Find<QPushButton>("SBVodura"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return Find<QWidget>("PanelEdycja")->isVisible(); }, 3000));
    window->findChild<QAction*>("Armatura1")->trigger();
    ASSERT_TRUE(list->isVisible());
    const int third = tube == 1 ? 2 : 1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(third)).center());
    EXPECT_EQ(P().PlanMaps.MapLayerChoice[size_t(kind)], tube);
    EXPECT_EQ(list->currentRow(), tube);
    QTest::mouseClick(Find<QPushButton>("SBVodura"), Qt::LeftButton);
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(layersButton->isChecked());
    QTest::mouseClick(layersButton, Qt::LeftButton);
    ASSERT_TRUE(list->isVisible());

    // "bieżąca": of the map only that layer. The map is grey (no "kolor"), the routes are not.
    pane->Whole();
    const QRgb grey = qRgb(0xC0, 0xC0, 0xC0);
    int all = 0;
    ASSERT_TRUE(WaitUntil([&] { return (all = Count(Picture(*pane), pane->rect(), grey)) > 200; }, 3000)) << all;
    Tick(Find<QCheckBox>("CBWarstwa"));
    int one = 0;
    ASSERT_TRUE(WaitUntil([&] {
      one = Count(Picture(*pane), pane->rect(), grey);
      return one > 20 && one < all;
    }, 3000)) << all << " " << one;
    view::TPaintSettings s;
    pane->FillSettings(s);
    EXPECT_TRUE(s.CurrentLayerOnly);
    EXPECT_EQ(s.ImportLayer, tube);
    qttest::Screenshot(*window, std::string("plan-current-layer-") + size.Name + ".png");
    Tick(Find<QCheckBox>("CBWarstwa"));
    ASSERT_TRUE(WaitUntil([&] { return Count(Picture(*pane), pane->rect(), grey) == all; }, 3000));

    // Escape with the list down lets the list go and keeps the filters; a second Escape closes them.
    QTest::mouseClick(Find<QPushButton>("SBFiltr"), Qt::LeftButton);
    ASSERT_TRUE(P().Controls.Checked(ctl::PlanView.SBFiltr));
    pane->setFocus();
    ASSERT_TRUE(qttest::PressKey("Esc"));
    EXPECT_FALSE(list->isVisible());
    EXPECT_FALSE(layersButton->isChecked());
    EXPECT_TRUE(P().Controls.Checked(ctl::PlanView.SBFiltr));
    ASSERT_TRUE(qttest::PressKey("Esc"));
    EXPECT_FALSE(P().Controls.Checked(ctl::PlanView.SBFiltr));

    // "BMP": the DXF map's controls wait; the list goes with them.
    QTest::mouseClick(layersButton, Qt::LeftButton);
    ASSERT_TRUE(list->isVisible());
    QTest::mouseClick(Find<QRadioButton>("RGMapa1"), Qt::LeftButton);
    for (const char* name : controls) EXPECT_FALSE(Find<QWidget>(name)->isEnabled()) << name;
    EXPECT_FALSE(list->isVisible());
    QTest::mouseClick(Find<QRadioButton>("RGMapa0"), Qt::LeftButton);
    for (const char* name : controls) EXPECT_TRUE(Find<QWidget>(name)->isEnabled()) << name;
    window->close();
    ASSERT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
  }
}

// The panes' menu: "Redraw" draws the view again as its scope switch does; "Generator" writes the
// window's drawing as F4 and Ctrl+F4 do.
TEST_F(SheetToolsWindowTest, ThePanesMenuRedrawsAndGenerates) {
  const struct {
    const char* button;
    int group;
    const char* written;
  } windows[] = {{"SBProfil", 8, "Profil podłużny zapisano w pliku: "}, {"SBPlan", 7, "Plan sytuacyjny zapisano w pliku: "}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.button);
    pane = OpenAt(w.button, w.group, kSizes[1]);
    ASSERT_NE(pane, nullptr);
    QMenu* menu = OpenPaneMenu({120, 90});
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> names;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) names.push_back(a->text().toStdString());
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "Redraw");
    EXPECT_EQ(names.back(), "Generator");
    menu->hide();

    const uint64_t generation = pane->Sheet().Generation;
    const int paintings = pane->Paintings();
    menu->findChild<QAction*>("Redraw1")->trigger();
    if (std::string(w.button) == "SBProfil") {
      EXPECT_GT(pane->Sheet().Generation, generation) << "the profile drawn again";
    } else {
      EXPECT_TRUE(WaitUntil([&] { return pane->Paintings() > paintings; }, 3000)) << "the plan painted again";
    }

    quiet.ClearCalls();
    window->activateWindow();
    menu->findChild<QAction*>("Generator1")->trigger();
    ASSERT_TRUE(quiet.HintStripText().starts_with(w.written)) << quiet.HintStripText();
    const std::string text = quiet.HintStripText();
    const std::string name = text.substr(std::string(w.written).size(), text.find("   (folder: ") - std::string(w.written).size());
    const std::string folder = text.substr(text.find("(folder: ") + 9, text.size() - text.find("(folder: ") - 10);
    EXPECT_TRUE(fs::exists(fs::path(folder) / name)) << folder << " / " << name;
    window->close();
    ASSERT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
  }
}

// The wheel over the editor's placement grids zooms the sheet as over the sheet (the grid scrolls
// too); over the import grid it zooms and the grid stays; over the map list only with Shift.
TEST_F(SheetToolsWindowTest, TheWheelOverTheSmallGridsZoomsTheSheet) {
  pane = OpenAt("SBPlan", 7, kSizes[1]);
  ASSERT_NE(pane, nullptr);
  Move(pane, {pane->width() / 2, pane->height() / 2});
  auto zoomsBy = [&](QWidget* over, bool down, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const double before = pane->Transform().Zoom;
    Wheel(over, {over->width() / 2, over->height() / 2}, down, keys);
    return pane->Transform().Zoom / before;
  };
  // The step of the wheel over the sheet itself, for comparison.
  const double out = zoomsBy(pane, true), in = zoomsBy(pane, false);
  ASSERT_LT(out, 1);
  ASSERT_GT(in, 1);

  QTest::mouseClick(Find<QPushButton>("SBVodura"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return Find<QWidget>("PanelEdycja")->isVisible(); }, 3000));
  for (const char* name : {"SGrid1", "SGrid2"}) {
    SCOPED_TRACE(name);
    auto* grid = Find<QTableWidget>(name);
    ASSERT_NE(grid, nullptr);
    EXPECT_NEAR(zoomsBy(grid->viewport(), true), out, 1e-9);
    EXPECT_NEAR(zoomsBy(grid->viewport(), false), in, 1e-9);
  }
  QTest::mouseClick(Find<QPushButton>("SBVodura"), Qt::LeftButton);

  // The import grid, with a map to import from.
  if (fs::exists(kLibraryMap)) {
    ASSERT_TRUE(ReadDxfMap(kLibraryMap));
    QTest::mouseClick(Find<QPushButton>("SBImport"), Qt::LeftButton);
    auto* grid = Find<QTableWidget>("SGrid3");
    ASSERT_TRUE(grid && grid->isVisible());
    EXPECT_NEAR(zoomsBy(grid->viewport(), true), out, 1e-9);
    EXPECT_NEAR(zoomsBy(grid->viewport(), false), in, 1e-9);
    QTest::mouseClick(Find<QPushButton>("SBImport"), Qt::LeftButton);
  }

  // The map list: "BMP", "Lista".
  QTest::mouseClick(Find<QRadioButton>("RGMapa1"), Qt::LeftButton);
  QTest::mouseClick(Find<QPushButton>("SBMapa"), Qt::LeftButton);
  auto* maps = Find<QTableWidget>("SGridMapa");
  ASSERT_TRUE(maps && maps->isVisible());
  EXPECT_DOUBLE_EQ(zoomsBy(maps->viewport(), true), 1.0) << "the wheel alone scrolls the list";
  EXPECT_NEAR(zoomsBy(maps->viewport(), true, Qt::ShiftModifier), out, 1e-9);
  EXPECT_NEAR(zoomsBy(maps->viewport(), false, Qt::ShiftModifier), in, 1e-9);
  EXPECT_DOUBLE_EQ(zoomsBy(maps->viewport(), false, Qt::ShiftModifier | Qt::ControlModifier), 1.0);
}

// The navigation panel stands while "Sterowanie" is down and the import grid is not shown; the
// plan's "Z przyłączami" is explained beside the sheet while it is checked.
TEST_F(SheetToolsWindowTest, TheNavigationGivesWayToTheImportGrid) {
  const bool withMap = fs::exists(kLibraryMap);
  for (const ScreenSize& size : kSizes) {
    SCOPED_TRACE(size.Name);
    pane = OpenAt("SBPlan", 7, size);
    ASSERT_NE(pane, nullptr);
    auto* zoom = Find<QWidget>("PanelZoom");
    auto* steering = Find<QPushButton>("SBSterowanie");
    ASSERT_TRUE(zoom && steering);
    if (!steering->isChecked()) QTest::mouseClick(steering, Qt::LeftButton);
    ASSERT_TRUE(zoom->isVisible());
    // Over the sheet, wholly inside the window.
    EXPECT_TRUE(window->rect().contains(QRect(zoom->mapTo(window, QPoint(0, 0)), zoom->size())));
    if (withMap) {
      if (pane->Sheet().MapLayers.empty()) ASSERT_TRUE(ReadDxfMap(kLibraryMap));
      auto* import = Find<QPushButton>("SBImport");
      const struct {
        bool importDown, steeringDown, zoomShown;
      } cases[] = {{true, true, false}, {false, true, true}, {true, false, false}, {false, false, false}};
      for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "import " << c.importDown << " steering " << c.steeringDown);
        if (steering->isChecked() != c.steeringDown) QTest::mouseClick(steering, Qt::LeftButton);
        if (import->isChecked() != c.importDown) QTest::mouseClick(import, Qt::LeftButton);
        EXPECT_EQ(Find<QWidget>("PanelImport")->isVisible(), c.importDown);
        EXPECT_EQ(zoom->isVisible(), c.zoomShown);
        if (c.importDown && c.steeringDown)
          qttest::Screenshot(*window, std::string("plan-import-without-navigation-") + size.Name + ".png");
      }
    }

    // "Z przyłączami" shows with the scope "Profil"; its label while it is checked.
    auto* label = Find<QLabel>("LabelOdg");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), "do odgał. - wszystkie, do przyłączy - tylko bezpośrednie");
    EXPECT_FALSE(label->isVisible());
    Find<QAbstractButton>("RGTrasa0")->click();
    auto* family = Find<QCheckBox>("CBPZ");
    ASSERT_TRUE(family->isVisible());
    Tick(family);
    EXPECT_TRUE(label->isVisible());
    EXPECT_TRUE(window->rect().contains(QRect(label->mapTo(window, QPoint(0, 0)), label->size())));
    qttest::Screenshot(*window, std::string("plan-family-label-") + size.Name + ".png");
    // Another scope hides the switch, and its label goes with it.
    Find<QAbstractButton>("RGTrasa1")->click();
    EXPECT_FALSE(label->isVisible());
    Find<QAbstractButton>("RGTrasa0")->click();
    EXPECT_TRUE(label->isVisible());
    Tick(family);
    EXPECT_FALSE(label->isVisible());
    Find<QAbstractButton>("RGTrasa1")->click();
    window->close();
    ASSERT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
  }
}

}  // namespace
