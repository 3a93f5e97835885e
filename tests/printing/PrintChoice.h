#pragma once
// A job's choice asking for one content kind and mask, with absolute values as the golden files hold.
#include "printing/PrintSettings.h"

namespace printingtest {

inline printing::PrintWindowChoice TableChoice(int output, int kind, int mask) {
  printing::PrintWindowChoice c;
  c.Output = output;
  c.ContentKind = kind;
  c.Masks.Mask = {0, 0, 0, 0, 0, 0, 0, 1, 1};
  if (kind >= 0 && kind <= 6) c.Masks.Mask[static_cast<size_t>(kind)] = mask;
  c.Settings.A7 = 0;
  return c;
}

}  // namespace printingtest
