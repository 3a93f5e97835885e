#pragma once
// What the drawing content found to tell the user (cad::TDrawingOutput::Found) reaches the user
// through the reporter of the run that drew it: at the points its driver chooses, so that the
// driver's own hints follow it in order, and on every way out of the run.
#include "platform/ui/Reporter.h"

namespace cad {
class TDrawingOutput;
}

namespace drawing {

// Shows the messages the output found so far, in the order found, and forgets them.
void ShowFound(ui::Reporter& report, cad::TDrawingOutput& out);

// ShowFound when the scope ends, however it ends.
class FoundShownAtEnd {
 public:
  FoundShownAtEnd(ui::Reporter& report, cad::TDrawingOutput& out) : report_(report), out_(out) {}
  ~FoundShownAtEnd();
  FoundShownAtEnd(const FoundShownAtEnd&) = delete;
  FoundShownAtEnd& operator=(const FoundShownAtEnd&) = delete;

 private:
  ui::Reporter& report_;
  cad::TDrawingOutput& out_;
};

}  // namespace drawing
