#pragma once
// Route nodes (TrasaPom rows of kind "PZ"/"PW") and fitting objects (ObiektyPom rows of kind
// "arm") carry free entries: type, kind, size text, material, level entries and an own
// description. This module turns them into what levels, drawings, sheets and statements read:
// the full type word, the normalised kind, the construction system of a well, size and plan
// width, a fitting's levels, the three description variants and the value-source mask ONr.
//
// The routines on cursors work on the row the caller positioned; they put it into edit state
// when it is not in edit or insert state and never post.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compute/LabelDictionary.h"

namespace compute {

// Which row a routine works on: "Trasa" the current node of TrasaPom, "Armatura" the current
// object row of ObiektyPom.
inline constexpr std::string_view kRouteSource = "Trasa";
inline constexpr std::string_view kFittingSource = "Armatura";

// Kind codes written to _Stat.
inline constexpr std::string_view kRouteNodeCode = "128";
inline constexpr std::string_view kFittingObjectCode = "256";

// The marker that replaces the system of a well too small for it.
inline constexpr std::string_view kUndersizedWell = "???";

// ---- pure rules ---------------------------------------------------------------------------

// The full type word of an abbreviated or misspelt type ("stu" -> "STUDNIA", "Rów" -> "ROW");
// a text that no rule knows comes back unchanged.
std::string ExpandNodeType(std::string_view text);

struct NodeTypeWords {
  std::string Type;    // full type word
  std::string Kind;    // normalised kind word
  std::string System;  // construction system; empty: none
};
// Type expanded, kind rewritten and system chosen. `prefabricated`: the node's material text
// starts with a number above 0 (turns "Typowy" into "Pref.").
NodeTypeWords NormaliseTypeAndKind(std::string_view type, std::string_view kind, bool prefabricated);

// What NormaliseNodeType reads about one node or fitting object.
struct NodeTypeInput {
  bool RouteNode = true;
  std::string Type, Kind;   // entries ("AUTO": none); a node's empty type is the project's
  bool Prefabricated = false;  // the route node's material text starts with a number above 0
  std::string RC3, RC4;     // a fitting object's symbol entries
};
struct NodeTypeValues {
  NodeTypeWords Words;      // _Typ, _Rodz; Stat of a route node
  std::string_view Code;    // _Stat
  double Dx = 0, Dy = 0;    // a fitting object's symbol values (_Dx, _Dy)
};
NodeTypeValues ComputeNodeType(const NodeTypeInput& in);

// Everything ComputeNodeDimensions reads about one node or fitting object.
struct NodeDimensionInput {
  bool RouteNode = true;
  int64_t Key = 0;          // PZ of a node; Mb x 100 of an object
  int32_t LastNodeKey = 0;  // PZ of the profile's last node (0 for objects)
  std::string System, Type, Kind;  // Type already falls back to the project's default type
  std::string SizeText;            // Dn as entered
  double D = 0;                    // outgoing pipe diameter (_ODn; RN2 for objects)
  double Level = 0;                // RN4
  double SlopeOut = 0, SlopeIn = 0;
  std::optional<double> D0, RW0;   // incoming pipe size and level (route nodes)
  float LevelAxisFraction = 0;
  bool ConnectedBranch = false;    // the profile has a connection point and a branch number
  bool HeatingNetwork = false;     // project Mb = 2
  std::string DefaultType;         // DefaultNodeType
  std::string ProjectSizeText;     // the project's Dw
  std::string CatalogueSize;       // the fittings catalogue's Dn
  // For gutters, hydrants and boxes at the last node: bottom level entry and design terrain.
  std::string BottomEntry;
  double Terrain = 0;
  bool RelativeLevelsOnlyWithAt = false;
};

struct NodeDimensions {
  double Size = 0;           // _Dn
  double Width = 0;          // _Dw
  double RectWidth = 0;      // _Dx (route nodes)
  bool ClearSizeText = false;  // Dn is emptied
  bool Undersized = false;     // Stat becomes "???"
  std::string Index;           // the size text actually used
};
NodeDimensions ComputeNodeSize(const NodeDimensionInput& in);

// What the levels of a fitting object are computed from.
struct FittingLevelInput {
  std::string Type, Kind;     // _Typ, _Rodz
  double Terrain = 0;         // RTp
  double D = 0;               // the pipe's diameter (RN2)
  double Level = 0;           // RN4
  float LevelAxisFraction = 0;
  bool AxisLevels = false;    // the project's levels refer to the pipe axis (Kt above 0)
  bool RelativeLevelsOnlyWithAt = false;
  std::string TopEntry, BottomEntry;          // RC1, RC2
  std::string CatalogueTop, CatalogueBottom;  // the fittings catalogue's RC1, RC2
};
struct FittingLevels {
  double Top = 0, Bottom = 0;  // _RC1, _RC2
};
FittingLevels FittingLevelsOf(const FittingLevelInput& in);

// What the description texts of one node or fitting object are made of.
struct NodeDescriptionInput {
  bool Fitting = false;    // a fitting object: its second description is translated too
  bool Capitals = false;   // option word 27, bit 0 for route nodes, bit 1 for fitting objects
  std::string OwnText;     // Ozn1: "-" none, empty/"AUTO" automatic, "+..." automatic plus text
  std::string TypeEntry, KindEntry, SizeEntry;  // Typ, Rodz, Dn ("AUTO" read as empty)
  std::string Type, Kind;  // _Typ, _Rodz
  double Size = 0;         // _Dn
  double BottomLevel = 0;  // _RC2
  std::string BottomEntry; // RC2
  std::string System, Material;  // a fitting object's Stat and Mat
  std::string CatalogueText, CatalogueBottom;  // the fittings catalogue's Opis1 and RC2
  TLabelVariants WidthLabel, BottomLabel;  // the prefixes of a chamber's width and a bottom level
  std::string SecondText;  // a fitting object's Ozn2
};

struct NodeDescriptions {
  std::array<std::string, 3> First;   // _Text1, _Ozn1, _Opis1
  bool FirstTranslated = false;       // NodeTextTranslated
  std::array<std::string, 3> Second;  // a fitting object's _Text2, _Ozn2, _Opis2
  bool SecondTranslated = false;      // SegmentTextTranslated
  bool ClearCatalogueDescription = false;
};
// The words shown are the entered type and kind (lower-cased unless translated or in capitals),
// a fitting's system and material, then the size of a well or the width of a chamber; an own text
// or the catalogue's description takes the place of the words. A well or chamber with a bottom
// entry adds its bottom level after the entry's mark ("~", "^"; "#" hides the level; without a
// mark of its own the catalogue entry's counts).
NodeDescriptions ComposeNodeDescriptions(const NodeDescriptionInput& in, TTranslator& translator);

// The value-source mask ONr: which catalogue values a fitting object used (bits 0..3) and whether
// its texts came through the dictionary (16, 32).
int32_t FittingSourceMask(const TFittingCatalogueValues& fitting, bool nodeTextTranslated,
                          bool segmentTextTranslated);
// A route node's: the same, the pipe catalogue's sizes (64) and description (128), and one bit
// per well catalogue value (256 for RC1 up to 32768 for Dw).
int32_t NodeSourceMask(const TLabelDictionary& catalogues);

// The key of a route node's well catalogue row: its own size text, else the fittings catalogue's
// size, else the project's size for a node of the project's default type (`typeGiven`: the node
// or the project names a type); upper-cased; empty for none.
std::string WellCatalogueKey(std::string_view sizeText, std::string_view catalogueSize, bool typeGiven,
                             std::string_view type, std::string_view defaultType, std::string_view projectSize);

// ---- on the cursors -------------------------------------------------------------------------

// Each reads the row of `source`, computes with the rules above and writes the result.
void NormaliseNodeType(data::Program& p, std::string_view source);
void ComputeNodeDimensions(data::Program& p, std::string_view source, int32_t lastNodeKey);
void ComputeFittingLevels(data::Program& p);
void BuildNodeDescriptions(data::Program& p, std::string_view source);

NodeTypeInput ReadNodeTypeInput(data::Program& p, std::string_view source);
void WriteNodeType(data::Program& p, std::string_view source, const NodeTypeValues& values);
NodeDimensionInput ReadNodeDimensionInput(data::Program& p, std::string_view source, int32_t lastNodeKey);
void WriteNodeDimensions(data::Program& p, std::string_view source, const NodeDimensions& values);
FittingLevelInput ReadFittingLevelInput(data::Program& p);
void WriteFittingLevels(data::Program& p, const FittingLevels& values);
NodeDescriptionInput ReadNodeDescriptionInput(data::Program& p, std::string_view source);
// Also sets the label dictionary's translation flags and empties the catalogue's description
// where an own text replaced it.
void WriteNodeDescriptions(data::Program& p, std::string_view source, const NodeDescriptions& values);

// All derived values of the current fitting object of ObiektyPom.
void UpdateFittingDescription(data::Program& p);
// A pass of UpdateNodeDescription over the nodes of one profile: while one is open, what does not
// depend on the node (the project's values, the profile's connection, the level reference and the
// catalogue rows by key) is read once. Nothing in the pass may change those.
class NodeDescriptionPass {
 public:
  explicit NodeDescriptionPass(data::Program& p);
  ~NodeDescriptionPass();
  NodeDescriptionPass(const NodeDescriptionPass&) = delete;
  NodeDescriptionPass& operator=(const NodeDescriptionPass&) = delete;

 private:
  data::Program& p_;
  CatalogueLookUpMemo catalogue_;
};

// All derived values of the current node of TrasaPom; lastNodeKey is the PZ of the profile's
// last node. Sets the program's DefaultNodeType first.
void UpdateNodeDescription(data::Program& p, int32_t lastNodeKey);

}  // namespace compute
