// The notices and boxes on screen: how each box answers when it is left by a button, by Escape or
// by its title bar, what the message log gets, and the wait notice's lines.
#include <gtest/gtest.h>

#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QScreen>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "../MainFormFixture.h"
#include "QtTestSupport.h"
#include "platform/text/CodePage.h"
#include "shell/qt/QtShell.h"

namespace {

namespace fs = std::filesystem;
using qttest::OnNextModal;
using qttest::Press;
using qttest::SeenBox;
using ui::TModalAnswer;

class QtShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = shelltest::FreshFolder("qt");
    main.setProperty("programWindow", true);
    main.resize(1000, 535);
    main.show();
    sh.SetMainWindow(&main);
    sh.SetDataFolder(folder);
  }
  QWidget main;
  shell::qt::QtShell sh;
  fs::path folder;
};

auto Escape() {
  return [](QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
  };
}
auto TitleBarClose() {
  return [](QWidget* w) { w->close(); };
}

TEST_F(QtShellTest, EachWayOutOfEachBoxAnswersAsEscapeUnlessAButtonWasPressed) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> act;
    bool threeButtons;
    TModalAnswer answer;
  };
  const Case cases[] = {
      {"yes", Press("B1"), false, TModalAnswer::Yes},
      {"no", Press("B2"), false, TModalAnswer::No},
      {"escape", Escape(), false, TModalAnswer::No},
      {"title bar", TitleBarClose(), false, TModalAnswer::No},
      {"cancel", Press("B3"), true, TModalAnswer::Cancel},
      {"escape 3", Escape(), true, TModalAnswer::Cancel},
      {"title bar 3", TitleBarClose(), true, TModalAnswer::Cancel},
      {"no 3", Press("B2"), true, TModalAnswer::No},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SeenBox seen;
    OnNextModal(c.act, &seen);
    const TModalAnswer a = c.threeButtons ? sh.AskYesNoCancel("Usunięcie!", "Czy usunąć profil?", "1.2")
                                          : sh.AskYesNo("Usunięcie!", "Czy usunąć profil?", "1.2");
    EXPECT_EQ(a, c.answer);
    EXPECT_EQ(sh.ModalAnswer(), c.answer);
    EXPECT_EQ(seen.title, "Usunięcie!");
    EXPECT_EQ(seen.line1, "Czy usunąć profil?");
  }
}

TEST_F(QtShellTest, LoggedBoxWritesItsEntryInTheLogLayout) {
  for (int i = 0; i < 2; ++i) {
    OnNextModal(TitleBarClose());
    sh.ShowMessageBox("Problem zewnętrzny!", "Zażółć gęślą jaźń", "linia " + std::to_string(i), true);
    EXPECT_EQ(sh.ModalAnswer(), TModalAnswer::Yes);
  }
  OnNextModal(Press("B1"));
  sh.ShowMessageBox("Bez logu", "a", "b", false);

  std::ifstream in(folder / "Komunikaty.err", std::ios::binary);
  std::stringstream raw;
  raw << in.rdbuf();
  const std::string text = raw.str();
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  ASSERT_EQ(lines.size(), 10u);
  const std::regex stamp(R"(\d{4}-[1-9]\d?-[1-9]\d?   ([1-9]\d?|0):([1-9]\d?|0) : ([1-9]\d?|0):([1-9]\d{0,2}|0))");
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(std::regex_match(lines[5 * i], stamp)) << lines[5 * i];
    EXPECT_EQ(lines[5 * i + 1], "Problem zewnętrzny!");
    EXPECT_EQ(lines[5 * i + 2], "Zażółć gęślą jaźń");
    EXPECT_EQ(lines[5 * i + 3], "linia " + std::to_string(i));
    EXPECT_EQ(lines[5 * i + 4], "");
  }
}

// A box asked for while another is open closes that one first, the Escape way.
TEST_F(QtShellTest, ANewBoxLeavesTheOpenOneTheEscapeWay) {
  TModalAnswer inner = TModalAnswer::Yes;
  OnNextModal([&](QWidget*) {
    OnNextModal(Press("B1"));
    sh.ShowMessageBox("Informacja", "druga", "", false);
    inner = sh.ModalAnswer();
  });
  EXPECT_EQ(sh.AskYesNoCancel("Zakończenie pracy!", "Czy zachować zmiany ?", ""), TModalAnswer::Cancel);
  EXPECT_EQ(inner, TModalAnswer::Yes);
}

