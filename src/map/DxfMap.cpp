#include "map/DxfMap.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <new>
#include <span>
#include <unordered_map>
#include <utility>

#include "cad/CadText.h"
#include "cad/DisplayListTarget.h"
#include "platform/text/CodePage.h"
#include "view/DxfTokenizer.h"

namespace view {

bool IsDashedLineType(std::string_view n) {
  if (n == "DOT") return true;
  static constexpr std::string_view kDashed[] = {"ACAD", "BATT", "BORD", "CENT", "DASH", "DIVI",
                                                 "FENC", "HIDD", "PHAN", "TRAC", "ZIGZ"};
  const std::string_view head = n.substr(0, 4);
  return std::find(std::begin(kDashed), std::end(kDashed), head) != std::end(kDashed);
}

namespace {

// The slot a name counts in, named when it is new.
TSkipSlot& SlotOf(std::string_view name, TSkipTally& tally) {
  for (int i = 1; i <= 7; ++i) {
    if (tally[i].Name.empty()) tally[i].Name = std::string(name);
    if (tally[i].Name == name) return tally[i];
  }
  tally[8].Name = "i inne";
  return tally[8];
}

}  // namespace

void CountSkippedEntity(std::string_view name, TSkipTally& tally) { ++SlotOf(name, tally).Count; }

int32_t TDxfMap::Read() const {
  int64_t r = 0;
  for (int32_t c : Counts) r += c;
  return static_cast<int32_t>(std::min<int64_t>(r, INT32_MAX));
}

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSame = 0.0001;
constexpr size_t kMaxMTextLines = 1000;
constexpr int kMaxBadCodes = 1000;

// Why a reading stopped early.
struct TooLarge {};
struct Stopped {};

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

double RoundHalfEven(double v) { return std::nearbyint(v); }

// Whether a value survives being stored: finite, and within a float for the records' float fields.
// A hostile map's 1e308 must be refused, not turned into an infinity that paints or tiles as junk.
bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}
bool FitsFloat(double v) { return std::fabs(v) <= FLT_MAX; }
bool FiniteVertices(const std::vector<cad::TDisplayVertex>& list) {
  for (const auto& v : list)
    if (!Finite({v.X, v.Y, v.Z, v.Bulge})) return false;
  return true;
}

// The record of where a stored entity lies, kept beside each record of the map's lists until the
// map's area is known.
struct Ticket {
  float X = 0, Y = 0;
  uint8_t Name = 0;    // index into the names met
  uint8_t First = 0;   // the entity's first record
  uint8_t Filter = 0;  // the filter box it counts in
  uint8_t Each = 0;    // every record counts in the box (polyface edges), not only the first
};
struct LayerTickets {
  std::vector<Ticket> Lines, Polylines, Arcs, Texts;
};

enum class EKind { kNone, kSkip, kUnsupported, kLine, kPolyline, kLwPolyline, kSpline, kFace, kArc, kCircle, kPoint,
                   kText, kMText, kInsert };

EKind KindOf(std::string_view name, bool inBlock) {
  if (name == "LINE") return EKind::kLine;
  if (name == "LWPOLYLINE") return EKind::kLwPolyline;
  if (name == "POLYLINE") return EKind::kPolyline;
  if (name == "SPLINE") return EKind::kSpline;
  if (name == "ARC") return EKind::kArc;
  if (name == "CIRCLE") return EKind::kCircle;
  if (name == "POINT") return EKind::kPoint;
  if (name == "TEXT") return EKind::kText;
  if (name == "MTEXT") return EKind::kMText;
  if (name == "3DFACE") return inBlock ? EKind::kUnsupported : EKind::kFace;
  if (name == "INSERT") return inBlock ? EKind::kUnsupported : EKind::kInsert;
  if (name == "SEQEND" || name == "VERTEX" || name == "ATTDEF" || name == "TOLERANCE" || name == "VIEWPORT")
    return EKind::kSkip;
  if (inBlock && (name == "ATTRIB" || name == "SECTION")) return EKind::kSkip;
  return EKind::kUnsupported;
}

// The groups of one entity (or of a VERTEX or ATTRIB of one).
struct Groups {
  std::string Name;
  EKind Kind = EKind::kNone;
  bool Bad = false;           // a coordinate that is not a number
  bool HasLayer = false;
  std::string Layer;
  int64_t Colour62 = 256;
  bool Dashed6 = false;
  int64_t Weight370 = 0;
  int64_t Handle = 0;
  double ExtrusionZ = 1;
  double P[4][3] = {};
  bool Has[4] = {};
  double R38 = 0, R39 = 0, R40 = 0, R41 = 0, R42 = 0, R43 = 0, R50 = 0, R51 = 0;
  bool Has40 = false, Has41 = false, Has42 = false;
  int64_t F66 = 0, F70 = 0, F71 = 0, F72 = 0, F73 = 0, F74 = 0;
  bool HasDir = false;
  double DirX = 1, DirY = 0;
  std::string Text;
  std::vector<std::string> Chunks;  // MTEXT groups 3 and 1 in file order
  std::string Block;
  std::string Subclass;             // the last group 100
  bool FaceRecord = false;
  bool MeshMarker = false;
  // LWPOLYLINE, SPLINE: the vertices by the vertex rule, and an x waiting for its y.
  std::vector<cad::TDisplayVertex> Vertices;
  bool PendingX = false;
  double PendingXValue = 0;
  // SPLINE: its fit points, drawn through when it gives no control points.
  std::vector<cad::TDisplayVertex> Fit;
  bool FitPending = false;
  double FitX = 0;
};

void AddVertex(std::vector<cad::TDisplayVertex>& list, double x, double y, double z) {
  if (!list.empty() && std::fabs(list.back().X - x) <= kSame && std::fabs(list.back().Y - y) <= kSame) return;
  cad::TDisplayVertex v;
  v.X = x;
  v.Y = y;
  v.Z = z;
  list.push_back(v);
}

std::vector<std::string> MemoryLines();

// The code page `$DWGCODEPAGE` names ("ANSI_1252", "DOS852"), when the program knows it; else
// the program's own 1250.
int DrawingCodePage(std::string_view name) {
  const std::string n = Upper(name);
  std::string_view digits;
  if (n.starts_with("ANSI_")) digits = std::string_view(n).substr(5);
  else if (n.starts_with("DOS")) digits = std::string_view(n).substr(3);
  int page = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), page);
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return 1250;
  return text::IsKnownCodePage(page) ? page : 1250;
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// "\U+XXXX" (four hexadecimal digits) as the character it names; a control character or a
// half of a surrogate pair stays as written.
std::string DecodeUnicodeEscapes(std::string text) {
  size_t at = text.find("\\U+");
  if (at == std::string::npos) return text;
  std::string out(text, 0, at);
  while (at < text.size()) {
    char32_t c = 0;
    bool escape = text.compare(at, 3, "\\U+") == 0 && at + 7 <= text.size();
    for (size_t k = at + 3; escape && k < at + 7; ++k) {
      const char h = text[k];
      const int d = h >= '0' && h <= '9' ? h - '0' : h >= 'A' && h <= 'F' ? h - 'A' + 10 : h >= 'a' && h <= 'f' ? h - 'a' + 10 : -1;
      if (d < 0) escape = false;
      c = c * 16 + static_cast<char32_t>(d < 0 ? 0 : d);
    }
    if (escape && c >= 0x20 && !(c >= 0xD800 && c <= 0xDFFF)) {
      AppendUtf8(c, out);
      at += 7;
    } else {
      out += text[at++];
    }
  }
  return out;
}

// The map's layers by name: slots holding layer numbers (-1 free), probed in turn. The names stay
// in the layer records, so that a map of millions of layers keeps them once; `key` gives a layer's
// name.
class LayerIndex {
 public:
  template <class Key>
  int Find(std::string_view name, const Key& key) const {
    if (slots_.empty()) return -1;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(name) & mask;; i = (i + 1) & mask) {
      const int32_t v = slots_[i];
      if (v < 0) return -1;
      if (key(v) == name) return v;
    }
  }
  // Adds a layer not yet in the index; the bytes the slots took more are returned.
  template <class Key>
  size_t Add(int32_t layer, const Key& key) {
    size_t grown = 0;
    if ((count_ + 1) * 2 > slots_.size()) {
      std::vector<int32_t> old = std::exchange(slots_, std::vector<int32_t>(std::max<size_t>(16, slots_.size() * 2), -1));
      grown = (slots_.size() - old.size()) * sizeof(int32_t);
      for (int32_t v : old)
        if (v >= 0) Put(v, key);
    }
    Put(layer, key);
    ++count_;
    return grown;
  }

 private:
  static size_t Hash(std::string_view name) { return std::hash<std::string_view>{}(name); }
  template <class Key>
  void Put(int32_t layer, const Key& key) {
    const size_t mask = slots_.size() - 1;
    size_t i = Hash(key(layer)) & mask;
    while (slots_[i] >= 0) i = (i + 1) & mask;
    slots_[i] = layer;
  }
  std::vector<int32_t> slots_;
  size_t count_ = 0;
};

