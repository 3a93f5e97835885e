#pragma once
// Route rows of generated projects for the benchmarks that open or describe them.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/Program.h"
#include "platform/tables/Database.h"
#include "platform/tables/FieldCodec.h"
#include "platform/tables/Table.h"
#include "platform/text/CodePage.h"

namespace bench {

// The route table made of `rowsPerProfile` rows for each of `profiles` profiles of project 1, as a
// surveyed sewer looks: nodes every 25 m from chainage 0 with ground and invert
// levels, coordinates that agree with the chainage, pipe and well descriptions, the other end's
// values beside them.
inline void AddSurveyedRouteRows(data::Program& p, int profiles, int rowsPerProfile, uint32_t seed) {
  tables::Table& t = p.WorkDb().OpenTable("Baza3.db");
  const tables::TableSchema& s = t.Schema();
  const auto& off = t.Offsets();
  std::vector<uint8_t> r(t.RecordSize());
  auto num = [&](int k, double v) { tables::EncodeNumber(r.data() + off[k], v); };
  auto txt = [&](int k, const std::string& v) {
    tables::EncodeAlphaRaw(r.data() + off[k], s.fields[k].size, text::Utf8ToCp1250(v));
  };
  std::mt19937 rng(seed);
  auto level = [&](double base) { return base + static_cast<double>(rng() % 1000) / 100.0; };
  tables::Session::ActionScope action(p.Session);
  t.Empty();  // the start nodes a new profile gets, written here with the rest
  for (int k = 1; k <= profiles; ++k)
    for (int point = 0; point < rowsPerProfile; ++point) {
      std::fill(r.begin(), r.end(), 0);
      const int32_t first = point == 0 ? 0 : 1;
      const int32_t key[8] = {1, k, 0, 0, first, first, point * 2500, point == 0 ? 0 : (point - 1) * 2500};
      for (int f = 0; f < 8; ++f) tables::EncodeLong(r.data() + off[f], key[f]);
      num(8, point * 25.0);
      txt(9, "PZ");
      txt(11, "S" + std::to_string(k) + "." + std::to_string(point));
      num(12, point == 0 ? 0.0 : 25.0);
      num(13, 0.4 + point % 7 * 0.1);
      num(14, 36.87);
      // 15 m east and 20 m north a node: 25 m, as the chainage says.
      num(15, 5540000.0 + k * 300.0 + point * 15.0);
      num(16, 7420000.0 + k * 250.0 + point * 20.0);
      const double ground = level(120.0);
      num(17, ground);
      num(18, ground - 0.3);
      for (int f = 19; f <= 22; ++f) num(f, ground - 2.0 - (f - 19) * 0.15);
      for (int f = 23; f <= 26; ++f) num(f, 0.003 + (f - 23) * 0.001);
      for (int f = 27; f <= 30; ++f) txt(f, std::to_string(f - 26) + ",50");
      txt(31, "P");
      txt(32, "Studnia");
      txt(33, "betonowa");
      txt(34, "0,3");
      txt(35, "1000");
      txt(36, "PVC");
      txt(37, "S" + std::to_string(point));
      txt(38, "Kanał PVC ø300 dł. 25,00 m");
      txt(39, "ul. Świętokrzyska " + std::to_string(point));
      txt(40, "studnia rewizyjna DN1000");
      // The other end: this node's values, then the previous node's chainage and position.
      for (int f = 41; f <= 75; ++f)
        std::memcpy(r.data() + off[f], r.data() + off[f - 35], s.fields[f].size);
      const int previous = point == 0 ? 0 : point - 1;
      num(43, previous * 25.0);
      num(50, 5540000.0 + k * 300.0 + previous * 15.0);
      num(51, 7420000.0 + k * 250.0 + previous * 20.0);
      t.Insert(r.data());
    }
}

}  // namespace bench
