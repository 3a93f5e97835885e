/*
 * Compile-time positions of route-row fields: those of data::field come in through the
 * using-directive, and the other end's counterparts, derived fields and the SK block are added
 * here, with small constexpr tests shared by the key rules and the painting.
 */
#pragma once
// Field positions of the route row that the route sheet's columns, keys and painting name.
#include "data/RowFields.h"

namespace sheets::rf {

using namespace data::field;
inline constexpr int OPZ = OtherEnd(PZ);        // 41 "PP"
inline constexpr int OODC = OtherEnd(ODC);      // 42
inline constexpr int ONr = OtherEnd(Nr);        // 45 value-source bits
inline constexpr int OAz = OtherEnd(Az);        // 49
inline constexpr int ORTi = OtherEnd(RTi);      // 52
inline constexpr int ORTp = OtherEnd(RTp);      // 53
inline constexpr int OK3 = OtherEnd(K3);        // 60
inline constexpr int OK4 = OtherEnd(K4);        // 61
inline constexpr int OOpis1 = OtherEnd(Opis1);  // 74
inline constexpr int OOpis2 = OtherEnd(Opis2);  // 75
inline constexpr int dRC4 = data::derived::RC4;  // 81 "_RC4"
inline constexpr int OpisW1 = 126, OpisW2 = 127, dOpisW1 = 130, dOpisW2 = 131, dOOpisW1 = 134, dOOpisW2 = 135;
inline constexpr int Index = 138;
inline constexpr int SK1 = 139, SK10 = 148, SK11 = 149, SK14 = 152, SK27 = 165;
// One-based: SK(5) is 139 + 5 - 1 = 143. The argument is not checked, and SK(0) would give 138,
// which is Index.
constexpr int SK(int i) { return SK1 + i - 1; }  // SK1..SK40
constexpr bool IsSK1to10(int p) { return p >= SK1 && p <= SK10; }
constexpr bool IsConnectionDescription(int p) {
  return p == OpisW1 || p == OpisW2 || p == dOpisW1 || p == dOpisW2 || p == dOOpisW1 || p == dOOpisW2;
}

}  // namespace sheets::rf