// The census keeps this many distinct entity names; a file of endless made-up names counts the
// rest under one, as the skip tallies do.
constexpr size_t kMaxCensusNames = 256;
constexpr std::string_view kOtherNames = "i inne";
// The first layer's name when the file calls it "0"; entities on "0" still find it.
constexpr std::string_view kLayerZero = "0 + bloki rys.";

// A layer's name as the index knows it: the first layer renamed from "0" is still "0".
struct LayerKeyOf {
  const std::vector<TMapLayerRecord>* Layers;
  std::string_view operator()(int32_t i) const {
    const std::string& n = (*Layers)[static_cast<size_t>(i)].Name;
    return i == 0 && n == kLayerZero ? std::string_view("0") : std::string_view(n);
  }
};

class MapReader {
 public:
  MapReader(TDxfMap& map, const TDxfMapReadOptions& o, std::filesystem::path self = {})
      : m_(map), o_(o), self_(std::move(self)) {}

  void Run(DxfPairReader& pairs) {
    pairs_ = &pairs;
    enum class Section { kNone, kHeader, kTables, kBlocks, kEntities, kOther } section = Section::kNone;
    bool awaitingName = false, layersMade = false;
    int code = 0;
    std::string_view value;
    std::string variable;
    bool inLayerTable = false, inLayer = false;
    TMapLayerRecord layer;
    std::string layerName;
    int64_t layerFlags = 0;
    int badCodes = 0;
    uint64_t nextReport = 0;
    for (;;) {
      const auto got = pairs.Next(code, value);
      if (got == DxfPairReader::kEnd) break;
      if (got == DxfPairReader::kBadCode) {
        // A stray line: the next one starts the pairs again.
        if (++badCodes > kMaxBadCodes) throw Stopped{};
        continue;
      }
      if (pairs.Position() >= nextReport) {
        nextReport = pairs.Position() + (1u << 20);
        if (o_.Cancel && o_.Cancel->load(std::memory_order_relaxed)) throw Stopped{};
        if (o_.Progress) o_.Progress(pairs.Position(), pairs.Size());
      }
      if (awaitingName) {
        awaitingName = false;
        if (code == 2) {
          const std::string_view n = DxfTrim(value);
          section = n == "HEADER"     ? Section::kHeader
                    : n == "TABLES"   ? Section::kTables
                    : n == "BLOCKS"   ? Section::kBlocks
                    : n == "ENTITIES" ? Section::kEntities
                                      : Section::kOther;
          if (section == Section::kBlocks || section == Section::kEntities) {
            if (!layersMade) MakeLayers(layersMade);
          }
          continue;
        }
        section = Section::kOther;
      }
      if (code == 0) {
        const std::string_view word = DxfTrim(value);
        if (inLayer) {
          FinishLayer(layer, layerName, layerFlags);
          inLayer = false;
        }
        if (section == Section::kEntities || section == Section::kBlocks) {
          if (word == "SECTION" || word == "ENDSEC" || word == "EOF") {
            EndAll();
            inBlockHeader_ = false;
          } else if (section == Section::kEntities) {
            // A referenced drawing ends at its first viewport once the map holds an entity.
            if (reference_ && word == "VIEWPORT" && m_.EntityTotal + outerTotal_ > 0) {
              EndAll();
              break;
            }
            Begin(word, 0);
            continue;
          } else {
            BlockWord(word);
            continue;
          }
        }
        if (word == "SECTION") {
          awaitingName = true;
          section = Section::kNone;
        } else if (word == "ENDSEC") {
          section = Section::kNone;
          inLayerTable = false;
        } else if (word == "EOF") {
          break;
        } else if (section == Section::kTables) {
          if (word == "ENDTAB") inLayerTable = false;
          if (word == "TABLE") tableNameNext_ = true;
          if (word == "LAYER" && inLayerTable) {
            inLayer = true;
            layer = TMapLayerRecord{};
            layerName.clear();
            layerFlags = 0;
          }
        }
        continue;
      }
      switch (section) {
        case Section::kHeader:
          if (code == 9) {
            variable = std::string(DxfTrim(value));
          } else if (variable == "$INSBASE" && (code == 10 || code == 20)) {
            double r = 0;
            if (ParseDxfReal(value, r)) (code == 10 ? m_.InsBaseX : m_.InsBaseY) = r;
          } else if (variable == "$ACADVER" && code == 1) {
            // From version 2007 (AC1021) on, DXF texts are UTF-8; before it the code page's.
            utf8_ = DxfTrim(value) >= std::string_view("AC1021");
          } else if (variable == "$DWGCODEPAGE" && code == 3) {
            codePage_ = DrawingCodePage(DxfTrim(value));
          }
          break;
        case Section::kTables:
          if (tableNameNext_ && code == 2) {
            inLayerTable = DxfTrim(value) == "LAYER";
            tableNameNext_ = false;
          } else if (inLayer) {
            LayerGroup(code, value, layer, layerName, layerFlags);
          }
          break;
        case Section::kEntities:
        case Section::kBlocks:
          Apply(code, value);
          break;
        default:
          break;
      }
    }
    if (inLayer) FinishLayer(layer, layerName, layerFlags);
    EndAll();
    if (!layersMade) MakeLayers(layersMade);
    if (pairs.Failed()) throw Stopped{};
    if (o_.Progress) o_.Progress(pairs.Position(), pairs.Size());
  }

  // After the reading: the map's area from the bulk of its entities, what lies outside it counted
  // and dropped, the extents and the totals.
  void Finish() {
    FindArea();
    DropOutside();
    FindExtents();
    for (TSkipTallies* t : {&m_.SkippedInBlocks, &m_.SkippedInEntities})
      for (TSkipTally& tally : *t) {
        int64_t sum = 0;
        for (int i = 1; i <= 8; ++i) sum += tally[i].Count;
        tally[0].Count = static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
      }
    m_.Bytes = bytes_;
  }

 private:
  // ---- Layers
  void LayerGroup(int code, std::string_view value, TMapLayerRecord& layer, std::string& name, int64_t& flags) {
    int64_t n = 0;
    switch (code) {
      case 2: name = DecodeName(value); break;
      case 62:
        if (ParseDxfInt(value, n)) layer.Colour = static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
        break;
      case 70:
        if (ParseDxfInt(value, n)) flags = n;
        break;
      case 6:
        layer.LineType = Upper(DxfTrim(value));
        layer.Dashed = IsDashedLineType(layer.LineType) ? 1 : 0;
        break;
      case 370:
        if (ParseDxfInt(value, n)) layer.LineWeight = static_cast<int32_t>(std::clamp<int64_t>(n, -3, 1000));
        break;
      default: break;
    }
  }

  void FinishLayer(TMapLayerRecord& layer, const std::string& name, int64_t flags) {
    if (name.empty() || FindLayer(name) >= 0) return;
    // Frozen and switched-off layers are not recorded: their entities count as on switched-off layers.
    if ((flags & 1) != 0 || layer.Colour < 0) return;
    layer.Name = name;
    // A file of millions of layers costs what its records hold; the lists of a layer are made
    // only when an entity lands on it.
    Take(sizeof(TMapLayerRecord) + (name.capacity() > 15 ? name.capacity() : 0) +
         (layer.LineType.capacity() > 15 ? layer.LineType.capacity() : 0));
    m_.Layers.push_back(std::move(layer));
    Take(layerIndex_.Add(static_cast<int32_t>(m_.Layers.size() - 1), LayerKey()));
  }

  LayerKeyOf LayerKey() const { return LayerKeyOf{&m_.Layers}; }
  int FindLayer(std::string_view name) const { return layerIndex_.Find(name, LayerKey()); }

  // The lists of map layers up to `layer`: a map of many layers holds lists only up to the last
  // layer an entity lies on.
  void ReachLayer(int layer) {
    const size_t want = static_cast<size_t>(layer) + 1;
    if (want <= m_.LayerLists.size()) return;
    Take((want - m_.LayerLists.size()) * (sizeof(cad::WarstwaEntycji) + sizeof(LayerTickets)));
    m_.LayerLists.resize(want);
    tickets_.resize(want);
  }

  void MakeLayers(bool& made) {
    made = true;
    // A referenced drawing's layers join the map's; it makes no layer of its own.
    if (!reference_) {
      if (m_.Layers.empty()) m_.Layers.push_back(TMapLayerRecord{"0"});
      if (m_.Layers[0].Name == "0") m_.Layers[0].Name = kLayerZero;
    }
  }