// Qt's own dialogs speak the program's language whatever the locale: the save dialog's labels and
// buttons (its picture is kept for people to look at), and the standard buttons of Qt's boxes.
TEST_F(QtShellTest, QtsOwnDialogsSpeakPolish) {
  for (const char* name : {"osiedle.db", "kolektor.db"}) std::ofstream(folder / name) << "x";
  std::map<QString, QString> labels;
  QStringList buttons;
  OnNextModal([&](QWidget* w) {
    qttest::WaitUntil([] { return false; }, 300);  // the folder listed and the dialog painted
    qttest::Screenshot(*w, "save-dialog.png");
    for (auto* l : w->findChildren<QLabel*>()) labels[l->objectName()] = l->text();
    for (auto* b : w->findChildren<QPushButton*>())
      if (b->isVisible()) buttons << b->text();
    if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
  });
  EXPECT_FALSE(sh.AskSaveFile("Zapisanie tematu", "Pliki baz danych (*.db)|*.db", folder, "nowy.db"));
  EXPECT_EQ(labels["lookInLabel"], "Szukaj w:");
  EXPECT_EQ(labels["fileNameLabel"], "Nazwa &pliku:");
  EXPECT_EQ(labels["fileTypeLabel"], "Pliki rodzaju:");
  EXPECT_EQ(buttons, QStringList({"&Zachowaj", "Anuluj"}));

  QDialogButtonBox standard(QDialogButtonBox::Ok | QDialogButtonBox::Yes | QDialogButtonBox::No |
                            QDialogButtonBox::Cancel);
  QStringList texts;
  for (QAbstractButton* b : standard.buttons()) texts << b->text();
  texts.sort();
  EXPECT_EQ(texts, QStringList({"&Nie", "&Tak", "Anuluj", "OK"}));
}

// What runs after a box belongs to the main window: a window closed and gone meanwhile is not
// called into.
TEST_F(QtShellTest, AfterABoxNothingCallsIntoAWindowThatIsGone) {
  auto* window = new QWidget();
  window->setProperty("programWindow", true);
  window->show();
  sh.SetMainWindow(window);
  int calls = 0;
  sh.AfterBox = [&] { ++calls; };
  OnNextModal(Press("B1"));
  sh.ShowMessageBox("Informacja", "Aktualna wersja programu powinna mieć numer: 7.40", "", false);
  delete window;
  qttest::WaitUntil([] { return false; }, 100);
  EXPECT_EQ(calls, 0);

  sh.SetMainWindow(&main);
  OnNextModal(Press("B1"));
  sh.ShowMessageBox("Informacja", "druga", "", false);
  EXPECT_TRUE(qttest::WaitUntil([&] { return calls == 1; }, 1000));
}

// The box stands over the window it belongs to, but whole on the screen when that window is
// partly off it (a small screen, a layout from a larger one).
TEST_F(QtShellTest, BoxOverAWindowPartlyOffTheScreenShowsWhole) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const QPoint at : {QPoint(1000, 900), QPoint(-600, 0), QPoint(100, 800), QPoint(140, 100)}) {
    SCOPED_TRACE(qPrintable(QString("%1,%2").arg(at.x()).arg(at.y())));
    main.move(at);
    main.activateWindow();
    QRect box;
    OnNextModal([&](QWidget* w) {
      box = w->frameGeometry();
      Press("B1")(w);
    });
    sh.ShowMessageBox("Uwaga!", "Formularz główny oraz podgląd planu i profilu",
                      "wymagają rozdzielczości ekranu min. XGA (1024x768).", false);
    EXPECT_TRUE(screen.contains(box)) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
  }
}

