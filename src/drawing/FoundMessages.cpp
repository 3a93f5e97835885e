#include "drawing/FoundMessages.h"

#include <utility>

#include "cad/DrawingOutput.h"

namespace drawing {

void ShowFound(ui::Reporter& report, cad::TDrawingOutput& out) {
  ui::Messages& found = out.Found;
  if (found.empty()) return;
  // Taken first: a box shown may let more drawing run before it returns.
  const ui::Messages taken = std::exchange(found, {});
  report.Show(taken);
}

FoundShownAtEnd::~FoundShownAtEnd() {
  try {
    ShowFound(report_, out_);
  } catch (...) {
    // A failure under way goes on; a message lost here must not replace it.
  }
}

}  // namespace drawing