  // ---- Blocks
  void BlockWord(std::string_view word) {
    if (word == "BLOCK") {
      EndAll();
      inBlockHeader_ = true;
      block_ = -1;
      blockSkip_ = true;
      blockBaseX_ = blockBaseY_ = 0;
      return;
    }
    if (word == "ENDBLK") {
      EndAll();
      // An empty block (model and paper space in every drawing from AutoCAD 2000 on) ends
      // in its header.
      inBlockHeader_ = false;
      block_ = -1;
      blockSkip_ = true;
      return;
    }
    if (inBlockHeader_) inBlockHeader_ = false;
    if (blockSkip_) {
      EndAll();
      return;
    }
    Begin(word, block_ + 1);
  }

  void BlockHeaderGroup(int code, std::string_view value) {
    double r = 0;
    if (code == 2) {
      const std::string name(value);
      // Model and paper space and anonymous blocks are never recorded.
      if (name.empty() || name[0] == '*') return;
      m_.Blocks.push_back(cad::TDxfBlock{name, {}});
      block_ = static_cast<int>(m_.Blocks.size()) - 1;
      blockSkip_ = false;
      blockIndex_.emplace(name, block_);
      // The record, its name and the index's node of it.
      Take(sizeof(cad::TDxfBlock) + name.size() + 8 * sizeof(void*));
    } else if (code == 10 && ParseDxfReal(value, r)) {
      blockBaseX_ = r;
    } else if (code == 20 && ParseDxfReal(value, r)) {
      blockBaseY_ = r;
    }
  }

  // ---- Entities
  void Begin(std::string_view word, int b) {
    EndVertexOrEntity();
    // The parts of a polyline and the attributes of an insert.
    if (poly_ && word == "VERTEX") {
      vertexOpen_ = true;
      vx_ = Groups{};
      return;
    }
    if (insertOpen_ && word == "ATTRIB") {
      attribOpen_ = true;
      vx_ = Groups{};
      vx_.Name = "ATTRIB";
      if (b == 0) ++CensusOf("ATTRIB").Met;
      return;
    }
    if (word == "SEQEND" && (poly_ || insertOpen_)) {
      EndAll();
      return;
    }
    EndAll();
    b_ = b;
    e_ = Groups{};
    e_.Name = std::string(word);
    e_.Kind = KindOf(word, b > 0);
    if (e_.Kind == EKind::kSkip) {
      e_.Kind = EKind::kNone;
      return;
    }
    if (b == 0) {
      ++m_.EntityTotal;
      ++CensusOf(e_.Name).Met;
    }
    if (e_.Kind == EKind::kUnsupported) {
      CountSkippedEntity(e_.Name, Tallies()[kSkipUnsupported]);
      e_.Kind = EKind::kNone;
    }
  }

  void Apply(int code, std::string_view value) {
    if (inBlockHeader_) {
      BlockHeaderGroup(code, value);
      return;
    }
    if (vertexOpen_ || attribOpen_) {
      Group(vx_, code, value, vertexOpen_ ? EKind::kPolyline : EKind::kText);
      return;
    }
    if (e_.Kind == EKind::kNone) return;
    Group(e_, code, value, e_.Kind);
  }

  void Real(Groups& g, std::string_view value, double& slot) {
    double r = 0;
    if (ParseDxfReal(value, r)) {
      slot = r;
    } else {
      g.Bad = true;
    }
  }
  static void Int(std::string_view value, int64_t& slot) {
    int64_t n = 0;
    if (ParseDxfInt(value, n)) slot = n;
  }
  void Point(Groups& g, int k, int axis, std::string_view value) {
    Real(g, value, g.P[k][axis]);
    g.Has[k] = true;
  }

  void Group(Groups& g, int code, std::string_view value, EKind kind) {
    const bool vertexList = kind == EKind::kLwPolyline || kind == EKind::kSpline;
    double r = 0;
    switch (code) {
      case 1:
        if (kind == EKind::kMText) {
          g.Chunks.emplace_back(value);
          Take(value.size());
        } else {
          g.Text = std::string(value);
        }
        break;
      case 3:
        if (kind == EKind::kMText) {
          g.Chunks.emplace_back(value);
          Take(value.size());
        }
        break;
      case 2: g.Block = std::string(value); break;
      case 5: g.Handle = ParseDxfHandle(value); break;
      case 6:
        g.Dashed6 = IsDashedLineType(Upper(DxfTrim(value)));
        break;
      case 8:
        g.Layer = DecodeName(value);
        g.HasLayer = true;
        break;
      case 10:
        if (vertexList) {
          if (g.PendingX) AddVertex(g.Vertices, g.PendingXValue, 0, 0);
          Real(g, value, g.PendingXValue);
          g.PendingX = true;
        } else {
          Point(g, 0, 0, value);
        }
        break;
      case 20:
        if (vertexList) {
          if (!g.PendingX) {
            g.Bad = true;
            break;
          }
          Real(g, value, r);
          AddVertex(g.Vertices, g.PendingXValue, r, kind == EKind::kLwPolyline ? g.R38 : 0);
          g.PendingX = false;
          if (g.Vertices.size() % 4096 == 0) Take(4096 * sizeof(cad::TDisplayVertex));
        } else {
          Point(g, 0, 1, value);
        }
        break;
      case 30:
        if (kind == EKind::kSpline) {
          if (!g.Vertices.empty() && ParseDxfReal(value, r)) g.Vertices.back().Z = r;
        } else if (!vertexList) {
          Point(g, 0, 2, value);
        }
        break;
      case 11: case 12: case 13:
        if (kind == EKind::kSpline && code == 11) {
          g.FitPending = true;
          Real(g, value, g.FitX);
        } else if (kind == EKind::kMText) {
          Real(g, value, g.DirX);
          g.HasDir = true;
        } else if (!vertexList) {
          Point(g, code - 10, 0, value);
        }
        break;
      case 21: case 22: case 23:
        if (kind == EKind::kSpline && code == 21) {
          if (g.FitPending) AddVertex(g.Fit, g.FitX, ParseDxfReal(value, r) ? r : (g.Bad = true, 0.0), 0);
          g.FitPending = false;
        } else if (kind == EKind::kMText) {
          Real(g, value, g.DirY);
          g.HasDir = true;
        } else if (!vertexList) {
          Point(g, code - 20, 1, value);
        }
        break;
      case 31: case 32: case 33:
        if (!vertexList) Point(g, code - 30, 2, value);
        break;
      case 38:
        if (ParseDxfReal(value, r)) g.R38 = r;
        break;
      case 39: if (ParseDxfReal(value, r)) g.R39 = r; break;
      case 40:
        if (ParseDxfReal(value, r)) {
          g.R40 = r;
          g.Has40 = true;
        } else if (kind == EKind::kArc || kind == EKind::kCircle) {
          g.Bad = true;
        }
        break;
      case 41: if (ParseDxfReal(value, r)) g.R41 = r, g.Has41 = true; break;
      case 42:
        if (!ParseDxfReal(value, r)) break;
        if (kind == EKind::kLwPolyline) {
          // A bulge before any vertex belongs to none.
          if (!g.Vertices.empty() && r != 0) g.Vertices.back().Bulge = r;
        } else {
          g.R42 = r;
          g.Has42 = true;
        }
        break;
      case 43: if (ParseDxfReal(value, r)) g.R43 = r; break;
      case 50: if (ParseDxfReal(value, r)) g.R50 = r; break;
      case 51: if (ParseDxfReal(value, r)) g.R51 = r; break;
      case 62: Int(value, g.Colour62); break;
      case 66: Int(value, g.F66); break;
      case 70: Int(value, g.F70); break;
      case 71: Int(value, g.F71); break;
      case 72: Int(value, g.F72); break;
      case 73: Int(value, g.F73); break;
      case 74: Int(value, g.F74); break;
      case 100:
        g.Subclass = std::string(DxfTrim(value));
        if (g.Subclass == "AcDbPolyFaceMesh") g.MeshMarker = true;
        if (g.Subclass == "AcDbFaceRecord") g.FaceRecord = true;
        break;
      case 230:
        if (ParseDxfReal(value, r)) g.ExtrusionZ = r;
        break;
      case 370: Int(value, g.Weight370); break;
      default: break;
    }
  }

  void EndVertexOrEntity() {
    if (vertexOpen_) {
      vertexOpen_ = false;
      FinishVertex();
    } else if (attribOpen_) {
      attribOpen_ = false;
      FinishAttrib();
    } else if (e_.Kind != EKind::kNone) {
      FinishEntity();
    }
  }

  // Ends whatever is open: a vertex or attribute, a polyline, an insert's attributes, an entity.
  void EndAll() {
    EndVertexOrEntity();
    if (poly_) {
      poly_ = false;
      FinishPolyline();
    }
    insertOpen_ = false;
    e_.Kind = EKind::kNone;
  }

