#pragma once
// The AutoCAD-family command scripts SCR-1, SCR-2 and SCR-3 (".scr"). A script answers prompts:
// a blank and a line end are both Enter (";" too in SCR-2 and in SCR-1 variant B), so every name
// written stays one answer and only a text at the end of a "_text" line may hold blanks.
#include <string>
#include <string_view>

#include "cad/FileTarget.h"

namespace cad {

class ScrTarget : public FileTarget {
 public:
  explicit ScrTarget(TDrawingOutput& out);
  void WritePreamble() override;
  void WriteDefinitions(int kind) override;
  void WriteClosing() override;
  void WriteLayerLine(int n) override;
  void WriteSegment(const DrawCtx& c, double x1, double y1, double x2, double y2, double stroke) override;
  void WriteRouteSegment(const DrawCtx& c, double x1, double y1, double x2, double y2, double stroke, int colour,
                         long double z1, long double z2) override;
  void Polyline(const DrawCtx& c, int hatch, int closed, std::span<const TTaggedPoint> vertices,
                const TPolylineExtremes& extremes, int colour, double width) override;
  void SectionRectangle(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2) override;
  void SlantedBand(const DrawCtx& c, int hatch, int kind, double x1, double y1, double x2, double y2,
                   double width) override;
  void Circle(const DrawCtx& c, double x, double y, double z, double radius, int scaleMode) override;
  void Arc(const DrawCtx& c, double x, double y, double z, double radius, double startAngle, double endAngle,
           int colour, double width, uint8_t scaleMode) override;
  void Text(const DrawCtx& c, const TTextArgs& t) override;
  void FittedText(const DrawCtx& c, int convert, std::string_view text, double x1, double y1, double x2, double y2,
                  double height, int style) override;
  void InsertBlock(const DrawCtx& c, int scaleKind, std::string_view name, double x, double y, double sx,
                   double sy) override;
  void InsertTitleBlock(const DrawCtx& c, std::string_view name, double x, double y) override;

 private:
  bool Scr2() const { return Settings().Format == TOutputFormat::Scr2; }
  // Separator inside a command, end of a command, end of a "_line" or open "_pline".
  std::string_view S() const { return Scr2() ? ";" : " "; }
  std::string_view T() const { return Scr2() ? ";;" : " "; }
  std::string_view E() const { return Scr2() ? "  " : " "; }
  std::string_view PlineWord() const;
  std::string Name(std::string_view name) const;
  void Write(std::string_view line) { File().WriteLine(line); }

  // A segment as "_line" below a pen width of 0.01, else as a two-point wide polyline.
  void ThinOrWide(const DrawCtx& c, double x1, double y1, double x2, double y2, double stroke);
  // The hatch line after a closed outline (section mode "kreskowane"), on layer "0" when asked.
  void WriteHatch(int hatch, bool zeroScaleStays);
  // "_-insert" of a block path (without extension) and the rest of the command.
  void WriteInsert(std::string_view name, const std::string& rest);

  // The argument of the last set-layer line: the layer to return to after a hatch on layer "0"
  // (a plan project's layer is selected by its negative number).
  int lastLayerArg_ = 0;
};

}  // namespace cad