TEST_F(QtShellTest, WaitNoticeKeepsDashLinesAndHintStripShowsItsKind) {
  QWidget other;  // not a program window: the small wait window is used
  other.show();
  other.activateWindow();
  sh.ShowWaitNotice("-", "Ustawienia startowe", "");
  const auto lines = sh.WaitNoticeLines();
  EXPECT_EQ(lines[0], "Uwaga");
  EXPECT_EQ(lines[1], "Ustawienia startowe");
  EXPECT_EQ(lines[2], "");
  EXPECT_TRUE(qttest::WaitUntil([&] { return sh.WaitNoticeShown(); }));
  EXPECT_EQ(sh.WaitNoticeLines(), lines);
  sh.HideWaitNotice();
  EXPECT_TRUE(qttest::WaitUntil([&] { return !sh.WaitNoticeShown(); }));

  sh.ShowHintStrip(ui::kHintWarning, "Ścieżka katalogu nie może przekraczać 100 znaków.");
  ASSERT_NE(sh.HintStrip(), nullptr);
  EXPECT_EQ(sh.HintStrip()->findChild<QLabel*>("HintTitle")->text(), " Ostrzeżenie:");
  sh.SetHintKindEnabled(ui::kHintTip, false);
  sh.HideHintStrip();
  sh.ShowHintStrip(ui::kHintTip, "ukryta");
  EXPECT_EQ(sh.HintStrip(), nullptr);
}

// Counts the paints of the in-window wait notice.
struct PanelPaints : QObject {
  PanelPaints() { qApp->installEventFilter(this); }
  ~PanelPaints() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && o->objectName() == "WaitPanel") ++count;
    return false;
  }
  int count = 0;
};

// Paints of the hint strip and its labels.
struct HintPaints : QObject {
  HintPaints() { qApp->installEventFilter(this); }
  ~HintPaints() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Paint && o->objectName().startsWith("Hint")) ++count[o->objectName().toStdString()];
    return false;
  }
  std::map<std::string, int> count;
};

// Each edit may present its hint again: the same hint repaints nothing, a new text repaints the
// strip's text.
TEST_F(QtShellTest, TheSameHintAgainRepaintsNothing) {
  main.activateWindow();
  ASSERT_TRUE(qttest::WaitUntil([&] { return QApplication::activeWindow() == &main; }));
  // Away from the strip's title: the pointer over it takes the hint away.
  QCursor::setPos(main.mapToGlobal(QPoint(500, 400)));
  QTest::mouseMove(&main, QPoint(500, 400));
  HintPaints paints;
  sh.ShowHintStrip(ui::kHintWarning, "Odcinek za długi.");
  ASSERT_NE(sh.HintStrip(), nullptr);
  ASSERT_TRUE(qttest::WaitUntil([&] { return paints.count["HintText"] > 0; }));
  // Until the window has settled: showing it may paint it more than once.
  for (int quiet = 0; quiet < 3;) {
    const auto before = paints.count;
    QTest::qWait(100);
    quiet = paints.count == before ? quiet + 1 : 0;
  }
  paints.count.clear();

  sh.ShowHintStrip(ui::kHintWarning, "Odcinek za długi.");
  QTest::qWait(100);
  for (const auto& [name, n] : paints.count) ADD_FAILURE() << name << " repainted " << n << " times";

  sh.ShowHintStrip(ui::kHintWarning, "Odcinek za krótki.");
  EXPECT_TRUE(qttest::WaitUntil([&] { return paints.count["HintText"] > 0; }));
  EXPECT_EQ(sh.HintStrip()->findChild<QLabel*>("HintText")->text(), "Odcinek za krótki.");
}