  TSkipTallies& Tallies() { return b_ == 0 ? m_.SkippedInEntities : m_.SkippedInBlocks; }

  // ---- The common rules
  struct Style {
    int Layer = -1;
    int32_t Colour = 8;
    int Sign = 1;
    double Width = 0;
  };

  Style StyleOf(const Groups& g, bool ownColour) {
    Style s;
    const std::string_view name = g.HasLayer ? std::string_view(g.Layer) : std::string_view("0");
    if (name == "0") {
      s.Layer = 0;
    } else if (const int i = FindLayer(name); i >= 0) {
      const TMapLayerRecord& l = m_.Layers[static_cast<size_t>(i)];
      s.Layer = i;
      s.Colour = l.Colour;
      if (l.Dashed) s.Sign = -1;
      if (l.LineWeight > 0) s.Width = l.LineWeight / 100.0;
    }
    if (ownColour) {
      // 0 (by block) and 256 (by layer) keep the layer's colour.
      if (g.Colour62 >= 1 && g.Colour62 <= 255) s.Colour = static_cast<int32_t>(g.Colour62);
      if (g.Dashed6) s.Sign = -1;
    }
    return s;
  }

  double LineWidth(const Groups& g, double width) const { return g.Weight370 > 0 ? g.Weight370 / 100.0 : width; }

  bool Mirrored(const Groups& g) const { return RoundHalfEven(g.ExtrusionZ) == -1; }

  void Shift(double& x, double& y) const {
    if (b_ > 0) {
      x -= blockBaseX_;
      y -= blockBaseY_;
    }
  }

  cad::WarstwaEntycji& Target(const Style& s) {
    if (b_ != 0) return m_.Blocks[b_ - 1].Entities;
    ReachLayer(s.Layer);
    return m_.LayerLists[s.Layer];
  }

  void Take(uint64_t bytes) {
    bytes_ += bytes;
    if (bytes_ > o_.MemoryBudget) throw TooLarge{};
  }

  void Skip(const Groups& g, TSkipKind why) {
    // Inside a block an entity on no recorded layer is left out without a count.
    if (b_ > 0 && why == kSkipLayerOff) return;
    CountSkippedEntity(g.Name, Tallies()[why]);
  }

  void Stored(const Groups& g, TMapFilter filter, int count = 1) {
    if (b_ != 0) return;
    m_.Counts[filter] += count;
    ++CensusOf(g.Name).Stored;
  }

  // `charge` false: counted without the budget's check (a referenced drawing being joined).
  TEntityCensus& CensusOf(std::string_view name, bool charge = true) {
    if (auto it = m_.Census.find(name); it != m_.Census.end()) return it->second;
    if (m_.Census.size() + 1 >= kMaxCensusNames) name = kOtherNames;
    if (auto it = m_.Census.find(name); it != m_.Census.end()) return it->second;
    // A tree node and the name.
    const uint64_t cost = 4 * sizeof(void*) + sizeof(std::string) + sizeof(TEntityCensus) + name.size();
    if (charge) Take(cost);
    else bytes_ += cost;
    return m_.Census.emplace(std::string(name), TEntityCensus{}).first->second;
  }

  uint8_t NameCode(const std::string& name) {
    auto it = std::find(names_.begin(), names_.end(), name);
    if (it != names_.end()) return static_cast<uint8_t>(it - names_.begin());
    names_.push_back(name);
    return static_cast<uint8_t>(names_.size() - 1);
  }

  void Ticketed(std::vector<Ticket>& list, const Groups& g, double x, double y, bool first, TMapFilter filter,
                bool each) {
    if (b_ != 0) return;
    // Beyond a float's range a place is as far as a float goes: the map's area stays finite.
    auto place = [](double v) { return static_cast<float>(std::clamp(v, double(-FLT_MAX), double(FLT_MAX))); };
    list.push_back(Ticket{place(x), place(y), NameCode(g.Name), uint8_t(first ? 1 : 0), static_cast<uint8_t>(filter),
                          uint8_t(each ? 1 : 0)});
  }
  LayerTickets& TicketsOf(const Style& s) {
    ReachLayer(s.Layer);
    return tickets_[s.Layer];
  }

  // ---- The kinds
  void FinishEntity() {
    Groups& g = e_;
    const EKind kind = g.Kind;
    g.Kind = EKind::kNone;
    switch (kind) {
      case EKind::kLine: return Line(g);
      case EKind::kPolyline:
        // Its vertices follow; it ends at SEQEND.
        poly_ = true;
        polyHead_ = std::move(g);
        polyVertices_.clear();
        meshVertices_.clear();
        faces_.clear();
        return;
      case EKind::kLwPolyline:
      case EKind::kSpline:
      case EKind::kFace: return VertexEntity(g, kind);
      case EKind::kArc: return Arc(g);
      case EKind::kCircle:
      case EKind::kPoint: return Circle(g, kind);
      case EKind::kText: return Text(g);
      case EKind::kMText: return MText(g);
      case EKind::kInsert: return Insert(g);
      default: return;
    }
  }

  void Line(Groups& g) {
    const Style s = StyleOf(g, true);
    if (s.Layer < 0) return Skip(g, kSkipLayerOff);
    double x1 = g.P[0][0], y1 = g.P[0][1], x2 = g.P[1][0], y2 = g.P[1][1];
    if (g.Bad || !g.Has[0] || !g.Has[1] || (std::fabs(x1 - x2) <= kSame && std::fabs(y1 - y2) <= kSame))
      return Skip(g, kSkipRejected);
    Shift(x1, y1);
    Shift(x2, y2);
    if (!Finite({x1, y1, x2, y2})) return Skip(g, kSkipRejected);
    Take(sizeof(cad::TLineEntity) + sizeof(Ticket));
    cad::WarstwaEntycji& t = Target(s);
    cad::TLineEntity r;
    r.Kind = cad::kLine;
    r.Width = static_cast<float>(LineWidth(g, s.Width));
    r.Colour = s.Colour * s.Sign;
    r.X1 = x1, r.Y1 = y1, r.Z1 = g.P[0][2], r.X2 = x2, r.Y2 = y2, r.Z2 = g.P[1][2];
    r.Handle = g.Handle;
    t.Lines.push_back(r);
    t.LineCount = static_cast<int32_t>(t.Lines.size());
    if (b_ == 0) Ticketed(TicketsOf(s).Lines, g, x1, y1, true, kFilterLine, true);
    Stored(g, kFilterLine);
  }

  // Polyline records of a chain; one longer than a record holds is split where the records meet.
  void StorePolyline(const Style& s, const Groups& g, std::vector<cad::TDisplayVertex>& v, uint8_t kind,
                     bool closed, double width, TMapFilter filter) {
    cad::WarstwaEntycji& t = Target(s);
    Take(v.size() * sizeof(cad::TDisplayVertex) + sizeof(cad::Entycja2) + sizeof(Ticket));
    const double rx = v[0].X, ry = v[0].Y;
    auto store = [&](std::span<const cad::TDisplayVertex> part, bool closedPart, bool first) {
      cad::Entycja2 r;
      r.Kind = kind;
      r.Closed = closedPart ? 1 : 0;
      r.Width = static_cast<float>(width);
      r.Colour = s.Colour * s.Sign;
      r.Handle = g.Handle;
      r.Vertices.assign(part.begin(), part.end());
      t.Polylines.push_back(std::move(r));
      if (b_ == 0) Ticketed(TicketsOf(s).Polylines, g, rx, ry, first, filter, false);
    };
    if (v.size() <= cad::kMaxRecordVertices) {
      store(v, closed, true);
    } else {
      if (closed) v.push_back(v.front());
      for (size_t start = 0; start + 1 < v.size();) {
        const size_t end = std::min(start + cad::kMaxRecordVertices - 1, v.size() - 1);
        store(std::span<const cad::TDisplayVertex>(v).subspan(start, end - start + 1), false, start == 0);
        start = end;
      }
    }
    t.PolylineCount = static_cast<int32_t>(t.Polylines.size());
    Stored(g, filter);
  }

