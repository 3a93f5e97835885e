#include "cad/OutputFormat.h"

namespace cad {

std::string_view DrawingFileExtension(TOutputFormat format, TOutputVariant variant) {
  switch (format) {
    case TOutputFormat::Mst: return variant == TOutputVariant::B ? ".skm" : ".mst";
    case TOutputFormat::Dxf: return ".dxf";
    case TOutputFormat::Cdl: return ".cdl";
    default: return ".scr";
  }
}

std::string_view BlockFileExtension(TOutputFormat format) {
  switch (format) {
    case TOutputFormat::Mst: return "";
    case TOutputFormat::Dxf: return ".dxf";
    case TOutputFormat::Cdl: return ".prt";
    default: return ".dwg";
  }
}

std::string_view FormatNoticeSuffix(TOutputFormat format, TOutputVariant variant) {
  switch (format) {
    case TOutputFormat::Mst: return variant == TOutputVariant::B ? " w formacie SKM" : " w formacie MST";
    case TOutputFormat::Dxf: return " w formacie DXF";
    case TOutputFormat::Cdl: return " w formacie CDL";
    default: return " w formacie SCR";
  }
}

std::string_view CadProgramLabel(TOutputFormat format, TOutputVariant variant) {
  const bool b = variant == TOutputVariant::B;
  switch (format) {
    case TOutputFormat::Scr1: return b ? "ZWCAD" : "AutoCAD";
    case TOutputFormat::Scr2: return b ? "BricsCAD" : "IntelliCAD";
    case TOutputFormat::Scr3: return "(w przygotowaniu)";
    case TOutputFormat::Mst: return b ? "MicroStation (Brovik)" : "MicroStation (KAVOR)";
    case TOutputFormat::Dxf: return b ? "DXF R12" : "DXF 2000";
    case TOutputFormat::Cdl: return "MegaCAD";
  }
  return "";
}

}  // namespace cad
