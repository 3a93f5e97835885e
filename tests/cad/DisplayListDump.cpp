/*
 * Turns display lists into lines of text that a test can compare as string vectors.
 * DumpDisplayList walks groups, entries and layers in order, then the blocks, and hands each layer
 * record to DumpLayer, which appends to the same output vector. Order is part of the result: the
 * same records in another order give a different dump. The view is only read.
 */
#include "DisplayListDump.h"

#include <sstream>

namespace cadtest {
namespace {

// Seventeen significant digits tell any two different doubles apart, so a difference in the last
// bit shows; 0.1 prints as 0.10000000000000001. The returned stream keeps this precision for the
// values the caller adds.
std::ostringstream Line(const std::string& prefix, const char* list, int index) {
  std::ostringstream s;
  s.precision(17);
  s << prefix << ' ' << list << '#' << index;
  return s;
}

}  // namespace

// Each loop stops at the list's counter and not at its size, so spare records behind the counter
// stay out of the comparison. A counter must not exceed the length of its list.
void DumpLayer(const cad::WarstwaEntycji& l, const std::string& prefix, std::vector<std::string>& out) {
  for (int i = 0; i < l.TrCount; ++i) {
    const auto& r = l.Tr[i];
    auto s = Line(prefix, "tr", i);
    // The casts to int print kinds as numbers; a byte-sized value would go into the stream as a
    // character.
    s << " kind=" << int(r.Kind) << " w=" << r.Width << " c=" << r.Colour;
    for (const auto& p : r.Points) s << " (" << p.X << ',' << p.Y << ',' << p.Z << ')';
    out.push_back(s.str());
  }
  for (int i = 0; i < l.LineCount; ++i) {
    const auto& r = l.Lines[i];
    auto s = Line(prefix, "line", i);
    s << " kind=" << int(r.Kind) << " w=" << r.Width << " c=" << r.Colour << " (" << r.X1 << ',' << r.Y1 << ','
      << r.Z1 << ")-(" << r.X2 << ',' << r.Y2 << ',' << r.Z2 << ") h=" << r.Handle;
    out.push_back(s.str());
  }
  for (int i = 0; i < l.PolylineCount; ++i) {
    const auto& r = l.Polylines[i];
    auto s = Line(prefix, "poly", i);
    // The extents are printed as stored, not worked out from the vertices, so two polylines with
    // equal vertices but different extents still differ. The vertex count comes before the
    // vertices, which makes a lost one easy to spot.
    s << " kind=" << int(r.Kind) << " closed=" << int(r.Closed) << " ext=" << r.MinXIndex << ',' << r.MaxXIndex << ','
      << r.MinYIndex << ',' << r.MaxYIndex << " w=" << r.Width << " c=" << r.Colour << " h=" << r.Handle << " n="
      << r.Vertices.size() << ':';
    for (const auto& v : r.Vertices) s << " (" << v.X << ',' << v.Y << ',' << v.Tag << ',' << v.Extra << ',' << v.Z << ',' << v.Bulge << ')';
    out.push_back(s.str());
  }
  for (int i = 0; i < l.ArcCount; ++i) {
    const auto& r = l.Arcs[i];
    auto s = Line(prefix, "arc", i);
    s << " kind=" << int(r.Kind) << " mode=" << int(r.ScaleMode) << " c=" << r.Colour << " (" << r.X << ',' << r.Y
      << ',' << r.Z << ") a=" << r.StartAngle << ',' << r.EndAngle << " r=" << r.Radius;
    out.push_back(s.str());
  }
  for (int i = 0; i < l.TextCount; ++i) {
    const auto& r = l.Texts[i];
    auto s = Line(prefix, "text", i);
    // The quotes around the text at the end of the line make leading and trailing spaces visible.
    s << " kind=" << int(r.Kind) << " j=" << int(r.Justification) << " st=" << r.Style << " c=" << r.Colour
      << " h=" << r.Height << " wf=" << r.WidthFactor << " a=" << r.Angle << " (" << r.X << ',' << r.Y << ',' << r.Z
      << ")-(" << r.X2 << ',' << r.Y2 << ',' << r.Z2 << ") '" << r.Text << "'";
    out.push_back(s.str());
  }
  for (int i = 0; i < l.InsertCount; ++i) {
    const auto& r = l.Inserts[i];
    auto s = Line(prefix, "insert", i);
    s << " kind=" << int(r.Kind) << " mode=" << int(r.ScaleMode) << " s=" << r.XScale << ',' << r.YScale << ','
      << r.Rotation << " (" << r.X << ',' << r.Y << ',' << r.Z << ")-(" << r.X2 << ',' << r.Y2 << ',' << r.Z2
      << ") block=" << r.BlockIndex;
    out.push_back(s.str());
  }
}

std::vector<std::string> DumpDisplayList(const view::TFormView& view) {
  std::vector<std::string> out;
  for (size_t g = 0; g < view.DisplayList.size(); ++g) {
    const auto& group = view.DisplayList[g];
    // Every group gets this line, even one without records, so a difference in its entry count or
    // highest entry shows when no record does.
    out.push_back("g" + std::to_string(g) + " highest=" + std::to_string(group.HighestEntry) +
                  " entries=" + std::to_string(group.Entries.size()));
    for (size_t e = 0; e < group.Entries.size(); ++e) {
      const auto& layers = group.Entries[e].Layers;
      for (size_t l = 0; l < layers.size(); ++l) {
        DumpLayer(layers[l], "g" + std::to_string(g) + " e" + std::to_string(e) + " l" + std::to_string(l), out);
      }
    }
  }
  for (size_t b = 0; b < view.Blocks.size(); ++b) {
    // A block's entities form one layer record, so the same dump serves them; a block without
    // records adds no line.
    DumpLayer(view.Blocks[b].Entities, "block" + std::to_string(b) + " " + view.Blocks[b].Name, out);
  }
  return out;
}

}  // namespace cadtest
