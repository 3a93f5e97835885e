#pragma once
// The start-up splash ("TFormLoad"): the product's title, the version, "Trwa uruchamianie
// programu ..." and a progress bar that grows one step with each module and window created.
#include <QWidget>

class QLabel;
class QFrame;

namespace shell::qt {

class ProgressBox : public QWidget {
 public:
  explicit ProgressBox(QWidget* parent);
  // Eleven more pixel columns in the colour.
  void Step(QColor colour);
  int Filled() const { return x_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int x_ = 0;
  QColor colour_;
};

class SplashWindow : public QWidget {
 public:
  static constexpr int kSteps = 19;
  explicit SplashWindow(const QString& programName);

  // Shows the parts that appear after a given step of the creation (1..19) and adds the step.
  void Step(int step);
  // The version line and the finished title.
  void ShowVersion(const QString& versionNumber);
  ProgressBox* Progress() const { return progress_; }

 private:
  QString programName_;
  QFrame* bevel1_;
  QLabel* title_;
  QLabel* name_;
  QLabel* version_;
  QLabel* bar_;
  ProgressBox* progress_;
};

}  // namespace shell::qt
