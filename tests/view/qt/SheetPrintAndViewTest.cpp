// The sheet windows' working print, split view, side panels and the view a project file keeps, on a
// started program over the small sample network.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "SampleNetworkRun.h"
#include "cad/DrawingOutput.h"
#include "data/ControlNames.h"
#include "platform/files/FileServices.h"
#include "platform/files/StepProbe.h"
#include "platform/text/DecimalMark.h"
#include "shell/FileCommands.h"
#include "shell/sheetwindow/qt/SheetPrintPanel.h"
#include "view/qt/SecondSheetPane.h"
#include "view/qt/SheetPane.h"

namespace {

namespace fs = std::filesystem;
using qttest::WaitUntil;

class SheetPrintAndViewTest : public qttest::SampleNetworkRun {
 protected:
  SheetPrintAndViewTest() : SampleNetworkRun("qt-sheet-print") {}
  view::qt::SheetPane* Open(const char* button, int number) { return OpenSheetPane(button, number); }
  view::TFormView& ProfileSheet() { return Main().Form().DrawingSheets->ProfileView; }
  // Until the pane keeps its size for a few turns of the event loop: the window's layout landed.
  static void Settle(QWidget& pane) {
    QSize last;
    int still = 0;
    WaitUntil(
        [&] {
          QTest::qWait(20);
          still = pane.size() == last ? still + 1 : 0;
          last = pane.size();
          return still >= 5;
        },
        3000);
  }
  // The share of pixels two pictures differ in (1 for pictures of different sizes).
  static double Differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return 1;
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return double(n) / (double(a.width()) * a.height());
  }
  template <class T>
  static T* Child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  static void ChooseRadio(QWidget& w, const char* group, int item) {
    auto* b = Child<QRadioButton>(w, (std::string(group) + std::to_string(item)).c_str());
    if (b) b->click();
  }
};

// The horizontal extent of the darkest run of pixels in a PGM picture: the row with the most dark
// pixels, from its first to its last dark pixel.
struct DarkRun {
  int row = -1, first = 0, last = -1;
  int Length() const { return last - first + 1; }
};
DarkRun LongestDarkRow(const QImage& image) {
  DarkRun best;
  for (int y = 0; y < image.height(); ++y) {
    int first = -1, last = -1, dark = 0;
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) {
        if (first < 0) first = x;
        last = x;
        ++dark;
      }
    if (first >= 0 && (best.row < 0 || last - first > best.last - best.first)) best = {y, first, last};
  }
  return best;
}