  void VertexEntity(Groups& g, EKind kind) {
    const bool ocs = kind == EKind::kLwPolyline;
    if (kind == EKind::kFace) {
      for (int k = 0; k < 4; ++k)
        if (g.Has[k]) AddVertex(g.Vertices, g.P[k][0], g.P[k][1], g.P[k][2]);
    } else if (g.PendingX) {
      AddVertex(g.Vertices, g.PendingXValue, 0, 0);
    }
    if (kind == EKind::kSpline && g.Vertices.size() < 2 && g.Fit.size() >= 2) g.Vertices.swap(g.Fit);
    const Style s = StyleOf(g, true);
    if (s.Layer < 0) return Skip(g, kSkipLayerOff);
    if (g.Bad || g.Vertices.size() < 2) return Skip(g, kSkipRejected);
    for (auto& v : g.Vertices) {
      if (ocs && Mirrored(g)) v.X = -v.X, v.Bulge = -v.Bulge;
      Shift(v.X, v.Y);
    }
    double width = s.Width;
    if (kind == EKind::kLwPolyline && g.R43 > 0) width = g.R43;
    width = LineWidth(g, width);
    if (!FitsFloat(width) || !FiniteVertices(g.Vertices)) return Skip(g, kSkipRejected);
    const uint8_t record = kind == EKind::kSpline ? cad::kSpline : kind == EKind::kFace ? cad::kFace3D : cad::kPolyline;
    const TMapFilter filter = kind == EKind::kSpline ? kFilterSpline : kind == EKind::kFace ? kFilterFace : kFilterPolyline;
    const bool closed = kind == EKind::kFace || (g.F70 & 1) != 0;
    StorePolyline(s, g, g.Vertices, record, closed, width, filter);
  }

  void FinishVertex() {
    Groups& v = vx_;
    if (v.FaceRecord || ((v.F70 & 128) != 0 && (v.F70 & 64) == 0)) {
      faces_.push_back({static_cast<int64_t>(std::llabs(v.F71)), static_cast<int64_t>(std::llabs(v.F72)),
                        static_cast<int64_t>(std::llabs(v.F73)), static_cast<int64_t>(std::llabs(v.F74))});
      return;
    }
    if (v.Bad || !v.Has[0]) {
      polyHead_.Bad = true;
      return;
    }
    cad::TDisplayVertex q;
    q.X = v.P[0][0];
    q.Y = v.P[0][1];
    q.Z = v.P[0][2];
    q.Bulge = v.Has42 ? v.R42 : 0;
    meshVertices_.push_back(q);
    if (meshVertices_.size() % 4096 == 0) Take(4096 * 2 * sizeof(cad::TDisplayVertex));
    const size_t before = polyVertices_.size();
    AddVertex(polyVertices_, q.X, q.Y, q.Z);
    if (polyVertices_.size() > before) polyVertices_.back().Bulge = q.Bulge;
  }

  void FinishPolyline() {
    Groups& g = polyHead_;
    if (g.MeshMarker || (g.F70 & 64) != 0) m_.PolyFaceMeshFound = true;
    const Style s = StyleOf(g, true);
    if (s.Layer < 0) return Skip(g, kSkipLayerOff);
    if (g.Bad || polyVertices_.size() < 2) return Skip(g, kSkipRejected);
    // Only a 2D polyline lies in its own plane; 3D polylines and meshes are in world coordinates.
    const bool ocs = Mirrored(g) && (g.F70 & (8 | 16 | 64)) == 0;
    for (auto* list : {&polyVertices_, &meshVertices_})
      for (auto& v : *list) {
        if (ocs) v.X = -v.X, v.Bulge = -v.Bulge;
        Shift(v.X, v.Y);
      }
    double width = s.Width;
    if (g.Has40 && g.R40 > 0) width = g.R40;
    width = LineWidth(g, width);
    if (!FitsFloat(width) || !FiniteVertices(polyVertices_) || !FiniteVertices(meshVertices_))
      return Skip(g, kSkipRejected);
    if (faces_.size() < 2) {
      StorePolyline(s, g, polyVertices_, cad::kPolyline, (g.F70 & 1) != 0, width, kFilterPolyline);
      return;
    }
    // A polyface mesh: two edges of each face, by the vertices' numbers among all its vertices.
    cad::WarstwaEntycji& t = Target(s);
    bool first = true;
    int edges = 0;
    const size_t n = meshVertices_.size();
    for (const auto& f : faces_) {
      for (auto [a, b] : {std::pair{f[0], f[3]}, std::pair{f[1], f[2]}}) {
        // A corner numbered 0 (a triangle's fourth) or beyond the mesh draws no edge.
        if (a < 1 || b < 1 || static_cast<size_t>(a) > n || static_cast<size_t>(b) > n) continue;
        const auto& p = meshVertices_[a - 1];
        const auto& q = meshVertices_[b - 1];
        Take(sizeof(cad::TLineEntity) + sizeof(Ticket));
        cad::TLineEntity r;
        r.Kind = cad::kLine;
        r.Width = static_cast<float>(width);
        r.Colour = s.Colour * s.Sign;
        r.X1 = p.X, r.Y1 = p.Y, r.Z1 = p.Z, r.X2 = q.X, r.Y2 = q.Y, r.Z2 = q.Z;
        r.Handle = g.Handle;
        t.Lines.push_back(r);
        if (b_ == 0) Ticketed(TicketsOf(s).Lines, g, polyVertices_[0].X, polyVertices_[0].Y, first, kFilterLine, true);
        first = false;
        ++edges;
      }
    }
    t.LineCount = static_cast<int32_t>(t.Lines.size());
    if (b_ == 0) {
      m_.Counts[kFilterLine] += edges;
      ++CensusOf(g.Name).Stored;
    }
  }

  void Arc(Groups& g) {
    if (g.Bad || !(g.R40 > 0)) return Skip(g, kSkipRejected);
    const Style s = StyleOf(g, true);
    if (s.Layer < 0) return Skip(g, kSkipLayerOff);
    double start = g.R50 * kPi / 180, end = g.R51 * kPi / 180;
    if (start == end) return Skip(g, kSkipRejected);
    double x = g.P[0][0], y = g.P[0][1];
    if (Mirrored(g)) {
      x = -x;
      const double s0 = start;
      start = kPi - end;
      end = kPi - s0;
    }
    Shift(x, y);
    // An angle of 1e308 degrees has no radians, and an arc of 1e308 m no end points.
    const double sx = x + g.R40 * std::cos(start), sy = y + g.R40 * std::sin(start);
    const double ex = x + g.R40 * std::cos(end), ey = y + g.R40 * std::sin(end);
    if (!Finite({x, y, start, end, sx, sy, ex, ey})) return Skip(g, kSkipRejected);
    StoreArc(s, g, cad::kArc, x, y, g.P[0][2], g.R40, start, end, kFilterArc, sx, sy);
  }

  void StoreArc(const Style& s, const Groups& g, uint8_t kind, double x, double y, double z, double radius,
                double start, double end, TMapFilter filter, double rx, double ry) {
    Take(sizeof(cad::TArcEntity) + sizeof(Ticket));
    cad::WarstwaEntycji& t = Target(s);
    cad::TArcEntity r;
    r.Kind = kind;
    r.ScaleMode = 10;
    r.Colour = s.Colour * s.Sign;
    r.X = x, r.Y = y, r.Z = z;
    r.StartAngle = start;
    r.EndAngle = end;
    r.Radius = radius;
    r.Handle = g.Handle;
    t.Arcs.push_back(r);
    t.ArcCount = static_cast<int32_t>(t.Arcs.size());
    if (b_ == 0) Ticketed(TicketsOf(s).Arcs, g, rx, ry, true, filter, false);
    Stored(g, filter);
  }

  void Circle(Groups& g, EKind kind) {
    const Style s = StyleOf(g, false);
    if (s.Layer < 0) return Skip(g, kSkipLayerOff);
    if (g.Bad || !g.Has[0] || (kind == EKind::kCircle && g.R40 < 0)) return Skip(g, kSkipRejected);
    double x = g.P[0][0], y = g.P[0][1];
    if (kind == EKind::kCircle && Mirrored(g)) x = -x;
    Shift(x, y);
    if (!Finite({x, y})) return Skip(g, kSkipRejected);
    const bool point = kind == EKind::kPoint;
    StoreArc(s, g, point ? cad::kPoint : cad::kCircle, x, y, g.P[0][2], point ? 0.1 : g.R40, 0, 0,
             point ? kFilterPoint : kFilterCircle, x, y);
  }

  // A text of the file in UTF-8: a version before 2007 writes its code page, and every version
  // writes the characters its code page lacks as \U+XXXX.
  std::string Decode(std::string_view raw) const {
    return DecodeUnicodeEscapes(utf8_ ? std::string(raw) : text::CodePageToUtf8(codePage_, raw));
  }
  // A layer's name, decoded alike, so that the layer list shows it and entities find it.
  std::string DecodeName(std::string_view raw) const {
    const bool plain = std::all_of(raw.begin(), raw.end(), [](char c) { return c != '\\' && static_cast<unsigned char>(c) < 0x80; });
    return plain ? std::string(raw) : Decode(raw);
  }

  std::string TextOf(std::string_view raw, bool cut = true) const {
    std::string text = cad::PreparePreviewText(Decode(raw));
    if (cut && text::Utf8Length(text) > cad::kMaxCadTextChars) text = text::Utf8Truncate(text, cad::kMaxCadTextChars);
    return text;
  }

