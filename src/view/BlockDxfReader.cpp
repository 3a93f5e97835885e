/*
 * Turns the ENTITIES section of a DXF drawing into the line, polyline, arc and text records of a
 * block. Read walks the code and value pairs; Apply collects an entity's groups in cur_, and the
 * next code 0 makes Finish turn them into a record. An old style POLYLINE spans several entities
 * and gathers in poly_ until ClosePolyline. Damage is handled on two levels: an entity with an
 * unreadable number is dropped and reading goes on, while broken structure, too many items or a
 * list that cannot grow fails the whole block and leaves it empty.
 */
#include "view/BlockDxfReader.h"

#include <charconv>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "cad/CadText.h"
#include "cad/DisplayListTarget.h"
#include "platform/text/CodePage.h"
#include "view/DxfTokenizer.h"
#include "view/FormView.h"

namespace view {
namespace {

bool ParseReal(std::string_view s, double& v) { return ParseDxfReal(s, v); }

// Goes through an int64_t because that may be a different type from long long, and a reference
// would not bind. On failure `v` keeps its value.
bool ParseInt(std::string_view s, long long& v) {
  int64_t n = 0;
  if (!ParseDxfInt(s, n)) return false;
  v = n;
  return true;
}

std::string_view Trim(std::string_view s) { return DxfTrim(s); }

// kNone means no entity is being read; kOther is an entity the reader does not draw, whose groups
// are passed over.
enum class Kind { kNone, kOther, kLine, kLwPolyline, kPolyline, kVertex, kSeqEnd, kCircle, kArc, kText };

Kind KindOf(std::string_view name) {
  if (name == "LINE") return Kind::kLine;
  if (name == "LWPOLYLINE") return Kind::kLwPolyline;
  if (name == "POLYLINE") return Kind::kPolyline;
  if (name == "VERTEX") return Kind::kVertex;
  if (name == "SEQEND") return Kind::kSeqEnd;
  if (name == "CIRCLE") return Kind::kCircle;
  if (name == "ARC") return Kind::kArc;
  if (name == "TEXT") return Kind::kText;
  return Kind::kOther;
}

// The groups of the entity being read.
struct Entity {
  // The initial values stand for groups the file leaves out: a width factor (41) of 1, and a count
  // (90) of -1 for "not given". p holds groups 10, 20, 30 and q holds 11, 21, 31.
  Kind kind = Kind::kNone;
  // Set by a number that cannot be read; Apply then ignores the remaining groups and Finish drops
  // the entity.
  bool bad = false;
  double p[3] = {0, 0, 0}, q[3] = {0, 0, 0};
  bool haveQ = false;
  double r40 = 0, r41 = 1, r42 = 0, r43 = 0, r38 = 0, a50 = 0, a51 = 0;
  long long colour = 0, flags = 0, just = 0, count = -1;
  // A view that has to stay valid while later pairs are read, until AddText copies it.
  std::string_view text;
  bool haveText = false;
  std::vector<cad::TDisplayVertex> vertices;  // LWPOLYLINE
};

// A POLYLINE collecting its VERTEX records until SEQEND.
struct OpenPolyline {
  // `bad` and `skip` both lead to the whole chain being dropped, since one without some of its
  // vertices would have a wrong shape.
  bool active = false, bad = false, skip = false, closed = false;
  float width = 0;
  int32_t colour = 0;
  std::vector<cad::TDisplayVertex> vertices;
};

// Colours 1 to 255 are kept; 0 (by block) and 256 (by layer) draw in the insert's colour.
int32_t Colour(long long c) { return c >= 1 && c <= 255 ? static_cast<int32_t>(c) : 0; }

class Reader {
 public:
  Reader(cad::WarstwaEntycji& out, ui::Messages& found) : out_(out), found_(found) {}