// "skala rysunku": one sheet millimetre per millimetre of paper. A line of 100 sheet mm printed to
// PDF and rendered at 254 dpi (10 pixels per mm) is 1000 pixels long; "dopasuj do strony" spreads
// the pane's width over the page instead.
TEST_F(SheetPrintAndViewTest, TheDrawingScalePrintsAHundredMillimetresAsAHundredMillimetres) {
  view::qt::SheetPane* pane = Open("SBProfil", 8);
  ASSERT_NE(pane, nullptr);
  QWidget& window = *pane->window();
  window.resize(1280, 900);
  ASSERT_TRUE(WaitUntil([&] { return pane->height() > 500; }, 3000));
  // The sheet holds one horizontal line of 100 mm, starting 20 pixels into the pane.
  view::TFormView& sheet = ProfileSheet();
  const view::TSheetTransform& t = pane->Transform();
  double x = 0, y = 0;
  t.PixelToSheet(20, 60, t.PanX, t.PanY, x, y);
  sheet.ResetEntityCounters(0, -1);
  sheet.SetProfileEntry(0, 1, x, y - 1, x + 100, y + 1, 0, 0, 0, 0, 0);
  cad::Output().SelectLayer(0, 8);
  sheet.DrawLine(0, 0, 1, x, y, x + 100, y, 0, 7);
  const int paintings = pane->Paintings();
  ASSERT_TRUE(WaitUntil([&] { return pane->Paintings() > paintings; }, 3000));

  auto* drukuj = Child<QPushButton>(window, "SBDrukuj");
  ASSERT_TRUE(drukuj && drukuj->isEnabled());
  drukuj->click();
  EXPECT_TRUE(P().Controls.Checked(ctl::ProfileView.SBDrukuj));
  auto* panel = Child<QWidget>(window, "PanelDrukuj");
  ASSERT_TRUE(panel && panel->isVisible());
  auto* printers = Child<QComboBox>(window, "CmBoxPrinter");
  ASSERT_NE(printers, nullptr);
  // Opened twice, each printer is listed once.
  drukuj->click();
  EXPECT_FALSE(panel->isVisible());
  drukuj->click();
  const int count = printers->count();
  EXPECT_EQ(printers->findText(shell::qt::SheetPrintPanel::PdfEntry()), count - 1);
  printers->setCurrentIndex(count - 1);
  ChooseRadio(window, "RGPrintSkala", 1);
  ChooseRadio(window, "RGPrintKolor", 1);

  // The preview: 400 pixels wide in portrait, the page's proportions, the line in it.
  auto* view = Child<QPushButton>(window, "SBView");
  view->click();
  auto* image = Child<QWidget>(window, "Image1");
  ASSERT_TRUE(image && image->isVisible());
  EXPECT_EQ(image->width(), 400);
  EXPECT_NEAR(image->height(), 400 * 277.0 / 190, 1);
  EXPECT_TRUE(Child<QCheckBox>(window, "CBDopasuj")->isEnabled());
  qttest::Screenshot(window, "profile-print-preview.png");

  const fs::path pdf = folder / "profil-skala.pdf";
  quiet.QueueFileAnswer(pdf);
  Child<QPushButton>(window, "SBPrint")->click();
  ASSERT_TRUE(fs::exists(pdf));
  const fs::path png = folder / "profil-skala";
  const std::string command = "pdftoppm -r 254 -gray -png -singlefile '" + pdf.string() + "' '" + png.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const QImage page(QString::fromStdString(png.string() + ".png"));
  ASSERT_FALSE(page.isNull());
  const DarkRun line = LongestDarkRow(page);
  EXPECT_NEAR(line.Length(), 1000, 2) << "row " << line.row << " from " << line.first;
  // The page's top-left corner shows the pane's: the line starts 20 screen pixels in, plus the
  // 10 mm margin.
  EXPECT_NEAR(line.first, 100 + t.SheetToPixelX(x) / t.Zoom * 10, 2);

  // "dopasuj do strony": the pane's width across the printable width of 190 mm.
  ChooseRadio(window, "RGPrintSkala", 0);
  const fs::path fit = folder / "profil-strona.pdf";
  quiet.QueueFileAnswer(fit);
  Child<QPushButton>(window, "SBPrint")->click();
  const fs::path fitPng = folder / "profil-strona";
  ASSERT_EQ(std::system(("pdftoppm -r 254 -gray -png -singlefile '" + fit.string() + "' '" + fitPng.string() + "'")
                            .c_str()),
            0);
  const DarkRun spread = LongestDarkRow(QImage(QString::fromStdString(fitPng.string() + ".png")));
  EXPECT_NEAR(spread.Length(), 100 * t.Zoom * 1900.0 / pane->width(), 3);

  // Printed again to a file that exists: written over only when the user says so; a full disk is
  // told with its reason, never called saved, and leaves the earlier file whole.
  const std::string earlier = files::ReadFile(fit);
  const auto printTo = [&](ui::TModalAnswer overwrite) {
    quiet.ClearCalls();
    quiet.QueueFileAnswer(fit);
    quiet.QueueAnswer(overwrite);
    Child<QPushButton>(window, "SBPrint")->click();
  };
  const auto said = [&](ui::ShellCall::Kind kind) {
    std::vector<ui::ShellCall> out;
    for (const ui::ShellCall& c : quiet.Calls())
      if (c.kind == kind) out.push_back(c);
    return out;
  };
  ChooseRadio(window, "RGPrintSkala", 1);
  printTo(ui::TModalAnswer::No);
  const std::vector<ui::ShellCall> asked = said(ui::ShellCall::Kind::AskYesNo);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].line1, "Plik " + fit.string() + " istnieje.");
  EXPECT_TRUE(files::ReadFile(fit) == earlier) << "not written over after No";
  EXPECT_TRUE(said(ui::ShellCall::Kind::ShowHintStrip).empty());
  uint64_t pdfWrite = 0;
  {
    files::StepProbe count;
    printTo(ui::TModalAnswer::Yes);
    uint64_t writes = 0;
    for (const std::string& step : count.Trace())
      if (step.rfind("write ", 0) == 0 && ++writes && !pdfWrite && step.find(".profil-strona.pdf.") != std::string::npos)
        pdfWrite = writes;
  }
  ASSERT_GT(pdfWrite, 0u) << "the PDF file is written beside and renamed over";
  const std::string replaced = files::ReadFile(fit);
  EXPECT_FALSE(replaced == earlier) << "written over after Yes, at the other scale";
  ASSERT_EQ(said(ui::ShellCall::Kind::ShowHintStrip).size(), 1u);
  EXPECT_EQ(quiet.HintStripText(), "Dane zostały zapisane w pliku: " + fit.string());
  {
    files::StepProbe full;
    full.FailAt(files::Step::Write, pdfWrite, ENOSPC);
    ChooseRadio(window, "RGPrintSkala", 0);
    printTo(ui::TModalAnswer::Yes);
    EXPECT_TRUE(full.Fired());
  }
  const std::vector<ui::ShellCall> boxes = said(ui::ShellCall::Kind::MessageBox);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Błąd zapisu pliku!");
  EXPECT_EQ(boxes[0].line1, "Dane nie zostały zapisane do pliku: " + fit.string());
  EXPECT_EQ(boxes[0].line2, "Przyczyna: brak miejsca na dysku.");
  EXPECT_TRUE(said(ui::ShellCall::Kind::ShowHintStrip).empty()) << "no word of a saved file";
  EXPECT_TRUE(files::ReadFile(fit) == replaced) << "the earlier file stays whole";
  P().SetDataModified(false);
}

