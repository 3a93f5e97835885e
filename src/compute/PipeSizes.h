#pragma once
// A segment's pipe size as the user typed it (ODn: metres or millimetres, optionally "#" first,
// an outer size after "/"), read into the pipe dimensions that levels, trenches, crossings and
// drawings use, with the segment's pipe description in its three text variants.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "compute/LabelDictionary.h"

namespace data {
class Program;
}

namespace compute {

// The number at the start of a text as ParseLeadingFloat reads it; a text that does not form a
// number (".", "-.", "-5-3") counts as 0 instead of raising, so that odd entries never stop a
// recomputation halfway.
double LeadingNumber(std::string_view text);
// The text from the first of its characters 1 to 5 at which a non-zero number starts (cut to 15
// characters); the text from character 5 when there is none. Never raises.
std::string NumberStart(std::string_view text);

// Whether a size text carries a unit letter: "m" or "M" anywhere.
bool HasMetreLetter(std::string_view sizeText);
// Whether it says millimetres: "mm" in any case ("200MM" is 200 mm).
bool HasMillimetreUnit(std::string_view sizeText);

// The nominal size in metres of a size text that starts at its number (NumberStart): millimetres
// with "mm" or, without any unit letter, above 10; metres otherwise. Never negative.
double NominalPipeSize(std::string_view numberText);

// The size label of drawings and descriptions: the text, with the diameter sign "¤" in front
// when it carries no unit letter and its leading number is above 0.
std::string PipeSizeLabel(std::string_view sizeText);

// ---- the segment's pipe -------------------------------------------------------------------

// The size text a segment's pipe is read from: the entry without a leading "#"; an empty one past
// the profile's first node (key above 0) takes the profile's, else the project's size.
std::string SegmentSizeText(std::string_view entry, int32_t nodeKey, std::string_view defaultSize);

// The pipe description of a segment in one variant: "-" none; an entry of its own (translated);
// empty or "AUTO" the catalogue's description or else the size label (its decimal mark as "."),
// "+" and text the same with a blank and the translated rest; all in capitals with the option.
struct SegmentDescriptionInput {
  std::string Entry;          // Ozn2
  std::string SizeLabel;      // PipeSizeLabel of the size text
  std::string CatalogueText;  // the pipe catalogue's description
  bool Capitals = false;      // option 27 bit 3
  char DecimalMark = '.';
};
std::string BuildSegmentDescription(const SegmentDescriptionInput& in, int variant, TTranslator& translator);

// Everything the pipe dimensions of a segment (the route node that ends it) are computed from.
struct PipeDimensionInput {
  std::string Entry;              // ODn as entered
  int32_t NodeKey = 0;            // PZ
  bool FirstPoint = false;        // Obiekt 0 or below
  std::string DefaultSize;        // the profile's, else the project's Dn
  bool ConnectedBranch = false;   // the profile has a connection point and a branch number
  bool PressureNetwork = false;   // the main set's project Mb above 0: thinner walls
  bool OutsideForCrossings = false;  // option 21 bit 2 "Grubość ścianki przewodu (5%)"
  std::optional<double> StoredPipe;  // _ODn as the row holds it
  std::string Description;        // Ozn2
  bool CapitalTexts = false;      // option 27 bit 3
  char DecimalMark = '.';
  TSegmentCatalogueValues Catalogue;  // the pipe catalogue's row for the size text (all empty: none)
};

struct PipeDimensions {
  // The first point of a collector has no pipe: the sizes are emptied. That of a connected branch
  // keeps what its connection gave it: the sizes are left alone.
  bool ClearSizes = false, KeepSizes = false;
  double Outside = 0, Wall = 0, Outer = 0, Crossing = 0, Pipe = 0;  // _ORC1.._ORC4, _ODn
  std::optional<double> Dy;   // _Dy: the pipe diameter, empty with it
  int32_t NominalMm = 0;      // M10
  std::array<std::string, 3> Descriptions;  // _Text2, _Ozn2, _Opis2
  bool ClearCatalogueDescription = false;
};
// The translator's flag says afterwards whether a description used the dictionary.
PipeDimensions ComputePipeDimensions(const PipeDimensionInput& in, TTranslator& translator);

// The current TrasaPom row and what the pipe depends on; looks up the pipe catalogue (the label
// dictionary's segment values) for the size text.
PipeDimensionInput ReadPipeDimensionInput(data::Program& p);
// Writes into the current TrasaPom row, which must be in edit or insert state (the caller posts
// it); empties the catalogue's description where an own entry replaces it.
void WritePipeDimensions(data::Program& p, const PipeDimensions& out);

// Pipe dimensions of the current TrasaPom row, which must be in edit or insert state (the caller
// posts it): outside diameter, wall, outer sizes, pipe diameter, nominal size in millimetres and
// the pipe description in variants 0, 1, 2. Sets SegmentTextTranslated when the description used
// the dictionary.
void ResolvePipeDimensions(data::Program& p);

// While one is open, ResolvePipeDimensions computes each whole input (catalogue row and translator
// included) once: a pass over a profile meets the same few sizes and descriptions on node after
// node, and neither the dictionary nor the options change under it. Opened where a pass begins;
// nested ones share the outer one's answers.
class PipeDimensionMemo {
 public:
  explicit PipeDimensionMemo(data::Program& p);
  ~PipeDimensionMemo();
  PipeDimensionMemo(const PipeDimensionMemo&) = delete;
  PipeDimensionMemo& operator=(const PipeDimensionMemo&) = delete;

 private:
  data::Program& p_;
};

}  // namespace compute