  // True only when an ENTITIES section was found and gave at least one record. False can leave
  // `out_` partly filled; ReadBlockDxf clears it.
  bool Read(std::string_view bytes) {
    DxfPairReader pairs(bytes);
    enum class Section { kNone, kHeader, kEntities, kOther } section = Section::kNone;
    bool awaitingName = false, entitiesSeen = false, awaitingVersion = false;
    int code = 0;
    std::string_view value;
    for (;;) {
      const auto got = pairs.Next(code, value);
      if (got == DxfPairReader::kBadCode) return false;
      if (got == DxfPairReader::kEnd) break;
      if (awaitingName) {
        // The pair right after SECTION must be its name, group 2.
        if (code != 2) return false;
        const std::string_view name = Trim(value);
        section = name == "ENTITIES" ? Section::kEntities : name == "HEADER" ? Section::kHeader : Section::kOther;
        entitiesSeen = entitiesSeen || section == Section::kEntities;
        awaitingName = false;
        continue;
      }
      if (code == 0) {
        const std::string_view word = Trim(value);
        // Code 0 both ends one entity and starts the next, so the collected one is finished before
        // the new word is looked at. For "0 LINE ... 0 ENDSEC" the line is stored here, on ENDSEC.
        if (section == Section::kEntities && !Finish()) return false;
        if (word == "SECTION") {
          // A section opened inside another: the file's structure cannot be trusted.
          if (section != Section::kNone) return false;
          awaitingName = true;
          continue;
        }
        if (word == "ENDSEC" || word == "EOF") {
          // A polyline still waiting for its SEQEND is stored at the section's end. EOF ends an
          // open section just as ENDSEC does.
          if (section == Section::kEntities && !ClosePolyline()) return false;
          section = Section::kNone;
          if (word == "EOF") break;
          continue;
        }
        if (section == Section::kEntities) {
          const Kind next = KindOf(word);
          // Anything but VERTEX or SEQEND ends an open polyline, so a missing SEQEND does not lose
          // it. VERTEX records that come after such an interruption are ignored.
          if (next != Kind::kVertex && next != Kind::kSeqEnd && !ClosePolyline()) return false;
          cur_ = Entity{};
          cur_.kind = next;
        }
        continue;
      }
      if (section == Section::kHeader) {
        // Group 9 names a header variable and the following groups carry its value, so each new
        // name resets both flags. The version is compared as text, which works for names of equal
        // length: "AC1015" sorts before "AC1021", "AC1032" after it.
        if (code == 9) {
          awaitingVersion = Trim(value) == "$ACADVER";
          insBaseNext_ = Trim(value) == "$INSBASE";
        } else if ((code == 10 || code == 20) && insBaseNext_) {
          // The drawing's base point: the block's entities are placed relative to it.
          double r = 0;
          // An unreadable coordinate leaves the base at 0 on that axis. Finish subtracts the base
          // as it stands, so the header has to come before the entities.
          if (ParseReal(value, r)) (code == 10 ? baseX_ : baseY_) = r;
        } else if (code == 1 && awaitingVersion) {
          // From AutoCAD 2007 (AC1021) on, DXF texts are UTF-8; before it the code page's.
          utf8_ = Trim(value) >= std::string_view("AC1021");
          awaitingVersion = false;
        }
        continue;
      }
      if (section == Section::kEntities && !Apply(code, value)) return false;
    }
    // A file that ends inside a section was cut short: half a block would mislead.
    if (awaitingName || section == Section::kEntities) return false;
    // A drawing with no usable entity is a failure, not an empty block.
    return entitiesSeen && (out_.LineCount > 0 || out_.PolylineCount > 0 || out_.ArcCount > 0 || out_.TextCount > 0);
  }

 private:
  // Counts records and vertices against the cap; false when the block holds too many.
  bool Take(size_t n) {
    // Polylines count their vertices and then one for themselves: a chain of 4 vertices takes 5
    // items, as LWPOLYLINE and as POLYLINE alike. What was counted stays counted even if the
    // entity is dropped later.
    items_ += n;
    return items_ <= kMaxBlockDxfItems;
  }

  // False means only that the item cap is exceeded; an unreadable number marks the entity as bad
  // and returns true.
  bool Apply(int code, std::string_view value) {
    Entity& e = cur_;
    if (e.kind == Kind::kNone || e.kind == Kind::kOther || e.kind == Kind::kSeqEnd || e.bad) return true;
    double r = 0;
    long long n = 0;
    const auto real = [&](double& slot) {
      if (ParseReal(value, r)) {
        slot = r;
      } else {
        e.bad = true;
      }
    };
    const auto integer = [&](long long& slot) {
      if (ParseInt(value, n)) {
        slot = n;
      } else {
        e.bad = true;
      }
    };
    const bool lw = e.kind == Kind::kLwPolyline;
    switch (code) {
      case 1:
        e.text = value;
        e.haveText = true;
        break;
      case 10:
        if (lw) {
          if (!Take(1)) return false;
          // In an LWPOLYLINE each group 10 opens a new vertex, and the 20 and 42 after it belong
          // to that one. The groups 10, 20, 42, 10, 20 give two vertices with the bulge on the
          // first.
          e.vertices.emplace_back();
          real(e.vertices.back().X);
        } else {
          real(e.p[0]);
        }
        break;
      case 20:
        if (lw) {
          // A y before any x belongs to no vertex.
          if (e.vertices.empty()) {
            e.bad = true;
          } else {
            real(e.vertices.back().Y);
          }
        } else {
          real(e.p[1]);
        }
        break;
      case 30:
        // An LWPOLYLINE has no z per vertex; Finish gives all of them the elevation from group 38.
        if (!lw) real(e.p[2]);
        break;
      case 11:
      case 21:
      case 31:
        // Codes 11, 21 and 31 become the indexes 0, 1 and 2.
        real(e.q[code / 10 - 1]);
        e.haveQ = true;
        break;
      case 38: real(e.r38); break;
      case 40: real(e.r40); break;
      case 41: real(e.r41); break;
      case 42:
        if (lw) {
          if (e.vertices.empty()) {
            e.bad = true;
          } else {
            real(e.vertices.back().Bulge);
          }
        } else {
          real(e.r42);
        }
        break;
      case 43: real(e.r43); break;
      case 50: real(e.a50); break;
      case 51: real(e.a51); break;
      case 62: integer(e.colour); break;
      case 70: integer(e.flags); break;
      case 72: integer(e.just); break;
      case 90: integer(e.count); break;
      default: break;
    }
    return true;
  }

