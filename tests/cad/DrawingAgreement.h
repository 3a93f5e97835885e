#pragma once
// Whether a drawing's preview and its files agree: every point the preview's records put on the
// sheet is in each file at the format's decimals, and texts and block inserts are the same in
// number. Shared by the sample drawing and the profile sheet.
#include <set>
#include <string>
#include <vector>

#include "cad/DisplayList.h"
#include "cad/OutputFormat.h"
#include "view/FormView.h"

namespace cadtest {

struct Anchor {
  double X, Y;
  std::string What;
  bool CdlShifted = false;  // a right or centred text starts elsewhere in CDL
  bool InDxf = true;        // DXF writes no inserts
};

// What the preview's records say the files must hold.
struct Expected {
  std::vector<Anchor> Anchors;
  int Texts = 0;
  int Inserts = 0;
};

int Decimals(cad::TOutputFormat f);
std::string Key(double x, double y, int decimals);
// The anchors, texts and inserts of one layer record of the preview.
void Collect(const cad::WarstwaEntycji& l, int detailLevel, Expected& e);
// Of every layer of every entry of the views' display lists.
Expected CollectViews(const std::vector<const view::TFormView*>& views);
// The plan's preview holds world metres and adds sizes as sheet millimetres x k; its files hold
// metres / k plus millimetres. With the same k on both sides (the screen scale of the preview is
// the output's), a file point is the preview's divided by k: the anchors as a file holds them.
Expected InPlanFileUnits(Expected e, double k);
// Every point a file line holds, at the format's decimals.
std::set<std::string> PointsOf(const std::vector<std::string>& lines, cad::TOutputFormat f, cad::TOutputVariant v);
// The anchors a file's lines lack (a DXF holds no inserts, a CDL starts right and centred texts
// elsewhere), as "n missing: what at x,y; ..." naming the first five; empty when none is.
std::string MissingAnchors(const Expected& e, const std::vector<std::string>& lines, cad::TOutputFormat f,
                           cad::TOutputVariant v);
// Texts and block inserts of a file.
int CountTexts(const std::vector<std::string>& lines, cad::TOutputFormat f);
int CountInserts(const std::vector<std::string>& lines, cad::TOutputFormat f);

}  // namespace cadtest
