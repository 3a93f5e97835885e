/*
 * Keeps an in-memory copy of the profile list, so that connections between profiles can be tested
 * without moving a cursor, and selects a profile by its record number. The copy is a snapshot:
 * BuildProfileIndex has to run again after the list changes.
 */
#include "compute/ProfileIndex.h"

#include "data/AuxCursorSet.h"
#include "data/ProfileReaders.h"
#include "data/Program.h"
#include "data/RowFields.h"
#include "platform/tables/Cursor.h"

namespace compute {

namespace field = data::field;
using tables::Cursor;

TProfileIndex& ProfileIndex(data::Program& p) { return p.LayerState<TProfileIndex>(); }

// True when another profile of collector k names this node of profile b, route c as its connection
// point. An empty name is refused, since it would match profiles whose Pkt is empty.
bool ConnectedAt(const RekordTabeliProfil& e, int32_t k, int32_t b, int32_t c, const std::string& name) {
  return e.Kolektor == k && !(e.Profil == b && e.Trasa == c) && !name.empty() && e.Pkt == name && e.PZ == b &&
         e.ODC == c;
}

void BuildProfileIndex(data::Program& p) {
  TProfileIndex& index = ProfileIndex(p);
  // Emptied before the check below, so an inactive list leaves no stale entries.
  index.Entries.clear();
  Cursor& list = p.DP->ProfileSpr;
  if (!list.Active()) return;
  list.Refresh();
  index.Entries.reserve(static_cast<size_t>(list.RecordCount()));
  for (list.First(); !list.Eof(); list.Next()) {
    RekordTabeliProfil e;
    e.Kolektor = list.Fields(field::Kolektor).AsInteger();
    e.Profil = list.Fields(field::Profil).AsInteger();
    e.Trasa = list.Fields(field::Trasa).AsInteger();
    e.Wersja = list.Fields(field::Wersja).AsInteger();
    e.Obiekt = list.Fields(field::Obiekt).AsInteger();
    e.PZ = list.Fields(field::PZ).AsInteger();
    e.ODC = list.Fields(field::ODC).AsInteger();
    e.Pkt = list.Fields(field::Pkt).AsString();
    index.Entries.push_back(std::move(e));
  }
}

void SelectProfileByRecordNumber(data::TDP& dp, int32_t recordNumber) {
  dp.SetProfileListScope(0, 0, false);
  Cursor& list = dp.ProfileSpr;
  list.Refresh();
  if (list.IsEmpty()) return;
  list.First();
  while (list.Fields(field::Nr).AsInteger() != recordNumber) {
    list.Next();
    // Ends the search when no row carries the number.
    if (list.Eof()) break;
  }
  data::SelectProfile(list.Fields(field::Kolektor).AsInteger(), list.Fields(field::Profil).AsInteger(),
                      list.Fields(field::Trasa).AsInteger());
}

}  // namespace compute
