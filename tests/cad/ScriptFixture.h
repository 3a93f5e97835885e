#pragma once
// Writing small drawings in the command-script formats (SCR, MST, CDL) and reading their lines
// back, for the tests of the forms each format gives a primitive.
#include <functional>
#include <string>
#include <vector>

#include "CadFixture.h"

namespace cadtest {

class ScriptFixture : public CadFixture {
 protected:
  // The format and variant, with no "_erase _all" and no closing OSMODE, so that a file holds its
  // one preamble line (SCR, CDL) and the entities.
  void Use(cad::TOutputFormat format, cad::TOutputVariant variant);
  // Writes a file of the current format (the definitions of `kind` first when asked), runs `draw`
  // and gives the lines after the preamble: UTF-8 for SCR and MST, the bytes for CDL.
  std::vector<std::string> Written(const std::function<void()>& draw, bool definitions = false, int kind = 2);
  // The same with the definitions only.
  std::vector<std::string> Definitions(int kind) {
    return Written([] {}, true, kind);
  }

  view::TFormView& pv = profileView;
  int fileCount_ = 0;
};

// Splits a line at blanks (and at ";" when `semicolons`), keeping empty answers.
std::vector<std::string> Answers(const std::string& line, bool semicolons);
// The lines that start with `prefix`.
std::vector<std::string> StartingWith(const std::vector<std::string>& lines, const std::string& prefix);
// The number in a field of the width-23 real format (a leading blank or "-").
double ReadReal(const std::string& field);

}  // namespace cadtest
