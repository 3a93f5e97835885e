#include "cad/CdlTarget.h"
#include "cad/DxfTarget.h"
#include "cad/FileTarget.h"
#include "cad/MstTarget.h"
#include "cad/ScrTarget.h"

namespace cad {

std::unique_ptr<FileTarget> MakeFileTarget(TDrawingOutput& out) {
  switch (out.Settings.Format) {
    case TOutputFormat::Mst: return std::make_unique<MstTarget>(out);
    case TOutputFormat::Dxf: return std::make_unique<DxfTarget>(out);
    case TOutputFormat::Cdl: return std::make_unique<CdlTarget>(out);
    default: return std::make_unique<ScrTarget>(out);
  }
}

}  // namespace cad
