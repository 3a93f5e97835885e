#pragma once
// Unit DataDBF: the events of the segment cursor Wykopy (the segments sheet): its guards, the
// hand-over of a segment entry to the route engine with the source "Odcinki", the first segment's
// values copied into the profile and project defaults, the trench row's wall rules, and the
// search of the segment that holds a chainage.
#include <functional>
#include <cstdint>
#include <optional>

#include "edit/ProjectEvents.h"

namespace data {
class Program;
class TDM;
}
namespace ui {
class ShellServices;
}  // namespace data

namespace tables {
class Cursor;
}  // namespace tables

namespace edit {

class TCommit;

void AttachSegmentEvents(data::TDM& dm, data::Program& p, ui::ShellServices& shell);
// A commit's write of the current segment row (see WriteInCommit): the write's guards and field
// changes go to the segment handlers with the commit, not through the cursor's events.
// False, with nothing written, while the segment events are not attached.
bool WriteSegmentRow(TCommit& commit, const std::function<void(tables::Cursor&)>& write);


// The trench wall rules of segments and profiles (a segment's trench of width 0 takes neither
// value): after an entered angle, an empty one empties the slope, one outside (0, 90] becomes 90,
// and the slope is its tangent (0 for vertical walls); after an entered slope, an empty one
// empties the angle, a negative one becomes 0, and the angle is its arc tangent (90 for a slope of
// 0). The project row keeps its own variant.
TrenchWall TrenchWallFromAngle(std::optional<double> angle);
TrenchWall TrenchWallFromSlope(std::optional<double> slope);

// The field that takes the focus after an entry into field n of the segments grid (-1: none).
int NextSegmentColumn(int n);
void AdvanceSegmentColumn(data::Program& p, int n);

// For the first segment of a profile that starts at chainage 0 (the Wykopy row has ODC 0 and is
// not the first point): an entered trench or pipe value becomes the profile's default, and on
// the project's main collector the project's too.
void CopyTrenchValuesToProfile(data::Program& p, int n);

// Puts Wykopy on the segment [ODC, PZ) that holds the chainage key, from where it stands: key 0 on
// the second row, a key below 0 on the first, a key beyond the last node on the last row.
void SeekWykopyRow(data::Program& p, int32_t key);

}  // namespace edit
