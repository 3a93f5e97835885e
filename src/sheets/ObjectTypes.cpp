// The object-type catalogue (TObjectTypeRow tables UtilityTypeTable, NodeTypeTable,
// ElementTypeTable), filled at compile time.
#include "sheets/ObjectTypes.h"

namespace sheets {

namespace {

using R = TObjectTypeRow;

// A row's position is its number, the only name that menus and shortcuts use for it, so inserting
// or moving a row changes what they pick. Row 7 has to stay the cable row (kCableRow): its slots 2
// to 4, NN, SN and WN, are the kinds that go to Mat. An empty slot 0 is the type without a kind.
constexpr R kUtility[] = {
    {},
    {"Kan.", {"", "San.", "Deszcz.", "Ogólnospławna", "Drenażowa", "Telet."}, ""},
    {"Rur.", {"", "Tłoczny", "Spr. Pow."}, ""},
    {"S.Cieplna", {"", "x1", "x2"}, ""},
    {"Obudowa", {"", "Prost.", "Okrąg."}, ""},
    {"Wod.", {"", "Miejski", "Przył.", "Dosyłowy", "P. Poż.", "Przem.", "Wiejski"}, ""},
    {"Gaz.", {"", "N/PR", "ŚR/PR", "W/PR"}, ""},
    {"Kabel", {"", "Energ.", "NN", "SN", "WN", "Telek."}, ""},
    {"Linia", {"", "Energ.", "Telek.", "Napow."}, ""},
    {"Droga", {"", "Asfalt.", "Bet.", "Grunt.", "Żwirowa"}, ""},
    {"Chodnik", {"", "Asfalt.", "Bet.", "Grunt.", "Żwirowy"}, ""},
    {"Tory", {}, ""},
    {"Nasyp", {}, ""},
    {"Rów", {}, ""},
    {"Ogrodzenie", {}, ""},
    {"Fundament", {}, ""},
    {"Włączenie", {"", "Kanału", "Przewodu", "Przykanalika", "Przyłącza", "Odgałęzienia"}, ""},
    {"Przyłącze", {"", "Kanalizacyjne", "Wodociągowe", "Cieplne", "Gazowe", "Elektryczne"}, ""},
    {"Trawka", {}, ""},
};

// The same word stands in several rows, so only the number tells them apart: rows 24 and 26 have
// equal words and differ in Dn, 315 against 425. Row 30 has to stay the lift row (kLiftRow), whose
// kinds are sizes.
constexpr R kNode[] = {
    {},
    {"Studnia",
     {"", "Typowa", "Spadowa", "Przelewowa", "Kaskadowa", "Pomiarowa", "Wodomierzowa", "Startowa", "Kamionkowa"},
     ""},
    {"Komora", {"", "Zasuw", "Pomp", "C.O."}, ""},
    {"Zbiornik", {"", "Podziemny"}, ""},
    {"Osadnik", {"", "Pionowy", "Poziomy"}, ""},
    {"Wpust", {"", "Uliczny", "Koryto", "ACO", "Typ S", "Typ Z"}, ""},
    {"Armatura", {"", "Pompa", "Zasuwa", "Zawór", "Odwadniacz", "Odpowietrznik"}, ""},
    {"Budynek", {"", "Lewy", "Prawy", "Ściana", "Inst. C.O.", "Inst. Gaz."}, ""},
    {"Rynna", {"", "Przy Bud."}, ""},
    {"Złączka", {"", "Prostka", "Redukcja", "Kompensator", "Kołnierzowa", "Kielichowa"}, ""},
    {"Podpora", {"", "Przesuwna", "Stała"}, ""},
    {"Skrzynka", {"", "Uliczna", "Przy Bud.", "Naścienna", "Ścienna", "Wolnostojąca"}, ""},
    {"Kolumna", {"", "Wydmuchowa"}, ""},
    {"Hydrant", {"", "Nadziemny", "Podziemny", "Bez zasuwy", "Z zasuwą"}, ""},
    {"Łuk", {"", "Gięty", "Segmentowy"}, ""},
    {"Trójnik", {"", "Równoprzelotowy", "Redukcyjny", "Siodłowy"}, ""},
    {"Zaślepka", {"", "PE", "Kołnierzowa", "Z odpowietrz."}, ""},
    {"Obejma", {"", "Z nawiertką", "Naprawcza"}, ""},
    {"Znacznik", {"", "Słupek", "Tabliczka"}, ""},
    {"Redukcja", {}, ""},
    {"Studzienka", {}, ""},
    // Types that always come with a kind: slot 0 holds the first variant.
    {"BS", {"A", "B", "C"}, ""},
    {"BS", {"D1", "D2", "D3", "D4"}, ""},
    {"BS", {"E1", "E2", "E3", "E4"}, ""},
    {"Wavin", {"Klasa A/PP", "Klasa B,C/PP", "Klasa D/PP"}, "315"},
    {"Wavin", {"Klasa A/PE", "Klasa B,C/PE", "Klasa D/PE"}, "315"},
    {"Wavin", {"Klasa A/PP", "Klasa B,C/PP", "Klasa D/PP"}, "425"},
    {"Wavin", {"Klasa A/PE", "Klasa B,C/PE", "Klasa D/PE"}, "425"},
    {"Wylot", {"", "Lewy", "Prawy"}, ""},
    {"Granica", {"", "działki"}, ""},
    {"Lift", {"", "20 cm", "30 cm", "45 cm"}, ""},
    {"Rów", {"", "Lewy", "Prawy"}, ""},
    {"Wlot", {"", "Lewy", "Prawy"}, ""},
};

// Names such as Fundament also occur in the utility table, so a row number means nothing without
// its family.
constexpr R kElement[] = {
    {},
    {"Rura", {"", "Ochronna", "Przewiertowa", "Sączek", "Odwodn.", "Przeciskowa", "AROT"}, ""},
    {"Sączek", {"", "Liniowy"}, ""},
    {"Podsypka", {"", "Piaskowa", "Żwirowa"}, ""},
    {"Obsypka", {"", "Piaskowa", "Żwirowa"}, ""},
    {"Tłuczeń", {"", "Ceglany"}, ""},
    {"Fundament", {"", "Betonowy"}, ""},
    {"Odnośnik", {"", "Pionowy", "Poziomy"}, ""},
    {"Wymiar", {"", "Pionowy", "Poziomy"}, ""},
    {"Tekst", {"", "Pionowy", "Poziomy"}, ""},
    {"Wektor", {"", "Pionowy", "Poziomy"}, ""},
    {"Blok", {"", "Oporowy"}, ""},
};

// The sizes include the empty row 0, so each is one more than the count in TableOf: 19 against 18.
// A new row stops the build here, but the counts in TableOf are separate literals and have to be
// raised by hand.
static_assert(std::size(kUtility) == 19 && std::size(kNode) == 33 && std::size(kElement) == 12);

struct Table {
  const R* rows;
  int count;  // rows 1..count
  // Kinds has ten places in each family; this is how many of them the family may use.
  int slots;
};

Table TableOf(TypeFamily family) {
  switch (family) {
    case TypeFamily::Utility: return {kUtility, 18, 8};
    case TypeFamily::Node: return {kNode, 32, 10};
    case TypeFamily::Element: return {kElement, 11, 8};
  }
  // Reached only by a value outside the enum: with no rows and no slots, lookups end at the empty
  // row and the empty word.
  return {kUtility, 0, 0};
}

}  // namespace

int ObjectTypeRowCount(TypeFamily family) { return TableOf(family).count; }
int ObjectTypeKindSlots(TypeFamily family) { return TableOf(family).slots; }

const TObjectTypeRow& ObjectTypeRow(TypeFamily family, int row) {
  const Table t = TableOf(family);
  // A number outside the table falls back to row 0 instead of failing. The reference is to
  // constant static data, so it stays valid.
  return row >= 1 && row <= t.count ? t.rows[row] : t.rows[0];
}

std::string_view ObjectTypeKind(TypeFamily family, int row, int kind) {
  // The slot is checked here because the array index below is unchecked; the row is checked by
  // ObjectTypeRow. Utility row 7, kind 3 gives SN, while kind 8 gives an empty word.
  if (kind < 0 || kind >= ObjectTypeKindSlots(family)) return {};
  return ObjectTypeRow(family, row).Kinds[static_cast<size_t>(kind)];
}

}  // namespace sheets
