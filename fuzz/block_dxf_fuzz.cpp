// libFuzzer target: arbitrary bytes read as the DXF copy of a block file by the preview's block
// reader. A bad file must end in a clear false with nothing kept, never in a crash, a hang or an
// allocation sized by a number in the file; what is kept must be safe for the painter to walk.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "cad/DisplayList.h"
#include "cad/DisplayListTarget.h"
#include "view/BlockDxfReader.h"

// Names the broken condition, so that a finding says which part of the contract it breaks.
#define Check(ok)                                              \
  do {                                                         \
    if (!(ok)) {                                               \
      std::fprintf(stderr, "block_dxf_fuzz: %s fails\n", #ok); \
      std::abort();                                            \
    }                                                          \
  } while (false)

namespace {

template <class T>
bool ListFits(int32_t count, const std::vector<T>& list) {
  return count >= 0 && static_cast<size_t>(count) <= list.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  cad::WarstwaEntycji out;
  const bool ok = view::ReadBlockDxf(bytes, out);
  Check(ListFits(out.OrderCount, out.Order));
  Check(ListFits(out.TrCount, out.Tr));
  Check(ListFits(out.LineCount, out.Lines));
  Check(ListFits(out.PolylineCount, out.Polylines));
  Check(ListFits(out.ArcCount, out.Arcs));
  Check(ListFits(out.TextCount, out.Texts));
  Check(ListFits(out.InsertCount, out.Inserts));
  const int records = out.LineCount + out.PolylineCount + out.ArcCount + out.TextCount;
  Check(ok ? records > 0 : records == 0 && out.Lines.empty() && out.Polylines.empty() && out.Texts.empty());
  Check(out.OrderCount == 0 && out.TrCount == 0 && out.InsertCount == 0);
  for (int i = 0; i < out.LineCount; ++i) {
    const auto& r = out.Lines[i];
    Check(std::isfinite(r.X1) && std::isfinite(r.Y1) && std::isfinite(r.X2) && std::isfinite(r.Y2));
  }
  for (int i = 0; i < out.PolylineCount; ++i) {
    const auto& r = out.Polylines[i];
    const size_t n = r.Vertices.size();
    Check(n >= 2 && n <= cad::kMaxRecordVertices);
    for (int16_t k : {r.MinXIndex, r.MaxXIndex, r.MinYIndex, r.MaxYIndex}) Check(k >= 0 && static_cast<size_t>(k) < n);
    for (const auto& v : r.Vertices) Check(std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Bulge));
  }
  for (int i = 0; i < out.ArcCount; ++i) Check(out.Arcs[i].Radius > 0 && std::isfinite(out.Arcs[i].Radius));
  for (int i = 0; i < out.TextCount; ++i) Check(!out.Texts[i].Text.empty());
  return 0;
}