  // Both points of a text from its justification (0 left, 1 centre, 2 right); stored left-justified.
  // False, storing nothing, when a point or a size would not be finite.
  bool PlaceText(const Style& s, const Groups& g, uint8_t kind, int just, double angleDeg, double widthFactor,
                 double height, double x, double y, std::string text, bool first, TMapFilter filter,
                 double tx, double ty) {
    const double a = angleDeg * kPi / 180;
    const double L = static_cast<double>(text::Utf8Length(text)) * height * widthFactor;
    const double c = angleDeg != 0 ? std::cos(a) : 1, sn = angleDeg != 0 ? std::sin(a) : 0;
    double x1 = x, y1 = y, x2 = x + L * c, y2 = y + L * sn;
    if (just == 1) x1 = x - L / 2 * c, y1 = y - L / 2 * sn, x2 = x + L / 2 * c, y2 = y + L / 2 * sn;
    if (just == 2) x1 = x - L * c, y1 = y - L * sn, x2 = x, y2 = y;
    if (!Finite({x1, y1, x2, y2, tx, ty}) || !FitsFloat(height) || !FitsFloat(widthFactor)) return false;
    Take(sizeof(cad::Entycja5) + text.capacity() + sizeof(Ticket));
    cad::WarstwaEntycji& t = Target(s);
    cad::Entycja5 r;
    r.Kind = kind;
    r.Justification = 0;
    r.Style = 2;
    r.Colour = s.Colour;
    r.Height = static_cast<float>(height);
    r.WidthFactor = static_cast<float>(widthFactor);
    r.Angle = static_cast<float>(angleDeg);
    r.X = x1, r.Y = y1, r.X2 = x2, r.Y2 = y2;
    r.Text = std::move(text);
    t.Texts.push_back(std::move(r));
    t.TextCount = static_cast<int32_t>(t.Texts.size());
    if (b_ == 0) Ticketed(TicketsOf(s).Texts, g, tx, ty, first, filter, false);
    return true;
  }

  void Text(Groups& g) {
    const Style s = StyleOf(g, false);
    if (s.Layer < 0) return Skip(g, kSkipLayerOff);
    std::string text = TextOf(g.Text);
    if (g.Bad || !g.Has[0] || DxfTrim(text).empty()) return Skip(g, kSkipRejected);
    double x = g.P[0][0], y = g.P[0][1];
    if (Mirrored(g)) x = -x;
    Shift(x, y);
    const double height = g.Has40 && g.R40 > 0 ? g.R40 : 2.0;
    const double wf = g.Has41 && g.R41 > 0 ? g.R41 : 1.0;
    const double deg = RoundHalfEven(std::fmod(g.R50, 360.0));
    if (!PlaceText(s, g, cad::kText, 0, deg, wf, height, x, y, std::move(text), true, kFilterText, x, y))
      return Skip(g, kSkipRejected);
    Stored(g, kFilterText);
  }

  // The leading number of a few characters (0 when none).
  static double LeadingNumber(std::string_view s) {
    size_t n = 0;
    while (n < s.size() && (std::isdigit(static_cast<unsigned char>(s[n])) || s[n] == '.' || (n == 0 && (s[n] == '-' || s[n] == '+'))))
      ++n;
    double r = 0;
    for (; n > 0; --n)
      if (ParseDxfReal(s.substr(0, n), r)) return r;
    return 0;
  }

  void MText(Groups& g) {
    const Style s = StyleOf(g, false);
    // The text: each chunk's part after its last ";", a chunk with "{" starting the text again with
    // what comes before it, everything from the first "}" on left out.
    std::string collected;
    double wf = 0.8;
    for (const std::string& chunk : g.Chunks) {
      if (size_t w = chunk.find("\\W"); w != std::string::npos) {
        const double v = LeadingNumber(std::string_view(chunk).substr(w + 2, 3));
        wf = v == 0 || v > 3 ? 0.2 : v;
      } else {
        wf = 0.8;
      }
      // What was collected before holds no "}" any more: only the new part is searched.
      size_t from = collected.size();
      if (size_t brace = chunk.find('{'); brace != std::string::npos) {
        collected = chunk.substr(0, brace);
        from = 0;
      }
      const size_t semi = chunk.rfind(';');
      collected += semi == std::string::npos ? chunk : chunk.substr(semi + 1);
      if (size_t close = collected.find('}', from); close != std::string::npos) collected.resize(close);
    }
    std::string text = TextOf(collected, false);
    if (g.Bad || !g.Has[0] || DxfTrim(text).empty()) return Skip(g, kSkipRejected);
    if (s.Layer < 0) return Skip(g, kSkipLayerOff);
    double x = g.P[0][0], y = g.P[0][1];
    Shift(x, y);
    const double tx = x, ty = y;
    const int just = g.F71 == 2 || g.F71 == 5 || g.F71 == 8 ? 1 : g.F71 == 3 || g.F71 == 6 || g.F71 == 9 ? 2 : 0;
    double angle = 0;
    if (g.HasDir && g.DirX != 0) {
      angle = std::atan(g.DirY / g.DirX);
      if (g.DirX < 0) angle += kPi;
    }
    const double deg = RoundHalfEven(angle * 180 / kPi);
    // A height of 0 would give lines of no length and a division by zero below.
    const double height = g.Has40 && g.R40 > 0 ? g.R40 : 2.0;
    x += std::sin(angle) * height;
    y -= std::cos(angle) * height;
    size_t perLine = text::Utf8Length(text);
    if (g.Has41 && g.R41 > 0) {
      const double v = RoundHalfEven(g.R41 / (height * wf * 0.8));
      perLine = v >= 1 && v < 1e9 ? static_cast<size_t>(v) : 1;
    }
    perLine = std::max<size_t>(perLine, 1);
    // Split by index into the text: each line is cut once, and the number of lines is capped.
    std::string_view rest = text;
    bool first = true, refused = false;
    size_t lines = 0;
    // Where the lines go, so that an MTEXT whose later line would not be finite goes whole.
    std::vector<cad::Entycja5>& list = Target(s).Texts;
    std::vector<Ticket>* tickets = b_ == 0 ? &TicketsOf(s).Texts : nullptr;
    const size_t listBefore = list.size(), ticketsBefore = tickets ? tickets->size() : 0;
    auto place = [&](std::string_view line) {
      if (line.starts_with("\\L")) line.remove_prefix(2);
      if (lines >= kMaxMTextLines || refused) return;
      ++lines;
      std::string one(line);
      if (text::Utf8Length(one) > cad::kMaxCadTextChars) one = text::Utf8Truncate(one, cad::kMaxCadTextChars);
      refused = !PlaceText(s, g, cad::kMText, just, deg, wf, height, x, y, std::move(one), first, kFilterMText, tx, ty);
      first = false;
      x += std::sin(angle) * 1.5 * height;
      y -= std::cos(angle) * 1.5 * height;
    };
    // The next "\\P" is searched for again only once the text has gone past it.
    size_t nextBreak = rest.find("\\P");
    size_t consumed = 0;
    auto advance = [&](size_t n) {
      rest.remove_prefix(n);
      consumed += n;
    };
    for (;;) {
      const size_t within = text::Utf8PrefixBytes(rest, perLine);
      if (nextBreak != std::string_view::npos && nextBreak < consumed) {
        const size_t again = rest.find("\\P");
        nextBreak = again == std::string_view::npos ? again : consumed + again;
      }
      const size_t br = nextBreak == std::string_view::npos ? nextBreak : nextBreak - consumed;
      if (!(within < rest.size() || br != std::string_view::npos) || lines >= kMaxMTextLines) break;
      const size_t blank = rest.substr(0, within).rfind(' ');
      if (blank == std::string_view::npos) {
        if (br == std::string_view::npos) {
          place(rest);
          advance(rest.size());
        } else if (br == 0) {
          place(rest.substr(2));
          advance(rest.size());
        } else {
          place(rest.substr(0, br));
          advance(br + 2);
        }
      } else {
        const std::string_view line = rest.substr(0, blank);
        if (br != std::string_view::npos && br < blank) {
          place(line.substr(0, br));
          advance(br + 2);
        } else {
          place(line);
          advance(blank + 1);
        }
      }
    }
    if (!rest.empty() && lines < kMaxMTextLines) {
      if (rest.starts_with("\\L")) rest.remove_prefix(2);
      if (!rest.empty()) place(rest);
    }
    if (refused) {
      list.resize(listBefore);
      Target(s).TextCount = static_cast<int32_t>(list.size());
      if (tickets) tickets->resize(ticketsBefore);
    }
    if (lines == 0 || refused) return Skip(g, kSkipRejected);
    Stored(g, kFilterMText);
  }