  // Closes the entity in cur_. False stops the whole read, and comes only from the item cap or a
  // list that could not grow; unusable entities return true.
  bool Finish() {
    Entity& e = cur_;
    const Kind kind = e.kind;
    // Cleared at once, so a second call, as on SECTION after ENDSEC, finds nothing to store.
    e.kind = Kind::kNone;
    // Points relative to the drawing's base point.
    e.p[0] -= baseX_;
    e.p[1] -= baseY_;
    // With a base of (100, 50) a line's end at (110, 70) becomes (10, 20). An absent second point
    // is shifted too, so AddText has to ask haveQ before using it.
    e.q[0] -= baseX_;
    e.q[1] -= baseY_;
    for (auto& v : e.vertices) {
      v.X -= baseX_;
      v.Y -= baseY_;
    }
    switch (kind) {
      case Kind::kNone:
      case Kind::kOther:
        return true;
      case Kind::kPolyline:
        if (!ClosePolyline()) return false;
        poly_ = OpenPolyline{};
        poly_.active = true;
        poly_.bad = e.bad;
        // Meshes and polyface meshes hold faces, not a chain.
        poly_.skip = (e.flags & (16 | 64)) != 0;
        // The flags are bits: 1 is a closed chain, while 17 also has bit 16 set and is skipped as
        // a mesh.
        poly_.closed = (e.flags & 1) != 0;
        poly_.width = static_cast<float>(e.r40);
        poly_.colour = Colour(e.colour);
        return true;
      case Kind::kVertex:
        // Vertices without an open polyline, or of one that will be dropped, are passed over
        // before they count against the cap.
        if (!poly_.active || poly_.skip || poly_.bad) return true;
        if (e.bad) {
          poly_.bad = true;
          return true;
        }
        if (!Take(1)) return false;
        // The values are given by position: x, y, two zeros, z and the bulge. They depend on the
        // order of the fields in TDisplayVertex.
        poly_.vertices.push_back({e.p[0], e.p[1], 0, 0, e.p[2], e.r42});
        return true;
      case Kind::kSeqEnd:
        return ClosePolyline();
      default:
        break;
    }
    // Polylines and vertices have handled their own `bad` above; here a damaged single entity is
    // left out without being counted.
    if (e.bad) return true;
    if (!Take(1)) return false;
    switch (kind) {
      case Kind::kLine: {
        cad::TLineEntity* r = cad::GrowLineList(out_, found_);
        if (!r) return false;
        r->Kind = cad::kLine;
        r->Colour = Colour(e.colour);
        r->X1 = e.p[0];
        r->Y1 = e.p[1];
        r->Z1 = e.p[2];
        r->X2 = e.q[0];
        r->Y2 = e.q[1];
        r->Z2 = e.q[2];
        return true;
      }
      case Kind::kCircle:
      case Kind::kArc: {
        // Written as a negation so that NaN is refused along with zero and negative radii. A
        // missing group 40 leaves 0 and is refused too.
        if (!(e.r40 > 0)) return true;
        cad::TArcEntity* r = cad::GrowArcList(out_, found_);
        if (!r) return false;
        r->Kind = kind == Kind::kCircle ? cad::kCircle : cad::kArc;
        r->ScaleMode = 0;  // block units, scaled by the insert
        r->Colour = Colour(e.colour);
        r->X = e.p[0];
        r->Y = e.p[1];
        r->Z = e.p[2];
        r->Radius = e.r40;
        if (kind == Kind::kArc) {
          // The file gives degrees, the record holds radians: 90 becomes about 1.571.
          r->StartAngle = e.a50 * M_PI / 180.0;
          r->EndAngle = e.a51 * M_PI / 180.0;
        }
        return true;
      }
      case Kind::kText: return AddText(e);
      // When group 90 is absent the count is -1 and only the minimum of two vertices applies. With
      // 90 = 4 and three vertices read, the entity is dropped.
      case Kind::kLwPolyline: {
        // A vertex count that disagrees with the vertices marks a damaged entity.
        if (e.vertices.size() < 2 || (e.count >= 0 && static_cast<size_t>(e.count) != e.vertices.size())) return true;
        for (auto& v : e.vertices) v.Z = e.r38;
        return cad::AppendPolylineRecords(found_, out_, e.vertices, (e.flags & 1) != 0, static_cast<float>(e.r43),
                                          Colour(e.colour));
      }
      default: return true;
    }
  }

