#pragma once
// A segment's pipe size as the user typed it (ODn: metres or millimetres, optionally "#" first,
// an outer size after "/"), read into the pipe dimensions that levels, trenches, crossings and
// drawings use, with the segment's pipe description in its three text variants.
#include <string>
#include <string_view>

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

// Pipe dimensions of the current TrasaPom row, which must be in edit or insert state (the caller
// posts it): outside diameter, wall, outer sizes, pipe diameter, nominal size in millimetres and
// the pipe description in variants 0, 1, 2. Sets SegmentTextTranslated when the description used
// the dictionary.
void ResolvePipeDimensions();

// The pipe description of a segment in one variant: "-" none; an entry of its own (translated);
// empty or "AUTO" the catalogue's description or else the size label; "+" and text the automatic
// text, a blank and the translated rest. Empties the catalogue description unless it applies.
std::string BuildSegmentDescription(std::string_view entry, int variant, std::string_view sizeLabel);

}  // namespace compute
