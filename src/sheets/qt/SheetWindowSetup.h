#pragma once
// What every data sheet's window does first: it takes its name and the sheets' font, and the
// copies over a run of rows (Ctrl+PgUp, Ctrl+PgDn) ask the program's questions.
#include <QWidget>

#include "platform/qt/SheetFont.h"
#include "sheets/SheetCommands.h"

namespace sheets::qt {

inline void SetUpSheetWindow(QWidget& window, const char* name) {
  window.setObjectName(name);
  qtgrid::ApplySheetFont(window);
}

// `links`: the sheet's links, which name ConfirmCopyUp and ConfirmCopyDown.
template <class Links>
void SetUpSheetWindow(QWidget& window, const char* name, Links& links) {
  SetUpSheetWindow(window, name);
  links.ConfirmCopyUp = [] { return ConfirmCopyUp(); };
  links.ConfirmCopyDown = [] { return ConfirmCopyDown(); };
}

}  // namespace sheets::qt