  // Adds one text record. A text with nothing to show returns true without a record; only a list
  // that cannot grow returns false.
  bool AddText(const Entity& e) {
    if (!e.haveText || e.text.empty()) return true;
    // 72: 0 left, 1 centre, 2 right, 3 aligned, 4 middle, 5 fitted; the aligned and fitted ones
    // run from the first point to the second, the others hang on the second point.
    uint8_t just = 0;
    switch (e.just) {
      case 1:
      case 4: just = 1; break;
      case 2: just = 2; break;
      case 3:
      case 5: just = 5; break;
      default: break;
    }
    // The record's text is UTF-8, so older files are converted from code page 1250, whatever code
    // page their header may name.
    std::string text = cad::PreparePreviewText(utf8_ ? std::string(e.text) : text::Cp1250ToUtf8(e.text));
    // Only stray "%" signs: nothing to show, and an empty record would count as a drawing.
    if (text.empty()) return true;
    if (text::Utf8Length(text) > cad::kMaxCadTextChars) text = text::Utf8Truncate(text, cad::kMaxCadTextChars);
    cad::Entycja5* r = cad::GrowTextList(out_, found_);
    if (!r) return false;
    r->Kind = cad::kText;
    r->Justification = just;
    r->Colour = Colour(e.colour);
    r->Height = static_cast<float>(e.r40);
    r->WidthFactor = static_cast<float>(e.r41);
    r->Angle = static_cast<float>(e.a50);
    // With 72 = 2, a first x of 0 and a second of 50, the text hangs at 50. With 72 = 3 it starts
    // at 0 and X2 is 50. If the second point is missing, the first one serves for both.
    const bool anchoredOnSecond = (just == 1 || just == 2) && e.haveQ;
    r->X = anchoredOnSecond ? e.q[0] : e.p[0];
    r->Y = anchoredOnSecond ? e.q[1] : e.p[1];
    r->X2 = e.haveQ ? e.q[0] : e.p[0];
    r->Y2 = e.haveQ ? e.q[1] : e.p[1];
    r->Text = std::move(text);
    return true;
  }

  // Does nothing when no polyline is open, so callers need not check first.
  bool ClosePolyline() {
    if (!poly_.active) return true;
    OpenPolyline p = std::move(poly_);
    // Emptied before the chain is stored, so it cannot be stored twice.
    poly_ = OpenPolyline{};
    // Meshes, damaged chains and those with fewer than two vertices vanish here without failing
    // the block.
    if (p.skip || p.bad || p.vertices.size() < 2) return true;
    if (!Take(1)) return false;
    return cad::AppendPolylineRecords(found_, out_, p.vertices, p.closed, p.width, p.colour);
  }

  cad::WarstwaEntycji& out_;
  ui::Messages& found_;
  Entity cur_;
  OpenPolyline poly_;
  // Runs over the whole file and is not reset between entities.
  size_t items_ = 0;
  bool utf8_ = false;
  bool insBaseNext_ = false;
  double baseX_ = 0, baseY_ = 0;
};

}  // namespace

// `out` is replaced in any case: it holds the complete block on success and is empty on failure,
// never half filled. Messages already added to `found` stay there.
bool ReadBlockDxf(std::string_view bytes, cad::WarstwaEntycji& out, ui::Messages& found) {
  out = cad::WarstwaEntycji{};
  bool ok = false;
  // A large file can exhaust memory while the vertices are collected; that counts as an unreadable
  // block and does not reach the caller as an exception.
  try {
    ok = Reader(out, found).Read(bytes);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) out = cad::WarstwaEntycji{};
  return ok;
}

}  // namespace view
