#pragma once
// The desktop's summary of the current project and profile: the project's number and name with
// the number of projects, the profile's number, kind and name with the number of profiles, its
// outlet and nodes, its objects by kind and the project's description sets by category. The
// counters are the registry's (set by the summaries of the auxiliary cursor set); the numbers and
// names follow the project and profile rows themselves.
#include <QFrame>

#include "platform/qt/ControlBinder.h"
#include "platform/ui/Controls.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;

namespace data {
class Program;
}
namespace tables {
class Cursor;
}

namespace shell::qt {

// The text of a field of the cursor's current row; empty while it has none.
QString CurrentRowText(tables::Cursor& c, int fieldNumber);

class DesktopSummary : public QFrame {
 public:
  DesktopSummary(data::Program& p, QWidget* parent);
  ~DesktopSummary() override;

 private:
  // A line: its heading, then items of an optional caption and values.
  QHBoxLayout* Line(QGridLayout* grid, int row, const char* heading);
  QHBoxLayout* Item(QHBoxLayout* line, const char* caption);
  // A value of the registry.
  QLabel* Value(QHBoxLayout* item, ui::ControlId id);
  // A value of a row's field, named as the window names it.
  QLabel* RowLabel(QHBoxLayout* item, const char* name);
  void ShowRows();

  data::Program& p_;
  ui::qt::ControlBinder binder_;
  ui::Controls::ListenerId listener_{};
  int projectListener_ = -1, profileListener_ = -1;
  QLabel* projectNumber_ = nullptr;
  QLabel* projectId_ = nullptr;
  QLabel* profileId_ = nullptr;
};

}  // namespace shell::qt
