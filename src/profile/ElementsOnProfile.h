#pragma once
// Construction elements on the profile: protective pipes and drains, beddings, covers, layers,
// foundations and blocks, dimensions, free texts and leaders, vectors, pipe cross-sections and
// inserted drawings, from the element rows of the objects table and the element attached to any
// object row (its other-end block), each with its label and table values.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace profile {

class TProfileSheet;

// ---- rules, free of cursors and sheet

// "TEKST", "WYMIAR" or "ODNOSNIK" by the first three letters of the type.
std::string ElementLabelKind(std::string_view type);
// "PIONOWY" or "POZIOMY": by the kind ("PIO..", "POZ.."), then the orientation mark "|", then option
// word 22 (bit 0x2 for texts, 0x1 for the other labels).
std::string ElementOrientation(std::string_view kind, std::string_view mark, std::string_view labelKind,
                               int32_t word22);
// Whether an attached element is centred on its row's own object.
bool CentresOnOwnObject(std::string_view attachedType, std::string_view attachedKind);
// The own object's length along the route that an attached element is centred on.
double OwnObjectSpan(std::string_view ownType, std::string_view ownKind, double ownSize, double ownLength);

// One element's description texts: the four derived texts of its block by the project's Wersja.
struct TElementTextFields {
  std::string Text1, Text2, Ozn1, Ozn2, Opis1, Opis2;
};
struct TElementTexts {
  std::string Line1, Extra1, Line2, Extra2;
  bool Any() const { return !Line1.empty() || !Extra1.empty() || !Line2.empty() || !Extra2.empty(); }
};
TElementTexts ElementTexts(const TElementTextFields& f, int32_t wersja);

// The estimated width (sheet mm) of a label: the longer first part (up to "|") of the two lines.
double EstimatedLabelWidth(std::string_view line1, std::string_view line2, double height, double widthFactor);

// Draws the elements of the profile at the auxiliary cursors; frameTop is raised to the highest
// element level drawn.
void DrawElements(TProfileSheet& s, uint8_t mode, int group, int column, double& frameTop);

}  // namespace profile