// The bounding box of what differs from the corner's colour in a picture (the drawing's ink on
// its background); empty for a blank picture.
QRect InkBox(const QImage& image) {
  const QImage im = image.convertToFormat(QImage::Format_RGB32);
  const QRgb background = im.pixel(im.width() - 1, im.height() - 1);
  int left = im.width(), top = im.height(), right = -1, bottom = -1;
  for (int y = 0; y < im.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(im.constScanLine(y));
    for (int x = 0; x < im.width(); ++x)
      if ((line[x] & 0xffffff) != (background & 0xffffff)) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  }
  return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// "Drukuj" on PROFIL with "dopasuj do strony", to a landscape PDF page, zoomed in twice by PgUp
// and then after "Całość", on each screen: the page shows the pane's view from its top-left
// corner with the pane's width spread over the page's printable width, so the drawing stands on
// the page where it stands in the pane, in proportion, cut where the pane cuts it; the page is not
// fitted to the drawing.
TEST_F(SheetPrintAndViewTest, FitToPageSpreadsThePanesViewOverThePagesWidth) {
  view::qt::SheetPane* pane = Open("SBProfil", 8);
  ASSERT_NE(pane, nullptr);
  QWidget& window = *pane->window();
  constexpr int kDpi = 150;
  constexpr double kMarginMm = 10, kPrintableWidthMm = 297 - 2 * kMarginMm;
  for (const qttest::ScreenSize& size : qttest::kScreenSizes) {
    SCOPED_TRACE(size.Name);
    ASSERT_TRUE(qttest::ShowPaneAt(*pane, size));
    for (const bool whole : {false, true}) {
      SCOPED_TRACE(whole ? "Całość" : "zoomed in");
      if (whole) {
        auto* button = Child<QPushButton>(window, "BBProfilAll");
        if (!button->isVisible()) QTest::mouseClick(Child<QPushButton>(window, "SBSterowanie"), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return button->isVisible(); }, 3000));
        QTest::mouseClick(button, Qt::LeftButton);
      } else {
        pane->setFocus();
        QTest::keyClick(pane, Qt::Key_PageUp);
        QTest::keyClick(pane, Qt::Key_PageUp);
      }
      ASSERT_TRUE(qttest::WaitForPaneToSettle(*pane));
      auto* panel = Child<QWidget>(window, "PanelDrukuj");
      if (!panel->isVisible()) QTest::mouseClick(Child<QPushButton>(window, "SBDrukuj"), Qt::LeftButton);
      ASSERT_TRUE(panel->isVisible());
      auto* printers = Child<QComboBox>(window, "CmBoxPrinter");
      printers->setCurrentIndex(printers->findText(shell::qt::SheetPrintPanel::PdfEntry()));
      for (const char* name : {"RGPrintSkala0", "RGPrintKolor1", "RGPrintStrona1"}) {
        auto* b = Child<QRadioButton>(window, name);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        EXPECT_TRUE(b->isChecked()) << name;
      }
      const std::string name = std::string("profil-dopasuj-") + size.Name + (whole ? "-calosc" : "-powiekszony");
      qttest::Screenshot(window, name + "-okno.png");
      // The pane's drawing without the pointer's marks, which are not printed.
      pane->grab();
      const QRect shown = InkBox(pane->Picture());
      ASSERT_FALSE(shown.isEmpty());
      const fs::path pdf = folder / (name + ".pdf");
      quiet.QueueFileAnswer(pdf);
      QTest::mouseClick(Child<QPushButton>(window, "SBPrint"), Qt::LeftButton);
      ASSERT_TRUE(fs::exists(pdf));
      const fs::path png = fs::path(TEST_OUTPUT_DIR) / "screens" / (name + "-strona");
      const std::string command = "pdftoppm -r " + std::to_string(kDpi) + " -gray -png -singlefile '" + pdf.string() +
                                  "' '" + png.string() + "'";
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
      const QImage page(QString::fromStdString(png.string() + ".png"));
      ASSERT_FALSE(page.isNull());
      ASSERT_GT(page.width(), page.height()) << "landscape";
      // The page's ink in pane pixels: the printable area begins at the margin, and the pane's
      // width is the printable width.
      const double margin = kMarginMm * kDpi / 25.4, perPanePx = kPrintableWidthMm * kDpi / 25.4 / pane->width();
      const QRect ink = InkBox(page);
      ASSERT_FALSE(ink.isEmpty());
      const auto toPane = [&](int px) { return (px - margin) / perPanePx; };
      EXPECT_NEAR(toPane(ink.left()), shown.left(), 3);
      EXPECT_NEAR(toPane(ink.top()), shown.top(), 3);
      EXPECT_NEAR(toPane(ink.right()), shown.right(), 3);
      // Below the pane's bottom edge the page goes on with the drawing where there is more.
      if (shown.bottom() < pane->height() - 2) EXPECT_NEAR(toPane(ink.bottom()), shown.bottom(), 3);
      else EXPECT_GE(toPane(ink.bottom()), shown.bottom() - 3);
    }
  }
  P().SetDataModified(false);
}

