#pragma once
// The fields every work table shares, declared once: the common row N0..N40 and the block of
// derived values (N76..N93 for the row's own end, N94..N111 for the other end). The table layouts
// are built from these lists, and code reaches a field by its position through the names they
// generate (field::Dn, derived::Typ), so a misspelt name does not compile.
//
// F(meaning name, field type, alpha width)
#define DATA_COMMON_ROW_FIELDS(F)                                                                  \
  F(Projekt, Long, 0) F(Kolektor, Long, 0) F(Profil, Long, 0) F(Trasa, Long, 0) F(Wersja, Long, 0) \
  F(Obiekt, Long, 0) F(PZ, Long, 0) F(ODC, Long, 0) F(Mb, Number, 0) F(ID, Alpha, 15)              \
  F(Nr, Long, 0) F(Pkt, Alpha, 8) F(Odl, Number, 0) F(Kt, Number, 0) F(Az, Number, 0)              \
  F(X, Number, 0) F(Y, Number, 0) F(RTi, Number, 0) F(RTp, Number, 0) F(RN1, Number, 0)            \
  F(RN2, Number, 0) F(RN3, Number, 0) F(RN4, Number, 0) F(K1, Number, 0) F(K2, Number, 0)          \
  F(K3, Number, 0) F(K4, Number, 0) F(RC1, Alpha, 10) F(RC2, Alpha, 10) F(RC3, Alpha, 10)          \
  F(RC4, Alpha, 10) F(Stat, Alpha, 10) F(Typ, Alpha, 15) F(Rodz, Alpha, 15) F(Dn, Alpha, 15)       \
  F(Dw, Alpha, 15) F(Mat, Alpha, 15) F(Ozn1, Alpha, 50) F(Ozn2, Alpha, 50) F(Opis1, Alpha, 50)     \
  F(Opis2, Alpha, 50)

// Stored as "_" + name (own end) and "_O" + name (other end).
#define DATA_DERIVED_FIELDS(F)                                                                     \
  F(Dx, Number, 0) F(Dy, Number, 0) F(RC1, Number, 0) F(RC2, Number, 0) F(RC3, Number, 0)          \
  F(RC4, Number, 0) F(Stat, Alpha, 10) F(Typ, Alpha, 15) F(Rodz, Alpha, 15) F(Dn, Number, 0)       \
  F(Dw, Number, 0) F(Mat, Alpha, 15) F(Text1, Alpha, 100) F(Text2, Alpha, 100) F(Ozn1, Alpha, 100) \
  F(Ozn2, Alpha, 100) F(Opis1, Alpha, 100) F(Opis2, Alpha, 100)

namespace data {

// Positions in the common row: field::Projekt is N0, field::Dn is N34.
namespace field {
#define DATA_FIELD_NAME(name, type, width) name,
enum : int { DATA_COMMON_ROW_FIELDS(DATA_FIELD_NAME) kCommonRowCount };
// The other end's copy of N6..N40 (N41..N75) in the route and object tables: OtherEnd(Mb) is OMb.
constexpr int OtherEnd(int f) { return f + 35; }
}  // namespace field

// Positions of the derived values: derived::Typ is "_Typ" (N83); OtherEnd(Typ) is "_OTyp".
namespace derived {
enum : int { kBeforeFirst = field::OtherEnd(field::kCommonRowCount - 1), DATA_DERIVED_FIELDS(DATA_FIELD_NAME) kEnd };
constexpr int kCount = kEnd - kBeforeFirst - 1;
constexpr int OtherEnd(int f) { return f + kCount; }
}  // namespace derived
#undef DATA_FIELD_NAME

}  // namespace data