  void Insert(Groups& g) {
    insertOpen_ = g.F66 == 1;
    insertStored_ = false;
    if (g.Bad || DxfTrim(g.Block).empty() || RoundHalfEven(g.ExtrusionZ) != 1) return Skip(g, kSkipRejected);
    // A block reference naming a drawing beside the map: the drawing joins the map (read after
    // this file, once); the INSERT itself and its attributes are not kept.
    if (o_.FindReference && g.Subclass.find("BlockReference") != std::string::npos) {
      const std::filesystem::path file = o_.FindReference(g.Block + ".dxf");
      if (!file.empty()) {
        if (!reference_) FollowLater(file);
        return;
      }
    }
    const Style s = StyleOf(g, false);
    if (s.Layer < 0) return Skip(g, kSkipLayerOff);
    // The first block of the name that has attributes announced or holds an entity.
    int found = -1;
    for (auto [it, end] = blockIndex_.equal_range(g.Block); it != end; ++it) {
      const auto& b = m_.Blocks[it->second].Entities;
      if (g.F66 == 1 || b.LineCount + b.PolylineCount + b.ArcCount + b.TextCount + b.InsertCount > 0) {
        if (found < 0 || it->second < found) found = it->second;
      }
    }
    if (found < 0) return;
    // Scales beyond a float would be stored as infinities.
    if ((g.Has41 && !FitsFloat(g.R41)) || (g.Has42 && !FitsFloat(g.R42))) return Skip(g, kSkipRejected);
    Take(sizeof(cad::TInsertEntity));
    cad::WarstwaEntycji& t = Target(s);
    cad::TInsertEntity r;
    r.Kind = cad::kInsert;
    r.ScaleMode = 10;
    r.XScale = static_cast<float>(g.Has41 ? g.R41 : 1.0);
    r.YScale = static_cast<float>(g.Has42 ? g.R42 : 1.0);
    r.Rotation = static_cast<float>(RoundHalfEven(std::fmod(g.R50, 360.0)));
    r.X = g.P[0][0], r.Y = g.P[0][1], r.Z = g.P[0][2];
    r.BlockIndex = found;
    t.Inserts.push_back(r);
    t.InsertCount = static_cast<int32_t>(t.Inserts.size());
    insertStored_ = true;
    Stored(g, kFilterInsert);
  }

  void FinishAttrib() {
    if (!insertStored_) return;
    Groups& g = vx_;
    ++m_.EntityTotal;
    if ((g.F70 & 1) != 0) g.Text.clear();  // invisible
    std::string text = TextOf(g.Text);
    if (g.Bad || !g.Has[0] || DxfTrim(text).empty()) return Skip(g, kSkipRejected);
    const Style s = StyleOf(g, false);
    if (s.Layer < 0) return Skip(g, kSkipLayerOff);
    double x = g.P[0][0], y = g.P[0][1];
    if (Mirrored(g)) x = -x;
    const double height = g.Has40 && g.R40 > 0 ? g.R40 : 2.0;
    const double wf = g.Has41 && g.R41 > 0 ? g.R41 : 1.0;
    const double deg = RoundHalfEven(std::fmod(g.R50, 360.0));
    if (!PlaceText(s, g, cad::kAttribute, 0, deg, wf, height, x, y, std::move(text), true, kFilterAttribute, x, y))
      return Skip(g, kSkipRejected);
    Stored(g, kFilterAttribute);
  }

