/*
 * Gives the file extensions and panel texts that belong to an output format and its variant, and
 * forms and checks the name of a drawing file. The lookups keep no state, and the extension and
 * notice functions answer as for SCR when a format has no case of its own. DrawingBaseName does
 * not check the name it forms; that is left to IsBareDrawingFileName.
 */
#include "cad/OutputFormat.h"

#include <cctype>
#include <string>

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
  // The six formats all have a case above, so only a value outside the enumeration gets here.
  return "";
}

std::string DrawingBaseName(std::string_view settingsName, bool plan) {
  std::string name = settingsName.empty() ? std::string("Rysunek") : std::string(settingsName);
  // The suffix follows the default name too: an empty setting gives "Rysunek_plan" for the plan.
  if (plan) name += "_plan";
  return name;
}

bool IsBareDrawingFileName(std::string_view name) {
  // Room for the extension within the usual 255-byte limit of a name.
  if (name.empty() || name.size() > 240) return false;
  // The bytes are read as unsigned so that those of Polish letters in UTF-8, 0x80 and above, do
  // not count as control characters.
  for (const unsigned char c : name)
    if (c < 0x20 || c == 0x7F || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  if (name.back() == ' ' || name.back() == '.' || name.front() == ' ' || name.front() == '.') return false;
  // Device names are refused by the systems the CAD programs run on, with any extension.
  std::string stem(name.substr(0, name.find('.')));
  // Only the part before the first dot is compared, in capitals: "con.v2" is refused, "console" is
  // not.
  for (char& c : stem) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* device : {"CON", "PRN", "AUX", "NUL"})
    if (stem == device) return false;
  // The length is tested first, so stem[3] exists. COM1 to COM9 are refused, while COM0 and COM10
  // pass.
  if (stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' && stem[3] <= '9')
    return false;
  return true;
}

}  // namespace cad