// The print alignment moves the drawing to the page's edges; the side panels show by the panel
// menu, and the profile's layout spins refuse what is below 0.
TEST_F(SheetPrintAndViewTest, AlignmentAndSidePanels) {
  view::qt::SheetPane* pane = Open("SBProfil", 8);
  ASSERT_NE(pane, nullptr);
  QWidget& window = *pane->window();
  Child<QPushButton>(window, "SBDrukuj")->click();
  Child<QPushButton>(window, "SBView")->click();
  auto* align = Child<QCheckBox>(window, "CBDopasuj");
  align->click();
  ASSERT_TRUE(Child<QWidget>(window, "SBLeft")->isVisible());
  const view::TSheetTransform& t = pane->Transform();
  Child<QPushButton>(window, "SBLeft")->click();
  Child<QPushButton>(window, "SBUp")->click();
  EXPECT_EQ(t.PanX, 0);
  EXPECT_EQ(t.PanY, 0);
  EXPECT_EQ(t.Pane2PanY, -pane->height());
  // "dopasuj do strony": the drawing's right edge at the pane's.
  Child<QPushButton>(window, "SBRight")->click();
  EXPECT_NEAR(t.PanX + t.DrawingWidthPx, pane->width(), 1e-6);
  qttest::Screenshot(window, "profile-print-aligned.png");

  // The panel menu.
  auto* dane = Child<QPushButton>(window, "SBDane");
  auto* panelDane = Child<QWidget>(window, "PanelDane");
  EXPECT_FALSE(panelDane->isVisible());
  dane->click();
  EXPECT_TRUE(panelDane->isVisible());
  Child<QPushButton>(window, "SBSterowanie")->click();
  EXPECT_TRUE(Child<QWidget>(window, "PanelZoom")->isVisible());
  Child<QPushButton>(window, "SBKonfiguracja")->click();
  EXPECT_FALSE(Child<QWidget>(window, "PanelKonfig")->isVisible());
  // The navigation pans as the arrow keys do.
  const double panX = t.PanX;
  Child<QPushButton>(window, "SpeedButton3")->click();
  EXPECT_DOUBLE_EQ(t.PanX, panX + 100);
  // "Trasa" opens the route sheet as the main window's group button does.
  Child<QPushButton>(window, "SpeedButton7")->click();
  EXPECT_TRUE(WaitUntil([&] { return Main().CreateGroupWindow(3).isVisible(); }, 3000));

  // The layout spins: enabled beyond the scope "Profil"; -1 from the program shows 0.
  auto* columns = Child<QSpinBox>(window, "SNrKol");
  EXPECT_FALSE(columns->isEnabled());
  {
    tables::Session::ActionScope action(P().Session);
    P().Controls.SetItemIndex(ctl::ProfileView.RGTrasa, 2);
    P().Controls.SetText(ctl::ProfileView.SNrKol, "-1");
  }
  EXPECT_TRUE(columns->isEnabled());
  EXPECT_EQ(columns->value(), 0);
  columns->stepUp();
  EXPECT_EQ(P().Controls.Text(ctl::ProfileView.SNrKol), "1");
  EXPECT_TRUE(Child<QSpinBox>(window, "SNrRow")->isEnabled());
  P().SetDataModified(false);
}