// Work shorter than a person would notice paints no notice; longer work shows it at its next
// update, in the program window that was active when the work began, with the lines so far.
TEST_F(QtShellTest, WaitNoticeShowsOnlyForWorkThatLasts) {
  sh.DesktopOpen = [] { return true; };
  main.activateWindow();
  ASSERT_TRUE(qttest::WaitUntil([&] { return QApplication::activeWindow() == &main; }));
  PanelPaints paints;
  int& panelPaints = paints.count;

  struct Case {
    const char* what;
    int workMs;   // synchronous work between the notice and its update
    bool shown;   // the notice shows before it is hidden
  };
  for (const Case& c : {Case{"short work", 20, false}, Case{"long work", shell::qt::QtShell::kProgressDelayMs + 100, true}}) {
    SCOPED_TRACE(c.what);
    panelPaints = 0;
    sh.ShowWaitNotice("", "Aktualizacja trasy profilu", "");
    EXPECT_FALSE(sh.WaitNoticeShown());
    EXPECT_TRUE(sh.WaitNoticePending());
    QThread::msleep(static_cast<unsigned long>(c.workMs));
    sh.ShowWaitNotice("-", "-", "Profil nr 3");
    EXPECT_EQ(sh.WaitNoticeShown(), c.shown);
    EXPECT_EQ(sh.WaitNoticeLines(), (std::array<QString, 3>{"", "Aktualizacja trasy profilu", "Profil nr 3"}));
    if (c.shown) {
      auto* panel = main.findChild<QFrame*>("WaitPanel");
      ASSERT_NE(panel, nullptr);
      EXPECT_TRUE(panel->isVisible());
      EXPECT_GT(panelPaints, 0);
    }
    sh.HideWaitNotice();
    EXPECT_FALSE(sh.WaitNoticePending());
    QCoreApplication::processEvents();
    if (!c.shown) EXPECT_EQ(panelPaints, 0);
    auto* gone = main.findChild<QFrame*>("WaitPanel");
    EXPECT_TRUE(gone == nullptr || !gone->isVisible());
  }

  // Hidden before the delay, it never shows, also when the loop runs afterwards.
  sh.ShowWaitNotice("", "Regeneracja planu", "");
  sh.HideWaitNotice();
  QTest::qWait(shell::qt::QtShell::kProgressDelayMs + 100);
  EXPECT_FALSE(sh.WaitNoticeShown());

  // A box asked in the middle of the work lets the loop run: the notice shows beneath it.
  sh.ShowWaitNotice("", "Analiza struktury sieci", "");
  bool shownUnderBox = false;
  OnNextModal([&](QWidget* w) {
    QTest::qWait(shell::qt::QtShell::kProgressDelayMs + 100);
    shownUnderBox = sh.WaitNoticeShown();
    Press("B1")(w);
  });
  sh.ShowMessageBox("Uwaga!", "pierwsza", "", false);
  EXPECT_TRUE(shownUnderBox);
  sh.HideWaitNotice();
  sh.DesktopOpen = nullptr;
}

}  // namespace

// Work run in the background: a short run shows nothing; a long one shows its progress window,
// "Przerwij" asks it to stop and the call says so; its exception comes out of the call.
TEST_F(QtShellTest, ABackgroundRunShowsItsProgressAndStopsWhenAsked) {
  bool windowSeen = false;
  EXPECT_TRUE(sh.RunInBackground("mapa.dxf", "Odczyt pliku DXF", [&](ui::BackgroundProgress& p) {
    p.SetDone(1);
    windowSeen = sh.ProgressWindow() != nullptr;
  }));
  EXPECT_FALSE(windowSeen);

  // The user presses "Przerwij" once the window shows; the work runs until it is told to stop.
  QString label, button;
  std::atomic<bool> stopSeen{false};
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QProgressDialog* d = sh.ProgressWindow();
    if (!d) return;
    label = d->labelText();
    if (auto* b = d->findChild<QPushButton*>()) {
      button = b->text();
      b->click();
    }
    poll.stop();
  });
  poll.start(20);
  const bool ended = sh.RunInBackground("mapa.dxf", "Odczyt pliku DXF", [&](ui::BackgroundProgress& p) {
    for (int i = 0; i < 1000 && !p.StopAsked(); ++i) {
      p.SetDone(i / 1000.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stopSeen = p.StopAsked();
  });
  EXPECT_FALSE(ended);
  EXPECT_TRUE(stopSeen);
  EXPECT_EQ(label, "mapa.dxf\nOdczyt pliku DXF");
  EXPECT_EQ(button, "Przerwij");
  EXPECT_EQ(sh.ProgressWindow(), nullptr) << "the window outlived its run";

  EXPECT_THROW(sh.RunInBackground("a", "b", [](ui::BackgroundProgress&) { throw std::runtime_error("zły plik"); }),
               std::runtime_error);
}