  // ---- Referenced drawings
  static bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec)) return true;
    return a.lexically_normal() == b.lexically_normal();
  }

  void FollowLater(const std::filesystem::path& file) {
    // "prn.dxf" names a device on the systems the maps come from; the map never reads itself.
    if (Upper(file.filename().string()) == "PRN.DXF" || SameFile(file, self_)) return;
    for (const auto& f : pending_)
      if (SameFile(f, file)) return;
    pending_.push_back(file);
  }

 public:
  void ReadReferences() {
    for (const std::filesystem::path& file : pending_) ReadReference(file);
  }

 private:
  // Reads one referenced drawing aside and joins it to the map; a drawing that cannot be read
  // leaves the map as it was and is told after the reading.
  void ReadReference(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(ec ? nullptr : std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!f) {
      m_.ReferenceFailures.push_back(
          {"Niemożliwe odczytanie referencji DXF.", {"Plik: " + name, "jest już otwarty przez inny program."}});
      return;
    }
    TDxfMap part;
    part.Layers = m_.Layers;
    TDxfMapReadOptions o;
    o.Cancel = o_.Cancel;
    o.FindReference = o_.FindReference;
    o.MemoryBudget = o_.MemoryBudget > bytes_ ? o_.MemoryBudget - bytes_ : 0;
    MapReader sub(part, o);
    sub.reference_ = true;
    sub.outerTotal_ = m_.EntityTotal;
    sub.self_ = file;
    sub.layerIndex_ = layerIndex_;
    try {
      DxfPairReader pairs(f.get(), size);
      sub.Run(pairs);
    } catch (const Stopped&) {
      if (o_.Cancel && o_.Cancel->load()) throw;
      m_.ReferenceFailures.push_back({name, {"Niemożliwe odczytanie pliku DXF.", "Błąd przetwarzania danych."}});
      return;
    } catch (const TooLarge&) {
      m_.ReferenceFailures.push_back({name, MemoryLines()});
      return;
    } catch (const std::bad_alloc&) {
      m_.ReferenceFailures.push_back({name, MemoryLines()});
      return;
    } catch (const std::length_error&) {
      m_.ReferenceFailures.push_back({name, MemoryLines()});
      return;
    }
    Join(sub);
    m_.References.push_back(file);
  }

  template <class T>
  static void Append(std::vector<T>& to, int32_t& count, std::vector<T>& from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    count = static_cast<int32_t>(to.size());
  }
  void AppendTickets(std::vector<Ticket>& to, const std::vector<Ticket>& from, const std::vector<std::string>& names) {
    for (Ticket t : from) {
      t.Name = NameCode(names[t.Name]);
      to.push_back(t);
    }
  }
  static void AddTally(TSkipTally& to, const TSkipTally& from) {
    for (int i = 1; i <= 8; ++i) {
      if (from[i].Count == 0) continue;
      // What went into "i inne" keeps no names of its own.
      TSkipSlot& slot = i == 8 ? to[8] : SlotOf(from[i].Name, to);
      if (i == 8) slot.Name = from[8].Name;
      slot.Count += from[i].Count;
    }
  }

  void Join(MapReader& sub) {
    TDxfMap& part = sub.m_;
    // The drawing was read within what the budget left; joining it refuses nothing.
    for (size_t l = m_.Layers.size(); l < part.Layers.size(); ++l) {
      m_.Layers.push_back(std::move(part.Layers[l]));
      bytes_ += layerIndex_.Add(static_cast<int32_t>(l), LayerKey());
    }
    if (part.LayerLists.size() > m_.LayerLists.size()) {
      m_.LayerLists.resize(part.LayerLists.size());
      tickets_.resize(part.LayerLists.size());
    }
    const int32_t blockBase = static_cast<int32_t>(m_.Blocks.size());
    for (cad::TDxfBlock& b : part.Blocks) {
      blockIndex_.emplace(b.Name, static_cast<int>(m_.Blocks.size()));
      m_.Blocks.push_back(std::move(b));
    }
    for (size_t l = 0; l < part.LayerLists.size() && l < m_.LayerLists.size(); ++l) {
      cad::WarstwaEntycji& to = m_.LayerLists[l];
      cad::WarstwaEntycji& from = part.LayerLists[l];
      Append(to.Lines, to.LineCount, from.Lines);
      Append(to.Polylines, to.PolylineCount, from.Polylines);
      Append(to.Arcs, to.ArcCount, from.Arcs);
      Append(to.Texts, to.TextCount, from.Texts);
      for (cad::TInsertEntity& r : from.Inserts) r.BlockIndex += blockBase;
      Append(to.Inserts, to.InsertCount, from.Inserts);
      const LayerTickets& t = sub.tickets_[l];
      AppendTickets(tickets_[l].Lines, t.Lines, sub.names_);
      AppendTickets(tickets_[l].Polylines, t.Polylines, sub.names_);
      AppendTickets(tickets_[l].Arcs, t.Arcs, sub.names_);
      AppendTickets(tickets_[l].Texts, t.Texts, sub.names_);
    }
    for (size_t i = 0; i < m_.Counts.size(); ++i) m_.Counts[i] += part.Counts[i];
    for (int k = 0; k < 4; ++k) {
      AddTally(m_.SkippedInEntities[k], part.SkippedInEntities[k]);
      AddTally(m_.SkippedInBlocks[k], part.SkippedInBlocks[k]);
    }
    for (const auto& [name, c] : part.Census) {
      TEntityCensus& to = CensusOf(name, false);
      to.Met += c.Met;
      to.Stored += c.Stored;
    }
    m_.EntityTotal += part.EntityTotal;
    m_.PolyFaceMeshFound = m_.PolyFaceMeshFound || part.PolyFaceMeshFound;
    bytes_ += sub.bytes_;
  }

  // ---- After the reading
  void FindArea() {
    std::vector<float> xs, ys;
    for (const LayerTickets& t : tickets_)
      for (const auto* list : {&t.Lines, &t.Polylines, &t.Arcs, &t.Texts})
        for (const Ticket& k : *list)
          if (k.First) {
            xs.push_back(k.X);
            ys.push_back(k.Y);
          }
    if (xs.empty()) {
      area_[0] = area_[1] = -1e300;
      area_[2] = area_[3] = 1e300;
      return;
    }
    // The bulk: from the 5th to the 95th percentile, so that a few stray entities far away (a
    // point left at 0, 0 in a map on a national grid) neither define nor widen the area.
    auto bounds = [](std::vector<float>& v, double& lo, double& hi) {
      const size_t a = (v.size() - 1) / 20, b = v.size() - 1 - a;
      std::nth_element(v.begin(), v.begin() + a, v.end());
      lo = v[a];
      std::nth_element(v.begin(), v.begin() + b, v.end());
      hi = v[b];
    };
    double x0, x1, y0, y1;
    bounds(xs, x0, x1);
    bounds(ys, y0, y1);
    area_[0] = x0 - kMapAreaMargin;
    area_[1] = y0 - kMapAreaMargin;
    area_[2] = x1 + kMapAreaMargin;
    area_[3] = y1 + kMapAreaMargin;
    m_.AreaXMin = area_[0], m_.AreaYMin = area_[1], m_.AreaXMax = area_[2], m_.AreaYMax = area_[3];
  }

  bool Inside(const Ticket& k) const {
    return k.X >= area_[0] && k.X <= area_[2] && k.Y >= area_[1] && k.Y <= area_[3];
  }

  template <class T>
  void DropFrom(std::vector<T>& list, int32_t& count, const std::vector<Ticket>& tickets) {
    size_t keep = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      const Ticket& k = tickets[i];
      if (Inside(k)) {
        if (keep != i) list[keep] = std::move(list[i]);
        ++keep;
        continue;
      }
      if (k.Each || k.First) --m_.Counts[k.Filter];
      if (k.First) {
        CountSkippedEntity(names_[k.Name], m_.SkippedInEntities[kSkipOutside]);
        --CensusOf(names_[k.Name]).Stored;
      }
    }
    list.resize(keep);
    count = static_cast<int32_t>(keep);
  }

  void DropOutside() {
    for (size_t l = 0; l < tickets_.size(); ++l) {
      cad::WarstwaEntycji& L = m_.LayerLists[l];
      LayerTickets& t = tickets_[l];
      DropFrom(L.Lines, L.LineCount, t.Lines);
      DropFrom(L.Polylines, L.PolylineCount, t.Polylines);
      DropFrom(L.Arcs, L.ArcCount, t.Arcs);
      DropFrom(L.Texts, L.TextCount, t.Texts);
      t = LayerTickets{};
    }
  }

  // The extents grow by the points an entity is placed by, not by what it paints: both ends of a
  // line, every vertex, an arc's two ends, a circle's centre, a text's point. One wide circle or
  // long text must not stretch a small map's grid (painting finds their reach in the tiles). A
  // point on an axis counts too: stray entities left at 0, 0 are outside the map's area already,
  // and a drawing about the origin (a symbol, a block's drawing) is a map all the same.
  void FindExtents() {
    double box[4] = {1e300, 1e300, -1e300, -1e300};
    auto widen = [&](double x, double y) {
      box[0] = std::min(box[0], x);
      box[1] = std::min(box[1], y);
      box[2] = std::max(box[2], x);
      box[3] = std::max(box[3], y);
    };
    for (const cad::WarstwaEntycji& L : m_.LayerLists) {
      for (const auto& r : L.Lines) widen(r.X1, r.Y1), widen(r.X2, r.Y2);
      for (const auto& r : L.Polylines)
        for (const auto& v : r.Vertices) widen(v.X, v.Y);
      for (const auto& r : L.Arcs) {
        if (r.Kind != cad::kArc) {
          widen(r.X, r.Y);
          continue;
        }
        widen(r.X + r.Radius * std::cos(r.StartAngle), r.Y + r.Radius * std::sin(r.StartAngle));
        widen(r.X + r.Radius * std::cos(r.EndAngle), r.Y + r.Radius * std::sin(r.EndAngle));
      }
      for (const auto& r : L.Texts) widen(r.X, r.Y);
    }
    // A map drawn only with inserts of its blocks lies where they are inserted.
    if (box[0] > box[2])
      for (const cad::WarstwaEntycji& L : m_.LayerLists)
        for (const auto& r : L.Inserts) widen(r.X, r.Y);
    if (box[0] <= box[2]) {
      m_.XMin = box[0], m_.YMin = box[1], m_.XMax = box[2], m_.YMax = box[3];
    }
  }

  TDxfMap& m_;
  const TDxfMapReadOptions& o_;
  // Reading a referenced drawing: it follows no reference of its own.
  bool reference_ = false;
  int64_t outerTotal_ = 0;
  std::filesystem::path self_;
  std::vector<std::filesystem::path> pending_;
  DxfPairReader* pairs_ = nullptr;
  bool utf8_ = false, tableNameNext_ = false;
  int codePage_ = 1250;
  LayerIndex layerIndex_;
  std::unordered_multimap<std::string, int> blockIndex_;
  std::vector<LayerTickets> tickets_;
  std::vector<std::string> names_;
  uint64_t bytes_ = 0;
  double area_[4] = {};
  // The entity being read, in block b_ (0 the map).
  Groups e_, vx_, polyHead_;
  int b_ = 0;
  bool poly_ = false, vertexOpen_ = false, attribOpen_ = false, insertOpen_ = false, insertStored_ = false;
  std::vector<cad::TDisplayVertex> polyVertices_, meshVertices_;
  std::vector<std::array<int64_t, 4>> faces_;
  // The block being read.
  bool inBlockHeader_ = false, blockSkip_ = true;
  int block_ = -1;
  double blockBaseX_ = 0, blockBaseY_ = 0;
};

std::vector<std::string> MemoryLines() {
  return {"Obszar mapy jest zbyt duży (lub brak pamięci RAM).",
          "Przyczyną mogą być również tzw. \"śmieci rysunkowe\" - można je usunąć poprzez skopiowanie mapy do "
          "nowego rysunku."};
}

TDxfMapResult Read(DxfPairReader& pairs, std::string_view path, const TDxfMapReadOptions& options) {
  TDxfMapResult result;
  try {
    MapReader reader(result.Map, options, std::filesystem::path(path));
    reader.Run(pairs);
    reader.ReadReferences();
    reader.Finish();
    return result;
  } catch (const TooLarge&) {
    result.Status = TDxfMapStatus::TooLarge;
    result.Caption = std::string(path);
    result.Lines = MemoryLines();
  } catch (const std::bad_alloc&) {
    result.Status = TDxfMapStatus::TooLarge;
    result.Caption = std::string(path);
    result.Lines = MemoryLines();
  } catch (const std::length_error&) {
    result.Status = TDxfMapStatus::TooLarge;
    result.Caption = std::string(path);
    result.Lines = MemoryLines();
  } catch (const Stopped&) {
    if (options.Cancel && options.Cancel->load()) {
      result.Status = TDxfMapStatus::Cancelled;
    } else {
      result.Status = TDxfMapStatus::Damaged;
      result.Caption = std::string(path);
      result.Lines = {"Niemożliwe odczytanie pliku DXF.", "Błąd przetwarzania danych."};
    }
  }
  result.Map = TDxfMap{};
  return result;
}

}  // namespace

TDxfMapResult ReadDxfMap(std::string_view bytes, std::string_view path, const TDxfMapReadOptions& options) {
  DxfPairReader pairs(bytes);
  return Read(pairs, path, options);
}

TDxfMapResult ReadDxfMapFile(const std::filesystem::path& file, const TDxfMapReadOptions& options) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(file, ec);
  std::FILE* f = ec ? nullptr : std::fopen(file.c_str(), "rb");
  if (!f) {
    TDxfMapResult result;
    result.Status = TDxfMapStatus::CannotOpen;
    result.Caption = "Niemożliwe odczytanie pliku DXF.";
    result.Lines = {"Plik: " + file.string(), "jest już otwarty przez inny program."};
    return result;
  }
  DxfPairReader pairs(f, size);
  TDxfMapResult result = Read(pairs, file.string(), options);
  std::fclose(f);
  return result;
}

}  // namespace view
