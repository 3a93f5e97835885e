#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>

#include "cad/CadText.h"
#include "cad/DrawingOutput.h"
#include "platform/text/CodePage.h"
#include "shell/ShellServices.h"
#include "view/BlockDxfReader.h"
#include "view/FormView.h"

// Display-list maintenance of the sheet window and its list of blocks read from DXF copies.
namespace view {
namespace {

namespace fs = std::filesystem;

void Warn(const char* text) { shell::Shell().ShowHintStrip(4, text); }

// Sizes a vector to `n` records; false when the memory cannot be had.
template <class T>
bool Resize(std::vector<T>& v, size_t n) {
  try {
    v.resize(n);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return v.size() == n;
}

// A record taken again by a later regeneration starts from zero, as a new one would; the
// storage of its vertex list or text is kept for the next use.
template <class T>
void Clear(T& r) {
  r = T{};
}
void Clear(cad::Entycja2& r) {
  auto vertices = std::move(r.Vertices);
  vertices.clear();
  r = cad::Entycja2{};
  r.Vertices = std::move(vertices);
}
void Clear(cad::Entycja5& r) {
  auto text = std::move(r.Text);
  text.clear();
  r = cad::Entycja5{};
  r.Text = std::move(text);
}

// Appending by the growth rule: the list grows by 100 records when the next one does not fit.
template <class T>
T* Append(std::vector<T>& list, int32_t& count, const char* warning) {
  // A counter that stands above its list (set by other code) would let the painter read past it.
  if (count < 0) count = 0;
  if (static_cast<size_t>(count) > list.size()) count = static_cast<int32_t>(list.size());
  const size_t next = static_cast<size_t>(count) + 1;
  if (list.size() < next && !Resize(list, list.size() + cad::kDisplayListGrowth)) {
    Warn(warning);
    return nullptr;
  }
  T& r = list[next - 1];
  Clear(r);
  count = static_cast<int32_t>(next);
  return &r;
}

}  // namespace

bool TFormView::SetGroupCount(int n) {
  const bool fits = n >= -1 && n < kMaxDisplayCount;
  if (fits && static_cast<size_t>(n + 1) == DisplayList.size()) return true;
  if (!fits || !Resize(DisplayList, static_cast<size_t>(n + 1))) {
    Warn("Wystąpił problem z przydziałem pamięci dla podglądu (-2).");
    return false;
  }
  return true;
}

bool TFormView::EnsureEntryCount(int group, int n) {
  if (group < 0 || group >= static_cast<int>(DisplayList.size())) return false;
  auto& entries = DisplayList[group].Entries;
  if (n < static_cast<int>(entries.size())) return true;
  if (n >= kMaxDisplayCount || !Resize(entries, static_cast<size_t>(n) + 1)) {
    Warn("Wystąpił problem z przydziałem pamięci dla podglądu (-1).");
    return false;
  }
  return true;
}

bool TFormView::EnsureLayerCount(int group, int column, int n) {
  if (group < 0 || group >= static_cast<int>(DisplayList.size())) return false;
  auto& entries = DisplayList[group].Entries;
  if (column < 0 || column >= static_cast<int>(entries.size())) return false;
  auto& layers = entries[column].Layers;
  if (n < static_cast<int>(layers.size())) return true;
  if (n >= kMaxDisplayCount || !Resize(layers, static_cast<size_t>(n) + 1)) {
    Warn("Wystąpił problem z przydziałem pamięci dla podglądu (-0).");
    return false;
  }
  return true;
}

void TFormView::SetProfileEntry(int group, int column, long double xMin, long double yMin, long double xMax,
                                long double yMax, int32_t kolektor, int32_t profil, int32_t trasa, int32_t pz,
                                int32_t odc) {
  if (group < 0 || group >= static_cast<int>(DisplayList.size())) return;
  auto& g = DisplayList[group];
  if (column < 0 || column >= static_cast<int>(g.Entries.size())) return;
  if (column > g.HighestEntry) g.HighestEntry = static_cast<uint16_t>(column);
  auto& e = g.Entries[column];
  e.XMin = xMin;
  e.YMin = yMin;
  e.XMax = xMax;
  e.YMax = yMax;
  e.Kolektor = kolektor;
  e.Profil = profil;
  e.Trasa = trasa;
  e.PZ = pz;
  e.ODC = odc;
}

void TFormView::ResetEntityCounters(int group, int column) {
  if (group < 0 || group >= static_cast<int>(DisplayList.size())) return;
  auto& g = DisplayList[group];
  if (column < 0) {
    for (auto& e : g.Entries) {
      for (auto& l : e.Layers) l.ResetCounters();
    }
    g.HighestEntry = 0;
    return;
  }
  if (column >= static_cast<int>(g.Entries.size())) return;
  for (auto& l : g.Entries[column].Layers) l.ResetCounters();
}

cad::WarstwaEntycji* TFormView::LayerRecord(int group, int column, int layer) {
  if (group < 0 || group >= static_cast<int>(DisplayList.size())) return nullptr;
  auto& entries = DisplayList[group].Entries;
  if (column < 0 || column >= static_cast<int>(entries.size())) return nullptr;
  auto& layers = entries[column].Layers;
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return nullptr;
  return &layers[layer];
}

cad::TDrawOrderEntry* TFormView::GrowOrderList(cad::WarstwaEntycji& l) {
  return Append(l.Order, l.OrderCount, "Wystąpił problem z przydziałem pamięci dla podglądu profilu (0).");
}
cad::EntycjaTr* TFormView::GrowTrList(cad::WarstwaEntycji& l) {
  return Append(l.Tr, l.TrCount, "Wystąpił problem z przydziałem pamięci dla podglądu profilu (1).");
}
cad::TLineEntity* TFormView::GrowLineList(cad::WarstwaEntycji& l) {
  return Append(l.Lines, l.LineCount, "Wystąpił problem z przydziałem pamięci dla podglądu profilu (1).");
}
cad::Entycja2* TFormView::GrowPolylineList(cad::WarstwaEntycji& l) {
  return Append(l.Polylines, l.PolylineCount, "Wystąpił problem z przydziałem pamięci dla podglądu profilu (2).");
}
cad::TArcEntity* TFormView::GrowArcList(cad::WarstwaEntycji& l) {
  return Append(l.Arcs, l.ArcCount, "Wystąpił problem z przydziałem pamięci dla podglądu profilu (3).");
}
cad::Entycja5* TFormView::GrowTextList(cad::WarstwaEntycji& l) {
  return Append(l.Texts, l.TextCount, "Wystąpił problem z przydziałem pamięci dla podglądu profilu (5).");
}
cad::TInsertEntity* TFormView::GrowInsertList(cad::WarstwaEntycji& l) {
  return Append(l.Inserts, l.InsertCount, "Wystąpił problem z przydziałem pamięci dla podglądu profilu (6).");
}

void TFormView::AddInsertEntity(uint8_t /*mode*/, int group, int column, int blockIndex, double x, double y,
                                double xs, double ys, double rotation) {
  // The painter draws the block of this index: an index outside the list would send it past it.
  if (blockIndex < 0 || blockIndex >= static_cast<int>(Blocks.size())) return;
  cad::WarstwaEntycji* layer = LayerRecord(group, column, cad::Output().CurrentLayer);
  if (!layer) return;
  cad::TInsertEntity* r = GrowInsertList(*layer);
  if (!r) return;
  r->Kind = cad::kInsert;
  r->ScaleMode = 10;
  r->XScale = static_cast<float>(xs);
  r->YScale = static_cast<float>(ys);
  r->Rotation = static_cast<float>(rotation);
  r->X = r->X2 = x;
  r->Y = r->Y2 = y;
  r->BlockIndex = blockIndex;
}

bool TFormView::LoadBlockDxf(std::string_view name) {
  // Block names come from project data: only a bare name inside the blocks folder is read.
  if (!cad::IsBareBlockName(name)) return false;
  const fs::path path = cad::Output().BlockPath(name, ".dxf");
  // A folder, a pipe or a device under the block's name would fail the read or never end it.
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  const uintmax_t size = fs::file_size(path, ec);
  if (ec || size > kMaxBlockDxfBytes) return false;
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // One byte more than the size taken tells a file that is still being written.
    std::string bytes(static_cast<size_t>(size) + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto got = static_cast<size_t>(in.gcount());
    if (got > size) return false;
    bytes.resize(got);
    TDxfBlock block;
    block.Name = std::string(name);
    if (!ReadBlockDxf(bytes, block.Entities)) return false;
    Blocks.push_back(std::move(block));
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

int TFormView::FindBlock(std::string_view name) const {
  for (size_t i = 0; i < Blocks.size(); ++i) {
    if (text::EqualsIgnoreCase(Blocks[i].Name, name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace view
