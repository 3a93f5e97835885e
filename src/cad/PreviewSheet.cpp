/*
 * Keeps the storage of a preview sheet: groups hold entries, entries hold layers, and layers hold
 * lists of entities with a counter for each list. Room is made from the outside in, by
 * SetGroupCount, EnsureEntryCount and EnsureLayerCount, before SetProfileEntry or LayerRecord can
 * reach an entry or layer. The Grow functions then hand out records, and ResetEntityCounters lets
 * the same storage be filled again. Generation, LaidOut and ChangedEntries record what has changed
 * since a window last looked, and listeners are told at each step of Generation. Failed
 * allocations become warnings in the bound output.
 */
#include "cad/PreviewSheet.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>

#include "cad/DrawingOutput.h"
#include "platform/text/CodePage.h"

// Display-list maintenance of a sheet window and its list of blocks.
namespace cad {

// An output has to be bound before anything that may warn or add an insert; without one this
// throws instead of returning a null reference.
TDrawingOutput& TPreviewSheet::Out() const {
  if (!output_) throw std::logic_error("no drawing output bound to the sheet");
  return *output_;
}

void TPreviewSheet::Warn(const char* text) { Out().Found.push_back(ui::Message::Hint(ui::kHintWarning, text)); }

namespace {


// Sizes a vector to `n` records; false when the memory cannot be had.
template <class T>
bool Resize(std::vector<T>& v, size_t n) {
  try {
    v.resize(n);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  // A resize that failed leaves the old size, so comparing sizes is enough to tell the caller.
  return v.size() == n;
}

// A record taken again by a later regeneration starts from zero, as a new one would; the
// storage of its vertex list or text is kept for the next use.
template <class T>
void Clear(T& r) {
  r = T{};
}
// As a plain function this is chosen over the template for its type. Assigning an empty record
// alone would give up the vertex buffer.
void Clear(Entycja2& r) {
  auto vertices = std::move(r.Vertices);
  vertices.clear();
  r = Entycja2{};
  r.Vertices = std::move(vertices);
}
void Clear(Entycja5& r) {
  auto text = std::move(r.Text);
  text.clear();
  r = Entycja5{};
  r.Text = std::move(text);
}

// Appending by the growth rule: the list grows by 100 records when the next one does not fit.
template <class T>
T* Append(std::vector<T>& list, int32_t& count, ui::Messages& found, const char* warning) {
  // A counter that stands above its list (set by other code) would let the painter read past it.
  if (count < 0) count = 0;
  if (static_cast<size_t>(count) > list.size()) count = static_cast<int32_t>(list.size());
  const size_t next = static_cast<size_t>(count) + 1;
  // With 100 records in use out of 100, next is 101 and the list grows to 200. After a reset the
  // counter starts from 0 and the existing records are used first.
  if (list.size() < next && !Resize(list, list.size() + kDisplayListGrowth)) {
    found.push_back(ui::Message::Hint(ui::kHintWarning, warning));
    return nullptr;
  }
  T& r = list[next - 1];
  Clear(r);
  count = static_cast<int32_t>(next);
  // The pointer holds only until the same list grows again, since growing may move the records. On
  // failure the counter is left as it was.
  return &r;
}

}  // namespace

namespace {
// Past this many entries drawn again one by one, a window paints the list whole anyway.
constexpr size_t kChangedEntriesKept = 64;
}  // namespace

void TPreviewSheet::AddListener(TSheetListener* l) {
  // A listener added twice is kept once, so it is told once for a change.
  if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void TPreviewSheet::RemoveListener(TSheetListener* l) { std::erase(listeners_, l); }

void TPreviewSheet::TellListeners() {
  // A copy: a window told may close another.
  const std::vector<TSheetListener*> told = listeners_;
  // The copy may still hold listeners removed during this loop, so a pointer is looked up in the
  // live list before it is called.
  for (TSheetListener* l : told)
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) l->SheetChanged();
}

void TPreviewSheet::Advance() {
  ++Generation;
  TellListeners();
}

void TPreviewSheet::LayOut() {
  Advance();
  // LaidOut takes the number Advance has just given, marking this generation as a whole new
  // layout; the entries noted one by one before it no longer matter.
  LaidOut = Generation;
  ChangedEntries.clear();
}

bool TPreviewSheet::SetGroupCount(int n) {
  // n is the highest index, not a count: 4 asks for five groups and -1 for none.
  const bool fits = n >= -1 && n < kMaxDisplayCount;
  if (fits && static_cast<size_t>(n + 1) == DisplayList.size()) {
    Advance();  // the groups stay as they were
    return true;
  }
  // The new layout is announced even if the request is refused below, in which case the list keeps
  // its size.
  LayOut();
  if (!fits || !Resize(DisplayList, static_cast<size_t>(n + 1))) {
    Warn("Wystąpił problem z przydziałem pamięci dla podglądu (-2).");
    return false;
  }
  return true;
}

bool TPreviewSheet::EnsureEntryCount(int group, int n) {
  if (group < 0 || group >= static_cast<int>(DisplayList.size())) return false;
  auto& entries = DisplayList[group].Entries;
  // n is again the highest index needed. The list only grows here: with 8 entries, 7 or less
  // returns at once and nothing is cut off.
  if (n < static_cast<int>(entries.size())) return true;
  if (n >= kMaxDisplayCount || !Resize(entries, static_cast<size_t>(n) + 1)) {
    Warn("Wystąpił problem z przydziałem pamięci dla podglądu (-1).");
    return false;
  }
  return true;
}

bool TPreviewSheet::EnsureLayerCount(int group, int column, int n) {
  if (group < 0 || group >= static_cast<int>(DisplayList.size())) return false;
  auto& entries = DisplayList[group].Entries;
  // The entry must exist already, so EnsureEntryCount has to come before this call.
  if (column < 0 || column >= static_cast<int>(entries.size())) return false;
  auto& layers = entries[column].Layers;
  if (n < static_cast<int>(layers.size())) return true;
  if (n >= kMaxDisplayCount || !Resize(layers, static_cast<size_t>(n) + 1)) {
    Warn("Wystąpił problem z przydziałem pamięci dla podglądu (-0).");
    return false;
  }
  return true;
}

void TPreviewSheet::SetProfileEntry(int group, int column, long double xMin, long double yMin, long double xMax,
                                long double yMax, int32_t kolektor, int32_t profil, int32_t trasa, int32_t pz,
                                int32_t odc) {
  if (group < 0 || group >= static_cast<int>(DisplayList.size())) return;
  auto& g = DisplayList[group];
  if (column < 0 || column >= static_cast<int>(g.Entries.size())) return;
  // This mark only rises here; ResetEntityCounters sets it back to 0 when it resets a whole group.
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

void TPreviewSheet::ResetEntityCounters(int group, int column) {
  // A negative column means all entries of the group. A negative group resets no counters and only
  // announces a new layout.
  if (column < 0 || group < 0) {
    LayOut();
  } else if (ChangedEntries.size() >= kChangedEntriesKept) {
    // With 64 entries noted, the next one turns into a new layout, which also empties the list.
    LayOut();
  } else {
    // The noted entry carries the new Generation, so Advance has to come first. Listeners are
    // therefore told before the entry is noted and its counters are reset.
    Advance();
    ChangedEntries.push_back({Generation, group, column});
  }
  if (group < 0 || group >= static_cast<int>(DisplayList.size())) return;
  auto& g = DisplayList[group];
  if (column < 0) {
    for (auto& e : g.Entries) {
      // Only the counters go back; the records and their memory stay for the next filling.
      for (auto& l : e.Layers) l.ResetCounters();
    }
    g.HighestEntry = 0;
    return;
  }
  if (column >= static_cast<int>(g.Entries.size())) return;
  for (auto& l : g.Entries[column].Layers) l.ResetCounters();
}

// Any index outside its list gives null, which callers have to test. The pointer does not outlast
// a resize of the lists above it.
WarstwaEntycji* TPreviewSheet::LayerRecord(int group, int column, int layer) {
  if (group < 0 || group >= static_cast<int>(DisplayList.size())) return nullptr;
  auto& entries = DisplayList[group].Entries;
  if (column < 0 || column >= static_cast<int>(entries.size())) return nullptr;
  auto& layers = entries[column].Layers;
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return nullptr;
  return &layers[layer];
}

// Like the other Grow functions, this returns null after adding its warning when memory runs out,
// so the result must be tested before it is written to.
TDrawOrderEntry* GrowOrderList(WarstwaEntycji& l, ui::Messages& found) {
  return Append(l.Order, l.OrderCount, found, "Wystąpił problem z przydziałem pamięci dla podglądu profilu (0).");
}
EntycjaTr* GrowTrList(WarstwaEntycji& l, ui::Messages& found) {
  return Append(l.Tr, l.TrCount, found, "Wystąpił problem z przydziałem pamięci dla podglądu profilu (1).");
}
TLineEntity* GrowLineList(WarstwaEntycji& l, ui::Messages& found) {
  return Append(l.Lines, l.LineCount, found, "Wystąpił problem z przydziałem pamięci dla podglądu profilu (1).");
}
Entycja2* GrowPolylineList(WarstwaEntycji& l, ui::Messages& found) {
  return Append(l.Polylines, l.PolylineCount, found, "Wystąpił problem z przydziałem pamięci dla podglądu profilu (2).");
}
TArcEntity* GrowArcList(WarstwaEntycji& l, ui::Messages& found) {
  return Append(l.Arcs, l.ArcCount, found, "Wystąpił problem z przydziałem pamięci dla podglądu profilu (3).");
}
Entycja5* GrowTextList(WarstwaEntycji& l, ui::Messages& found) {
  return Append(l.Texts, l.TextCount, found, "Wystąpił problem z przydziałem pamięci dla podglądu profilu (5).");
}
TInsertEntity* GrowInsertList(WarstwaEntycji& l, ui::Messages& found) {
  return Append(l.Inserts, l.InsertCount, found, "Wystąpił problem z przydziałem pamięci dla podglądu profilu (6).");
}

void TPreviewSheet::AddInsertEntity(uint8_t /*mode*/, int group, int column, int blockIndex, double x, double y,
                                double xs, double ys, double rotation) {
  // The painter draws the block of this index: an index outside the list would send it past it.
  if (blockIndex < 0 || blockIndex >= static_cast<int>(Blocks.size())) return;
  // The insert goes to the layer current in the output at this moment, so the layer has to be
  // selected beforehand.
  WarstwaEntycji* layer = LayerRecord(group, column, Out().CurrentLayer);
  if (!layer) return;
  TInsertEntity* r = GrowInsertList(*layer, Out().Found);
  if (!r) return;
  r->Kind = kInsert;
  r->ScaleMode = 10;
  r->XScale = static_cast<float>(xs);
  r->YScale = static_cast<float>(ys);
  r->Rotation = static_cast<float>(rotation);
  // An insert has a single point, so both pairs of coordinates receive it.
  r->X = r->X2 = x;
  r->Y = r->Y2 = y;
  r->BlockIndex = blockIndex;
}

int TPreviewSheet::FindBlock(std::string_view name) const {
  for (size_t i = 0; i < Blocks.size(); ++i) {
    // Case is ignored and the first match wins, so "Wlot" and "WLOT" are the same block.
    if (text::EqualsIgnoreCase(Blocks[i].Name, name)) return static_cast<int>(i);
  }
  return -1;
}


int TPreviewSheet::BlockIndex(std::string_view name) {
  const int found = FindBlock(name);
  if (found >= 0) return found;
  if (!LoadBlockDxf(name)) return -1;
  // This relies on LoadBlockDxf adding the new block at the end of the list. A failed load gives
  // -1, which AddInsertEntity ignores.
  return static_cast<int>(Blocks.size()) - 1;
}

}  // namespace cad
