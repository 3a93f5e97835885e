#pragma once
// The valid records of a sheet window's display list and its blocks, one line of text each, so
// that two lists compare with a readable difference.
#include <string>
#include <vector>

#include "view/FormView.h"

namespace cadtest {

// "g0 e1 l8 line#0 kind=1 w=-0.5 c=0 ..." for every record below its list's counter.
std::vector<std::string> DumpDisplayList(const view::TFormView& view);

// The lines of one layer record, each prefixed with `prefix`.
void DumpLayer(const cad::WarstwaEntycji& layer, const std::string& prefix, std::vector<std::string>& out);

}  // namespace cadtest
