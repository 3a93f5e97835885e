#pragma once
// A small reader for the DXF copies of block files, for the preview of inserts: the LINE,
// LWPOLYLINE, POLYLINE (VERTEX, SEQEND), CIRCLE, ARC and TEXT entities of the ENTITIES section,
// in block units. Block files come from outside, so the reader takes what CAD programs write
// (group codes with or without padding, CR LF or LF line ends) and refuses what it cannot trust.
#include <string_view>

#include "cad/DisplayList.h"
#include "platform/ui/Reporter.h"

namespace view {

// The most records and polyline vertices one block may hold.
inline constexpr size_t kMaxBlockDxfItems = 1'000'000;

// Reads the entities of a DXF file's bytes into `out` (replaced). False, with `out` emptied, when
// the file gives no drawable entity or cannot be trusted: a group code that is not a number, a
// section opened inside another, an ENTITIES section that is not closed (a file cut short), more
// than kMaxBlockDxfItems records. An entity with a value that is not a number, with a vertex
// count that disagrees with its vertices, or with nothing to show (a text of stray "%" signs) is
// left out alone. A list that cannot grow adds its warning to `found`.
bool ReadBlockDxf(std::string_view bytes, cad::WarstwaEntycji& out, ui::Messages& found);

}  // namespace view
