#include "view/FormView.h"

// Display-list maintenance and blocks: work in progress.
namespace view {

bool TFormView::SetGroupCount(int) { return false; }
bool TFormView::EnsureEntryCount(int, int) { return false; }
bool TFormView::EnsureLayerCount(int, int, int) { return false; }
void TFormView::SetProfileEntry(int, int, long double, long double, long double, long double, int32_t, int32_t, int32_t,
                                int32_t, int32_t) {}
void TFormView::ResetEntityCounters(int, int) {}
cad::WarstwaEntycji* TFormView::LayerRecord(int, int, int) { return nullptr; }
void TFormView::AddInsertEntity(uint8_t, int, int, int, double, double, double, double, double) {}
bool TFormView::LoadBlockDxf(std::string_view) { return false; }
int TFormView::FindBlock(std::string_view) const { return -1; }

}  // namespace view