// The view of both windows (pans and zoom, the split's lower pane) comes back from the saved file
// after a new file reset it and the windows were closed.
// The data buttons of the sheet window's side panel run the main window's commands: each opens its
// own sheet as that sheet's group button does, "Projekt" the desktop as F12 does.
TEST_F(SheetPrintAndViewTest, EachDataButtonOpensItsOwnSheet) {
  view::qt::SheetPane* pane = Open("SBPlan", 7);
  ASSERT_NE(pane, nullptr);
  QWidget& window = *pane->window();
  auto* panel = Child<QWidget>(window, "PanelDane");
  ASSERT_NE(panel, nullptr);
  if (!panel->isVisible()) QTest::mouseClick(Child<QPushButton>(window, "SBDane"), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return panel->isVisible(); }, 3000));
  qttest::Screenshot(window, "plan-data-buttons.png");
  const struct {
    const char* button;
    int sheet;  // the window the button opens
  } cases[] = {{"SpeedButton6", 2}, {"SpeedButton7", 3}, {"SpeedButton8", 4}, {"SpeedButton9", 5}, {"SpeedButton10", 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    window.activateWindow();
    QTest::mouseClick(Child<QPushButton>(window, c.button), Qt::LeftButton);
    QWidget& sheet = Main().CreateGroupWindow(c.sheet);
    ASSERT_TRUE(WaitUntil([&] { return sheet.isVisible(); }, 3000));
    sheet.close();
    ASSERT_TRUE(WaitUntil([&] { return !sheet.isVisible(); }, 3000));
  }
  const bool desktop = Main().DesktopOpen();
  window.activateWindow();
  QTest::mouseClick(Child<QPushButton>(window, "SpeedButton5"), Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return Main().DesktopOpen() != desktop; }, 3000));
}

