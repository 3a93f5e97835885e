#pragma once
// Walking the profiles of a project as both drivers do: the number of the profile a cursor stands
// on, putting the cursor back when the content moved it, and the profiles an explicit list names.
#include <array>
#include <functional>
#include <string>

#include "drawing/GenerateDrawing.h"

namespace data {
class TDP;
}
namespace tables {
class Cursor;
}

namespace drawing {

// The profiles of the cursor's range; 0 when it is closed.
int ProfileCount(tables::Cursor& profiles);
// Kolektor, Profil and Trasa of the row the cursor stands on.
TProfileNumber ProfileNumberAt(tables::Cursor& c);
// Puts the cursor back on profile n when the drawing moved it (even past the end), so that a walk
// over the profiles goes on from there.
void ReseatProfile(tables::Cursor& c, const TProfileNumber& n);
// Calls draw() on every profile an explicit list names, part by part in the list's order ("a-b"
// with its ends swapped when reversed, or one number); a profile named by several parts is drawn
// once per part. The profile cursor (ProfilePom) stands on the profile during draw() and is put back
// after it. A plain number names a profile by its running number in the profile list.
void ForEachListedProfile(data::TDP& dp, const std::array<std::string, 20>& parts, const std::function<void()>& draw);

}  // namespace drawing
