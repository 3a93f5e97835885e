#pragma once
// The shell's notices and boxes on screen: the three-line wait notice (a panel in the active
// program window, or the small wait window), the hint strip that goes after seven seconds, the
// message box and the two question boxes, and the file dialogs.
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <array>
#include <functional>

#include "platform/ui/ShellServices.h"

class QLabel;
class QProgressDialog;
class QFrame;
class QPushButton;
class QWidget;

namespace shell::qt {

// The box window ("TFormQst"): a title, two centred lines and up to three buttons.
class BoxDialog : public QDialog {
  Q_OBJECT
 public:
  explicit BoxDialog(QWidget* parent);
  void Setup(const ui::BoxRequest& request);
  QPushButton* Button(int i) const { return buttons_[static_cast<size_t>(i)]; }
  QLabel* Line(int i) const { return i == 0 ? line1_ : line2_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QLabel* line1_;
  QLabel* line2_;
  std::array<QPushButton*, 3> buttons_{};
};

class QtShell : public ui::ShellServices {
 public:
  QtShell();
  ~QtShell() override;

  // The window the notices centre on and the hint strip sits in when no other program window is
  // active; the box placement follows it too.
  void SetMainWindow(QWidget* main) { main_ = main; }
  // Whether the main window shows its project desktop (the wait notice then goes into it).
  std::function<bool()> DesktopOpen;
  // Called after every box closes (the version notices wait for that).
  std::function<void()> AfterBox;

  void ShowWaitNotice(std::string_view line1, std::string_view line2, std::string_view line3) override;
  void HideWaitNotice() override;
  void HideHintStrip() override;
  void RetitleHintStrip(std::string_view title) override;
  void Pause(int ms) override;
  bool RunInBackground(std::string_view line1, std::string_view line2,
                       const std::function<void(ui::BackgroundProgress&)>& work) override;
  // Tasks go to the application's thread through its event queue.
  bool CanHandBack() const override;
  bool HandBack(std::function<void()> task) override;
  // A run in the background shows its progress window after this time, and a wait notice shows
  // only once its work has lasted this long: work that ends sooner paints nothing.
  static constexpr int kProgressDelayMs = 400;
  // The progress window of the run now in the background; null when none shows.
  QProgressDialog* ProgressWindow() const;

  std::optional<std::filesystem::path> AskOpenFile(std::string_view title, std::string_view filter,
                                                   const std::filesystem::path& folder) override;
  std::optional<std::filesystem::path> AskSaveFile(std::string_view title, std::string_view filter,
                                                   const std::filesystem::path& folder,
                                                   std::string_view proposedName) override;

  bool BoxOpen() const { return !box_.isNull(); }
  bool WaitNoticeShown() const { return !waitPanel_.isNull() || !waitWindow_.isNull(); }
  // Asked for and not yet shown: it shows at the first update after the delay, or when the
  // event loop runs by then.
  bool WaitNoticePending() const { return waitPending_; }
  // What the notice shows, or will show once the delay is over (tests and screenshots).
  std::array<QString, 3> WaitNoticeLines() const;
  QWidget* HintStrip() const;

 protected:
  void PresentHintStrip(int kind, std::string_view caption, std::string_view text) override;
  ui::BoxExit RunModalBox(const ui::BoxRequest& request) override;

 private:
  QWidget* ActiveProgramWindow() const;
  void HintTimerTick();
  void PresentWaitNotice();

  QPointer<QWidget> main_;
  QPointer<QFrame> waitPanel_;
  QPointer<QWidget> waitWindow_;
  std::array<QPointer<QLabel>, 3> waitLabels_;
  ui::WaitNoticeText waitText_;
  // The notice asked for: the window it goes into (null: a window of its own) and since when.
  bool waitPending_ = false;
  QPointer<QWidget> waitHost_;
  QElapsedTimer waitAsked_;
  QTimer waitTimer_;

  QPointer<QFrame> hintPanel_;
  QPointer<QLabel> hintTitle_, hintText_;
  QTimer hintTimer_;
  // Set: the strip stays one more period before it goes.
  int hintTag_ = 0;

  QPointer<BoxDialog> box_;
};

}  // namespace shell::qt
