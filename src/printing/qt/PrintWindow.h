#pragma once
// The print settings window ("Ustawienia drukowania"): what to print (a content group and its
// tables), for which profiles (the scope), to which output and with which options. Made by the
// main window's print commands, shown modally and freed when closed. "Wykonaj" hands the choice
// to the print job through the link. The rules live in printing/PrintSettings.h.
#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>
#include <vector>

#include "printing/PrintSettings.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace data {
class Program;
}
namespace statements::qt {
class ScopeControls;
}

namespace printing::qt {

struct PrintWindowLink {
  // Runs the job with the window's choice and the windows read when it was shown; empty: "Wykonaj"
  // stays disabled.
  std::function<void(const PrintWindowChoice&, const TPrintWindows&)> RunJob;
  // What the caller reads of its windows (the active one, the sheets' and statements' pages).
  std::function<TPrintWindows()> OpenWindows;
  // The main window's frame and the screen line where docked windows start, for the placement.
  std::function<QRect()> MainWindowFrame;
  std::function<int()> DockTop;
};

class PrintWindow : public QDialog {
  Q_OBJECT

 public:
  PrintWindow(data::Program& program, PrintWindowLink link, QWidget* parent = nullptr);
  ~PrintWindow() override;

  // The opener's request (0 printer, 1 CAD file, 2 text file): the controls filled from the
  // settings and the windows open now, then shown modally and placed. `active`: the window the
  // user printed from (null: none), for the placement.
  void ShowFor(int requestedOutput, QWidget* active);

  // The choice "Wykonaj" would hand to the job now; nullopt when it would start nothing.
  std::optional<PrintWindowChoice> Choice() const;

  int RequestedOutput() const { return requested_; }

  // Help sheet 4 shows the settings inside `host`: the window stays hidden and lends its panel
  // ("PanelAll"), filled as on showing, with its top left at `at`. The panel goes with the window.
  QWidget& LendPanel(QWidget* host, QPoint at);
  QWidget& Panel() const { return *panel_; }

  // The job on the printer: while it runs "Przerwij..." is the only control that takes the user's
  // input (of every window), so that the data cannot change under the pages.
  void SetPrinterRunning(bool running);
  // Lets the pending messages run (a click on "Przerwij...").
  void ProcessEvents();
  bool AbortRequested() const { return abortRequested_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  // FormShow and FormActivate for the opener's request: the controls filled from the settings and
  // the windows open now, the requested output chosen.
  void Prepare(int requestedOutput);
  void Load();
  void UpdateOutputControls();
  void UpdateContentEnabling();
  void ContentBoxClicked(int group);
  void AllClicked();
  void Execute();
  void Run(const std::function<void()>& command);
  QCheckBox* OptionBox(const char* name, const char* caption, const char* field, QWidget* parent);
  QButtonGroup* OptionRadio(QGroupBox* box, const char* field, std::initializer_list<const char*> items);

  data::Program& p_;
  PrintWindowLink link_;
  int requested_ = 0;
  int loading_ = 0;
  bool running_ = false;
  bool abortRequested_ = false;
  TPrintWindows windows_;

  QPointer<QWidget> panel_;          // PanelAll
  QWidget* printer_ = nullptr;       // PanelPrinter
  QGroupBox* printOptions_ = nullptr;  // GBOpcjePrint
  QGroupBox* textOptions_ = nullptr;   // GBOpcjeTxt
  QPushButton* font_ = nullptr;        // BBFonty
  QButtonGroup* output_ = nullptr;     // RGZapis
  QLabel* fileLabel_ = nullptr;        // STxtEdit
  QLineEdit* file_ = nullptr;          // FileEdit
  QCheckBox* delimit_ = nullptr;       // DBCBFormatTxt
  QGroupBox* delimiterBox_ = nullptr;  // DBRadioOgranicznik
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* close_ = nullptr;
  statements::qt::ScopeControls* scope_ = nullptr;  // GBZakres
  QWidget* content_ = nullptr;                      // PanelControl
  QCheckBox* all_ = nullptr;                        // CBAll
  QButtonGroup* contentItem_ = nullptr;             // RGZawartosc
  std::array<std::vector<QCheckBox*>, kContentGroups> boxes_;
  // The settings' check boxes and radio groups with their CONFIG fields, filled by Load.
  std::vector<std::pair<QCheckBox*, const char*>> optionBoxes_;
  std::vector<std::pair<QButtonGroup*, const char*>> optionRadios_;
};

}  // namespace printing::qt
