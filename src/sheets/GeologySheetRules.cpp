/*
 * Decides what the geology sheet's two grids and their detail panels show and how they answer
 * keys, without touching a table or a window. Callers pass plain values in and carry out the
 * result themselves. Seven panel edits travel through JoinPieces and JoinedFieldEntry into one
 * stored text and come back through SplitPieces. Apart from constant tables nothing is kept
 * between calls, so the functions can be called in any order.
 */
#include "sheets/GeologySheetRules.h"

#include "data/NumberText.h"
#include "data/RowFields.h"
#include "platform/text/CodePage.h"

namespace sheets::geology {

namespace field = data::field;

namespace {

ui::GridColumn Column(int f, const char* name, const char* title, int width) {
  ui::GridColumn c;
  c.field = f;
  c.fieldName = name;
  c.title = title;
  c.width = width;
  return c;
}

// The existing terrain level: filled by the route computation (painted yellow).
ui::GridColumn TerrainColumn() {
  ui::GridColumn c = Column(field::RTi, "RTi", "[ m ]", 50);
  c.readOnly = true;
  return c;
}

}  // namespace

const std::vector<ui::GridColumn>& GeologyColumns(GeologyGrid grid) {
  // Each list is built on first use and lives until the program ends, so the returned reference
  // can be kept.
  static const std::vector<ui::GridColumn> boreholes = {
      Column(field::Mb, "Mb", "[mb]", 50),
      Column(field::Pkt, "Pkt", "PZ", 45),
      Column(field::Odl, "Odl", "Odl.", 45),
      TerrainColumn(),
      Column(field::Mat, "Mat", "Ozn", 45),
      Column(field::RC1, "RC1", "[m]", 50),
  };
  static const std::vector<ui::GridColumn> layers = {
      Column(field::Mb, "Mb", "[mb]", 50),
      Column(field::Pkt, "Pkt", "PZ", 45),
      Column(field::Odl, "Odl", "Odl.", 45),
      TerrainColumn(),
      Column(field::Typ, "Typ", "Ozn", 54),
      Column(field::RC2, "RC2", "[m]", 50),
      Column(field::RC1, "RC1", "[m]", 50),
  };
  return grid == GeologyGrid::Boreholes ? boreholes : layers;
}

const JoinedFieldSpec& JoinedField(JoinedGroup group) {
  // Indexed by the enum's value, so the rows must stay in the order ZO, OO, OP, RP, LP; a new
  // group needs its row at the same position.
  static const JoinedFieldSpec specs[] = {
      {GeologyGrid::Boreholes, field::Opis1, "Gł.", 6},
      {GeologyGrid::Boreholes, field::Opis2, "Warstwa", 0},
      {GeologyGrid::Layers, field::Ozn2, "Lokalizacja:", 6},
      {GeologyGrid::Layers, field::Opis1, "rzędna/zagł.", 6},
      {GeologyGrid::Layers, field::Opis2, "ozn. punktu", 6},
  };
  return specs[static_cast<int>(group)];
}

std::string JoinPieces(const Pieces& pieces) {
  std::string out;
  // The separator follows the last piece too, so seven empty pieces give seven bars. Nothing is
  // escaped: a bar typed inside a piece would shift the later pieces when the text is split again.
  for (const std::string& piece : pieces) out += piece + "|";
  return out;
}

Pieces SplitPieces(std::string_view stored) {
  const auto parts = ::SplitText20(stored, U'|');
  Pieces out;
  // Reads seven parts without a bounds check, so it relies on SplitText20 yielding at least that
  // many even for a short or empty text.
  for (size_t i = 0; i < out.size(); ++i) out[i] = parts[i];
  return out;
}

JoinedEntry JoinedFieldEntry(JoinedGroup group, const Pieces& pieces) {
  const std::string joined = JoinPieces(pieces);
  // Measured on the joined text, so the seven separators use up part of the limit. Every group is
  // cut to it, but only OO reports the cut.
  const bool tooLong = text::Utf8Length(joined) > kJoinedFieldChars;
  return {text::Utf8Truncate(joined, kJoinedFieldChars), tooLong && group == JoinedGroup::OO};
}

GeologyKeyOutcome GeologyGridKeyRule(GeologyGrid grid, GeologyKey key, KeyModifiers mods, int f) {
  GeologyKeyOutcome out;
  out.lastKeyWasDown = key == GeologyKey::Down;
  if (mods.CtrlAlone()) {
    const bool levelColumn = f == field::RC1 || (grid == GeologyGrid::Layers && f == field::RC2);
    if (!levelColumn) return out;
    switch (key) {
      case GeologyKey::Enter: out.action = GeologyKeyAction::ToggleAutoValue; break;
      case GeologyKey::Up:
      case GeologyKey::Down:
      case GeologyKey::PageUp:
      case GeologyKey::PageDown: out.action = GeologyKeyAction::CopyValue; break;
      default: break;
    }
  } else if (mods.alt && !mods.ctrl && key == GeologyKey::Enter) {
    out.action = GeologyKeyAction::ToggleSidewaysCursor;
  }
  return out;
}

GeologyPanel PanelOf(JoinedGroup group) {
  return group == JoinedGroup::ZO || group == JoinedGroup::OO ? GeologyPanel::Borehole : GeologyPanel::Layer;
}

std::optional<PanelEdit> PanelNavigation(PanelEdit from, GeologyKey key, KeyModifiers mods) {
  if (!mods.CtrlAlone() || from.index < 0 || from.index > 6) return std::nullopt;
  const int i = from.index;
  auto at = [&](JoinedGroup g, int index) -> std::optional<PanelEdit> {
    if (index < 0 || index > 6) return std::nullopt;
    return PanelEdit{g, index};
  };
  if (PanelOf(from.group) == GeologyPanel::Borehole) {
    // Seven rows of (depth, layer name).
    switch (key) {
      case GeologyKey::Down: return at(from.group, i + 1);
      case GeologyKey::Up: return at(from.group, i - 1);
      case GeologyKey::Right:
        return from.group == JoinedGroup::ZO ? at(JoinedGroup::OO, i) : std::nullopt;
      case GeologyKey::Left:
        return from.group == JoinedGroup::OO ? at(JoinedGroup::ZO, i) : std::nullopt;
      default: return std::nullopt;
    }
  }
  // Three rows of seven: positions (top), levels, designations (bottom).
  static constexpr JoinedGroup rows[] = {JoinedGroup::OP, JoinedGroup::RP, JoinedGroup::LP};
  const int row = from.group == JoinedGroup::OP ? 0 : from.group == JoinedGroup::RP ? 1 : 2;
  switch (key) {
    case GeologyKey::Right: return at(from.group, i + 1);
    case GeologyKey::Left: return at(from.group, i - 1);
    case GeologyKey::Down: return row < 2 ? at(rows[row + 1], i) : std::nullopt;
    case GeologyKey::Up: return row > 0 ? at(rows[row - 1], i) : std::nullopt;
    default: return std::nullopt;
  }
}

std::optional<std::string> AutoLevelText(std::optional<double> rti) {
  if (!rti) return std::nullopt;
  return ::FormatFixed8(*rti, 2);
}

std::optional<GeologyCellLook> PaintGeologyCell(const GeologyCellInput& in) {
  const bool painted = in.field == field::RC1 || (in.grid == GeologyGrid::Layers && in.field == field::RC2);
  if (!painted || !in.ownValueEmpty) return std::nullopt;
  GeologyCellLook look;
  const bool focused = in.selected && in.focused;
  const Rgb focusColour = in.sheetActive ? kNavy : kGray;
  // Only RC1 shows the terrain level; an empty RC2 gets the colours with no text, and so does RC1
  // when the row has no level.
  if (in.showAutoValues && in.field == field::RC1) look.text = AutoLevelText(in.rti).value_or("");
  // With automatic values shown, focus colours the hatch and leaves the background white; without
  // them it colours the background and the hatch stays silver.
  if (focused && !in.showAutoValues) look.background = focusColour;
  if (focused && in.showAutoValues) look.hatch = focusColour;
  if (focused) {
    look.box = focusColour;
    look.textColour = kWhite;
  }
  return look;
}

void PaintGeologyGridCell(const GeologyCellInput& in, ui::CellLook& look) {
  if (in.field == field::RTi) {
    look.background = kYellow;
    return;
  }
  const auto own = PaintGeologyCell(in);
  if (!own) return;
  look.background = own->background;
  look.hatch = true;
  look.hatchColour = own->hatch;
  look.textBackground = own->box;
  look.textColour = own->textColour;
  look.text = own->text;
  look.alignment = tables::Field::Align::Right;
  look.textMargin = own->rightMargin;
}

bool RowWorthPasting(const GeologyRowClipboard& r) {
  // Mb, ID, Stat, Rodz, Dn and Ozn1 do not count: a row with only those filled is not worth
  // pasting.
  for (const std::string* s : {&r.Typ, &r.Mat, &r.RC1, &r.RC2, &r.Ozn2, &r.Opis1, &r.Opis2})
    if (!s->empty()) return true;
  return false;
}

std::string ClipboardHint(const GeologyRowClipboard& r) {
  return "Aktualna zawartość schowka: Mb = " + ::FormatFixed8(r.Mb, 2) + " " + r.Stat + " " + r.Typ + " " +
         r.Rodz + " " + r.Mat;
}

int GeologyBoxBits(const std::array<bool, 5>& boxes, int group17) {
  for (int i = 0; i < 5; ++i) {
    // Box i owns bit i + 2. With group17 = 3 and only the first and last boxes set, the values 4
    // and 64 are added, giving 71.
    const int bit = 1 << (i + 2);
    group17 = boxes[i] ? (group17 | bit) : (group17 & ~bit);
  }
  return group17;
}

std::array<bool, 5> GeologyBoxesOf(int group17) {
  std::array<bool, 5> out{};
  // Undoes GeologyBoxBits: 71 >> 2 is 17, binary 10001, so the first and last boxes come back set.
  for (int i = 0; i < 5; ++i) out[i] = (group17 >> (i + 2)) & 1;
  return out;
}

// Both modes must be 0 or 1, or they would spill into neighbouring bits: (1, 0) gives 2, (0, 1)
// gives 4 and (1, 1) gives 6.
int ReferenceModeGroup(int rg2, int rg3) { return rg2 * 2 + rg3 * 4; }

std::pair<int, int> ReferenceModesOf(int group16) { return {(group16 >> 1) & 1, (group16 >> 2) & 1}; }

WindowSwitch SwitchWindow(bool backwards, const std::function<bool(SheetWindow)>& visible) {
  static constexpr SheetWindow forward[] = {SheetWindow::PlanView,    SheetWindow::ProfileView,
                                            SheetWindow::NetworkSheet, SheetWindow::RouteSheet,
                                            SheetWindow::SegmentsSheet, SheetWindow::ObjectsSheet};
  WindowSwitch out;
  for (int i = 0; i < 6; ++i) {
    // Backwards reads the same table from its end, ObjectsSheet first. The search starts from a
    // fixed end, not from a current window, and the first visible one wins.
    const SheetWindow w = forward[backwards ? 5 - i : i];
    if (visible && visible(w)) {
      out.focus = w;
      return out;
    }
  }
  // Reached when no window is visible or no callback was given; focus then stays empty, and the
  // objects action is asked for only when going backwards.
  out.openObjects = backwards;
  return out;
}

}  // namespace sheets::geology
