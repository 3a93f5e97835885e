#pragma once
// Route nodes (TrasaPom rows of kind "PZ"/"PW") and fitting objects (ObiektyPom rows of kind
// "arm") carry free entries: type, kind, size text, material, level entries and an own
// description. This module turns them into what levels, drawings, sheets and statements read:
// the full type word, the normalised kind, the construction system of a well, size and plan
// width, a fitting's levels, the three description variants and the value-source mask ONr.
//
// The routines on cursors work on the row the caller positioned; they put it into edit state
// when it is not in edit or insert state and never post.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// One description text.
struct NodeDescriptionInput {
  std::string OwnText;     // "-" none, empty/"AUTO" automatic, "+..." automatic plus text
  int ScopeBit = 1;        // 1 route nodes, 2 fitting objects (bit of option word 27)
  bool ShowSize = false;
  double Size = 0;
  double BottomLevel = 0;
  std::string Type;        // full type word, drives the rules
  std::string LevelMark;   // "#": no bottom level
  std::string System, TypeWord, KindWord, Material;  // the words shown
};
// Reads the fittings catalogue's Opis1 and clears it where an own text replaces it; sets or
// clears the label dictionary's DictionaryReplaced.
std::string ComposeNodeDescription(const NodeDescriptionInput& in, int variant, std::string_view widthPrefix,
                                   std::string_view bottomPrefix);

// ---- on the cursors -------------------------------------------------------------------------

// The current project's type after ExpandNodeType; set by UpdateNodeDescription.
const std::string& DefaultNodeType();
void SetDefaultNodeType(std::string type);

void NormaliseNodeType(std::string_view source);
void ComputeNodeDimensions(std::string_view source, int32_t lastNodeKey);
void ComputeFittingLevels();
void BuildNodeDescriptions(std::string_view source);

// All derived values of the current fitting object of ObiektyPom.
void UpdateFittingDescription();
// All derived values of the current node of TrasaPom; lastNodeKey is the PZ of the profile's
// last node.
void UpdateNodeDescription(int32_t lastNodeKey);

}  // namespace compute
