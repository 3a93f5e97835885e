#pragma once
// Commands every data sheet runs from its grids' keys and that the main window's key set shares:
// the copy questions of Ctrl+PgUp / Ctrl+PgDn and the sideways-cursor switch of Alt+Enter.
#include <functional>

namespace data {
class Program;
}
namespace tables {
class Cursor;
class Field;
}  // namespace tables

namespace sheets {

// The questions the sheets ask before Ctrl+PgUp and Ctrl+PgDn copy a value over a run of rows;
// true on yes.
bool ConfirmCopyUp();
bool ConfirmCopyDown();

// The sideways-cursor switch of a sheet (CONFIG K2 to K6): 0 becomes 1, any other value 0.
int ToggledSidewaysSwitch(int value);

// Alt+Enter in sheet `group` (2..6): its switch flipped and posted as one action, the captions
// refreshed. The caller ends the key event (the key never reaches the grid).
void ToggleSidewaysCursor(data::Program& p, int group);

// Ctrl+Up / Ctrl+Down: the field's value copied into the neighbouring row; with `overRun`
// (Ctrl+PgUp / Ctrl+PgDn), after `ask` says yes, over the run of equal values that follows. The
// cursor stays on the last row it reached and is refreshed. `field` gives the field on the row
// the cursor stands on.
void CopyValueAlong(tables::Cursor& c, const std::function<tables::Field&()>& field, bool down, bool overRun,
                    const std::function<bool()>& ask);

// What a grid's key asks of the copy: Ctrl+Up / Ctrl+Down copy, downwards for Down, and
// Ctrl+PgUp / Ctrl+PgDn over the run. `Key` is a sheet's key set, which names these four.
struct TCopyKey {
  bool Copy = false, Down = false, OverRun = false;
};
template <class Key>
constexpr TCopyKey CopyKeyOf(Key key) {
  const bool overRun = key == Key::PageUp || key == Key::PageDown;
  return {overRun || key == Key::Up || key == Key::Down, key == Key::Down || key == Key::PageDown, overRun};
}

// A sheet's copy key as one action: the value copied along as CopyValueAlong does (over the run
// after `askUp` or `askDown`); for any other key the row is only posted and the cursor refreshed.
// The key event then ends silently (the key never reaches the grid).
[[noreturn]] void CopyValueOnKey(data::Program& p, tables::Cursor& c, const std::function<tables::Field&()>& field,
                                 TCopyKey key, const std::function<bool()>& askUp,
                                 const std::function<bool()>& askDown);

}  // namespace sheets
