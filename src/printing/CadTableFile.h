#pragma once
// The CAD file of tables ("zestawienia"): the two entities the table job writes, a line and a
// text of text style 2, in sheet millimetres with y upwards, through the drawing output's open file
// in its current format. Every text is escaped as the drawings' texts are, so nothing from project
// data ends a record or starts a command in a script.
#include <filesystem>
#include <string_view>

namespace cad {
class TDrawingOutput;
}

namespace printing {

// The output folder of the SCR and DXF formats (for every format) and "zestawienia" with the
// format's extension.
std::filesystem::path TableExportFileName(const cad::TDrawingOutput& out);

class CadTableCanvas {
 public:
  explicit CadTableCanvas(cad::TDrawingOutput& out) : out_(out) {}

  // After the preamble: DXF gets the bare tables (layer "0"), the blocks and the start of the
  // entities, whose handles then start at 20000 or above the tables' handles.
  void Begin();

  // WriteCadTableLine.
  void Line(double x1, double y1, double x2, double y2);
  // WriteCadTableText: the text starts at the point; `convert`: cell texts pass the CAD text
  // conversion first. Nothing while text style 2 has no height.
  void Text(std::string_view text, double x, double y, bool convert);

  // The height of text style 2 (0 when it has none).
  double StyleHeight() const;

 private:
  cad::TDrawingOutput& out_;
};

}  // namespace printing
