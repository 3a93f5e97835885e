// The type and kind shortcuts as a rule of their inputs: every key of the three families in the
// type and kind columns, by the words it chooses; what chooses nothing (another modifier, a keypad
// digit, a key or type without an entry, another field, the route-only letters for fittings).
#include <gtest/gtest.h>

#include <string>

#include "sheets/ObjectTypes.h"
#include "sheets/TypeShortcuts.h"

namespace {

using sheets::ResolveTypeShortcut;
using sheets::TypeFamily;

// One expected choice. A kind word may also be expected of a type key: Ctrl+A in the node type
// column must give "Armatura" together with "Zasuwa", while 'B' must give "Budynek" with an empty
// kind.
struct Case {
  TypeFamily family;
  // Columns 32 and 67 hold the type, 33 and 68 the kind. The pair 67 and 68 appears in the element
  // cases only.
  int field;
  // The row's present type as the resolver wants it, in capitals without Polish accents:
  // "WLACZENIE" leads to the row whose word is "Włączenie". Empty in almost all type column cases,
  // as the choice there does not depend on it.
  const char* typeKey;
  char key;
  const char* typ;   // the type word of the row chosen
  const char* kind;  // the kind word chosen
};

// Resolves one case with exactly Ctrl held and compares the result by its words, not by row
// numbers, so the expectations hold if the object tables are reordered. The option word stays 0
// unless a caller tests the settings that depend on it.
void Check(const Case& c, bool routeNodes, int32_t options = 0) {
  // Names the case in each failure below, since every table runs through this one function and the
  // line number alone would not tell which entry failed.
  SCOPED_TRACE(std::string(c.typeKey) + " Ctrl+" + c.key + " in N" + std::to_string(c.field));
  const auto pick = ResolveTypeShortcut(c.family, c.field, routeNodes, c.typeKey, c.key, sheets::kCtrlState, options);
  // The dereferences below need a value. A fatal assertion leaves only this function, so the
  // caller's loop still goes on to the next case.
  ASSERT_TRUE(pick.has_value());
  // Subtype tells which column the choice belongs to: true for the kind columns 33 and 68, false
  // for the type columns 32 and 67.
  EXPECT_EQ(pick->Subtype, c.field == 33 || c.field == 68);
  // The pick carries only indices, so the row is looked up in the table of the same family; the
  // index means nothing in another family's table.
  EXPECT_EQ(sheets::ObjectTypeRow(c.family, pick->Row).Typ, c.typ);
  // The kind index counts within the chosen row, so both indices are needed. Where a case expects
  // an empty kind, the looked-up text itself must be empty.
  EXPECT_EQ(sheets::ObjectTypeKind(c.family, pick->Row, pick->Kind), c.kind);
}

// Short names keep each table entry to a fraction of a line. They also serve as plain arguments
// outside the tables, as in the route-only check of the node test.
constexpr TypeFamily U = TypeFamily::Utility, N = TypeFamily::Node, E = TypeFamily::Element;

// The same letter means different things by column and by present type: 'T' is "Tory" in column
// 32, but in column 33 it is "Telet." for "KAN.", "Tłoczny" for "RUR." and "Bet." for "DROGA".
TEST(TypeShortcutTest, UtilityKeys) {
  // The type keys keep the full stop where the type word has one, as in "KAN." and "WOD."; the
  // test of what chooses nothing shows that "KAN" without it finds no entry.
  const Case cases[] = {
      {U, 32, "", 'A', "Trawka", ""},     {U, 32, "", 'C', "Chodnik", ""},   {U, 32, "", 'D', "Droga", ""},
      {U, 32, "", 'E', "Kabel", ""},      {U, 32, "", 'F', "Fundament", ""}, {U, 32, "", 'G', "Gaz.", ""},
      {U, 32, "", 'I', "Włączenie", ""},  {U, 32, "", 'K', "Kan.", ""},      {U, 32, "", 'L', "Linia", ""},
      {U, 32, "", 'N', "Nasyp", ""},      {U, 32, "", 'O', "Obudowa", ""},   {U, 32, "", 'R', "Rów", ""},
      {U, 32, "", 'S', "S.Cieplna", ""},  {U, 32, "", 'T', "Tory", ""},      {U, 32, "", 'U', "Rur.", ""},
      {U, 32, "", 'W', "Wod.", ""},       {U, 32, "", 'Y', "Przyłącze", ""}, {U, 32, "", 'Z', "Ogrodzenie", ""},
      // The type column ignores the row's present type.
      {U, 32, "KAN.", 'Z', "Ogrodzenie", ""},
      {U, 33, "KAN.", 'S', "Kan.", "San."}, {U, 33, "KAN.", 'D', "Kan.", "Deszcz."},
      {U, 33, "KAN.", 'O', "Kan.", "Ogólnospławna"}, {U, 33, "KAN.", 'N', "Kan.", "Drenażowa"},
      {U, 33, "KAN.", 'T', "Kan.", "Telet."},
      {U, 33, "RUR.", 'T', "Rur.", "Tłoczny"}, {U, 33, "RUR.", 'P', "Rur.", "Spr. Pow."},
      {U, 33, "S.CIEPLNA", 'J', "S.Cieplna", "x1"}, {U, 33, "S.CIEPLNA", 'D', "S.Cieplna", "x2"},
      {U, 33, "OBUDOWA", 'P', "Obudowa", "Prost."}, {U, 33, "OBUDOWA", 'O', "Obudowa", "Okrąg."},
      {U, 33, "WOD.", 'M', "Wod.", "Miejski"}, {U, 33, "WOD.", 'P', "Wod.", "Przył."},
      {U, 33, "WOD.", 'D', "Wod.", "Dosyłowy"}, {U, 33, "WOD.", 'Z', "Wod.", "P. Poż."},
      {U, 33, "WOD.", 'W', "Wod.", "Przem."},
      {U, 33, "GAZ.", 'N', "Gaz.", "N/PR"}, {U, 33, "GAZ.", 'S', "Gaz.", "ŚR/PR"}, {U, 33, "GAZ.", 'W', "Gaz.", "W/PR"},
      {U, 33, "KABEL", 'E', "Kabel", "Energ."}, {U, 33, "KABEL", 'N', "Kabel", "NN"},
      {U, 33, "KABEL", 'S', "Kabel", "SN"}, {U, 33, "KABEL", 'W', "Kabel", "WN"}, {U, 33, "KABEL", 'T', "Kabel", "Telek."},
      {U, 33, "LINIA", 'E', "Linia", "Energ."}, {U, 33, "LINIA", 'T', "Linia", "Telek."},
      {U, 33, "LINIA", 'N', "Linia", "Napow."},
      {U, 33, "DROGA", 'A', "Droga", "Asfalt."}, {U, 33, "DROGA", 'T', "Droga", "Bet."},
      {U, 33, "DROGA", 'G', "Droga", "Grunt."},
      {U, 33, "CHODNIK", 'A', "Chodnik", "Asfalt."}, {U, 33, "CHODNIK", 'T', "Chodnik", "Bet."},
      {U, 33, "CHODNIK", 'G', "Chodnik", "Grunt."},
      {U, 33, "WLACZENIE", 'K', "Włączenie", "Kanału"}, {U, 33, "WLACZENIE", 'W', "Włączenie", "Przewodu"},
      {U, 33, "WLACZENIE", 'P', "Włączenie", "Przykanalika"}, {U, 33, "WLACZENIE", 'Y', "Włączenie", "Przyłącza"},
      {U, 33, "WLACZENIE", 'O', "Włączenie", "Odgałęzienia"},
      {U, 33, "PRZYLACZE", 'K', "Przyłącze", "Kanalizacyjne"}, {U, 33, "PRZYLACZE", 'W', "Przyłącze", "Wodociągowe"},
      {U, 33, "PRZYLACZE", 'C', "Przyłącze", "Cieplne"}, {U, 33, "PRZYLACZE", 'G', "Przyłącze", "Gazowe"},
      {U, 33, "PRZYLACZE", 'E', "Przyłącze", "Elektryczne"},
  };
  // Utilities are resolved with route nodes allowed; the flag's effect is tested with the node
  // family alone.
  for (const Case& c : cases) Check(c, true);
}

// Splits the node keys by whether they depend on the routeNodes flag, so that each group can be
// run with the flag in both states.
TEST(TypeShortcutTest, NodeKeys) {
  // All of these are type column letters. They must answer while routeNodes is true and give
  // nothing when it is false.
  const Case routeOnly[] = {
      {N, 32, "", 'K', "Komora", ""},      {N, 32, "", 'O', "Osadnik", "Pionowy"}, {N, 32, "", 'P', "Podpora", ""},
      {N, 32, "", 'S', "Studnia", ""},     {N, 32, "", 'U', "Studzienka", ""},     {N, 32, "", 'W', "Wpust", "Uliczny"},
      {N, 32, "", 'Z', "Zbiornik", ""},
  };
  // These must answer alike with the flag on and off. The kind keys of "STUDNIA", "KOMORA" and
  // "WPUST" belong here although the letters that choose those types are route-only: the flag
  // limits the choice of a type, not the kind of a row that already has one. For "BS" rows the
  // size in the key picks the series: '1' gives "D1" for "BS-1200" and "E1" for "BS-1500".
  const Case always[] = {
      {N, 32, "", 'A', "Armatura", "Zasuwa"}, {N, 32, "", 'B', "Budynek", ""},  {N, 32, "", 'C', "Złączka", ""},
      {N, 32, "", 'D', "Redukcja", ""},       {N, 32, "", 'E', "Zaślepka", ""}, {N, 32, "", 'F', "Lift", ""},
      {N, 32, "", 'G', "Granica", "działki"}, {N, 32, "", 'I', "Znacznik", ""}, {N, 32, "", 'J', "Obejma", ""},
      {N, 32, "", 'L', "Łuk", ""},            {N, 32, "", 'M', "Kolumna", "Wydmuchowa"},
      {N, 32, "", 'N', "Skrzynka", "Uliczna"}, {N, 32, "", 'R', "Rynna", ""},   {N, 32, "", 'T', "Trójnik", ""},
      {N, 32, "", 'Y', "Hydrant", ""},
      {N, 33, "BS-1000", 'A', "BS", "A"},     {N, 33, "BS-1000", 'B', "BS", "B"}, {N, 33, "BS-1000", 'C', "BS", "C"},
      {N, 33, "BS-1200", '1', "BS", "D1"},    {N, 33, "BS-1200", '2', "BS", "D2"},
      {N, 33, "BS-1200", '3', "BS", "D3"},    {N, 33, "BS-1200", '4', "BS", "D4"},
      {N, 33, "BS-1500", '1', "BS", "E1"},    {N, 33, "BS-1500", '2', "BS", "E2"},
      {N, 33, "BS-1500", '3', "BS", "E3"},    {N, 33, "BS-1500", '4', "BS", "E4"},
      {N, 33, "STUDNIA", 'T', "Studnia", "Typowa"}, {N, 33, "STUDNIA", 'S', "Studnia", "Spadowa"},
      {N, 33, "STUDNIA", 'P', "Studnia", "Przelewowa"}, {N, 33, "STUDNIA", 'K', "Studnia", "Kaskadowa"},
      {N, 33, "STUDNIA", 'O', "Studnia", "Pomiarowa"}, {N, 33, "STUDNIA", 'W', "Studnia", "Wodomierzowa"},
      {N, 33, "STUDNIA", 'A', "Studnia", "Startowa"}, {N, 33, "STUDNIA", 'M', "Studnia", "Kamionkowa"},
      {N, 33, "KOMORA", 'Z', "Komora", "Zasuw"}, {N, 33, "KOMORA", 'P', "Komora", "Pomp"},
      {N, 33, "KOMORA", 'C', "Komora", "C.O."},  {N, 33, "ZBIORNIK", 'P', "Zbiornik", "Podziemny"},
      {N, 33, "OSADNIK", 'N', "Osadnik", "Pionowy"}, {N, 33, "OSADNIK", 'Z', "Osadnik", "Poziomy"},
      {N, 33, "WPUST", 'U', "Wpust", "Uliczny"}, {N, 33, "WPUST", 'K', "Wpust", "Koryto"},
      {N, 33, "WPUST", 'A', "Wpust", "ACO"},
      {N, 33, "ARMATURA", 'P', "Armatura", "Pompa"}, {N, 33, "ARMATURA", 'Z', "Armatura", "Zasuwa"},
      {N, 33, "ARMATURA", 'W', "Armatura", "Zawór"}, {N, 33, "ARMATURA", 'O', "Armatura", "Odwadniacz"},
      {N, 33, "ARMATURA", 'D', "Armatura", "Odpowietrznik"},
      // Outlets, ditches and inlets all choose the outlet's row.
      {N, 33, "WYLOT", 'L', "Wylot", "Lewy"}, {N, 33, "WYLOT", 'P', "Wylot", "Prawy"},
      {N, 33, "ROW", 'L', "Wylot", "Lewy"},   {N, 33, "ROW", 'P', "Wylot", "Prawy"},
      {N, 33, "WLOT", 'L', "Wylot", "Lewy"},  {N, 33, "WLOT", 'P', "Wylot", "Prawy"},
      {N, 33, "BUDYNEK", 'L', "Budynek", "Lewy"}, {N, 33, "BUDYNEK", 'P', "Budynek", "Prawy"},
      {N, 33, "BUDYNEK", 'S', "Budynek", "Ściana"}, {N, 33, "BUDYNEK", 'C', "Budynek", "Inst. C.O."},
      {N, 33, "BUDYNEK", 'G', "Budynek", "Inst. Gaz."}, {N, 33, "RYNNA", 'P', "Rynna", "Przy Bud."},
      {N, 33, "ZLACZKA", 'P', "Złączka", "Prostka"}, {N, 33, "ZLACZKA", 'R', "Złączka", "Redukcja"},
      {N, 33, "ZLACZKA", 'K', "Złączka", "Kompensator"}, {N, 33, "ZLACZKA", 'O', "Złączka", "Kołnierzowa"},
      {N, 33, "ZLACZKA", 'L', "Złączka", "Kielichowa"},
      {N, 33, "PODPORA", 'P', "Podpora", "Przesuwna"}, {N, 33, "PODPORA", 'S', "Podpora", "Stała"},
      {N, 33, "SKRZYNKA", 'U', "Skrzynka", "Uliczna"}, {N, 33, "SKRZYNKA", 'P', "Skrzynka", "Przy Bud."},
      {N, 33, "SKRZYNKA", 'N', "Skrzynka", "Naścienna"}, {N, 33, "SKRZYNKA", 'S', "Skrzynka", "Ścienna"},
      {N, 33, "SKRZYNKA", 'W', "Skrzynka", "Wolnostojąca"}, {N, 33, "KOLUMNA", 'W', "Kolumna", "Wydmuchowa"},
      {N, 33, "HYDRANT", 'N', "Hydrant", "Nadziemny"}, {N, 33, "HYDRANT", 'P', "Hydrant", "Podziemny"},
      {N, 33, "HYDRANT", 'B', "Hydrant", "Bez zasuwy"}, {N, 33, "HYDRANT", 'Z', "Hydrant", "Z zasuwą"},
      {N, 33, "LUK", 'G', "Łuk", "Gięty"},   {N, 33, "LUK", 'S', "Łuk", "Segmentowy"},
      {N, 33, "TROJNIK", 'R', "Trójnik", "Równoprzelotowy"}, {N, 33, "TROJNIK", 'D', "Trójnik", "Redukcyjny"},
      {N, 33, "TROJNIK", 'S', "Trójnik", "Siodłowy"},
      {N, 33, "ZASLEPKA", 'P', "Zaślepka", "PE"}, {N, 33, "ZASLEPKA", 'K', "Zaślepka", "Kołnierzowa"},
      {N, 33, "ZASLEPKA", 'Z', "Zaślepka", "Z odpowietrz."},
      {N, 33, "OBEJMA", 'Z', "Obejma", "Z nawiertką"}, {N, 33, "OBEJMA", 'N', "Obejma", "Naprawcza"},
      {N, 33, "ZNACZNIK", 'S', "Znacznik", "Słupek"}, {N, 33, "ZNACZNIK", 'T', "Znacznik", "Tabliczka"},
  };
  for (const Case& c : routeOnly) {
    Check(c, true);
    // The same key with only the flag changed, so an empty result here can come from nothing but
    // the flag; the check just before proved that the key has an entry.
    EXPECT_FALSE(ResolveTypeShortcut(N, 32, false, "", c.key, sheets::kCtrlState)) << c.key;
  }
  // Running each case twice catches a key wrongly tied to route nodes, which a single run with the
  // flag on would let through.
  for (const Case& c : always) {
    Check(c, true);
    Check(c, false);
  }
}

// Elements have two pairs of type and kind columns, and the cases are spread over both: 'L' is
// tried in 67 and 'A' for "RURA" in 68, the others mostly in 32 and 33.
TEST(TypeShortcutTest, ElementKeys) {
  const Case cases[] = {
      {E, 32, "", 'R', "Rura", "Ochronna"},     {E, 32, "", 'S', "Sączek", "Liniowy"},
      {E, 32, "", 'P', "Podsypka", "Piaskowa"}, {E, 32, "", 'B', "Obsypka", "Piaskowa"},
      {E, 32, "", 'C', "Tłuczeń", "Ceglany"},   {E, 32, "", 'F', "Fundament", "Betonowy"},
      {E, 32, "", 'K', "Wektor", "Pionowy"},    {E, 67, "", 'L', "Blok", "Oporowy"},
      {E, 33, "RURA", 'O', "Rura", "Ochronna"}, {E, 33, "RURA", 'P', "Rura", "Przewiertowa"},
      {E, 33, "RURA", 'S', "Rura", "Sączek"},   {E, 33, "RURA", 'D', "Rura", "Odwodn."},
      {E, 33, "RURA", 'C', "Rura", "Przeciskowa"}, {E, 68, "RURA", 'A', "Rura", "AROT"},
      {E, 33, "SACZEK", 'L', "Sączek", "Liniowy"}, {E, 33, "PODSYPKA", 'P', "Podsypka", "Piaskowa"},
      {E, 33, "PODSYPKA", 'Z', "Podsypka", "Żwirowa"}, {E, 68, "OBSYPKA", 'P', "Obsypka", "Piaskowa"},
      {E, 33, "OBSYPKA", 'Z', "Obsypka", "Żwirowa"}, {E, 33, "TLUCZEN", 'C', "Tłuczeń", "Ceglany"},
      {E, 33, "FUNDAMENT", 'B', "Fundament", "Betonowy"}, {E, 33, "BLOK", 'O', "Blok", "Oporowy"},
      {E, 33, "ODNOSNIK", 'N', "Odnośnik", "Pionowy"}, {E, 33, "ODNOSNIK", 'Z', "Odnośnik", "Poziomy"},
      {E, 33, "WYMIAR", 'N', "Wymiar", "Pionowy"}, {E, 68, "WYMIAR", 'Z', "Wymiar", "Poziomy"},
      {E, 33, "TEKST", 'N', "Tekst", "Pionowy"},   {E, 33, "TEKST", 'Z', "Tekst", "Poziomy"},
      {E, 33, "WEKTOR", 'N', "Wektor", "Pionowy"}, {E, 33, "WEKTOR", 'Z', "Wektor", "Poziomy"},
  };
  // Runs with option word 0, which would make new leaders, dimensions and texts horizontal. The
  // kind key 'N' must still give "Pionowy" for them, so a kind chosen by key is not overruled by
  // the option.
  for (const Case& c : cases) Check(c, false);
  // Leaders and dimensions follow bit 0 of option word 22, texts bit 1: set, vertical.
  struct Option {
    // The four words cover both bits in every combination, which shows that neither bit leaks into
    // the other's types: word 1 turns leaders and dimensions vertical and leaves texts horizontal,
    // word 2 does the reverse.
    int32_t word;
    const char* leader;
    const char* text;
  } options[] = {{0, "Poziomy", "Poziomy"}, {1, "Pionowy", "Poziomy"}, {2, "Poziomy", "Pionowy"}, {3, "Pionowy", "Pionowy"}};
  // Both type columns must read the option alike, so each word is tried in 32 and in 67.
  for (const Option& o : options)
    for (int field : {32, 67}) {
      Check({E, field, "", 'O', "Odnośnik", o.leader}, false, o.word);
      Check({E, field, "", 'W', "Wymiar", o.leader}, false, o.word);
      Check({E, field, "", 'T', "Tekst", o.text}, false, o.word);
    }
}

// Most entries differ in one respect from a case that does choose something. "KAN." with 'S' gives
// "San.", while "Kan." and "KAN" with the same key must give nothing; likewise "ZLACZKA" with 'P'
// works and "ZŁĄCZKA" does not.
TEST(TypeShortcutTest, WhatChoosesNothing) {
  struct Nothing {
    TypeFamily family;
    int field;
    const char* typeKey;
    // An int, unlike the char in Case, so that a sum such as kKeypad0 + 1 goes in without being
    // narrowed.
    int key;
    // The whole modifier state, combined with a bitwise or; 0 stands for the bare key.
    uint8_t shift;
  } cases[] = {
      // Exactly Ctrl, nothing else.
      {U, 32, "", 'K', sheets::kCtrlState | sheets::kShiftState},
      {N, 32, "", 'S', sheets::kCtrlState | sheets::kShiftState},
      {E, 32, "", 'R', sheets::kCtrlState | sheets::kAltState},
      {U, 32, "", 'K', 0},
      {U, 32, "", 'K', sheets::kShiftState},
      // Top-row digits only.
      {N, 33, "BS-1200", sheets::kKeypad0 + 1, sheets::kCtrlState},
      {N, 33, "BS-1500", sheets::kKeypad0 + 4, sheets::kCtrlState},
      {N, 33, "BS-1200", '5', sheets::kCtrlState},
      {N, 33, "BS-1000", '1', sheets::kCtrlState},
      // A key without an entry for the row's type; the type compared exactly.
      {U, 33, "KAN.", 'K', sheets::kCtrlState},
      {N, 33, "WYLOT", 'W', sheets::kCtrlState},
      {N, 33, "ROW", 'W', sheets::kCtrlState},
      {N, 33, "WLOT", 'W', sheets::kCtrlState},
      {U, 33, "Kan.", 'S', sheets::kCtrlState},
      {U, 33, "KAN", 'S', sheets::kCtrlState},
      {N, 33, "ZŁĄCZKA", 'P', sheets::kCtrlState},
      {N, 33, "", 'P', sheets::kCtrlState},
      {U, 33, "TORY", 'T', sheets::kCtrlState},
      {U, 32, "", 'B', sheets::kCtrlState},
      {U, 32, "", 'P', sheets::kCtrlState},
      {N, 32, "", 'H', sheets::kCtrlState},
      {E, 32, "", 'A', sheets::kCtrlState},
      // Fields other than the type and kind columns; 67 and 68 only for elements.
      {U, 34, "KAN.", 'S', sheets::kCtrlState},
      {U, 67, "", 'K', sheets::kCtrlState},
      {N, 68, "STUDNIA", 'T', sheets::kCtrlState},
      {E, 9, "", 'R', sheets::kCtrlState},
  };
  // Route nodes are allowed throughout, so no entry can pass merely because its letter is
  // route-only. The shift state is cast to int for the message, as a uint8_t would be printed as a
  // character.
  for (const Nothing& c : cases)
    EXPECT_FALSE(ResolveTypeShortcut(c.family, c.field, true, c.typeKey, c.key, c.shift))
        << c.typeKey << " " << c.key << " N" << c.field << " shift " << int(c.shift);
}

}  // namespace
