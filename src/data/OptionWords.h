#pragma once
// The project's option groups 1..28: which control holds which bits of which option word, and the
// moves between the controls, the drawing configuration in memory and the project's Baza11 rows.
// Groups 1..10 belong to the table-configuration window. Storing a group rebuilds its whole word
// from its controls (a bit without a control becomes 0); showing sets the controls of one window from it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/ui/Controls.h"

namespace data {

class Program;

// How a control holds its part of an option word.
enum class TOptionBinding : uint8_t {
  Box,          // ticked is 1 at Bit
  InvertedBox,  // ticked is 0 at Bit
  Choice,       // item index 0 or 1 at Bit (radio groups, two-item combo boxes)
  WholeIndex,   // the whole word is the item index, shown only while below Items
  IndexBits,    // the item index as a Width-bit number from Bit, shown only while below Items
};

struct TOptionControl {
  int Group;
  ui::ControlId Control;
  TOptionBinding Binding;
  int Bit = 0;
  int Width = 1;
  int Items = 0;           // WholeIndex, IndexBits: the number of items
  bool Shown = true;       // false: stored with the word but set elsewhere (CBKolizje)
};

// Every control of groups 1..28.
std::span<const TOptionControl> OptionControls();

// The word of `group` built from the controls' states. Group 17's bits 0 and 1 belong to the
// options window: while it is not open they keep their value in `stored`.
int32_t ComposeOptionWord(ui::Controls& ui, int group, int32_t stored);
// The controls of `group` that sit in `window` set from `word`.
void ShowOptionWord(ui::Controls& ui, int group, int32_t word, std::string_view window);

// The option numbers with a control, and how each is read and shown.
// Corner, Rounding and Precision are item indices; Length and Typed edits.
enum class TOptionNumberControl : uint8_t { Corner, Length, Typed, Precision, Rounding };
struct TOptionNumber {
  int Number;
  ui::ControlId Control;
  TOptionNumberControl Kind;
};
std::span<const TOptionNumber> OptionNumbers();
// The number as its control gives it: an item index, or the edit's leading number; none for a
// length no drawing can use (beyond a kilometre either way).
std::optional<double> ReadOptionNumber(ui::Controls& ui, int number);
// A length's text: one decimal, empty for 0 (number 23 shows its 0).
std::string OptionNumberText(int number, double value);
// An item index shown from a stored number: rounded, and the first item for one out of range.
int OptionNumberItem(double value, int items);

// The group's word rebuilt from its controls, kept in memory and written to N7 of the project's
// Baza11 row of the group when the row exists; the data are then modified.
void StoreOptionGroup(Program& p, int group);
// The same for option number `number` (N17). An absurd length is refused with a message and its
// edit shows the stored number again.
void StoreOptionFloat(Program& p, int number);

// The windows' controls set from memory, the program busy meanwhile so that no handler stores.
void ShowDrawingOptions(Program& p);       // the options window: words 12, 13, 17 (0..1), 19, 20, 22..24, 27, 28
void ShowDrawingOptionValues(Program& p);  // the options window: its numbers and the frame values
void ShowMainFormOptions(Program& p);      // words 11 and 14
void ShowPlanViewOptions(Program& p);      // number 25, words 18, 25, 26 and the panel's enable rules
// The segments sheet: words 15 and 21, numbers 21 and 22; the joining rule is offered only for
// sewers (network kind 0).
void ShowSegmentOptions(Program& p);
// The boreholes sheet: word 16, word 17 bits 2..6, numbers 2 and 3.
void ShowGeologyOptions(Program& p);

}  // namespace data