TEST_F(SheetPrintAndViewTest, TheViewSurvivesSaveCloseAndReopen) {
  // The network as a file gives it (the routes' extents computed as a read leaves them), so that
  // both views measure the same drawing.
  const fs::path first = folder / "siec.db";
  quiet.QueueFileAnswer(first);
  ASSERT_TRUE(shell::SaveProjectFileAs(0));
  ASSERT_TRUE(shell::OpenProjectFile(0, first, false));
  view::qt::SheetPane* plan = Open("SBPlan", 7);
  view::qt::SheetPane* profile = Open("SBProfil", 8);
  ASSERT_TRUE(plan && profile);
  profile->window()->resize(1280, 900);
  ASSERT_TRUE(WaitUntil([&] { return profile->height() > 500; }, 3000));
  // Moved by the user: zoomed in twice and panned.
  for (view::qt::SheetPane* pane : {plan, profile}) {
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_PageUp);
    QTest::keyClick(pane, Qt::Key_PageUp);
    QTest::keyClick(pane, Qt::Key_Right);
    QTest::keyClick(pane, Qt::Key_Down);
  }
  const view::TSheetTransform planBefore = plan->Transform(), profileBefore = profile->Transform();
  QWidget& window = *profile->window();
  Child<QCheckBox>(window, "CBSplitter")->click();
  auto* second = Child<view::qt::SecondSheetPane>(window, "PB02");
  ASSERT_TRUE(WaitUntil([&] { return second->isVisible() && second->Paintings() > 0; }, 3000));
  Settle(*profile);
  EXPECT_NEAR(profile->Transform().Pane2PanY, profile->Transform().PanY - profile->height(), 1e-9)
      << "pane 2 continues the sheet right below pane 1 once the split's layout landed";
  const QImage savedTop = profile->grab().toImage(), savedBottom = second->grab().toImage();
  const QSize savedWindow = window.size();
  qttest::Screenshot(window, "profile-split-saved.png");

  const fs::path file = folder / "widok.db";
  {
    text::DecimalSeparator = ',';
    quiet.QueueFileAnswer(file);
    ASSERT_TRUE(shell::SaveProjectFileAs(0));
    text::DecimalSeparator = '.';
  }
  ASSERT_TRUE(shell::NewProjectFile());
  for (int n : {7, 8}) Main().CreateGroupWindow(n).close();
  ASSERT_TRUE(shell::OpenProjectFile(0, file, false));
  plan = Open("SBPlan", 7);
  profile = Open("SBProfil", 8);
  ASSERT_TRUE(plan && profile);
  QApplication::processEvents();
  const view::TSheetTransform& planAfter = plan->Transform();
  EXPECT_DOUBLE_EQ(planAfter.PanX, planBefore.PanX);
  EXPECT_DOUBLE_EQ(planAfter.PanY, planBefore.PanY);
  EXPECT_NEAR(planAfter.Zoom, planBefore.Zoom, 1e-9 * planBefore.Zoom);
  const view::TSheetTransform& profileAfter = profile->Transform();
  // The profile's texts keep two decimals and a whole width.
  EXPECT_NEAR(profileAfter.PanX, profileBefore.PanX, 0.005);
  EXPECT_NEAR(profileAfter.PanY, profileBefore.PanY, 0.005);
  EXPECT_NEAR(profileAfter.Zoom, profileBefore.Zoom, profileBefore.Zoom * 0.5 / profileBefore.DrawingWidthPx);
  EXPECT_NEAR(profileAfter.Pane2PanY, profileAfter.PanY - profile->height(), 1e-9);
  // The split stays as the window left it.
  auto* split = Child<QCheckBox>(*profile->window(), "CBSplitter");
  if (!split->isChecked()) split->click();
  auto* second2 = Child<view::qt::SecondSheetPane>(*profile->window(), "PB02");
  ASSERT_TRUE(WaitUntil([&] { return second2->isVisible() && second2->Paintings() > 0; }, 3000));
  // In a window of the size it was saved in, both panes show what they showed then.
  profile->window()->resize(savedWindow);
  Settle(*profile);
  EXPECT_EQ(profile->size(), savedTop.size() / savedTop.devicePixelRatio());
  EXPECT_LT(Differing(profile->grab().toImage(), savedTop), 0.01);
  EXPECT_LT(Differing(second2->grab().toImage(), savedBottom), 0.01);
  qttest::Screenshot(*profile->window(), "profile-split-reopened.png");
  P().SetDataModified(false);
}

}  // namespace
