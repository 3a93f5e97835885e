#include "shell/TextValueCopy.h"

#include "data/RowFields.h"

namespace shell {

namespace {

namespace field = data::field;
using S = TextCopySheet;

constexpr int kOutlets = 1;                  // network sheet "WYLOTY"
constexpr int kNodes = 1, kDimensions = 2;   // route sheet "WĘZŁY", "WYMIARY"
constexpr int kMaterial = 1, kTrench = 2;    // segments sheet "MATERIAŁ", "WYKOPY"
constexpr int kObject = 0, kDescription = 1, kAddition = 2;  // objects sheet's tabs
constexpr int kUtilities = 0, kFittings = 1;                 // objects sheet's range

TTextCopyTarget Refusal(const char* line1, const char* line2) {
  TTextCopyTarget t;
  t.Line1 = line1;
  t.Line2 = line2;
  return t;
}

// A catalogue's levels and size: RC1, RC2 and Dn go to the same fields of the target row.
int LevelOrSize(int fieldNo) {
  return fieldNo == field::RC1 || fieldNo == field::RC2 || fieldNo == field::Dn ? fieldNo : -1;
}

// The descriptions: into the first description field of a sheet shown on its page.
TTextCopyTarget FromDictionary(const TOpenSheets& o) {
  if (o.NetworkPage == kOutlets) return {S::Network, kOutlets, field::Ozn1};
  if (o.RoutePage == kNodes) return {S::Route, kNodes, field::Ozn1};
  if (o.SegmentsPage == kMaterial) return {S::Segments, kMaterial, field::Ozn2};
  if (o.SegmentsPage == kTrench) return {S::Segments, kTrench, field::OtherEnd(field::Ozn1)};
  if (o.ObjectsTab == kDescription) return {S::Objects, kDescription, field::Ozn1};
  if (o.ObjectsTab == kAddition) return {S::Objects, kAddition, field::OtherEnd(field::Ozn1)};
  return Refusal("Przepisanie tej wartości możliwe jest tylko do pola Opis.",
                 "Należy najpierw otworzyć właściwą tabelę.");
}

TTextCopyTarget FromUtilities(int fieldNo, const TOpenSheets& o) {
  if (o.ObjectsTab == kObject && o.ObjectsRange == kUtilities) return {S::Objects, kObject, LevelOrSize(fieldNo)};
  return Refusal("Przepisanie tej wartości możliwe jest tylko do tabeli Uzbrojenie.",
                 "Należy najpierw otworzyć właściwą tabelę w grupie OBIEKTY.");
}

TTextCopyTarget FromFittings(int fieldNo, const TOpenSheets& o) {
  if (o.RoutePage == kNodes) return {S::Route, kNodes, fieldNo == field::Dn ? fieldNo : -1};
  if (o.RoutePage == kDimensions)
    return {S::Route, kDimensions, fieldNo == field::RC1 || fieldNo == field::RC2 ? fieldNo : -1};
  if (o.ObjectsTab == kObject && o.ObjectsRange == kFittings) return {S::Objects, kObject, LevelOrSize(fieldNo)};
  return Refusal("Przepisanie tej wartości możliwe jest tylko do tabeli:",
                 "Węzły lub Armatura. Należy najpierw otworzyć właściwą tabelę.");
}

}  // namespace

TTextCopyTarget TextCopyTarget(int tab, int fieldNo, const TOpenSheets& open) {
  switch (tab) {
    case 0: return FromDictionary(open);
    case 1: return FromUtilities(fieldNo, open);
    case 2: return FromFittings(fieldNo, open);
    default: return {};
  }
}

}  // namespace shell
