#pragma once
// The numeric import window: pasted coordinates on the page "Okno tekstowe", route and terrain
// files and batch templates on "Plik XYZ, TXT". Made once and kept; shown without being modal and
// hidden when it loses the focus. Everything it does goes to the core (sheets/NumericRouteFilesForm.h)
// through the control registry, which the widgets mirror.
#include <QWidget>

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/Controls.h"
#include "sheets/NumericRouteFilesForm.h"

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;

namespace sheets::numeric {

class NumericImportWindow : public QWidget {
  Q_OBJECT

 public:
  NumericImportWindow(data::Program& p, ImportFormLinks links, QWidget* parent = nullptr);
  ~NumericImportWindow() override;

  ImportForm& Form() { return *form_; }
  // Shown centred on the screen and activated.
  void ShowCentred();

 protected:
  void showEvent(QShowEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QWidget* BuildTextPage();
  QWidget* BuildFilePage();
  QWidget* Arrows(ui::ControlId edit, ui::ControlId arrows);
  void Bind(ui::ControlId id, QWidget* w) { bound_.push_back({id, w}); }
  void FollowControls(std::string_view control);
  void FillWorkSheet();
  void ReadWidths();
  void WidthEdited(int row, int column);
  void RowLimitEdited(const char* field, QLineEdit* edit);
  void ChooseFile(bool terrain);
  void AppendTextFile();
  // A command that may open boxes: the window stays while they are up.
  template <typename F>
  void Command(F&& f);

  data::Program& p_;
  ui::Controls::ListenerId listener_ = 0;
  std::unique_ptr<ImportForm> form_;
  QTabWidget* pages_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QTableWidget* sheet_ = nullptr;
  QTableWidget* widths_ = nullptr;
  QLineEdit *firstRow_ = nullptr, *lastRow_ = nullptr;
  QButtonGroup *pointsKind_ = nullptr, *terrainMode_ = nullptr;
  bool inCommand_ = false;
  bool following_ = false;
  bool filling_ = false;
  std::vector<std::pair<ui::ControlId, QWidget*>> bound_;
};

}  // namespace sheets::numeric
